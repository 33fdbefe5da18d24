#pragma once
// The framework's multi-line text editor. It has no window of its own: the
// system's windowless text services edit the text, hosted through a
// CTxtWinHost. The control passes its window's messages on to them (as a
// message filter of the window), draws their output, maps their scroll bars
// onto its own, and shows a grey tip text while it is empty and unfocused.
#include <windows.h>

#include "framework/controls/UITextServices.h"
#include "framework/controls/UITxtWinHost.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIListeners.h"
#include "framework/core/UIRichTextControl.h"

namespace Wui {

class CRichEditUI : public CContainerUI, public IMessageFilterUI, public ITextHostOwner, public IRichTextControl {
public:
    // Ids of the context menu's commands.
    enum : UINT {
        kCommandUndo = 101,
        kCommandCut = 102,
        kCommandCopy = 103,
        kCommandPaste = 104,
        kCommandClear = 105,
        kCommandSelectAll = 106,
        kCommandRedo = 107,
    };
    // The control timer that blinks the caret.
    static constexpr UINT kCaretTimerId = 20;

    CRichEditUI();
    ~CRichEditUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    CUIString GetText() const override;
    void SetText(const wchar_t* text) override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void Move(SIZE offset, bool invalidate = true) override;
    void SetEnabled(bool enabled = true) override;
    void OnInitialize() override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    bool PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) override;
    void PaintStateImage(HDC dc) override;
    // Draws the text services' picture of the text.
    void PaintText(HDC dc) override;
    void SetScrollPos(SIZE position, bool notify = true) override;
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

    // Every message to the text services goes through here. S_FALSE without
    // text services. An Enter key the control does not want becomes the
    // notification "return" instead.
    virtual HRESULT TxSendMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // ITextHostOwner.
    CContainerUI* GetHostControl() override { return this; }
    bool OnTxViewChanged() override;
    void HandleTextServicesNotify(int code, void* data) override;

    LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

    // Editing commands.
    bool Undo();
    bool Redo();
    bool CanUndo();
    bool CanRedo();
    void Cut();
    void Copy();
    void Paste();
    void Clear();
    LRESULT SetSelAll();
    // SEL_* bits; 0 for an empty selection.
    WORD GetSelectionType();

    // Settings.
    int GetFont() const { return font_; }
    void SetFont(int id);
    DWORD GetTextColor() const { return textColor_; }
    void SetTextColor(DWORD color);
    int GetLimitText() const override { return limitText_; }
    void SetLimitText(int count);
    void SetMultiLine(bool on);
    bool IsRich() const override { return rich_; }
    void SetRich(bool on);
    bool IsTransparent() const override { return transparent_; }
    void SetTransparent(bool on);
    void SetWantReturn(bool on) { wantReturn_ = on; }
    bool IsWantTab() const { return wantTab_; }
    void RefreshFont() override { SetFont(font_); }
    bool WantsTab() const override { return wantTab_; }
    void SetTextPadding(const RECT& padding);
    // Scaled.
    RECT GetTextPadding() const;
    void SetTipValueColor(const wchar_t* text);
    DWORD GetEditStyle() const { return editStyle_; }
    bool SetParaFormat(PARAFORMAT2& format);
    // The host's default character format: the control's font and colour.
    void InitCharFormat(CHARFORMAT2W& format) override;

    // The text host, null before OnInitialize or without text services.
    CTxtWinHost* GetTextHost() const { return host_; }

private:
    CUIString* StateImageNamed(const wchar_t* name);
    LRESULT SendToServices(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT GetTextLength() const;
    void ShowContextMenu(POINT screenPoint);
    void RunCommand(UINT id);
    void OnCaretTimer();
    void InvalidateCaret();
    void SetTextRect(const RECT& inner);
    void UpdateAutomaticVerticalBar();
    LONG GetNaturalHeight(int width);
    bool VerticalBarOutgrown();
    void PlaceBars(const RECT& inner);
    void PaintCaret(HDC dc);
    void PaintTip(HDC dc);
    void ScrollBar(CScrollBarUI* bar, int position, UINT message);
    COLORREF CharColor(DWORD argb) const;

    CTxtWinHost* host_ = nullptr;
    bool verticalBarAuto_ = false;
    bool wantTab_ = true;
    bool wantReturn_ = true;
    bool wantCtrlReturn_ = true;
    bool transparent_ = true;
    bool rich_ = true;
    bool readOnly_ = false;
    DWORD textColor_ = 0;
    int font_ = -1;
    int limitText_ = 0x7FFF;
    DWORD editStyle_ = ES_MULTILINE;
    bool caretBlinkOn_ = true;
    bool initialized_ = false;
    CUIRect textPadding_;
    UINT state_ = 0;  // focused, disabled and hot bits
    CUIString normalImage_;
    CUIString hotImage_;
    CUIString focusedImage_;
    CUIString disabledImage_;
    CUIString tipValue_;
    DWORD tipValueColor_ = 0xFFBAC0C5;
    UINT tipValueAlign_ = DT_SINGLELINE;
};

}  // namespace Wui
