/*
 * Edits text through windowless text services reached by host_, which exists from a successful
 * OnInitialize until the destructor; settings made earlier wait in fields. Window messages enter
 * at FilterMessage, which picks those meant for this control and passes them to TxSendMessage, the
 * road that commands and scrolling also take through SendToServices. HandleEvent deals with the
 * framework's own events and drops the key and button events the filter has already covered.
 * Layout hands the services their rectangle through SetTextRect, and painting puts the caret and
 * tip over the text. On a layered window the control blinks and draws the caret itself.
 */
#include "framework/controls/UIRichEdit.h"

#include <cwchar>
#include <utility>

#include "framework/controls/UIControlText.h"
#include "framework/controls/UIMouseForwarding.h"
#include "framework/controls/UIStateImages.h"
#include "framework/controls/UITextServicesControl.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIRendererInternal.h"
#include "framework/core/UIScrollBar.h"

namespace Wui {

namespace {

// Rich edit services send only the notifications named in their event mask, and the mask starts
// out empty. Text changes, dropped files and link events would not be reported without these bits.
constexpr LPARAM kEventMask = ENM_CHANGE | ENM_DROPFILES | ENM_LINK;

// Attribute names are matched in two ways in SetAttribute: some exactly, some without regard to
// case. Changing which helper a name uses changes which layouts it accepts.
bool IsExactly(const wchar_t* name, const wchar_t* key) { return std::wcscmp(name, key) == 0; }
bool IsNameNoCase(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }
bool IsTrue(const wchar_t* value) { return std::wcscmp(value, L"true") == 0; }
bool Contains(const wchar_t* text, const wchar_t* word) { return std::wcsstr(text, word) != nullptr; }

// The casts to short keep the sign, since screen coordinates are negative left of or above the
// primary monitor. A low word of 0xFFF6 gives x = -10; without the cast it would be 65526.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

CRichEditUI::CRichEditUI() = default;

CRichEditUI::~CRichEditUI() {
    if (host_ != nullptr) {
        // The host may call back while it goes; by then the control has none.
        CTxtWinHost* host = host_;
        host_ = nullptr;
        host->Release();
        // The filter is registered only after a host was created, so it is taken off only in that
        // case.
        if (GetManager() != nullptr) GetManager()->RemoveMessageFilter(this);
    }
}

CControlUI* CRichEditUI::CreateInstance() { return new CRichEditUI(); }

const wchar_t* CRichEditUI::GetClassName() const { return L"RichEditUI"; }

void* CRichEditUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsNameNoCase(name, L"RichEdit")) return this;
    // The cast matters because the result is a void pointer: IRichTextControl is a later base and
    // lies at another address than the object itself. A caller must convert the result back to
    // exactly the type that belongs to the name it asked for.
    if (name != nullptr && IsNameNoCase(name, L"RichTextControl")) return static_cast<IRichTextControl*>(this);
    return CContainerUI::GetInterfaceByName(name);
}

UINT CRichEditUI::GetInputFlags() const { return IsEnabled() ? kInputTabStop | kInputSetCursor : 0; }

// Text and messages.

HRESULT CRichEditUI::TxSendMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (host_ == nullptr) return S_FALSE;
    // An Enter key that was turned into a notification counts as processed: the services never see
    // it, and *result is left as the caller set it.
    if (SendUnwantedReturn(*this, message, wParam, wantReturn_, wantCtrlReturn_)) return S_OK;
    ITextServices* services = host_->GetTextServices();
    SettleCaretBeforeKey(services, message, wParam);
    return services->TxSendMessage(message, wParam, lParam, result);
}

LRESULT CRichEditUI::SendToServices(UINT message, WPARAM wParam, LPARAM lParam) {
    // Starts at 0 because TxSendMessage writes nothing when there is no host. Commands sent too
    // early therefore do nothing and answer 0.
    LRESULT result = 0;
    TxSendMessage(message, wParam, lParam, &result);
    return result;
}

bool CRichEditUI::OnTxViewChanged() { return true; }

void CRichEditUI::HandleTextServicesNotify(int code, void* data) { ForwardTextServicesNotify(*this, code, data); }

LRESULT CRichEditUI::GetTextLength() const {
    return host_ != nullptr ? GetTextServicesTextLength(host_->GetTextServices()) : 0;
}

CUIString CRichEditUI::GetText() const {
    return host_ != nullptr ? ReadTextServicesText(host_->GetTextServices()) : CUIString();
}

void CRichEditUI::SetText(const wchar_t* text) {
    // The base class keeps its own copy, from which OnInitialize fills the services if the text is
    // set before the host exists. Once there is a host, GetText reads from the services, not from
    // this copy.
    CControlUI::SetText(text);
    if (host_ != nullptr) ReplaceTextServicesText(host_->GetTextServices(), text);
}

// Editing commands.

bool CRichEditUI::Undo() { return host_ != nullptr && SendToServices(EM_UNDO) == 1; }
bool CRichEditUI::Redo() { return host_ != nullptr && SendToServices(EM_REDO) == 1; }
bool CRichEditUI::CanUndo() { return host_ != nullptr && SendToServices(EM_CANUNDO) == 1; }
bool CRichEditUI::CanRedo() { return host_ != nullptr && SendToServices(EM_CANREDO) == 1; }
void CRichEditUI::Cut() { SendToServices(WM_CUT); }
void CRichEditUI::Copy() { SendToServices(WM_COPY); }
void CRichEditUI::Paste() { SendToServices(WM_PASTE); }
void CRichEditUI::Clear() { SendToServices(WM_CLEAR); }

LRESULT CRichEditUI::SetSelAll() {
    // For EM_EXSETSEL a range from 0 to -1 means the whole text, so the length need not be known.
    CHARRANGE all{0, -1};
    return SendToServices(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
}

WORD CRichEditUI::GetSelectionType() { return static_cast<WORD>(SendToServices(EM_SELECTIONTYPE)); }

// Settings.

COLORREF CRichEditUI::CharColor(DWORD argb) const {
    // On a layered window colour 0 would be transparent: text is never black 0.
    if (GetManager() != nullptr && GetManager()->IsLayered()) CUIRenderer::AvoidZeroColor(argb);
    return ToColorRef(argb);
}

// Without a manager the format stays empty, as there is no font table or device context to read
// from. If the font cannot be read, the colour is still filled in. The colour is the enabled one
// even for a disabled control, which is why OnInitialize sets the disabled colour afterwards.
void CRichEditUI::InitCharFormat(CHARFORMAT2W& format) {
    format = MakeEmptyCharFormat();
    CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return;
    LOGFONTW font{};
    if (GetObjectW(manager->GetFontById(font_), sizeof(font), &font) != 0) {
        ApplyFontToCharFormat(font, manager->GetPaintContext(), format);
    }
    format.crTextColor = CharColor(textColor_);
}

void CRichEditUI::SetFont(int id) {
    // The id is stored even when it cannot be applied yet, because InitCharFormat reads it for the
    // default format and RefreshFont applies it again.
    font_ = id;
    if (host_ != nullptr && GetManager() != nullptr) host_->SetFont(GetManager()->GetFontById(id));
}

void CRichEditUI::SetTextColor(DWORD color) {
    textColor_ = color;
    if (host_ != nullptr) host_->SetTextColor(CharColor(color));
}

void CRichEditUI::SetLimitText(int count) {
    limitText_ = count;
    if (host_ != nullptr) host_->SetMaxLength(count);
}

void CRichEditUI::SetMultiLine(bool on) { editStyle_ = on ? (editStyle_ | ES_MULTILINE) : (editStyle_ & ~ES_MULTILINE); }

void CRichEditUI::SetRich(bool on) {
    rich_ = on;
    if (host_ != nullptr) host_->SetRichText(on);
}

void CRichEditUI::SetTransparent(bool on) {
    transparent_ = on;
    if (host_ != nullptr) host_->SetTransparent(on);
}

void CRichEditUI::SetTextPadding(const RECT& padding) {
    textPadding_ = padding;
    Invalidate();
}

void CRichEditUI::SetTipValueColor(const wchar_t* text) {
    tipValueColor_ = ParseColorText(text);
    Invalidate();
}

bool CRichEditUI::SetParaFormat(PARAFORMAT2& format) {
    if (host_ == nullptr) return false;
    // The size must be filled in before sending, as the services tell the structure's version by
    // it. The host is given the format only after the services accepted it, so a refused format
    // does not reach the host.
    format.cbSize = sizeof(PARAFORMAT2);
    if (SendToServices(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)) != 1) return false;
    host_->SetParaFormat(format);
    return true;
}

// Returns the field itself so that SetAttribute can both test the name and assign through the
// pointer. Null means the name is no state image, and the chain there goes on to the next names.
CUIString* CRichEditUI::StateImageNamed(const wchar_t* name) {
    const std::pair<const wchar_t*, CUIString*> images[] = {
        {L"normalimage", &normalImage_},
        {L"hotimage", &hotImage_},
        {L"focusedimage", &focusedImage_},
        {L"disabledimage", &disabledImage_},
    };
    for (const auto& [key, image] : images) {
        if (IsNameNoCase(name, key)) return image;
    }
    return nullptr;
}

void CRichEditUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    // Style names are tried first. The read-only flag is then taken from the resulting style and
    // not from the value, so it agrees with editStyle_ whichever name was applied; the context
    // menu depends on it.
    if (ApplyEditStyleAttribute(editStyle_, name, value)) {
        readOnly_ = (editStyle_ & ES_READONLY) != 0;
        // The scroll-bar names also make the container's bars.
        if (IsExactly(name, L"vscrollbar") || IsExactly(name, L"autovscroll") || IsExactly(name, L"hscrollbar")) {
            CContainerUI::SetAttribute(name, value);
        }
    } else if (IsExactly(name, L"wanttab")) {
        wantTab_ = IsTrue(value);
    } else if (IsExactly(name, L"wantreturn")) {
        wantReturn_ = IsTrue(value);
    } else if (IsExactly(name, L"wantctrlreturn")) {
        wantCtrlReturn_ = IsTrue(value);
    } else if (IsExactly(name, L"transparent")) {
        SetTransparent(IsTrue(value));
    } else if (IsExactly(name, L"rich")) {
        SetRich(IsTrue(value));
    } else if (IsExactly(name, L"font")) {
        SetFont(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else if (IsExactly(name, L"textcolor")) {
        SetTextColor(ParseColorText(value));
    } else if (IsNameNoCase(name, L"maxchar")) {
        SetLimitText(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else if (CUIString* image = StateImageNamed(name)) {
        image->Assign(value);
        Invalidate();
    } else if (IsNameNoCase(name, L"textpadding")) {
        // Sides that the value does not supply become 0 and do not keep their earlier padding.
        LONG padding[4] = {0, 0, 0, 0};
        ReadIntegers(value, padding, 4);
        SetTextPadding(RECT{padding[0], padding[1], padding[2], padding[3]});
    } else if (IsNameNoCase(name, L"tipvalue")) {
        tipValue_.Assign(value);
        Invalidate();
    } else if (IsNameNoCase(name, L"tipvaluecolor")) {
        SetTipValueColor(value);
    } else if (IsNameNoCase(name, L"tipvaluealign")) {
        // The three tests are independent, so the last match wins: "left center" ends up centred.
        // A value with none of the words leaves the alignment as it was.
        if (Contains(value, L"left")) tipValueAlign_ = DT_SINGLELINE | DT_LEFT;
        if (Contains(value, L"center")) tipValueAlign_ = DT_SINGLELINE | DT_CENTER;
        if (Contains(value, L"right")) tipValueAlign_ = DT_SINGLELINE | DT_RIGHT;
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

// Life.

// Waits for a window: the text services need its device context.
void CRichEditUI::OnInitialize() {
    CPaintManagerUI* manager = GetManager();
    if (initialized_ || manager == nullptr) return;
    // Set before the host is created, so creation is tried once: if it fails, later calls return
    // at the check above and the control stays without text services.
    initialized_ = true;
    // Asks the base class directly, because this class's own GetText answers with an empty string
    // as long as host_ is null. The local string must outlive the Create call, since the record
    // only points into it.
    const CUIString text = CControlUI::GetText();
    CREATESTRUCTW record{};
    record.style = static_cast<LONG>(editStyle_);
    record.lpszName = text.GetData();
    CTxtWinHost::Create(this, &record, &host_);
    if (host_ == nullptr) return;

    if (transparent_) host_->SetTransparent(true);
    // Clears all language options, among them the automatic switching of font and keyboard that
    // rich edit would otherwise do.
    SendToServices(EM_SETLANGOPTIONS, 0, 0);
    SendToServices(EM_SETEVENTMASK, 0, kEventMask);
    host_->ActivateInPlace();
    // From here on FilterMessage can be called, so this comes after the host is ready. The timer
    // below drives OnCaretTimer at the blink rate set in the system.
    manager->AddMessageFilter(this);
    manager->SetTimer(this, kCaretTimerId, GetCaretBlinkTime());
    if (!IsEnabled()) host_->SetTextColor(CharColor(manager->GetDefaultDisabledColor()));
}

void CRichEditUI::SetEnabled(bool enabled) {
    CContainerUI::SetEnabled(enabled);
    if (host_ == nullptr || GetManager() == nullptr) return;
    // The services hold one current text colour, so enabling must bring back the stored
    // textColor_, which disabling leaves untouched.
    host_->SetTextColor(CharColor(enabled ? textColor_ : GetManager()->GetDefaultDisabledColor()));
}

// Geometry.

RECT CRichEditUI::GetTextPadding() const {
    // textPadding_ holds the unscaled values and is scaled at each read, so a changed scale takes
    // effect without setting the padding again.
    return RECT{Scale(textPadding_.left), Scale(textPadding_.top), Scale(textPadding_.right),
                Scale(textPadding_.bottom)};
}

void CRichEditUI::SetTextRect(const RECT& inner) {
    if (host_ != nullptr) host_->SetClientRect(ShrinkRect(inner, GetTextPadding()));
}

// Needs a host; the callers check for one before they get here.
LONG CRichEditUI::GetNaturalHeight(int width) {
    HDC dc = GetManager() != nullptr ? GetManager()->GetPaintContext() : nullptr;
    return GetTextServicesNaturalSize(host_->GetTextServices(), dc, width).cy;
}

// Whether the text, laid out as wide as the client area plus the bar, is
// taller than the client area.
bool CRichEditUI::VerticalBarOutgrown() {
    const CUIRect& client = host_->GetClientRect();
    const int barWidth = GetVerticalScrollBar()->GetFixedWidth();
    // Measuring with the bar's width added asks whether the text would fit if the bar were gone.
    // With a client area of 180 by 100 and a bar 16 wide, the text is laid out 196 wide; a height
    // of 101 has outgrown the area, a height of 100 has not.
    return GetNaturalHeight(client.GetWidth() + barWidth) > client.GetHeight();
}

void CRichEditUI::UpdateAutomaticVerticalBar() {
    CScrollBarUI* bar = GetVerticalScrollBar();
    if (VerticalBarOutgrown()) {
        bar->SetVisible(true);
        bar->SetScrollPos(0);
        // Remembers that the bar was shown from here, so that only such a bar is hidden again when
        // the text fits. A bar made visible by other means is left alone.
        verticalBarAuto_ = true;
    } else if (verticalBarAuto_) {
        bar->SetVisible(false);
        verticalBarAuto_ = false;
    }
}

// The bars lie just outside the inner rectangle, not over the text. For an inner rectangle of
// 0,0,184,100 and a bar 16 wide, the vertical bar gets 184,0,200,100.
void CRichEditUI::PlaceBars(const RECT& inner) {
    if (CScrollBarUI* bar = GetVerticalScrollBar(); IsBarShown(bar)) {
        bar->SetPos(RECT{inner.right, inner.top, inner.right + bar->GetFixedWidth(), inner.bottom});
    }
    if (CScrollBarUI* bar = GetHorizontalScrollBar(); IsBarShown(bar)) {
        bar->SetPos(RECT{inner.left, inner.bottom, inner.right, inner.bottom + bar->GetFixedHeight()});
    }
}

void CRichEditUI::SetPos(const RECT& rect, bool invalidate) {
    // The container stores the rect and places the children.
    CContainerUI::SetPos(rect, invalidate);
    const CUIRect inner = GetVisibleClientRect();
    const bool verticalShown = IsBarShown(GetVerticalScrollBar());
    // The services need their new rectangle before the bar is judged, since VerticalBarOutgrown
    // measures against the host's client area. The bars are placed last, when it is settled
    // whether the vertical one is visible.
    SetTextRect(inner);
    if (host_ != nullptr && verticalShown && (!GetVerticalScrollBar()->IsVisible() || verticalBarAuto_)) {
        UpdateAutomaticVerticalBar();
    }
    PlaceBars(inner);
}

void CRichEditUI::Move(SIZE offset, bool invalidate) {
    CContainerUI::Move(offset, invalidate);
    // The text rectangle uses the same coordinates as the control's position, so it has to follow
    // every move or the text would be drawn at the old place.
    SetTextRect(GetVisibleClientRect());
}

// Scrolling: the text services move the bars through the host.

void CRichEditUI::LineUp() { SendToServices(WM_VSCROLL, SB_LINEUP); }
void CRichEditUI::PageUp() { SendToServices(WM_VSCROLL, SB_PAGEUP); }
void CRichEditUI::PageDown() { SendToServices(WM_VSCROLL, SB_PAGEDOWN); }
void CRichEditUI::ScrollToTop() { SendToServices(WM_VSCROLL, SB_TOP); }
void CRichEditUI::ScrollToBottom() { SendToServices(WM_VSCROLL, SB_BOTTOM); }
void CRichEditUI::LineLeft() { SendToServices(WM_HSCROLL, SB_LINELEFT); }
void CRichEditUI::LineRight() { SendToServices(WM_HSCROLL, SB_LINERIGHT); }
void CRichEditUI::PageLeft() { SendToServices(WM_HSCROLL, SB_PAGELEFT); }
void CRichEditUI::PageRight() { SendToServices(WM_HSCROLL, SB_PAGERIGHT); }
void CRichEditUI::ScrollToLeft() { SendToServices(WM_HSCROLL, SB_LEFT); }
void CRichEditUI::ScrollToRight() { SendToServices(WM_HSCROLL, SB_RIGHT); }

void CRichEditUI::LineDown() {
    CScrollBarUI* bar = GetVerticalScrollBar();
    // Taken before the command, since the services move the bar while they handle it. If plain
    // text leaves the bar at 90 of a range of 100, the bar is set to 100; had it moved to 95, it
    // would stay there.
    const int before = bar != nullptr ? bar->GetScrollPos() : 0;
    SendToServices(WM_VSCROLL, SB_LINEDOWN);
    // Plain text that did not move any further shows its last line.
    if (!rich_ && host_ != nullptr && IsBarShown(bar) && bar->GetScrollPos() <= before) {
        bar->SetScrollPos(bar->GetScrollRange());
    }
}

void CRichEditUI::ScrollBar(CScrollBarUI* bar, int position, UINT message) {
    if (!IsBarShown(bar)) return;
    const int before = bar->GetScrollPos();
    bar->SetScrollPos(position);
    // Read back because the bar decides which position it accepts. If that equals the old one
    // there is nothing to scroll, and no message is sent.
    const int wanted = bar->GetScrollPos();
    if (wanted == before) return;
    SendToServices(message, MAKEWPARAM(SB_THUMBPOSITION, wanted));
    // Plain text may report less than asked for a move down; the bar keeps it.
    if (!rich_ && wanted > before && bar->GetScrollPos() < wanted) bar->SetScrollPos(wanted);
}

void CRichEditUI::SetScrollPos(SIZE position, bool) {
    ScrollBar(GetVerticalScrollBar(), position.cy, WM_VSCROLL);
    ScrollBar(GetHorizontalScrollBar(), position.cx, WM_HSCROLL);
}

// Events.

void CRichEditUI::HandleEvent(UIEventRecord& event) {
    if (HandMouseToParent<CControlUI>(*this, event)) return;
    switch (event.type) {
        case UIEventType::SetCursor:
            if (IsEnabled() && host_ != nullptr && host_->DoSetCursor(nullptr, event.mouse)) return;
            break;
        case UIEventType::WindowSize:
            if (host_ != nullptr) host_->SetCaretRedraw();
            break;
        case UIEventType::SetFocus:
        case UIEventType::KillFocus: {
            const bool focused = event.type == UIEventType::SetFocus;
            if (host_ != nullptr) {
                // The services are activated before they hear of the focus change. SetFocused
                // comes after that and changes what IsFocused reports to the caret and tip
                // painting.
                host_->ActivateInPlace();
                SendToServices(focused ? WM_SETFOCUS : WM_KILLFOCUS);
            }
            SetFocused(focused);
            Invalidate();
            return;
        }
        case UIEventType::Timer:
            // The caret timer belongs to the control; any other id is taken for a timer of the
            // text services and passed on to them.
            if (event.wParam == kCaretTimerId) {
                OnCaretTimer();
            } else {
                SendToServices(WM_TIMER, event.wParam, event.lParam);
            }
            return;
        case UIEventType::ScrollWheel:
            // A wheel turn with Ctrl is the one kind FilterMessage offers to the services, so the
            // container must not scroll for it as well. A plain turn skips the services and
            // scrolls through the container.
            if ((event.keyState & kKeyStateControl) != 0) return;
            break;
        // The hot state picks the hot image.
        case UIEventType::MouseEnter:
        case UIEventType::MouseLeave:
            state_ = WithStateBits(state_, kStateHot, event.type == UIEventType::MouseEnter);
            Invalidate();
            if (event.type == UIEventType::MouseEnter) return;
            break;
        // The message filter gave these to the text services.
        case UIEventType::KeyDown:
        case UIEventType::KeyUp:
        case UIEventType::Char:
        case UIEventType::SysKey:
        case UIEventType::MouseMove:
        case UIEventType::ButtonDown:
        case UIEventType::ButtonUp:
        case UIEventType::DoubleClick:
            return;
        default:
            break;
    }
    CContainerUI::HandleEvent(event);
}

void CRichEditUI::OnCaretTimer() {
    CPaintManagerUI* manager = GetManager();
    if (host_ == nullptr || manager == nullptr) return;
    // Both are needed: the control can hold the focus inside its window while another window has
    // the keyboard.
    const bool active = IsFocused() && GetFocus() == manager->GetWindowHandle();
    if (!active) return;
    if (manager->IsLayered()) {
        // On a layered window the host's flag only says whether the services want a caret, and
        // caretBlinkOn_ carries the blink phase. Otherwise the flag itself is flipped by showing
        // and hiding the caret.
        if (!host_->HasFlag(CTxtWinHost::kCaretShown)) return;
        caretBlinkOn_ = !caretBlinkOn_;
        InvalidateCaret();
    } else {
        host_->TxShowCaret(!host_->HasFlag(CTxtWinHost::kCaretShown));
    }
}

void CRichEditUI::InvalidateCaret() {
    POINT caret{};
    GetCaretPos(&caret);
    const SIZE size = host_->GetCaretSize();
    RECT rect{caret.x, caret.y, caret.x + size.cx, caret.y + size.cy};
    // Cuts the caret's rectangle down to this control and each of its parents, and gives up once
    // nothing is left, so a caret scrolled out of view causes no repaint.
    for (CControlUI* control = this; control != nullptr; control = control->GetParent()) {
        if (!IntersectRect(&rect, &rect, &control->GetPos())) return;
    }
    GetManager()->Invalidate(rect);
}

// Messages of the window.

LRESULT CRichEditUI::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (host_ == nullptr || GetManager() == nullptr || !IsVisible() || !IsEnabled()) return 0;
    const bool mouse = message >= WM_MOUSEFIRST && message <= kLastTextServicesMouseMessage;
    if (mouse && !IsMouseEnabled()) return 0;
    const bool key = message >= WM_KEYFIRST && message <= WM_KEYLAST;

    bool handles = true;  // what `handled` becomes when the text services take it
    if (message == WM_MOUSEWHEEL && (LOWORD(wParam) & MK_CONTROL) == 0) return 0;
    if (message == WM_IME_COMPOSITION) {
        PlaceCompositionWindowAtCaret(GetManager()->GetWindowHandle());
        return 0;
    }
    if (mouse || message == WM_SETCURSOR) {
        if (!IsTextAreaMouseMessage(*this, *host_, message, lParam)) return 0;
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN) {
            // The window must have the keyboard before the control's focus is of use, so the
            // window comes first. A window that must not be activated skips that step, but the
            // control still takes the focus.
            if (!GetManager()->IsNoActivate()) ::SetFocus(GetManager()->GetWindowHandle());
            SetFocus();
        }
        // The services see cursor and move messages, but these are not claimed, so the framework
        // can still do its own cursor and hover work with them.
        handles = message != WM_SETCURSOR && message != WM_MOUSEMOVE;
    } else if (key) {
        if (!IsFocused()) return 0;
    } else if (message == WM_CONTEXTMENU) {
        // The message carries screen coordinates. The hit test needs window coordinates, so a copy
        // is converted, while the menu below is opened at the original screen point.
        POINT point = PointOf(lParam);
        ScreenToClient(GetManager()->GetWindowHandle(), &point);
        if (!IsMenuEnabled() || GetManager()->FindControlAtPoint(point) != this) return 0;
        ShowContextMenu(PointOf(lParam));
    } else if (message == WM_HELP) {
        handles = false;
    } else if (message == WM_COMMAND) {
        if (!IsFocused()) return 0;
        // The commands chosen in the context menu come back this way. The message still goes on to
        // the services afterwards.
        RunCommand(LOWORD(wParam));
    } else {
        return 0;
    }

    LRESULT result = 0;
    const HRESULT answer = TxSendMessage(message, wParam, lParam, &result);
    const bool captured = host_ != nullptr && host_->HasFlag(CTxtWinHost::kCaptured);
    // Keys are claimed even if the services did not use them, and so are mouse messages during a
    // capture; other messages need the answer S_OK. A move during a capture stays unclaimed,
    // because `handles` is false for it.
    if (handles && (answer == S_OK || key || (mouse && captured))) handled = true;
    return result;
}

void CRichEditUI::ShowContextMenu(POINT screenPoint) {
    const bool empty = GetSelectionType() == SEL_EMPTY;
    struct Item {
        UINT id;  // 0: a separator
        const wchar_t* text;
        bool greyed;
    };
    // The grey states are worked out once, before the menu opens. Undo and redo ask the services,
    // cut and clear need a selection and editable text, and copy needs only a selection.
    const Item items[] = {
        {kCommandUndo, L"撤销(&U)", !CanUndo()},
        {kCommandRedo, L"重做(&R)", !CanRedo()},
        {0, nullptr, false},
        {kCommandCut, L"剪切(&X)", readOnly_ || empty},
        {kCommandCopy, L"复制(&C)", empty},
        {kCommandPaste, L"粘帖(&V)", readOnly_},
        {kCommandClear, L"清空(&L)", readOnly_ || empty},
        {0, nullptr, false},
        {kCommandSelectAll, L"全选(&A)", false},
    };
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    for (const Item& item : items) {
        if (item.id == 0) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuW(menu, MF_STRING | (item.greyed ? MF_GRAYED : MF_ENABLED), item.id, item.text);
        }
    }
    // The choice is not returned here: the system sends it to the window as WM_COMMAND, and
    // FilterMessage then calls RunCommand, provided the control has the focus.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0, GetManager()->GetWindowHandle(),
                   nullptr);
    DestroyMenu(menu);
}

void CRichEditUI::RunCommand(UINT id) {
    switch (id) {
        case kCommandUndo: Undo(); break;
        case kCommandCut: Cut(); break;
        case kCommandCopy: Copy(); break;
        case kCommandPaste: Paste(); break;
        case kCommandClear: Clear(); break;
        case kCommandSelectAll: SetSelAll(); break;
        case kCommandRedo: Redo(); break;
        default: break;
    }
}

// Painting.

void CRichEditUI::PaintStateImage(HDC dc) {
    DrawFieldStateImage(*this, dc, state_, normalImage_, hotImage_, focusedImage_, disabledImage_);
}

bool CRichEditUI::PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) {
    RECT own;
    // True means that painting may go on, so a control outside the painted area is no reason to
    // stop. A false from the container is passed up unchanged.
    if (!IntersectRect(&own, &paintRect, &GetPos())) return true;
    // Background, images, the text (PaintText), children and bars.
    if (!CContainerUI::PaintContent(dc, paintRect, stop)) return false;
    UIClipRecord clip;
    CUIRenderer::BeginRectClip(dc, own, clip);
    PaintCaret(dc);
    PaintTip(dc);
    CUIRenderer::EndClip(clip);
    return true;
}

void CRichEditUI::PaintText(HDC dc) {
    if (host_ == nullptr) return;
    const CUIRect& client = host_->GetClientRect();
    RECTL bounds{client.left, client.top, client.right, client.bottom};
    RECT update = GetPaintRect();
    // A line cut by the text area's edge stays out of the padding.
    UIClipRecord clip;
    CUIRenderer::BeginRectClip(dc, client, clip);
    host_->GetTextServices()->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, &update,
                                     nullptr, 0, TXTVIEW_ACTIVE);
    CUIRenderer::EndClip(clip);
    // The text got short enough to do without the bar it was given.
    if (verticalBarAuto_ && GetVerticalScrollBar() != nullptr && !VerticalBarOutgrown()) RequestLayout();
}

void CRichEditUI::PaintCaret(HDC dc) {
    CPaintManagerUI* manager = GetManager();
    // Only the layered case is drawn here; on other windows the host shows the caret. Drawing also
    // needs the focus, the services' wish for a caret and the lit half of the blink.
    if (host_ == nullptr || manager == nullptr || !manager->IsLayered() || !IsFocused()) return;
    if (!host_->HasFlag(CTxtWinHost::kCaretShown) || !caretBlinkOn_) return;
    POINT caret{};
    GetCaretPos(&caret);
    if (!PtInRect(&GetPos(), caret)) return;
    const SIZE size = host_->GetCaretSize();
    // Black would be transparent on the layered window.
    DWORD color = textColor_;
    CUIRenderer::AvoidZeroColor(color);
    CUIRenderer::DrawLine(dc, RECT{caret.x, caret.y, caret.x, caret.y + size.cy}, size.cx, color);
}

void CRichEditUI::PaintTip(HDC dc) {
    if (IsFocused() || tipValue_.IsEmpty() || (host_ != nullptr && GetTextLength() > 0)) return;
    RECT rect = ShrinkRect(GetPos(), GetTextPadding());
    // Vertical centring is for single-line editors; in a multi-line one the tip stays at the top,
    // where the text will begin.
    const UINT format = tipValueAlign_ | ((editStyle_ & ES_MULTILINE) != 0 ? 0 : DT_VCENTER);
    CUIRenderer::DrawPlainText(dc, GetManager(), rect, tipValue_.GetData(), tipValueColor_, font_, format);
}

}  // namespace Wui
