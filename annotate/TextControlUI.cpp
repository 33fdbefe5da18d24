/*
 * Runs a windowless text services object inside a UI control that is also an annotation tool, so
 * that a text box can be typed in, moved, resized, saved and restored. OnInitialize creates the
 * host once a manager exists; until then the settings are only kept in members, which is why most
 * methods test host_ first. Window messages reach the text services through FilterMessage and
 * SendTextServicesMessage, and their notices come back through Notify, which fits the box to
 * changed text. PlaceTextArea keeps the host's client rectangle in step with the control's
 * rectangle less its insets whenever position, padding or scale changes.
 */
#include "annotate/TextControlUI.h"

#include <algorithm>

#include <cwchar>
#include <utility>

#include "annotate/ShapeGeometry.h"
#include "annotate/ShapeRecord.h"
#include "annotate/TextToolGeometry.h"
#include "annotate/TextToolHost.h"
#include "app/shell/TextConversion.h"
#include "framework/controls/UIMouseForwarding.h"
#include "framework/controls/UIStateImages.h"
#include "framework/controls/UITextServicesControl.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace WuiText {

namespace {

// Case counts, and neither pointer may be null; GetInterfaceByName and SetAttribute test for null
// before they call.
bool IsExactly(const wchar_t* name, const wchar_t* key) { return std::wcscmp(name, key) == 0; }
// Only the lower-case word counts: "True" or "1" switches an attribute off.
bool IsTrue(const wchar_t* value) { return std::wcscmp(value, L"true") == 0; }

// The event mask the annotations ask for: change notices, no protection
// notices.
constexpr LPARAM kDroppedEvents = ~static_cast<LPARAM>(0x00200001);

// Insets larger than the rectangle turn it inside out: a width of 10 with 6 taken from each side
// gives left 6 and right 4. PlaceTextArea evens that out for itself.
RECT Deflated(const RECT& rect, const RECT& by) {
    return RECT{rect.left + by.left, rect.top + by.top, rect.right - by.right, rect.bottom - by.bottom};
}

}  // namespace

CTextControlUI::CTextControlUI(int toolType, uint32_t penColor, UINT caretTimerId)
    : BaseTool(this, toolType, penColor, 1), caretTimerId_(caretTimerId) {
    // Only the level is stored. SetSizeLevel would also call OnSizeLevelChosen, while the object
    // is still being built.
    StoreSizeLevel(kDefaultFontLevel);
}

CTextControlUI::~CTextControlUI() {
    Wui::CPaintManagerUI* manager = GetManager();
    // The tool's own part is gone already: no notification may reach it.
    if (manager != nullptr) manager->RemoveNotifier(this);
    if (host_ != nullptr) {
        // The host may call back while it goes; by then the control has none.
        CTxtWinHost* host = std::exchange(host_, nullptr);
        host->Release();
        // OnInitialize adds the filter only after a host was created, so it is taken off only when
        // there was one.
        if (manager != nullptr) manager->RemoveMessageFilter(this);
    }
}

// The void pointer holds the address of the CTextControlUI itself. With several base classes a
// caller must cast it back to exactly this type; a cast straight to a base could give a wrong
// address.
void* CTextControlUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsExactly(name, L"TextTool")) return this;
    return Wui::CContainerUI::GetInterfaceByName(name);
}

UINT CTextControlUI::GetInputFlags() const {
    return IsEnabled() ? Wui::kInputTabStop | Wui::kInputSetCursor : 0;
}

// Text and messages.

HRESULT CTextControlUI::SendTextServicesMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The result is left untouched here, so a caller must set it beforehand, as SendToServices
    // does with 0.
    if (host_ == nullptr) return S_FALSE;
    // A Return the box does not want is dealt with here and reported as S_OK, so it never becomes
    // a line break in the text.
    if (Wui::SendUnwantedReturn(*this, message, wParam, wantReturn_, wantCtrlReturn_)) return S_OK;
    ITextServices* services = host_->GetTextServices();
    Wui::SettleCaretBeforeKey(services, message, wParam);
    return services->TxSendMessage(message, wParam, lParam, result);
}

// Drops the HRESULT: without a host, or when the services do not answer, the caller simply gets 0.
LRESULT CTextControlUI::SendToServices(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    SendTextServicesMessage(message, wParam, lParam, &result);
    return result;
}

void CTextControlUI::HandleTextServicesNotify(int code, void* data) { Wui::ForwardTextServicesNotify(*this, code, data); }

// Gives an empty string until the host exists, even if SetText was called; WriteTextRecord
// therefore reads the base class's text in that case.
Wui::CUIString CTextControlUI::GetText() const {
    return host_ != nullptr ? Wui::ReadTextServicesText(host_->GetTextServices()) : Wui::CUIString();
}

void CTextControlUI::SetText(const wchar_t* text) {
    // The base class is given the text in any case, because OnInitialize reads it back from there
    // as the first text of the new host.
    Wui::CControlUI::SetText(text);
    if (host_ == nullptr) return;
    ApplyTextColor();
    Wui::ReplaceTextServicesText(host_->GetTextServices(), text);
}

// Records.

void CTextControlUI::WriteTextRecord(Json::Value& record) {
    // Replaces whatever the record held, so this must come before the first key is written.
    record = Json::Value(Json::objectValue);
    WriteCommonKeys(record);
    // The same level goes out under two keys; ReadTextRecord takes it from font_size alone.
    record["pen_size"] = GetSizeLevel();
    record["font_size"] = GetSizeLevel();
    record["pen_color"] = static_cast<Json::UInt>(GetColor());
    // Before the text services exist the text is the one kept for them.
    const Wui::CUIString text = host_ != nullptr ? GetText() : Wui::CControlUI::GetText();
    record["text_content"] = WideToUtf8(text.GetData());
}

// Changes nothing in the control: the values go into `read`, so a caller can drop an invalid
// record before ApplyTextRecord touches the box.
bool CTextControlUI::ReadTextRecord(const Json::Value& record, TextRecord& read) {
    RecordReader reader(record);
    read.rect = reader.Rect();
    read.uuid = reader.Text("uuid");
    read.text = reader.Text("text_content");
    const int level = reader.Integer("font_size");
    // The level stays unset when the key is missing, and ApplyTextRecord then keeps the current
    // size. The isObject test goes first because isMember may not be asked of an array or a plain
    // value.
    if (record.isObject() && record.isMember("font_size")) read.sizeLevel = level;
    read.scale = reader.Scale();
    return reader.IsValid();
}

// Puts a read record into the control. The text, scale and size level are set before the
// rectangle, since the check at the end measures the text with all of them in force.
void CTextControlUI::ApplyTextRecord(TextRecord& read) {
    SetUuid(read.uuid);
    std::wstring text = Utf8ToWide(read.text);
    // A limit of zero or less means no limit. With a limit of 5, a text whose fifth unit is a high
    // surrogate ends up 4 units long.
    const size_t limit = limit_ > 0 ? static_cast<size_t>(limit_) : 0;
    if (limit > 0 && text.size() > limit) {
        text.resize(limit);
        // Half a surrogate pair is no character.
        if (IS_HIGH_SURROGATE(text.back())) text.pop_back();
    }
    SetText(text.c_str());
    SetScale(read.scale);
    if (read.sizeLevel) SetSizeLevel(*read.sizeLevel);
    // Must follow SetSizeLevel, which may fit the box to its text and so change the rectangle;
    // this puts the recorded one back.
    LayoutText(read.rect);
    // The recorded rectangle is kept as long as the text fits, and the box is fitted anew only
    // when it does not, for instance because the font here runs wider.
    if (!HoldsItsText()) FitToText();
}

// Measures the text wrapped at the present width of the text area: an area of 100 by 40 does not
// hold a text measured as 80 by 55. Without a host there is nothing to measure, and the answer is
// true so that no fitting follows.
bool CTextControlUI::HoldsItsText() {
    if (host_ == nullptr) return true;
    const RECT& area = host_->GetClientRect();
    const SIZE text = MeasureText(area.right - area.left);
    return text.cx <= area.right - area.left && text.cy <= area.bottom - area.top;
}

void CTextControlUI::SetEnabled(bool enabled) {
    if (enabled == IsEnabled()) return;
    if (host_ != nullptr && GetManager() != nullptr) {
        if (enabled) {
            ApplyTextColor();
        } else {
            // OnInitialize sets the same colour for a control that was disabled before its host
            // existed.
            host_->SetTextColor(Wui::ToTextColor(GetManager()->GetDefaultDisabledColor()));
        }
    }
    Wui::CContainerUI::SetEnabled(enabled);
}

// While a press is left to the window, requests for the focus are ignored, so dragging the box
// does not start editing it.
void CTextControlUI::SetFocus() {
    if (!pressLeftToWindow_) Wui::CContainerUI::SetFocus();
}

// Settings.

void CTextControlUI::InitCharFormat(CHARFORMAT2W& format) {
    format = Wui::MakeEmptyCharFormat();
    Wui::CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return;
    LOGFONTW font{};
    // GetObjectW gives 0 for a handle it cannot read; the format then carries only the colour.
    if (GetObjectW(manager->GetFontById(font_), sizeof(font), &font) != 0) {
        Wui::ApplyFontToCharFormat(font, manager->GetPaintContext(), format);
    }
    format.crTextColor = Wui::ToTextColor(textColor_);
}

void CTextControlUI::SetFont(int id) {
    // The id is kept beyond this call: ApplyFontPixelSize takes the typeface from it, and the
    // placeholder is drawn with it.
    font_ = id;
    if (host_ != nullptr && GetManager() != nullptr) host_->SetFont(GetManager()->GetFontById(id));
}

// Makes a copy of the chosen font that differs only in height and hands it to the host. On an
// early return the metrics stay as they were, so a caller that passes them should set them first.
void CTextControlUI::ApplyFontPixelSize(int pixels, TEXTMETRICW* metrics) {
    Wui::CPaintManagerUI* manager = GetManager();
    if (host_ == nullptr || manager == nullptr) return;
    LOGFONTW font{};
    if (GetObjectW(manager->GetFontById(font_), sizeof(font), &font) == 0) return;
    // A negative lfHeight asks for the character height rather than the cell height: a scaled size
    // of 24 gives -24. The lower bound of 1 matters because a height of 0 would make GDI choose a
    // default size.
    font.lfHeight = -std::max(1, ScaledRounded(pixels));
    Wui::UIFontHandle made(CreateFontIndirectW(&font));
    if (!made) return;
    if (HDC dc = GetPaintDc(); metrics != nullptr && dc != nullptr) {
        Wui::UISelection selected(dc, made.Get());
        GetTextMetricsW(dc, metrics);
    }
    host_->SetFont(made.Get());
}

void CTextControlUI::SetLimitText(int count) {
    // Kept as well as passed on, since ApplyTextRecord and the paste in FilterMessage apply the
    // limit themselves.
    limit_ = count;
    if (host_ != nullptr) host_->SetMaxLength(count);
}

void CTextControlUI::SetRich(bool on) {
    rich_ = on;
    if (host_ != nullptr) host_->SetRichText(on);
}

// The padding alone at the present scale, without the inset and extra padding that
// GetTextAreaInsets adds.
RECT CTextControlUI::GetTextPadding() const {
    return RECT{ScaledRounded(textPadding_.left), ScaledRounded(textPadding_.top), ScaledRounded(textPadding_.right),
                ScaledRounded(textPadding_.bottom)};
}

int CTextControlUI::GetShownFontPixelSize() const { return std::max(1, ScaledRounded(fontPixelSize_)); }

// Takes the padding unscaled. The box keeps its size and the text area inside it gives way.
void CTextControlUI::SetTextPadding(const RECT& padding) {
    textPadding_ = padding;
    PlaceTextArea();
    Invalidate();
}

void CTextControlUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    // A missing value counts as an empty one, which switches flags off and reads as 0 for numbers
    // such as maxchar.
    if (value == nullptr) value = L"";
    const std::pair<const wchar_t*, Wui::CUIString*> stateImages[] = {
        {L"normalimage", &normalImage_},
        {L"hotimage", &hotImage_},
        {L"focusedimage", &focusedImage_},
        {L"disabledimage", &disabledImage_},
    };
    // Edit styles are tried first, then the images, then the names below; what none of them knows
    // goes to the base class. readOnly_ mirrors the style bit for the paste check in
    // FilterMessage.
    if (Wui::ApplyEditStyleAttribute(editStyle_, name, value)) {
        readOnly_ = (editStyle_ & ES_READONLY) != 0;
        return;
    }
    for (const auto& [key, image] : stateImages) {
        if (IsExactly(name, key)) {
            image->Assign(value);
            Invalidate();
            return;
        }
    }
    if (IsExactly(name, L"wanttab")) {
        wantTab_ = IsTrue(value);
    } else if (IsExactly(name, L"wantreturn")) {
        wantReturn_ = IsTrue(value);
    } else if (IsExactly(name, L"wantctrlreturn")) {
        wantCtrlReturn_ = IsTrue(value);
    } else if (IsExactly(name, L"rich")) {
        SetRich(IsTrue(value));
    } else if (IsExactly(name, L"font")) {
        SetFont(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else if (IsExactly(name, L"textcolor")) {
        textColor_ = Wui::ParseColorText(value);
        if (host_ != nullptr) ApplyTextColor();
    } else if (IsExactly(name, L"maxchar")) {
        SetLimitText(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else if (IsExactly(name, L"textpadding")) {
        // Starts at zero so that a side for which no number is stored gets no padding.
        LONG padding[4] = {0, 0, 0, 0};
        Wui::ReadIntegers(value, padding, 4);
        SetTextPadding(RECT{padding[0], padding[1], padding[2], padding[3]});
    } else if (IsExactly(name, L"tipvalue")) {
        placeholder_.Assign(value);
        Invalidate();
    } else if (IsExactly(name, L"tipvaluecolor")) {
        placeholderColor_ = Wui::ParseColorText(value);
        Invalidate();
    } else {
        Wui::CContainerUI::SetAttribute(name, value);
    }
}

// Life.

// Waits for a window: the text services need its device context.
void CTextControlUI::OnInitialize() {
    Wui::CPaintManagerUI* manager = GetManager();
    // Without a manager the flag stays unset, so a later call can still do the work.
    if (initialized_ || manager == nullptr) return;
    // Set before the host is made, so a creation that fails is not tried again.
    initialized_ = true;
    // This copy must live until Create returns, because the record only points at its characters.
    const Wui::CUIString text = Wui::CControlUI::GetText();
    CREATESTRUCTW record{};
    record.style = static_cast<LONG>(editStyle_);
    record.lpszName = text.GetData();
    CTxtWinHost::Create(this, &record, &host_);
    if (host_ == nullptr) return;

    host_->SetTransparent(true);
    // Zero turns off all language options of the rich edit, among them the automatic change of
    // font with the keyboard language.
    SendToServices(EM_SETLANGOPTIONS, 0, 0);
    host_->ActivateInPlace();
    manager->AddMessageFilter(this);
    manager->AddNotifier(this);
    const LRESULT events = SendToServices(EM_GETEVENTMASK);
    // The mask clears the ENM_CHANGE bit too and the OR sets it again: a mask of 0x00200000
    // becomes 0x00000001. Without that bit no change notice would arrive and the box would not
    // grow with its text.
    SendToServices(EM_SETEVENTMASK, 0, (events & kDroppedEvents) | ENM_CHANGE);
    if (!IsEnabled()) host_->SetTextColor(Wui::ToTextColor(manager->GetDefaultDisabledColor()));
    OnTextServicesReady();
    // Calls of SetPos before this point found no host, so the text area gets its first rectangle
    // here.
    PlaceTextArea();
}

// Geometry.

void CTextControlUI::SetPos(const RECT& rect, bool invalidate) {
    // The base class goes first, because PlaceTextArea works from the position it stores.
    Wui::CContainerUI::SetPos(rect, invalidate);
    PlaceTextArea();
}

void CTextControlUI::LayoutText(const RECT& rect) { SetPos(rect, true); }

// The parts are unscaled and are summed before scaling, so each side is rounded only once.
RECT CTextControlUI::GetTextAreaInsets() const {
    const RECT inset = GetInset();
    const int extra = GetExtraPadding();
    return RECT{ScaledRounded(inset.left + textPadding_.left + extra), ScaledRounded(inset.top + textPadding_.top + extra),
                ScaledRounded(inset.right + textPadding_.right + extra),
                ScaledRounded(inset.bottom + textPadding_.bottom + extra)};
}

void CTextControlUI::OnScaleChanged() {
    if (host_ == nullptr) return;
    // fontPixelSize_ is kept unscaled, so the same value is handed over again to be turned into a
    // font at the new scale.
    SetFontPixelSize(fontPixelSize_);
    PlaceTextArea();
    Invalidate();
}

void CTextControlUI::PlaceTextArea() {
    if (host_ == nullptr) return;
    RECT area = Deflated(GetPos(), GetTextAreaInsets());
    // Insets wider than the box leave an empty area, not an inverted one: a box from 10 to 20 with
    // 8 taken from each side gives 18 to 12, which becomes 18 to 18.
    if (area.right < area.left) area.right = area.left;
    if (area.bottom < area.top) area.bottom = area.top;
    // Has to be a copy: GetClientRect returns a reference, which could show the new rectangle
    // after the next line.
    const RECT before = host_->GetClientRect();
    host_->SetClientRect(area);
    if (EqualRect(&before, &area)) return;
    const bool sameSize = before.right - before.left == area.right - area.left &&
                          before.bottom - before.top == area.bottom - area.top;
    // A mere move is applied explicitly. Going from (10, 10, 110, 50) to (20, 10, 120, 50) keeps
    // 100 by 40, so only the place has changed.
    if (sameSize) host_->ApplyClientRect();
    PlaceCaretAgain();
}

// The text services place the caret while they take a key, before the box
// follows the text they changed: it is placed again where the text now is.
void CTextControlUI::PlaceCaretAgain() {
    if (!IsFocused()) return;
    CHARRANGE selection{};
    SendToServices(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    // A selection shows no caret.
    if (selection.cpMin != selection.cpMax) return;
    // Setting the selection it already has changes neither text nor selection, but makes the text
    // services place the caret anew.
    SendToServices(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
}

SIZE CTextControlUI::MeasureText(LONG room) {
    if (host_ == nullptr) return SIZE{};
    const SIZE size = MeasureTextLaidOut(room);
    // The text services measured by laying the text out in the room given:
    // back to the text area, where the next key places the caret.
    host_->ApplyClientRect();
    return size;
}

// Needs a host and leaves the text laid out in `room`, so it is called through MeasureText, which
// checks the one and undoes the other.
SIZE CTextControlUI::MeasureTextLaidOut(LONG room) {
    SIZE size = Wui::GetTextServicesNaturalSize(host_->GetTextServices(), GetPaintDc(), room);
    const Wui::CUIString text = GetText();
    // The text services end a paragraph with a bare carriage return. The empty test also keeps the
    // index from going below zero.
    const bool endsWithBreak = text.IsEmpty() || text.GetData()[text.GetLength() - 1] == L'\r';
    const auto lines = static_cast<int>(SendToServices(EM_GETLINECOUNT));
    if (!endsWithBreak || lines <= 1) return size;
    // How far below the first line the last, empty one starts.
    POINTL last{};
    // The index one past the last character lies on the empty last line. Only the difference of
    // the two positions is used, so a scrolled view does not matter: 45 less 5 gives 40.
    SendToServices(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&last), text.GetLength());
    POINTL first{};
    SendToServices(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
    size.cy = HeightWithTrailingBreak(size.cy, lines, endsWithBreak, last.y - first.y);
    return size;
}

// The area the box may be fitted into: the rectangle of the tool's host if there is one, else the
// control's own.
RECT CTextControlUI::GetFitArea() const {
    RECT area = GetPos();
    RECT host{};
    if (GetToolHostRect(const_cast<CTextControlUI*>(this), &host)) area = host;
    return area;
}

// May be null, which callers that draw or measure have to allow for.
HDC CTextControlUI::GetPaintDc() const { return GetManager() != nullptr ? GetManager()->GetPaintContext() : nullptr; }

// BaseTool.

int CTextControlUI::HitTest(POINT point) { return PtInRect(&GetPos(), point) ? kHandleBody : kHitNothing; }

void CTextControlUI::SetSizeLevel(int level) {
    StoreSizeLevel(ClampFontLevel(level));
    const int pixels = FontPixelSizeOfLevel(level);
    const bool changed = pixels != fontPixelSize_;
    fontPixelSize_ = pixels;
    // Called even when the size stays the same, unlike the steps after it.
    OnSizeLevelChosen();
    // Without text services only the size is kept.
    if (!changed || host_ == nullptr) return;
    SetFontPixelSize(pixels);
    // A box without width has not been laid out yet, so there is nothing to fit.
    if (GetPos().left < GetPos().right) FitToText();
    Invalidate();
}

void CTextControlUI::MoveBy(int dx, int dy) {
    RECT pos = GetPos();
    OffsetRect(&pos, dx, dy);
    // Goes through LayoutText so that the text area and the caret move along with the box.
    LayoutText(pos);
}

void CTextControlUI::SetState(int state) {
    StoreState(state);
    Invalidate();
}

// Events.

void CTextControlUI::Notify(Wui::UINotifyRecord& record) {
    // Notices of other controls arrive here as well. For this one, gaining the focus selects the
    // shape and losing it deselects it, and HandleEvent picks the cursor by that state.
    if (record.sender != this) return;
    if (record.type.Equals(L"textchanged")) {
        FitToText();
    } else if (record.type.Equals(L"setfocus")) {
        SetState(kShapeSelected);
    } else if (record.type.Equals(L"killfocus")) {
        SetState(kShapeNormal);
    }
}

void CTextControlUI::HandleEvent(Wui::UIEventRecord& event) {
    if (Wui::HandMouseToParent<Wui::CControlUI>(*this, event)) return;
    switch (event.type) {
        case Wui::UIEventType::SetCursor:
            if (!IsEnabled()) break;
            // An unselected box moves as a whole, and so does one the window
            // drags; a selected one edits its text.
            if (GetState() != kShapeSelected || pressLeftToWindow_) {
                if (HitTest(event.mouse) == kHandleBody) ::SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
                return;
            }
            // Inside the text the services choose the cursor; if they decline, the container does.
            if (host_ != nullptr && host_->DoSetCursor(nullptr, event.mouse)) return;
            break;
        case Wui::UIEventType::SetFocus:
        case Wui::UIEventType::KillFocus:
            OnFocusChanged(event.type == Wui::UIEventType::SetFocus);
            return;
        case Wui::UIEventType::Timer:
            OnTimer(event);
            return;
        case Wui::UIEventType::ScrollWheel:
            // With Ctrl held, FilterMessage has already offered the wheel to the text services, so
            // it stops here; a plain wheel goes on to the container.
            if ((event.keyState & Wui::kKeyStateControl) != 0) return;
            break;
        case Wui::UIEventType::MouseEnter:
        case Wui::UIEventType::MouseLeave:
            if (IsEnabled()) {
                buttonState_ = Wui::WithStateBits(buttonState_, Wui::kStateHot,
                                                  event.type == Wui::UIEventType::MouseEnter);
                Invalidate();
            }
            return;
        // The message filter gave these to the text services.
        case Wui::UIEventType::MouseMove:
        case Wui::UIEventType::ButtonDown:
        case Wui::UIEventType::ButtonUp:
        case Wui::UIEventType::DoubleClick:
        case Wui::UIEventType::KeyDown:
        case Wui::UIEventType::KeyUp:
        case Wui::UIEventType::Char:
        case Wui::UIEventType::SysKey:
            return;
        default:
            break;
    }
    Wui::CContainerUI::HandleEvent(event);
}

void CTextControlUI::OnFocusChanged(bool focused) {
    if (host_ != nullptr) {
        // The text services draw a caret and selection only when active and told of the focus, so
        // they hear of it as well as the control.
        host_->ActivateInPlace();
        SendToServices(focused ? WM_SETFOCUS : WM_KILLFOCUS);
    }
    SetFocused(focused);
    Invalidate();
}

void CTextControlUI::OnTimer(const Wui::UIEventRecord& event) {
    if (host_ == nullptr) return;
    // The services run timers of their own, so each tick is passed on; only the caret's timer also
    // flips the blink.
    SendToServices(WM_TIMER, event.wParam, event.lParam);
    if (event.wParam != caretTimerId_) return;
    InvalidateCaret();
    caretBlinkOn_ = !caretBlinkOn_;
}

// Messages of the window.

LRESULT CTextControlUI::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    const bool mouse = message >= WM_MOUSEFIRST && message <= Wui::kLastTextServicesMouseMessage;
    // During a drag by the window, mouse messages pass with `handled` untouched, so the window
    // receives them. The release of the left button ends this state but is itself still left to
    // the window.
    if (pressLeftToWindow_ && (mouse || message == WM_SETCURSOR)) {
        if (message == WM_LBUTTONUP) pressLeftToWindow_ = false;
        return 0;
    }
    Wui::CPaintManagerUI* manager = GetManager();
    if (host_ == nullptr || manager == nullptr || !IsVisible() || !IsEnabled()) return 0;
    if (mouse && !IsMouseEnabled()) return 0;
    // A plain wheel is not for the text: it goes on to the window and comes back as a ScrollWheel
    // event.
    if (message == WM_MOUSEWHEEL && (LOWORD(wParam) & MK_CONTROL) == 0) return 0;
    if (message == WM_IME_COMPOSITION) {
        // Only the composition window is moved; the message itself goes on its normal way.
        Wui::PlaceCompositionWindowAtCaret(manager->GetWindowHandle());
        return 0;
    }
    const bool key = message >= WM_KEYFIRST && message <= WM_KEYLAST;
    bool handles = true;  // what `handled` becomes when the text services take it
    if (mouse || message == WM_SETCURSOR) {
        if (!Wui::IsTextAreaMouseMessage(*this, *host_, message, lParam)) return 0;
        // The focus is taken before the press is passed on, so the services handle the click as a
        // focused editor.
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN) SetFocus();
        handles = message != WM_SETCURSOR;
    } else if (key) {
        if (!IsFocused()) return 0;
        // Paste is done here so that plain text goes in within limit_. In a read-only box the key
        // is still swallowed, without pasting.
        if (Wui::IsPasteKey(message, wParam)) {
            if (!readOnly_) Wui::PasteClipboardText(host_->GetTextServices(), manager->GetWindowHandle(), limit_);
            handled = true;
            return 0;
        }
    } else if (message == WM_CONTEXTMENU) {
        // The casts keep the sign, since screen coordinates are negative on a monitor left of or
        // above the primary one: 0xFFF6 is -10, not 65526.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ScreenToClient(manager->GetWindowHandle(), &point);
        if (manager->FindControlAtPoint(point) != this) return 0;
    } else if (message == WM_HELP) {
        handles = false;
    } else {
        return 0;
    }

    LRESULT result = 0;
    const HRESULT answer = SendTextServicesMessage(message, wParam, lParam, &result);
    const bool captured = host_ != nullptr && host_->HasFlag(Wui::CTxtWinHost::kCaptured);
    // Keys count as handled whatever the services answer, so they do not act a second time
    // elsewhere. A mouse move answered with S_FALSE counts only during a capture, as when a
    // selection is dragged out of the box.
    if (handles && (answer == S_OK || key || (mouse && captured))) handled = true;
    return result;
}

// The caret of a layered window.

bool CTextControlUI::CreateOwnCaret(HBITMAP bitmap, int width, int height) {
    // The system caret is created as well, because SetOwnCaretPos moves it with SetCaretPos.
    if (GetManager() != nullptr) CreateCaret(GetManager()->GetWindowHandle(), bitmap, width, height);
    // Width 0 asks for the system's caret width, as it does of CreateCaret.
    if (width <= 0) width = GetSystemMetrics(SM_CXBORDER);
    // Keeps the place and changes the size: at (50, 20), a width of 1 and a height of 16 give (50,
    // 20, 51, 36).
    caretRect_ = RECT{caretRect_.left, caretRect_.top, caretRect_.left + width, caretRect_.top + height};
    return true;
}

bool CTextControlUI::SetOwnCaretPos(int x, int y) {
    if (!SetCaretPos(x, y)) return false;
    // Both the old and the new place are redrawn, or the caret would leave a trace where it stood.
    InvalidateCaret();
    OffsetRect(&caretRect_, x - caretRect_.left, y - caretRect_.top);
    InvalidateCaret();
    return true;
}

bool CTextControlUI::ShowOwnCaret(bool show) {
    // A repeated call must not restart the timer, which would upset the rhythm of the blinking.
    if (show == caretShown_) return true;
    if (!show) {
        HideOwnCaret();
        return true;
    }
    caretShown_ = true;
    if (GetManager() != nullptr) GetManager()->SetTimer(this, caretTimerId_, GetCaretBlinkTime());
    if (!caretBlinkOn_) {
        InvalidateCaret();
        caretBlinkOn_ = true;
    }
    return true;
}

void CTextControlUI::HideOwnCaret() {
    if (!caretShown_) return;
    caretShown_ = false;
    if (GetManager() != nullptr) GetManager()->KillTimer(this, caretTimerId_);
    // Tested before the flag is cleared, since only a caret in its visible phase leaves something
    // to erase.
    if (caretBlinkOn_) InvalidateCaret();
    caretBlinkOn_ = false;
}

void CTextControlUI::InvalidateCaret() {
    if (GetManager() != nullptr && !IsRectEmpty(&caretRect_)) GetManager()->Invalidate(caretRect_);
}

void CTextControlUI::PaintOwnCaret(HDC dc, const RECT& paintRect) {
    Wui::CPaintManagerUI* manager = GetManager();
    // In a window that is not layered the system caret shows by itself, and drawing here would
    // double it.
    if (manager == nullptr || !manager->IsLayered()) return;
    // A caret left on when the window or the control lost the focus goes.
    if (!IsFocused() || GetFocus() != manager->GetWindowHandle()) {
        HideOwnCaret();
        return;
    }
    RECT shown{};
    if (!IsOwnCaretDrawn() || !IntersectRect(&shown, &caretRect_, &paintRect)) return;
    Wui::CUIRenderer::FillRect(dc, shown, textColor_ != 0 ? textColor_ : 0xFFFF0000);
}

// Painting.

void CTextControlUI::PaintStateImage(HDC dc) {
    Wui::DrawFieldStateImage(*this, dc, buttonState_, normalImage_, hotImage_, focusedImage_, disabledImage_);
}

bool CTextControlUI::PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI* stop) {
    RECT own{};
    if (!IntersectRect(&own, &paintRect, &GetPos())) return true;
    Wui::UIClipRecord clip;
    Wui::CUIRenderer::BeginRectClip(dc, own, clip);
    // The caret and placeholder follow the base class's painting so that they lie on top of it,
    // and all of it stays within the control's clip.
    Wui::CControlUI::PaintContent(dc, paintRect, stop);
    PaintOwnCaret(dc, own);
    PaintPlaceholder(dc);
    Wui::CUIRenderer::EndClip(clip);
    return true;
}

void CTextControlUI::PaintText(HDC dc) {
    if (host_ == nullptr) return;
    const RECT& client = host_->GetClientRect();
    RECTL bounds{client.left, client.top, client.right, client.bottom};
    // Limits the drawing to the part being repainted, while the bounds still describe the whole
    // text area, so the layout does not shift.
    RECT updated = GetPaintRect();
    host_->GetTextServices()->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, &updated,
                                     nullptr, 0, TXTVIEW_ACTIVE);
}

void CTextControlUI::PaintPlaceholder(HDC dc) {
    if (IsFocused() || placeholder_.IsEmpty() || !GetText().IsEmpty()) return;
    RECT rect = Deflated(GetPos(), textPadding_);
    // DT_VCENTER works only together with DT_SINGLELINE. A multi-line box keeps the hint at the
    // top, where typing will begin.
    const UINT format = (editStyle_ & ES_MULTILINE) != 0 ? DT_SINGLELINE : DT_SINGLELINE | DT_VCENTER;
    Wui::CUIRenderer::DrawPlainText(dc, GetManager(), rect, placeholder_.GetData(), placeholderColor_, font_, format);
}

// Scrolling: the text services move their own view.

void CTextControlUI::LineUp() { SendToServices(WM_VSCROLL, SB_LINEUP); }
void CTextControlUI::LineDown() { SendToServices(WM_VSCROLL, SB_LINEDOWN); }
void CTextControlUI::PageUp() { SendToServices(WM_VSCROLL, SB_PAGEUP); }
void CTextControlUI::PageDown() { SendToServices(WM_VSCROLL, SB_PAGEDOWN); }
void CTextControlUI::ScrollToTop() { SendToServices(WM_VSCROLL, SB_TOP); }
void CTextControlUI::ScrollToBottom() { SendToServices(WM_VSCROLL, SB_BOTTOM); }
// The horizontal codes have the same values as the vertical ones (SB_LINELEFT equals SB_LINEUP),
// so the message alone decides the direction.
void CTextControlUI::LineLeft() { SendToServices(WM_HSCROLL, SB_LINELEFT); }
void CTextControlUI::LineRight() { SendToServices(WM_HSCROLL, SB_LINERIGHT); }
void CTextControlUI::PageLeft() { SendToServices(WM_HSCROLL, SB_PAGELEFT); }
void CTextControlUI::PageRight() { SendToServices(WM_HSCROLL, SB_PAGERIGHT); }
void CTextControlUI::ScrollToLeft() { SendToServices(WM_HSCROLL, SB_LEFT); }
void CTextControlUI::ScrollToRight() { SendToServices(WM_HSCROLL, SB_RIGHT); }

}  // namespace WuiText
