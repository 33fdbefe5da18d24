#pragma once
// The text annotation: a box of text typed in place, growing with its text,
// in one of three styles (plain text in its colour, text on a rounded
// background in the pen colour, text inside a halo in the pen colour) and
// one of eight font sizes. It is moved, restyled, undone and recorded like
// every shape; it has no handles and does not rotate.
#include <cstdint>

#include "annotate/TextControlUI.h"
#include "annotate/TextHalo.h"

namespace WuiText {

class CTextToolUI : public CTextControlUI {
public:
    // The control timer of the caret a layered window shows.
    static constexpr UINT kCaretTimerId = 241;

    CTextToolUI();

    // A new, empty box where the click was: the text starts 10 pixels right
    // of it, centred on it vertically. Needs the text services.
    void PlaceAtPoint(POINT point);
    int GetTextStyle() const { return textStyle_; }
    // 0 normal, 1 background, 2 outline (anything else counts as 0).
    void SetTextStyle(int style);
    // Grows or shrinks the box to its text, keeping its top-left corner;
    // a box that would pass the bottom of its host moves up instead.
    void FitToText() override;
    // The colour the text shows: its own in the normal style, else dark or
    // white, whichever stands out on the pen colour.
    uint32_t GetEffectiveTextColor() const;
    void ApplyTextColor() override;
    // Applies the colour again when the text services show another one.
    void RefreshTextColor();
    void SetFontPixelSize(int pixels) override;
    int GetOutlineRadius() const;
    void DropOutlineBitmap() { halo_.Drop(); }
    const OutlineHalo& GetOutlineHalo() const { return halo_; }

    // BaseTool. The pen colour is the colour of the text too.
    void SetColor(uint32_t color) override;
    void ToJson(Json::Value& record) override;
    // Refuses a record whose numbers cannot be what they claim; the
    // recorded rectangle is used as it stands.
    bool FromJson(const Json::Value& record) override;

    // The rounded background or the halo, then the text.
    void PaintText(HDC dc) override;
    // The selection frame while selected.
    void PaintBorder(HDC dc) override;

protected:
    int GetExtraPadding() const override;
    void OnTextServicesReady() override;

private:
    void PaintBackgroundShape(HDC dc);
    void PaintHalo(HDC dc);

    int textStyle_ = 0;
    OutlineHalo halo_;
};

}  // namespace WuiText

// The text tool the factory makes: the colour and size level applied,
// plain text of at most 150 characters in font 1, inset 1, text padding 3.
// Its text services are made when a window takes it.
Wui::CControlUI* CreateTextTool(uint32_t color, int sizeLevel);
