#pragma once
// The text host of one control that shows windowless text services (the
// rich edit, the annotation text tools): the object through which the text
// services ask for a device context, formats, sizes, scroll bars, a caret,
// timers, the mouse capture and the focus. It answers from its owner
// control, the control's paint manager and the manager's window, and keeps
// the formats, the client rectangle and the property bits the text services
// read.
#include <windows.h>

#include "framework/controls/UITextServices.h"
#include "framework/core/UIRect.h"

namespace Wui {

class CContainerUI;

// What a text host asks of the control that owns it.
class ITextHostOwner {
public:
    // The control itself: its window, paint manager, scroll bars and focus.
    virtual CContainerUI* GetHostControl() = 0;
    // The default character format: the control's font and colour.
    virtual void InitCharFormat(CHARFORMAT2W& format) = 0;
    virtual bool IsRich() const = 0;
    virtual bool IsTransparent() const = 0;
    virtual int GetLimitText() const = 0;
    // Whether the host repaints the control when the text services' view
    // changes.
    virtual bool OnTxViewChanged() = 0;
    // Every notification of the text services but EN_REQUESTRESIZE, which
    // the host answers itself.
    virtual void HandleTextServicesNotify(int code, void* data) = 0;

protected:
    ~ITextHostOwner() = default;
};

class CTxtWinHost : public ITextHost {
public:
    // Flag bits.
    enum : DWORD {
        kWordWrap = 0x2,
        kRichText = 0x8,
        kInPlaceActive = 0x20,
        kTransparent = 0x40,
        kTimerSet = 0x80,
        kCaptured = 0x100,
        kCaretShown = 0x200,
        kCaretRedraw = 0x400,
    };

    // A new host with one reference in `host`, or null when the text
    // services cannot be made. Only the style and the window name of the
    // creation record are used.
    static void Create(ITextHostOwner* owner, const CREATESTRUCTW* record, CTxtWinHost** host);

    ITextServices* GetTextServices() const { return services_; }
    bool HasFlag(DWORD bit) const { return (flags_ & bit) != 0; }
    void SetCaretRedraw() { flags_ |= kCaretRedraw; }
    SIZE GetCaretSize() const { return caretSize_; }
    const CUIRect& GetClientRect() const { return clientRect_; }

    // Marks the host in-place active and tells the text services so.
    void ActivateInPlace();
    // The text services hear of a new size at once, of a new place of the
    // same size only when they next draw.
    void SetClientRect(const RECT& rect);
    // Tells the text services the client rect again: from now on they lay
    // their text out, and place the caret, in it.
    void ApplyClientRect();
    void SetFont(HFONT font);
    void SetTextColor(COLORREF color);
    void SetRichText(bool on);
    void SetTransparent(bool on);
    void SetMaxLength(int length);
    void SetParaFormat(const PARAFORMAT2& format);
    // Lets the text services set the cursor for a point inside the rect
    // (the client rect when null); false when the point is outside.
    bool DoSetCursor(const RECT* rect, POINT point);

    // IUnknown.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // ITextHost.
    HDC TxGetDC() override;
    INT TxReleaseDC(HDC dc) override;
    WINBOOL TxShowScrollBar(INT bar, WINBOOL show) override;
    WINBOOL TxEnableScrollBar(INT bars, INT arrows) override;
    WINBOOL TxSetScrollRange(INT bar, LONG minimum, INT maximum, WINBOOL redraw) override;
    WINBOOL TxSetScrollPos(INT bar, INT position, WINBOOL redraw) override;
    void TxInvalidateRect(LPCRECT rect, WINBOOL erase) override;
    void TxViewChange(WINBOOL update) override;
    WINBOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) override;
    WINBOOL TxShowCaret(WINBOOL show) override;
    WINBOOL TxSetCaretPos(INT x, INT y) override;
    WINBOOL TxSetTimer(UINT id, UINT elapse) override;
    void TxKillTimer(UINT id) override;
    void TxScrollWindowEx(INT dx, INT dy, LPCRECT scroll, LPCRECT clip, HRGN update, LPRECT updateRect,
                          UINT flags) override;
    void TxSetCapture(WINBOOL capture) override;
    void TxSetFocus() override;
    void TxSetCursor(HCURSOR cursor, WINBOOL text) override;
    WINBOOL TxScreenToClient(LPPOINT point) override;
    WINBOOL TxClientToScreen(LPPOINT point) override;
    HRESULT TxActivate(LONG* oldState) override;
    HRESULT TxDeactivate(LONG newState) override;
    HRESULT TxGetClientRect(LPRECT rect) override;
    HRESULT TxGetViewInset(LPRECT rect) override;
    HRESULT TxGetCharFormat(const CHARFORMATW** format) override;
    HRESULT TxGetParaFormat(const PARAFORMAT** format) override;
    COLORREF TxGetSysColor(int index) override;
    HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override;
    HRESULT TxGetMaxLength(DWORD* length) override;
    HRESULT TxGetScrollBars(DWORD* bars) override;
    HRESULT TxGetPasswordChar(TCHAR* character) override;
    HRESULT TxGetAcceleratorPos(LONG* position) override;
    HRESULT TxGetExtent(LPSIZEL extent) override;
    HRESULT OnTxCharFormatChange(const CHARFORMATW* format) override;
    HRESULT OnTxParaFormatChange(const PARAFORMAT* format) override;
    HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override;
    HRESULT TxNotify(DWORD code, void* data) override;
    HIMC TxImmGetContext() override;
    void TxImmReleaseContext(HIMC context) override;
    HRESULT TxGetSelectionBarWidth(LONG* width) override;

    // Deactivates and releases the text services; only Release deletes.
    virtual ~CTxtWinHost();

protected:
    CTxtWinHost() = default;
    CTxtWinHost(const CTxtWinHost&) = delete;
    CTxtWinHost& operator=(const CTxtWinHost&) = delete;

    // Made once by the creator; false when the text services cannot be made
    // or refuse the initial text (the creator then deletes the host).
    bool Init(ITextHostOwner* owner, const CREATESTRUCTW* record);
    CContainerUI* Control() const;
    HWND Window() const;
    HDC PaintDc() const;
    void InvalidateInWindow(const RECT& rect) const;

private:
    void SetFlag(DWORD bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }
    void TellCharFormatChanged();

    ITextHostOwner* owner_ = nullptr;
    LONG references_ = 0;
    ITextServices* services_ = nullptr;
    DWORD editStyle_ = ES_MULTILINE;
    DWORD flags_ = 0;
    SIZE caretSize_{};
    SIZE previousCaretSize_{};
    LONG selectionBarWidth_ = 0;
    DWORD maxLength_ = 0x7FFF;
    CUIRect clientRect_;
    SIZEL extent_{};
    CHARFORMAT2W charFormat_{};
    PARAFORMAT2 paraFormat_{};
    LONG acceleratorPos_ = -1;
    wchar_t passwordChar_ = 0;
};

}  // namespace Wui
