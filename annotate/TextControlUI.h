#pragma once
// What the text and the tag annotations share: a control that edits its
// text in place through the system's windowless text services (caret,
// selection, input method, undo of typing) and is a shape of the tool
// manager at the same time. It passes its window's messages on to the text
// services (as a message filter of the window), measures and draws their
// text, keeps the caret of a layered window itself, and selects itself
// while it has the focus.
#include <windows.h>

#include <optional>
#include <string>

#include "annotate/BaseTool.h"
#include "framework/controls/UITxtWinHost.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIListeners.h"

namespace WuiText {

class CTxtWinHost;

// Characters a text or tag annotation holds.
constexpr int kTextToolLimit = 150;
// The paint manager's font the annotations start from.
constexpr int kTextToolFontId = 1;

class CTextControlUI : public Wui::CContainerUI,
                       public Wui::IMessageFilterUI,
                       public Wui::INotifyUI,
                       public BaseTool,
                       public Wui::ITextHostOwner {
public:
    ~CTextControlUI() override;

    // Both annotations answer "TextTool".
    const wchar_t* GetClassName() const override { return L"TextTool"; }
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    // The text of the text services; empty without them.
    Wui::CUIString GetText() const override;
    // Kept as the control's text; with text services it replaces theirs (no
    // undo step) in the colour the text shows.
    void SetText(const wchar_t* text) override;
    void SetEnabled(bool enabled = true) override;
    // No focus while a press is left to the window.
    void SetFocus() override;
    // The text area follows the control wherever it is placed.
    void SetPos(const RECT& rect, bool invalidate = true) override;
    // Makes the text services once the control has a window.
    void OnInitialize() override;
    void HandleEvent(Wui::UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    // The control's paint steps, then the caret of a layered window and the
    // placeholder.
    bool PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI* stop) override;
    void PaintStateImage(HDC dc) override;
    // The text services' picture of the text inside the text area.
    void PaintText(HDC dc) override;
    void LineUp() override;
    void LineDown() override;
    void PageUp() override;
    void PageDown() override;
    void ScrollToTop() override;
    void ScrollToBottom() override;
    void LineLeft() override;
    void LineRight() override;
    void PageLeft() override;
    void PageRight() override;
    void ScrollToLeft() override;
    void ScrollToRight() override;

    // Every message to the text services goes through here: S_FALSE without
    // them; an Enter key the control does not want becomes its notification
    // "return".
    HRESULT SendTextServicesMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // Typing, clicks and drags in the text area go to the text services
    // before the window's own handling sees them; a paste puts plain text
    // at the caret, cut to the limit.
    LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    // The press going on is the window's, which moves the box as a shape:
    // until the left button comes up no mouse message reaches the text and
    // the box takes no focus, so the press does not put it into editing.
    void LeavePressToWindow() { pressLeftToWindow_ = true; }

    // Its own focus selects it and its loss deselects it; each change of the
    // text fits the box to it.
    void Notify(Wui::UINotifyRecord& record) override;

    // ITextHostOwner.
    Wui::CContainerUI* GetHostControl() override { return this; }
    void InitCharFormat(CHARFORMAT2W& format) override;
    bool IsRich() const override { return rich_; }
    bool IsTransparent() const override { return true; }
    int GetLimitText() const override { return limit_; }
    bool OnTxViewChanged() override { return true; }
    void HandleTextServicesNotify(int code, void* data) override;

    // BaseTool: the whole box is the body, without handles or rotation.
    int HitTest(POINT point) override;
    // Font size preset 0..7 (12 to 96 pixels); a new size refits the box.
    void SetSizeLevel(int level) override;
    void MoveBy(int dx, int dy) override;
    void SetState(int state) override;
    bool UndoGeometry() override { return true; }
    void SaveGeometry() override {}

    int GetFont() const { return font_; }
    void SetFont(int id);
    void SetLimitText(int count);
    void SetRich(bool on);
    bool IsReadOnly() const { return readOnly_; }
    DWORD GetTextColor() const { return textColor_; }
    // The text padding as set, and as laid out at the shape's scale.
    const RECT& GetTextPaddingSetting() const { return textPadding_; }
    RECT GetTextPadding() const;
    void SetTextPadding(const RECT& padding);
    // The font size of the size level, and the one the text shows at the
    // shape's scale (at least 1).
    int GetFontPixelSize() const { return fontPixelSize_; }
    int GetShownFontPixelSize() const;
    // Null before the control has a window, or without text services.
    CTxtWinHost* GetTextHost() const { return host_; }

    // Places the control and its text area: the position less the inset and
    // the text padding (and the tool's own padding).
    void LayoutText(const RECT& rect);
    // Resizes the box to its text.
    virtual void FitToText() = 0;
    // Gives the text services the font of the font id at this height.
    virtual void SetFontPixelSize(int pixels) = 0;
    // Gives the text services the colour the text shows.
    virtual void ApplyTextColor() = 0;

    // The caret of a layered window, drawn by the control in its text colour.
    bool CreateOwnCaret(HBITMAP bitmap, int width, int height);
    bool SetOwnCaretPos(int x, int y);
    bool ShowOwnCaret(bool show);
    void HideOwnCaret();
    const RECT& GetOwnCaretRect() const { return caretRect_; }
    bool IsOwnCaretDrawn() const { return caretShown_ && caretBlinkOn_; }

protected:
    CTextControlUI(int toolType, uint32_t penColor, UINT caretTimerId);

    void SetTextColorField(DWORD color) { textColor_ = color; }
    // Added to the text padding on every side (at scale 1).
    virtual int GetExtraPadding() const { return 0; }
    // From the box to its text area on each side: inset, text padding and
    // the extra padding, at the shape's scale.
    RECT GetTextAreaInsets() const;
    // The font again at the new scale, the text area with it.
    void OnScaleChanged() override;
    // What a tool does once its text services exist.
    virtual void OnTextServicesReady() {}
    // What a tool does each time a size preset is chosen, before anything
    // else follows from it.
    virtual void OnSizeLevelChosen() {}
    // The keys both annotations record.
    struct TextRecord {
        RECT rect{};
        std::string uuid;
        std::string text;  // UTF-8
        std::optional<int> sizeLevel;
        double scale = 1.0;
    };
    // The common keys, "pen_size" and "font_size" (both the size level),
    // "pen_color" and "text_content".
    void WriteTextRecord(Json::Value& record);
    // False when the record holds numbers it cannot.
    static bool ReadTextRecord(const Json::Value& record, TextRecord& read);
    // The id, the text (cut to the characters the control holds), the scale,
    // the size level when recorded, then the recorded rectangle as it
    // stands, unless the text would be cut there: the font's pixels do not
    // follow a scale exactly, and the box then fits its text.
    void ApplyTextRecord(TextRecord& read);
    // The font of the font id at `pixels` high at the shape's scale, handed
    // to the text services; its text metrics go to `metrics` when asked for.
    void ApplyFontPixelSize(int pixels, TEXTMETRICW* metrics = nullptr);

    // The width and height of the text laid out in at most `room` pixels
    // (0: as wide as it likes); a trailing paragraph break counts as a line.
    SIZE MeasureText(LONG room);
    // Where the box may grow: the host's rectangle, else the box itself.
    RECT GetFitArea() const;
    void PaintOwnCaret(HDC dc, const RECT& paintRect);
    void PaintPlaceholder(HDC dc);
    LRESULT SendToServices(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    HDC GetPaintDc() const;

private:
    void PlaceTextArea();
    void PlaceCaretAgain();
    // MeasureText, leaving the text services laid out in the room given.
    SIZE MeasureTextLaidOut(LONG room);
    bool HoldsItsText();
    void OnFocusChanged(bool focused);
    void OnTimer(const Wui::UIEventRecord& event);
    void InvalidateCaret();

    CTxtWinHost* host_ = nullptr;
    bool wantTab_ = true;
    bool wantReturn_ = true;
    bool wantCtrlReturn_ = true;
    bool rich_ = true;
    bool readOnly_ = false;
    DWORD textColor_ = 0;
    int font_ = -1;
    int limit_ = 0x7FFF;
    DWORD editStyle_ = ES_MULTILINE;
    bool initialized_ = false;
    UINT buttonState_ = 0;
    bool pressLeftToWindow_ = false;
    Wui::CUIString normalImage_;
    Wui::CUIString hotImage_;
    Wui::CUIString focusedImage_;
    Wui::CUIString disabledImage_;
    RECT textPadding_{};
    Wui::CUIString placeholder_;
    DWORD placeholderColor_ = 0xFFBAC0C5;
    RECT caretRect_{};
    bool caretBlinkOn_ = false;
    bool caretShown_ = false;
    UINT caretTimerId_;
    int fontPixelSize_ = 24;
};

}  // namespace WuiText
