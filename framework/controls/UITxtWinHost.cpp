/*
 * Connects windowless text services to a control in two directions. Setters store the new state in
 * the host first and then notify the services, which read it back through the TxGet methods, so
 * storing must come before notifying. Calls from the services go the other way, to the control's
 * scroll bars, its paint manager or the window's caret. The manager is looked up on each call and
 * may be null, while the services pointer is used unchecked once Create has succeeded.
 */
#include "framework/controls/UITxtWinHost.h"

#include "framework/core/UIContainer.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIScrollBar.h"

namespace Wui {

namespace {

constexpr DWORD kScrollStyles = WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_DISABLENOSCROLL;
constexpr DWORD kDefaultMaxLength = 0x7FFF;

DWORD MaxLengthFrom(int length) { return length < 1 ? kDefaultMaxLength : static_cast<DWORD>(length); }

}  // namespace

void CTxtWinHost::Create(ITextHostOwner* owner, const CREATESTRUCTW* record, CTxtWinHost** host) {
    *host = nullptr;
    // The host is deleted directly on failure, not released, because nobody else has received it
    // yet. The caller's pointer was set to null beforehand and stays so.
    auto* made = new CTxtWinHost();
    if (!made->Init(owner, record)) {
        delete made;
        return;
    }
    *host = made;
}

// The order matters: formats, flags, limit and style must be in place before the text services are
// created, because they can call back into this host during creation.
bool CTxtWinHost::Init(ITextHostOwner* owner, const CREATESTRUCTW* record) {
    owner_ = owner;
    // This one reference belongs to the caller of Create. It is counted before the services exist,
    // so an AddRef and Release pair during their creation goes 1, 2, 1 and does not delete the
    // host.
    references_ = 1;
    owner->InitCharFormat(charFormat_);
    paraFormat_ = MakeDefaultParaFormat();
    // Read by the text services when they are made.
    SetFlag(kRichText, owner->IsRich());
    SetFlag(kTransparent, owner->IsTransparent());
    maxLength_ = MaxLengthFrom(owner->GetLimitText());
    if (record != nullptr) {
        editStyle_ = static_cast<DWORD>(record->style);
        // Text wraps only if the style has neither horizontal scrolling bit. Without a record the
        // style stays ES_MULTILINE and this flag stays off.
        if ((editStyle_ & (ES_AUTOHSCROLL | WS_HSCROLL)) == 0) flags_ |= kWordWrap;
    }
    // ES_CENTER wins if both bits are set. ES_LEFT is zero and cannot be tested, so the default
    // paragraph alignment stands for it.
    if ((editStyle_ & ES_CENTER) != 0) {
        paraFormat_.wAlignment = PFA_CENTER;
    } else if ((editStyle_ & ES_RIGHT) != 0) {
        paraFormat_.wAlignment = PFA_RIGHT;
    }
    flags_ |= kInPlaceActive;

    services_ = CreateTextServicesForHost(this);
    if (services_ == nullptr) return false;
    PushMaxLength(services_, maxLength_);
    if (record != nullptr && record->lpszName != nullptr && record->lpszName[0] != 0) {
        // If the text is refused, services_ is already set, so the destructor that Create triggers
        // also deactivates and releases the services.
        if (FAILED(services_->TxSetText(record->lpszName))) return false;
    }
    return true;
}

CTxtWinHost::~CTxtWinHost() {
    // Null here means that Init failed before the services were made.
    if (services_ == nullptr) return;
    services_->OnTxInPlaceDeactivate();
    services_->Release();
}

CContainerUI* CTxtWinHost::Control() const { return owner_->GetHostControl(); }

HWND CTxtWinHost::Window() const {
    CPaintManagerUI* manager = Control()->GetManager();
    return manager != nullptr ? manager->GetWindowHandle() : nullptr;
}

// The context is borrowed from the paint manager, so TxGetDC hands it out without acquiring
// anything and TxReleaseDC has nothing to free.
HDC CTxtWinHost::PaintDc() const {
    CPaintManagerUI* manager = Control()->GetManager();
    return manager != nullptr ? manager->GetPaintContext() : nullptr;
}

void CTxtWinHost::InvalidateInWindow(const RECT& rect) const {
    if (CPaintManagerUI* manager = Control()->GetManager()) manager->Invalidate(rect);
}

// Call this after changing charFormat_: the notification makes the services read the format again,
// and the push hands them the same format as their default.
void CTxtWinHost::TellCharFormatChanged() {
    services_->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
    PushDefaultCharFormat(services_, charFormat_);
}

void CTxtWinHost::ActivateInPlace() {
    // The flag goes up before the call so that callbacks during activation already see it, and
    // comes down again if activation fails.
    flags_ |= kInPlaceActive;
    if (FAILED(services_->OnTxInPlaceActivate(nullptr))) flags_ &= ~kInPlaceActive;
}

void CTxtWinHost::SetClientRect(const RECT& rect) {
    // The comparison must run before clientRect_ is overwritten. Moving 10,10,110,30 to
    // 20,40,120,60 keeps the size at 100 by 20, so the services get only the view inset notice and
    // no client rect push.
    const bool resized = CUIRect(rect).GetWidth() != clientRect_.GetWidth() ||
                         CUIRect(rect).GetHeight() != clientRect_.GetHeight();
    clientRect_ = rect;
    // TxGetExtent reports this size in HIMETRIC units of 0.01 mm, so it has to be recomputed with
    // each new rectangle.
    extent_ = PixelsToHimetric(SIZE{clientRect_.GetWidth(), clientRect_.GetHeight()}, PaintDc());
    services_->OnTxPropertyBitsChange(TXTBIT_VIEWINSETCHANGE, TXTBIT_VIEWINSETCHANGE);
    if (resized) PushClientRectChange(services_);
}

void CTxtWinHost::ApplyClientRect() { PushClientRectChange(services_); }

void CTxtWinHost::SetFont(HFONT font) {
    if (font == nullptr) return;
    LOGFONTW logFont{};
    // A null or unreadable font leaves the current character format untouched.
    if (GetObjectW(font, sizeof(logFont), &logFont) == 0) return;
    ApplyFontToCharFormat(logFont, PaintDc(), charFormat_);
    TellCharFormatChanged();
}

void CTxtWinHost::SetTextColor(COLORREF color) {
    charFormat_.crTextColor = color;
    TellCharFormatChanged();
}

void CTxtWinHost::SetRichText(bool on) {
    SetFlag(kRichText, on);
    services_->OnTxPropertyBitsChange(TXTBIT_RICHTEXT, on ? TXTBIT_RICHTEXT : 0);
}

void CTxtWinHost::SetTransparent(bool on) {
    SetFlag(kTransparent, on);
    services_->OnTxPropertyBitsChange(TXTBIT_BACKSTYLECHANGE, 0);
}

void CTxtWinHost::SetMaxLength(int length) {
    maxLength_ = MaxLengthFrom(length);
    services_->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
    PushMaxLength(services_, maxLength_);
}

void CTxtWinHost::SetParaFormat(const PARAFORMAT2& format) { paraFormat_ = format; }

bool CTxtWinHost::DoSetCursor(const RECT* rect, POINT point) {
    const RECT area = rect != nullptr ? *rect : clientRect_;
    // PtInRect counts the left and top edges as inside, the right and bottom edges as outside.
    if (!PtInRect(&area, point)) return false;
    // Services that are in-place active take null to mean their own client rectangle. A caller's
    // rectangle, or an inactive host, needs the area passed explicitly.
    const RECT* passed = (HasFlag(kInPlaceActive) && rect == nullptr) ? nullptr : &area;
    services_->OnTxSetCursor(DVASPECT_CONTENT, -1, nullptr, nullptr, PaintDc(), nullptr, passed, point.x, point.y);
    return true;
}

// IUnknown.

HRESULT CTxtWinHost::QueryInterface(REFIID id, void** object) {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, kIidTextHost)) {
        // The caller receives its own reference and must release it.
        AddRef();
        *object = static_cast<ITextHost*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CTxtWinHost::AddRef() { return static_cast<ULONG>(++references_); }

ULONG CTxtWinHost::Release() {
    // The count is copied to a local because the member no longer exists after the delete.
    const LONG left = --references_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

// ITextHost.

HDC CTxtWinHost::TxGetDC() { return PaintDc(); }

INT CTxtWinHost::TxReleaseDC(HDC) { return 1; }

WINBOOL CTxtWinHost::TxShowScrollBar(INT bar, WINBOOL show) {
    CScrollBarUI* vertical = Control()->GetVerticalScrollBar();
    CScrollBarUI* horizontal = Control()->GetHorizontalScrollBar();
    if ((bar == SB_HORZ || bar == SB_BOTH) && horizontal != nullptr) horizontal->SetVisible(show == TRUE);
    if ((bar == SB_VERT || bar == SB_BOTH) && vertical != nullptr) vertical->SetVisible(show == TRUE);
    return TRUE;
}

WINBOOL CTxtWinHost::TxEnableScrollBar(INT bars, INT arrows) {
    const bool vertical = bars == SB_VERT || bars == SB_BOTH;
    const bool horizontal = bars == SB_HORZ || bars == SB_BOTH;
    if (!vertical && !horizontal) return TRUE;
    // A bar that was not asked for is passed on as it stands, present or absent, so a request for
    // one direction does not alter the other. The calls below use the requested bars without a
    // null check and rely on this call to provide them.
    Control()->EnableScrollBar(vertical || Control()->GetVerticalScrollBar() != nullptr,
                            horizontal || Control()->GetHorizontalScrollBar() != nullptr);
    const bool show = arrows != ESB_DISABLE_BOTH;
    if (vertical) Control()->GetVerticalScrollBar()->SetVisible(show);
    if (horizontal) Control()->GetHorizontalScrollBar()->SetVisible(show);
    return TRUE;
}

WINBOOL CTxtWinHost::TxSetScrollRange(INT bar, LONG minimum, INT maximum, WINBOOL) {
    CScrollBarUI* target = nullptr;
    int page = 0;
    if (bar == SB_VERT) {
        target = Control()->GetVerticalScrollBar();
        page = clientRect_.GetHeight();
    } else if (bar == SB_HORZ) {
        target = Control()->GetHorizontalScrollBar();
        page = clientRect_.GetWidth();
    }
    if (target == nullptr) return TRUE;
    // The bar scrolls over what does not fit in the client rectangle: a range of 0 to 500 in a
    // height of 200 gives 300. Text that fits gives zero or less, and the bar is hidden.
    const LONG range = (maximum - minimum) - page;
    if (range < 1) {
        target->SetVisible(false);
    } else {
        target->SetVisible(true);
        target->SetScrollRange(static_cast<int>(range));
    }
    return TRUE;
}

WINBOOL CTxtWinHost::TxSetScrollPos(INT bar, INT position, WINBOOL) {
    CScrollBarUI* target = bar == SB_VERT   ? Control()->GetVerticalScrollBar()
                           : bar == SB_HORZ ? Control()->GetHorizontalScrollBar()
                                            : nullptr;
    if (target != nullptr) target->SetScrollPos(position);
    return TRUE;
}

void CTxtWinHost::TxInvalidateRect(LPCRECT rect, WINBOOL) { InvalidateInWindow(rect != nullptr ? *rect : clientRect_); }

void CTxtWinHost::TxViewChange(WINBOOL) {
    if (owner_->OnTxViewChanged()) Control()->Invalidate();
}

WINBOOL CTxtWinHost::TxCreateCaret(HBITMAP bitmap, INT width, INT height) {
    // Kept because TxSetCaretPos needs the size to work out which area the caret covers.
    caretSize_ = SIZE{width, height};
    return CreateCaret(Window(), bitmap, width, height);
}

WINBOOL CTxtWinHost::TxShowCaret(WINBOOL show) {
    SetFlag(kCaretShown, show != FALSE);
    return show ? ShowCaret(Window()) : HideCaret(Window());
}

// Repaints the places the caret leaves and enters. A layered window invalidates both on each move;
// other windows invalidate only the old place, once per SetCaretRedraw. With a 1 by 16 caret going
// from 10,5 to 18,5 on a layered window, the areas are 10,5,11,21 and 18,5,19,21.
WINBOOL CTxtWinHost::TxSetCaretPos(INT x, INT y) {
    CPaintManagerUI* manager = Control()->GetManager();
    const bool layered = manager != nullptr && manager->IsLayered();
    POINT old{};
    // Must be read before SetCaretPos below replaces it. The old area uses previousCaretSize_,
    // since TxCreateCaret may have changed caretSize_ since the last move.
    GetCaretPos(&old);
    const RECT oldRect{old.x, old.y, old.x + previousCaretSize_.cx, old.y + previousCaretSize_.cy};
    if (layered) {
        InvalidateInWindow(oldRect);
    } else if (HasFlag(kCaretRedraw)) {
        InvalidateInWindow(oldRect);
        flags_ &= ~kCaretRedraw;
    }
    if (layered) InvalidateInWindow(RECT{x, y, x + caretSize_.cx, y + caretSize_.cy});
    previousCaretSize_ = caretSize_;
    return SetCaretPos(x, y);
}

WINBOOL CTxtWinHost::TxSetTimer(UINT id, UINT elapse) {
    flags_ |= kTimerSet;
    CPaintManagerUI* manager = Control()->GetManager();
    return manager != nullptr && manager->SetTimer(Control(), id, elapse);
}

void CTxtWinHost::TxKillTimer(UINT id) {
    if (CPaintManagerUI* manager = Control()->GetManager()) manager->KillTimer(Control(), id);
    flags_ &= ~kTimerSet;
}

void CTxtWinHost::TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) {}

void CTxtWinHost::TxSetCapture(WINBOOL capture) {
    if (CPaintManagerUI* manager = Control()->GetManager()) {
        if (capture) {
            manager->SetCapture();
        } else {
            manager->ReleaseCapture();
        }
    }
    SetFlag(kCaptured, capture != FALSE);
}

void CTxtWinHost::TxSetFocus() { Control()->SetFocus(); }

void CTxtWinHost::TxSetCursor(HCURSOR cursor, WINBOOL) { ::SetCursor(cursor); }

WINBOOL CTxtWinHost::TxScreenToClient(LPPOINT point) { return ScreenToClient(Window(), point); }

WINBOOL CTxtWinHost::TxClientToScreen(LPPOINT point) { return ClientToScreen(Window(), point); }

HRESULT CTxtWinHost::TxActivate(LONG*) { return S_OK; }

HRESULT CTxtWinHost::TxDeactivate(LONG) { return S_OK; }

HRESULT CTxtWinHost::TxGetClientRect(LPRECT rect) {
    *rect = clientRect_;
    return S_OK;
}

// The inset is empty, so the view fills the whole client rectangle.
HRESULT CTxtWinHost::TxGetViewInset(LPRECT rect) {
    SetRectEmpty(rect);
    return S_OK;
}

// Hands out a pointer into the host, not a copy, so it is valid only while the host lives. The
// cast works because CHARFORMAT2W begins with the fields of CHARFORMATW, and cbSize tells the
// reader which one it has.
HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMATW** format) {
    *format = reinterpret_cast<const CHARFORMATW*>(&charFormat_);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT** format) {
    *format = &paraFormat_;
    return S_OK;
}

COLORREF CTxtWinHost::TxGetSysColor(int index) { return GetSysColor(index); }

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* style) {
    *style = HasFlag(kTransparent) ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetMaxLength(DWORD* length) {
    *length = maxLength_;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetScrollBars(DWORD* bars) {
    *bars = editStyle_ & kScrollStyles;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetPasswordChar(TCHAR* character) {
    *character = passwordChar_;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* position) {
    *position = acceleratorPos_;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetExtent(LPSIZEL extent) {
    *extent = extent_;
    return S_OK;
}

// Format changes made by the services are acknowledged but not stored, so charFormat_ and
// paraFormat_ remain the defaults given by the control.
HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMATW*) { return S_OK; }

HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT*) { return S_OK; }

HRESULT CTxtWinHost::TxGetPropertyBits(DWORD mask, DWORD* bits) {
    DWORD answer = 0;
    if ((editStyle_ & ES_MULTILINE) != 0) answer |= TXTBIT_MULTILINE;
    if (HasFlag(kRichText)) answer |= TXTBIT_RICHTEXT;
    if ((editStyle_ & ES_READONLY) != 0) answer |= TXTBIT_READONLY;
    if ((editStyle_ & ES_PASSWORD) != 0) answer |= TXTBIT_USEPASSWORD;
    // The sense is inverted: the selection hides unless ES_NOHIDESEL is present. A bare
    // ES_MULTILINE style therefore answers TXTBIT_MULTILINE and TXTBIT_HIDESELECTION, cut down to
    // the bits in the mask.
    if ((editStyle_ & ES_NOHIDESEL) == 0) answer |= TXTBIT_HIDESELECTION;
    if (HasFlag(kWordWrap)) answer |= TXTBIT_WORDWRAP;
    *bits = answer & mask;
    return S_OK;
}

HRESULT CTxtWinHost::TxNotify(DWORD code, void* data) {
    if (code == EN_REQUESTRESIZE) {
        // The right and bottom of the request serve as width and height from the current corner.
        // With the client rectangle at 10,20, a request of 0,0,200,50 gives 10,20,210,70.
        const RECT& requested = static_cast<REQRESIZE*>(data)->rc;
        SetClientRect(RECT{clientRect_.left, clientRect_.top, clientRect_.left + requested.right,
                           clientRect_.top + requested.bottom});
    } else {
        owner_->HandleTextServicesNotify(static_cast<int>(code), data);
    }
    return S_OK;
}

HIMC CTxtWinHost::TxImmGetContext() { return nullptr; }

void CTxtWinHost::TxImmReleaseContext(HIMC) {}

HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* width) {
    *width = selectionBarWidth_;
    return S_OK;
}

}  // namespace Wui
