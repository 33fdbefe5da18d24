#pragma once
// The tag annotation: a dot in the pen colour that points out a spot, and
// white text typed in place on a translucent dark bubble to its right. It
// is placed by a click like the text annotation and grows with its text;
// it has no styles, halo or selection frame (while it is edited only the
// caret shows it).
#include <cstdint>

#include "annotate/TextControlUI.h"

namespace WuiText {

class COrderToolUI : public CTextControlUI {
public:
    // The control timer of the caret a layered window shows.
    static constexpr UINT kCaretTimerId = 242;
    // The bubble behind the text, a nine-grid image of the skin.
    static constexpr const wchar_t* kBubbleImage = L"tools/bubble2.png";

    COrderToolUI();

    // A new, empty tag whose dot is centred on the point. Needs the text
    // services.
    void PlaceAtPoint(POINT point);
    void FitToText() override;
    // The padding that leaves room for the dot: it follows the font size,
    // and the tag is fitted again when it changes.
    void UpdatePadding();
    void SetFontPixelSize(int pixels) override;
    void SetTextColor(uint32_t color);
    // The host takes the text colour (white unless set otherwise).
    void ApplyTextColor() override;
    int GetTextHeight() const { return textHeight_; }
    int GetLineHeight() const { return lineHeight_; }
    // The dot's square.
    RECT GetDotRect() const;

    // BaseTool.
    void SetColor(uint32_t color) override;
    void ToJson(Json::Value& record) override;
    // Refuses a record whose numbers cannot be what they claim.
    bool FromJson(const Json::Value& record) override;

    // The bubble, from 1.5 dot diameters right of the dot to the right edge.
    void PaintStateImage(HDC dc) override;
    // The dot; an empty tag that is not edited shows no caret.
    void PaintBorder(HDC dc) override;

protected:
    void OnTextServicesReady() override;
    // The padding follows each size chosen, the same one too.
    void OnSizeLevelChosen() override { UpdatePadding(); }

private:
    int textHeight_ = 0;
    int lineHeight_ = 0;
};

}  // namespace WuiText

// The tag the factory makes: the colour and size level applied, white
// plain text of at most 150 characters in font 1.
Wui::CControlUI* CreateOrderTool(uint32_t color, int sizeLevel);
