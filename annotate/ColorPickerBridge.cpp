/*
 * Keeps picker_ in step with one picker window, so that a null pointer means none is open. The
 * window reports back through the Host calls: a picked colour passes straight to owner_, and a
 * closing picker clears the pointer.
 */
#include "annotate/ColorPickerBridge.h"

#include <utility>

#include "framework/core/UIControl.h"
#include "framework/core/UIPaintManager.h"

CColorPickerBridge::~CColorPickerBridge() { ClosePicker(); }

void CColorPickerBridge::OpenPicker(HWND parent, const RECT& anchor, uint32_t initialColor) {
    if (picker_ != nullptr) {
        Wui::BringWindowToFront(picker_->GetHWND());
        return;
    }
    auto* picker = new ColorPickerWnd();
    picker->SetHost(this);
    if (picker->Create(parent, L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST) == nullptr) {
        delete picker;
        return;
    }
    picker_ = picker;
    picker->SetInitialColor(initialColor);
    picker->PlaceNearRect(anchor);
    Wui::BringWindowToFront(picker->GetHWND());
}

void CColorPickerBridge::OpenPickerBeside(Wui::CControlUI& anchor, uint32_t initialColor) {
    Wui::CPaintManagerUI* manager = anchor.GetManager();
    if (manager == nullptr) return;
    RECT place = anchor.GetPos();
    // Maps both corners in one call, from the manager's window to the screen, because OpenPicker
    // takes screen coordinates.
    MapWindowPoints(manager->GetWindowHandle(), nullptr, reinterpret_cast<POINT*>(&place), 2);
    OpenPicker(manager->GetWindowHandle(), place, initialColor);
}

void CColorPickerBridge::ClosePicker() {
    // The pointer is cleared and the host detached before Close, so the closing picker has no host
    // to report to; this matters when the destructor is the caller.
    ColorPickerWnd* picker = std::exchange(picker_, nullptr);
    if (picker == nullptr) return;
    picker->SetHost(nullptr);
    picker->Close(1);
}

bool CColorPickerBridge::IsPickerWindow(HWND window) const {
    return picker_ != nullptr && window != nullptr && picker_->GetHWND() == window;
}

void CColorPickerBridge::OnColorPicked(uint32_t argb) { owner_->OnCustomColorPicked(argb); }

void CColorPickerBridge::OnPickerClosed() { picker_ = nullptr; }
