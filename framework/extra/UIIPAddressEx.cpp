/*
 * Draws an IPv4 address as four numbers and edits them directly from keys, clicks and the wheel.
 * HandleEvent picks the active field or passes keys to HandleKey, which types, steps, clears or
 * moves. The numbers in fields_ are the real value: UpdateText derives the control's text from
 * them, and PaintText draws them rather than that text. activeField_ counts from 1, with 0 for
 * none, so code that indexes fields_ has to check for 0 and subtract 1. input_ holds the digits
 * typed into the active field so far.
 */
#include "framework/extra/UIIPAddressEx.h"

#include <cwchar>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRendererInternal.h"

namespace Wui {

namespace {

constexpr int kFieldCount = 4;
constexpr int kDigitsPerField = 3;
constexpr COLORREF kActiveFieldBackground = RGB(0x33, 0x99, 0xFF);
constexpr COLORREF kActiveFieldText = RGB(0xFF, 0xFF, 0xFF);

// '0'..'9' of a digit key of the main block or the numeric keypad; 0 for
// any other key.
wchar_t DigitOfKey(WORD key) {
    if (key >= '0' && key <= '9') return static_cast<wchar_t>(key);
    // The keypad codes are consecutive, so VK_NUMPAD7 gives L'0' + 7, which is '7'.
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<wchar_t>(L'0' + key - VK_NUMPAD0);
    return 0;
}

}  // namespace

CIPAddressExUI::CIPAddressExUI() {
    SetReadOnly(true);
    UpdateText();
}

CControlUI* CIPAddressExUI::CreateInstance() { return new CIPAddressExUI(); }

const wchar_t* CIPAddressExUI::GetClassName() const { return L"IPAddressExUI"; }

void* CIPAddressExUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"IPAddress") == 0) return this;
    return CEditUI::GetInterfaceByName(name);
}

void CIPAddressExUI::UpdateText() {
    CUIString text;
    text.Format(L"%d.%d.%d.%d", fields_[0], fields_[1], fields_[2], fields_[3]);
    CEditUI::SetText(text.GetData());
}

// Clamps the typed digits to 0..255 and stores them: "25" gives 25, "300" gives 255, and empty
// input gives 0. input_ is left as it is, so the caller decides when the entry ends. With no
// active field the numbers stay unchanged, which matters because losing the focus does not empty
// input_.
void CIPAddressExUI::CommitInput() {
    const long value = std::wcstol(input_.GetData(), nullptr, 10);
    if (activeField_ > 0) fields_[activeField_ - 1] = value <= 0 ? 0 : value >= 256 ? 255 : static_cast<int>(value);
    UpdateText();
}

// A field takes three digits; in the last field more digits are ignored.
void CIPAddressExUI::TypeDigit(WORD key) {
    const wchar_t digit = DigitOfKey(key);
    if (digit == 0 || input_.GetLength() >= kDigitsPerField) return;
    input_.AppendChar(digit);
    // Each digit is stored at once, so typing 192 makes the field 1, then 19, then 192.
    CommitInput();
    // A full entry moves on with empty input. In field 4 the three digits stay in input_, and the
    // length check above then refuses more.
    if (input_.GetLength() == kDigitsPerField && activeField_ < kFieldCount) {
        ++activeField_;
        input_.Empty();
    }
}

void CIPAddressExUI::IncreaseField() {
    // Stepping stops at 255 here and at 0 in DecreaseField; it does not wrap or carry into a
    // neighbouring field.
    if (activeField_ > 0 && fields_[activeField_ - 1] < 255) ++fields_[activeField_ - 1];
    UpdateText();
}

void CIPAddressExUI::DecreaseField() {
    if (activeField_ > 0 && fields_[activeField_ - 1] > 0) --fields_[activeField_ - 1];
    UpdateText();
}

void CIPAddressExUI::MoveActiveField(int step) {
    const int next = activeField_ + step;
    // Checked before anything is committed, so Left in field 1 or Right in field 4 leaves a
    // started entry open. With no field active, Right goes to field 1 and Left does nothing.
    if (next < 1 || next > kFieldCount) return;
    if (!input_.IsEmpty()) {
        CommitInput();
        input_.Empty();
    }
    activeField_ = next;
    Invalidate();
}

void CIPAddressExUI::HandleKey(WORD key) {
    switch (key) {
        case VK_DELETE:
        case VK_BACK:
            if (activeField_ > 0) fields_[activeField_ - 1] = 0;
            // The field stays active and the next digit starts a new number.
            input_.Empty();
            UpdateText();
            break;
        case VK_UP:
            IncreaseField();
            break;
        case VK_DOWN:
            DecreaseField();
            break;
        case VK_LEFT:
            MoveActiveField(-1);
            break;
        case VK_RIGHT:
        case VK_OEM_PERIOD:
        case VK_DECIMAL:
            MoveActiveField(1);
            break;
        default:
            if (activeField_ > 0) TypeDigit(key);
            break;
    }
}

// The edit's own handling, and with it its native window, is left out.
void CIPAddressExUI::HandleEvent(UIEventRecord& event) {
    switch (event.type) {
        case UIEventType::KillFocus:
            if (IsEnabled()) {
                // With no active field, digits are ignored and no number is highlighted.
                activeField_ = 0;
                Invalidate();
            }
            break;
        case UIEventType::ButtonDown:
        case UIEventType::RightButtonDown:
        case UIEventType::DoubleClick: {
            if (!IsEnabled()) return;
            // No digits are lost, since TypeDigit has already stored each one.
            input_.Empty();
            const int x = event.mouse.x - GetPos().left;
            const int quarter = GetWidth() / kFieldCount;
            // At a width of 122 a quarter is 30: x = 30 picks field 1, x = 31 field 2, and
            // anything past 90 field 4, including the two pixels left over by the division.
            activeField_ = x <= quarter ? 1 : x <= 2 * quarter ? 2 : x <= 3 * quarter ? 3 : 4;
            UpdateText();
            break;
        }
        case UIEventType::ScrollWheel:
            if (!IsEnabled()) return;
            if (LOWORD(event.wParam) == 1) {
                DecreaseField();
            } else {
                IncreaseField();
            }
            break;
        case UIEventType::KeyDown:
            if (!IsEnabled()) return;
            HandleKey(event.key);
            break;
        default:
            break;
    }
    CLabelUI::HandleEvent(event);
}

void CIPAddressExUI::PaintText(HDC dc) {
    TakeDefaultColors();
    if (GetText().IsEmpty()) return;
    const RECT rect = GetTextRect();
    const COLORREF color = ToColorRef(IsEnabled() ? GetTextColor() : GetDisabledTextColor());
    CPaintManagerUI* manager = GetManager();
    UISelection font(dc, manager != nullptr ? manager->GetFontById(GetFont()) : nullptr);
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, color);
    const UINT style = GetTextStyle() | DT_SINGLELINE | DT_NOPREFIX;
    // For a text area 200 wide the dots get offsets 50, 100 and 150, and the numbers, half a
    // quarter further in, 25, 75, 125 and 175.
    const int quarter = (rect.right - rect.left) / kFieldCount;
    for (int k = 1; k < kFieldCount; ++k) {
        RECT dot = rect;
        dot.left += k * quarter;
        DrawTextW(dc, L".", 1, &dot, style);
    }
    const bool allZero = fields_[0] == 0 && fields_[1] == 0 && fields_[2] == 0 && fields_[3] == 0;
    // An address of all zeros shows only its dots until a field is picked.
    if (allZero && activeField_ == 0) return;
    const int half = quarter / 2;
    for (int k = 1; k <= kFieldCount; ++k) {
        RECT place = rect;
        place.left += (k - 1) * quarter + half;
        wchar_t digits[8];
        const int length = std::swprintf(digits, 8, L"%d", fields_[k - 1]);
        const bool active = k == activeField_ && IsEnabled();
        if (active) {
            // The opaque mode fills the background behind the digits. Mode and colour are put back
            // after each number so that the highlight does not carry over to the next.
            SetBkMode(dc, OPAQUE);
            SetBkColor(dc, kActiveFieldBackground);
            ::SetTextColor(dc, kActiveFieldText);
        }
        DrawTextW(dc, digits, length, &place, style);
        SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, color);
    }
}

}  // namespace Wui
