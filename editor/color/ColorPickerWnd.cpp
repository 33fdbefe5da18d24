#include "editor/color/ColorPickerWnd.h"

#include <gdiplus.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

#include "app/shell/ControlLookup.h"
#include "app/shell/DialogCentering.h"
#include "app/shell/ScopedFlag.h"
#include "editor/color/ColorConversion.h"
#include "editor/color/ColorDrawing.h"
#include "editor/color/ColorFieldText.h"
#include "editor/color/ColorPickerPlacement.h"
#include "editor/color/HsvColorUI.h"
#include "framework/controls/UICombo.h"
#include "framework/controls/UIEdit.h"
#include "framework/controls/UILabel.h"
#include "framework/controls/UIListElements.h"
#include "framework/core/UIDpi.h"
#include "framework/core/UIGdiHolders.h"

namespace {

constexpr const wchar_t* kTripletNames[6] = {L"rgb_r", L"rgb_g", L"rgb_b", L"hsv_h", L"hsv_s", L"hsv_v"};
constexpr const wchar_t* kFormatNames[3] = {L"Hex", L"RGB", L"HSV"};
constexpr const wchar_t kTitle[] = L"选择颜色";
constexpr const wchar_t kEyedropperTitle[] = L"点击任意位置取色，右键取消";
constexpr int kMaxOwnerSteps = 8;

// The picker whose hook is installed; the hook procedure reads it.
ColorPickerWnd* g_hookedPicker = nullptr;

// 0xFFRRGGBB of the screen pixel, or 0 when it cannot be read.
uint32_t ReadScreenColor(POINT point) {
    Wui::UIWindowDc screen;
    if (screen.Get() == nullptr) return 0;
    const COLORREF pixel = GetPixel(screen.Get(), point.x, point.y);
    if (pixel == CLR_INVALID) return 0;
    return 0xFF000000u | static_cast<uint32_t>(GetRValue(pixel)) << 16 | static_cast<uint32_t>(GetGValue(pixel)) << 8 |
           GetBValue(pixel);
}

bool BelongsToThisProcess(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

// Whether a click outside the picker is kept from the window under it: the
// picker's owner and its children, and every window of this process, lose
// the click that closes the picker; other programs get theirs.
bool SwallowsOutsideClick(HWND picker, HWND under) {
    HWND owner = GetWindow(picker, GW_OWNER);
    if (under != nullptr && owner != nullptr && (under == owner || IsChild(owner, under))) return true;
    return under != nullptr && BelongsToThisProcess(under);
}

// Runs on the UI thread for every mouse event of the desktop while a
// picker is open: one pixel read and a few posted messages at most.
LRESULT CALLBACK PickerMouseHook(int code, WPARAM wParam, LPARAM lParam) {
    ColorPickerWnd* picker = g_hookedPicker;
    if (code != HC_ACTION || picker == nullptr || picker->GetHWND() == nullptr) {
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HWND window = picker->GetHWND();
    const POINT point = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam)->pt;
    if (picker->IsEyedropperActive()) {
        switch (wParam) {
            case WM_LBUTTONDOWN:
                PostMessageW(window, ColorPickerWnd::kPickedMessage, ReadScreenColor(point), 0);
                return 1;
            case WM_RBUTTONDOWN:
                PostMessageW(window, ColorPickerWnd::kCancelMessage, 0, 0);
                return 1;
            case WM_MOUSEMOVE: {
                const uint32_t color = ReadScreenColor(point);
                if (color != 0) PostMessageW(window, ColorPickerWnd::kHoverMessage, color, 0);
                PostMessageW(window, ColorPickerWnd::kSetCursorMessage, 0, 0);
                break;
            }
            default:
                break;
        }
    } else if (wParam == WM_LBUTTONDOWN) {
        RECT frame{};
        GetWindowRect(window, &frame);
        HWND under = WindowFromPoint(point);
        const bool inside = PtInRect(&frame, point) != FALSE || (under != nullptr && GetWindow(under, GW_OWNER) == window);
        if (!inside) {
            PostMessageW(window, ColorPickerWnd::kOutsideMessage, 0, 0);
            if (SwallowsOutsideClick(window, under)) return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::wstring TextOf(const Wui::CControlUI* control) { return control->GetText().GetData(); }

}  // namespace

HCURSOR GetEyedropperCursor() {
    static HCURSOR cursor = [] {
        const int size = std::clamp(GetSystemMetrics(SM_CXCURSOR), 24, 64);
        const float u = static_cast<float>(size) / 32;
        Gdiplus::Bitmap picture(size, size, PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(&picture);
            graphics.Clear(Gdiplus::Color(0));
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            graphics.TranslateTransform(15 * u, 15 * u);
            graphics.RotateTransform(45);
            Gdiplus::GraphicsPath path;
            AddRoundRectPath(path, -3.9f * u, -15.2f * u, 7.8f * u, 4.6f * u, 2 * u);
            AddRoundRectPath(path, -1.5f * u, -11.4f * u, 3 * u, 18 * u, 1.3f * u);
            const Gdiplus::PointF tip[] = {{-1.05f * u, 6.6f * u}, {1.05f * u, 6.6f * u}, {0, 14.2f * u}};
            path.AddPolygon(tip, 3);
            Gdiplus::Pen outline(Gdiplus::Color(0xFFFFFFFF), 2.1f * u);
            outline.SetLineJoin(Gdiplus::LineJoinRound);
            graphics.DrawPath(&outline, &path);
            Gdiplus::SolidBrush body(Gdiplus::Color(0xFF2B2B2B));
            graphics.FillPath(&body, &path);
        }
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB};
        void* bits = nullptr;
        Wui::UIBitmapHandle color(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        Wui::UIBitmapHandle mask(CreateBitmap(size, size, 1, 1, nullptr));
        Gdiplus::Rect all(0, 0, size, size);
        Gdiplus::BitmapData data{};
        if (!color || !mask || picture.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
            return LoadCursorW(nullptr, IDC_CROSS);
        }
        for (int row = 0; row < size; ++row) {
            std::memcpy(static_cast<BYTE*>(bits) + row * size * 4, static_cast<BYTE*>(data.Scan0) + row * data.Stride,
                        static_cast<size_t>(size) * 4);
        }
        picture.UnlockBits(&data);
        ICONINFO icon{FALSE, static_cast<DWORD>(5 * u + 0.5f), static_cast<DWORD>(25 * u + 0.5f), mask.Get(),
                      color.Get()};
        HCURSOR made = CreateIconIndirect(&icon);
        return made != nullptr ? made : LoadCursorW(nullptr, IDC_CROSS);
    }();
    return cursor;
}

ColorPickerWnd::~ColorPickerWnd() {
    EndEyedropper();
    RemoveHook();
}

const wchar_t* ColorPickerWnd::GetWindowClassName() const { return L"qelix_color_picker"; }

Wui::CUIString ColorPickerWnd::GetSkinFile() { return Wui::CUIString(L"color_picker.xml"); }

Wui::CControlUI* ColorPickerWnd::CreateControl(const wchar_t* tag) {
    if (tag != nullptr && std::wcscmp(tag, L"HsvColor") == 0) return new CHsvColorUI();
    return nullptr;
}

void ColorPickerWnd::OnWindowDestroyed(HWND window) {
    EndEyedropper();
    RemoveHook();
    if (Host* host = std::exchange(host_, nullptr)) host->OnPickerClosed();
    WindowImplBase::OnWindowDestroyed(window);
    // A window that failed in its creation is deleted by its creator.
    if (initialized_) delete this;
}

void ColorPickerWnd::InitWindow() {
    initialized_ = true;
    manager_.SetDpi(Wui::CUIDpi::GetMainMonitorDpi());
    Wui::CControlUI* root = manager_.GetRoot();
    if (root != nullptr) {
        pallet_ = FindNamedControlAs<CHsvColorUI>(*root, L"pallet", L"HsvColor");
        title_ = FindNamedControlAs<Wui::CLabelUI>(*root, L"title_label", L"Label");
        formatCombo_ = FindNamedControlAs<Wui::CComboUI>(*root, L"format_combo", L"Combo");
        hexEdit_ = FindNamedControlAs<Wui::CEditUI>(*root, L"hex_edit", L"Edit");
        for (int i = 0; i < 6; ++i) triplet_[i] = FindNamedControlAs<Wui::CEditUI>(*root, kTripletNames[i], L"Edit");
        rgbRow_ = FindNamedControl(*root, L"rgb_row");
        hsvRow_ = FindNamedControl(*root, L"hsv_row");
        alphaEdit_ = FindNamedControlAs<Wui::CEditUI>(*root, L"alpha_edit", L"Edit");
    }
    InitFormatCombo();
    InstallHook();
    UpdateFields(false);
}

void ColorPickerWnd::InitFormatCombo() {
    if (formatCombo_ == nullptr) return;
    formatCombo_->RemoveAll();
    for (const wchar_t* name : kFormatNames) {
        auto* item = new Wui::CListLabelElementUI();
        item->SetText(name);
        formatCombo_->Add(item);
    }
    formatCombo_->SetDropBoxAttributes(
        L"bkcolor=\"#FFFFFFFF\" bordersize=\"1\" bordercolor=\"#FFE3E5EC\" borderround=\"6,6\"");
    formatCombo_->SetDropBoxSize(SIZE{56, 3 * 26});
    formatCombo_->SelectItem(0, false);
    SetFormat(kHex);
}

void ColorPickerWnd::SetFormat(int format) {
    format_ = format >= kHex && format <= kHsv ? format : kHex;
    if (hexEdit_ != nullptr) hexEdit_->SetVisible(format_ == kHex);
    if (rgbRow_ != nullptr) rgbRow_->SetVisible(format_ == kRgb);
    if (hsvRow_ != nullptr) hsvRow_->SetVisible(format_ == kHsv);
    if (formatCombo_ != nullptr && formatCombo_->GetSelectedIndex() != format_) formatCombo_->SelectItem(format_, false);
    UpdateFields(true);
}

void ColorPickerWnd::SetInitialColor(uint32_t argb) {
    initialColor_ = argb | 0xFF000000u;
    confirmedColor_ = initialColor_;
    if (pallet_ != nullptr) pallet_->SetColor(initialColor_);
    UpdateFields(false);
}

uint32_t ColorPickerWnd::GetCurrentColor() const {
    return pallet_ != nullptr ? pallet_->GetColor() : initialColor_;
}

void ColorPickerWnd::PlaceNearRect(const RECT& anchor) {
    HWND window = GetHWND();
    if (window == nullptr) return;
    RECT frame{};
    GetWindowRect(window, &frame);
    const POINT corner = PlacePickerNearAnchor(anchor, SIZE{frame.right - frame.left, frame.bottom - frame.top},
                                               GetMonitorWorkAreaNear(anchor));
    SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void ColorPickerWnd::SetFieldText(Wui::CEditUI* edit, const wchar_t* text) {
    if (edit == nullptr || _wcsicmp(edit->GetText().GetData(), text) == 0) return;
    ScopedFlag writing(updating_);
    edit->SetText(text);
}

void ColorPickerWnd::ShowAlphaPercent(uint32_t argb) {
    SetFieldText(alphaEdit_, std::to_wstring(AlphaToPercent(argb)).c_str());
}

void ColorPickerWnd::ShowTriplet(uint32_t argb) {
    if (format_ == kHex) return;
    const std::array<int, 3> values = format_ == kRgb ? RgbFieldValues(argb) : HsvFieldValues(argb);
    Wui::CEditUI* const* edits = format_ == kRgb ? &triplet_[0] : &triplet_[3];
    for (int i = 0; i < 3; ++i) SetFieldText(edits[i], std::to_wstring(values[i]).c_str());
}

void ColorPickerWnd::UpdateFields(bool fromControl) {
    const uint32_t color = fromControl ? GetCurrentColor() : initialColor_;
    ScopedFlag writing(updating_);
    SetFieldText(hexEdit_, FormatHexField(color).c_str());
    ShowAlphaPercent(color);
    ShowTriplet(color);
}

// A text that is no colour leaves everything as it is; the edited field is
// never rewritten, so typing goes on undisturbed.
void ColorPickerWnd::ApplyFieldText() {
    if (updating_ || pallet_ == nullptr) return;
    uint32_t alpha = static_cast<uint32_t>(pallet_->GetAlpha() * 255 + 0.5f);
    uint32_t rgb = 0;
    if (format_ == kHex) {
        uint32_t value = 0;
        if (hexEdit_ == nullptr || !ParseHexColorText(TextOf(hexEdit_), &value)) return;
        if (value > 0xFFFFFFu) alpha = value >> 24;
        rgb = value & 0xFFFFFFu;
    } else {
        Wui::CEditUI* const* edits = format_ == kRgb ? &triplet_[0] : &triplet_[3];
        if (edits[0] == nullptr || edits[1] == nullptr || edits[2] == nullptr) return;
        const std::array<std::wstring, 3> fields{TextOf(edits[0]), TextOf(edits[1]), TextOf(edits[2])};
        if (!(format_ == kRgb ? RgbFromFields(fields, &rgb) : HsvFromFields(fields, &rgb))) return;
    }
    ScopedFlag writing(updating_);
    pallet_->SetColor(rgb | alpha << 24);
    // The surface reads a colour without alpha byte as opaque.
    if (alpha == 0) pallet_->SetAlpha(0);
    ShowAlphaPercent(pallet_->GetColor());
}

void ColorPickerWnd::ApplyAlphaText() {
    int percent = 0;
    if (updating_ || pallet_ == nullptr || alphaEdit_ == nullptr || !ParseDecimalField(TextOf(alphaEdit_), &percent)) {
        return;
    }
    pallet_->SetAlpha(PercentToAlpha(percent));
}

bool ColorPickerWnd::InstallHook() {
    if (hook_ != nullptr) return true;
    if (GetHWND() == nullptr) return false;
    g_hookedPicker = this;
    hook_ = SetWindowsHookExW(WH_MOUSE_LL, &PickerMouseHook, GetModuleHandleW(nullptr), 0);
    if (hook_ == nullptr) g_hookedPicker = nullptr;
    return hook_ != nullptr;
}

void ColorPickerWnd::RemoveHook() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
    if (g_hookedPicker == this) g_hookedPicker = nullptr;
}

void ColorPickerWnd::BeginEyedropper() {
    if (eyedropperActive_ || GetHWND() == nullptr || !InstallHook()) return;
    eyedropperActive_ = true;
    if (title_ != nullptr) title_->SetText(kEyedropperTitle);
    if (pallet_ != nullptr) pallet_->SetEyedropperActive(true);
    lastHoverColor_ = 0;
    SetCursor(GetEyedropperCursor());
}

void ColorPickerWnd::EndEyedropper() {
    if (!eyedropperActive_) return;
    eyedropperActive_ = false;
    if (title_ != nullptr) title_->SetText(kTitle);
    if (pallet_ != nullptr) pallet_->SetEyedropperActive(false);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

// Activation moving to a window that is not the picker's own (such as its
// combo's drop-down) closes the picker.
void ColorPickerWnd::OnInactive(HWND gaining) {
    HWND link = gaining;
    for (int step = 0; link != nullptr && step < kMaxOwnerSteps; ++step) {
        if (link == GetHWND()) return;
        HWND next = GetParent(link);
        if (next == nullptr) next = GetWindow(link, GW_OWNER);
        if (next == link) break;
        link = next;
    }
    Close(1);
}

void ColorPickerWnd::OnHookMessage(UINT message, WPARAM wParam) {
    const auto color = static_cast<uint32_t>(wParam);
    switch (message) {
        case kPickedMessage:
            EndEyedropper();
            if (pallet_ != nullptr && (color >> 24) != 0) {
                pallet_->SetColor(color);
                UpdateFields(true);
            }
            break;
        case kCancelMessage:
            EndEyedropper();
            break;
        case kOutsideMessage:
            Close(1);
            break;
        case kHoverMessage:
            if (eyedropperActive_ && pallet_ != nullptr && color != 0 && color != lastHoverColor_) {
                lastHoverColor_ = color;
                pallet_->SetColor(color);
                UpdateFields(true);
            }
            break;
        case kSetCursorMessage:
            if (eyedropperActive_) SetCursor(GetEyedropperCursor());
            break;
        default:
            break;
    }
}

LRESULT ColorPickerWnd::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (message >= kPickedMessage && message <= kSetCursorMessage) {
        OnHookMessage(message, wParam);
        handled = true;
    } else if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        if (eyedropperActive_) {
            EndEyedropper();
        } else {
            Close(1);
        }
        handled = true;
    } else if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE && !eyedropperActive_) {
        OnInactive(reinterpret_cast<HWND>(lParam));
    }
    return 0;
}

void ColorPickerWnd::Notify(Wui::UINotifyRecord& record) {
    Wui::CControlUI* sender = record.sender;
    const Wui::CUIString name = sender != nullptr ? sender->GetName() : Wui::CUIString();
    if (record.type.Equals(L"click")) {
        if (name.Equals(L"ok_button")) {
            confirmedColor_ = GetCurrentColor();
            if (host_ != nullptr) host_->OnColorPicked(confirmedColor_);
            Close(1);
        } else if (name.Equals(L"cancel_button") || name.Equals(L"close_button")) {
            Close(1);
        } else if (sender != nullptr && sender == pallet_ && pallet_->TakeEyedropperRequest()) {
            BeginEyedropper();
        }
    } else if (record.type.Equals(L"colorchanged") && sender != nullptr && sender == pallet_) {
        if (!updating_) UpdateFields(true);
    } else if (record.type.Equals(L"itemselect") && sender != nullptr && sender == formatCombo_) {
        SetFormat(static_cast<int>(record.wParam));
    } else if (record.type.Equals(L"textchanged")) {
        if (sender != nullptr && sender == alphaEdit_) {
            ApplyAlphaText();
        } else if (sender != nullptr && (sender == hexEdit_ || std::find(std::begin(triplet_), std::end(triplet_), sender) !=
                                                                   std::end(triplet_))) {
            ApplyFieldText();
        }
    } else {
        WindowImplBase::Notify(record);
    }
}
