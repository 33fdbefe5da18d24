/*
 * Shows a bitmap in a window that the user can drag about and close. InitWindow looks up the
 * controls that SetImage and the mouse code use, so it has to run before an image can appear.
 * Mouse messages pass through HandleCustomMessage, which starts and ends drags and shows or hides
 * the close button. Esc and the button both call Close, and the object deletes itself once its
 * window is destroyed.
 */
#include "annotate/ClipPreview.h"

#include <algorithm>
#include <string>

#include "app/shell/AboveOtherWindows.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIDpi.h"
#include "framework/core/UIPaintManager.h"

namespace {

constexpr int kButtonSide = 24;
constexpr int kButtonMargin = 8;
constexpr BYTE kDragOpacity = 127;

}  // namespace

RECT PinCloseButtonRect(LONG clientRight, int dpi) {
    const int side = MulDiv(kButtonSide, dpi, 96);
    const int margin = MulDiv(kButtonMargin, dpi, 96);
    // At 144 DPI the side is 36 and the margin 12, so a client width of 300 gives a button from
    // 252 to 288. At 96 DPI a width of 20 would put the right edge at 12; it is raised to 24,
    // which leaves the left edge at 0.
    const LONG right = std::max<LONG>(clientRight - margin, side);
    return RECT{right - side, margin, right, margin + side};
}

const wchar_t* ClipPreview::GetWindowClassName() const { return L"ClipPreview"; }

Wui::CUIString ClipPreview::GetSkinFile() { return Wui::CUIString(L"clipboard_preview.xml"); }

// Once InitWindow has run the object must live on the heap, and nothing may touch it after this
// call. The base class handler comes first because it still needs the object.
void ClipPreview::OnWindowDestroyed(HWND window) {
    WindowImplBase::OnWindowDestroyed(window);
    // A window that failed in its creation is deleted by its creator.
    if (initialized_) delete this;
}

void ClipPreview::InitWindow() {
    initialized_ = true;
    manager_.SetDpi(Wui::CUIDpi::GetMainMonitorDpi());
    image_ = manager_.FindControlByName(L"clipboardimage");
    closeButton_ = manager_.FindControlByName(L"pin_close_button");
    KeepAboveOtherWindows(GetHWND());   // it has no taskbar button to bring it back
}

void ClipPreview::SetImage(HBITMAP bitmap, const Wui::CUIRect& rect) {
    // Each image gets a name of its own: an earlier one stays with the
    // manager, which frees them all with the window.
    std::wstring name = L"clipboardimage";
    // The first image keeps the plain name and the second becomes "clipboardimage1". The count
    // rises only on success, so a name that failed is used again.
    if (imageCount_ > 0) name += std::to_wstring(imageCount_);
    if (manager_.AddBitmapImage(name.c_str(), bitmap, rect.GetWidth(), rect.GetHeight(), false) == nullptr) return;
    ++imageCount_;
    if (image_ != nullptr) image_->SetBackgroundImage(name.c_str());
    GetClientRect(GetHWND(), &client_);
    PlaceCloseButton();
}

void ClipPreview::PlaceCloseButton() {
    if (closeButton_ == nullptr) return;
    const int dpi = Wui::CUIDpi::GetMainMonitorDpi();
    const RECT place = PinCloseButtonRect(client_.right, dpi);
    const int side = place.right - place.left;
    // The float position and fixed size are given in 96 DPI units, but SetPos takes pixels: at 144
    // DPI a left edge of 252 is stored as 168.
    closeButton_->SetFloatPosition(MulDiv(place.left, 96, dpi), MulDiv(place.top, 96, dpi));
    closeButton_->SetFixedWidth(MulDiv(side, 96, dpi));
    closeButton_->SetFixedHeight(MulDiv(side, 96, dpi));
    closeButton_->SetPos(place);
}

void ClipPreview::BeginDrag(POINT client) {
    // A press on the visible close button starts no drag, so it can become a click.
    if (closeButton_ != nullptr && closeButton_->IsVisible() && PtInRect(&closeButton_->GetPos(), client)) return;
    dragging_ = true;
    // Cursor and window corner are kept in screen coordinates, since client coordinates would
    // shift as the window moves under the pointer.
    GetCursorPos(&dragCursor_);
    RECT frame{};
    GetWindowRect(GetHWND(), &frame);
    dragCorner_ = POINT{frame.left, frame.top};
    manager_.SetOpacity(kDragOpacity);
}

void ClipPreview::EndDrag(bool releaseCapture) {
    if (!dragging_) return;
    // Cleared before the capture is released, because the release can bring WM_CAPTURECHANGED back
    // into this method, which then returns at the check above.
    dragging_ = false;
    if (releaseCapture && GetCapture() == GetHWND()) manager_.ReleaseCapture();
    manager_.SetOpacity(255);
}

void ClipPreview::OnMouseMoveMessage(WPARAM keys) {
    if (closeButton_ != nullptr) {
        if (!closeButton_->IsVisible()) closeButton_->SetVisible(true);
        PlaceCloseButton();
        // Windows reports a leave once per request, so one is made on the first move after each
        // leave. A failed request is tried again on the next move.
        if (!leaveRequested_) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, GetHWND(), 0};
            leaveRequested_ = TrackMouseEvent(&track) != FALSE;
        }
    }
    if (!dragging_) return;
    if ((keys & MK_LBUTTON) == 0) {
        // The release went elsewhere (the move's own button state: the
        // keyboard state may already tell of later input).
        EndDrag(true);
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT frame{};
    GetWindowRect(GetHWND(), &frame);
    // Works from the positions at the press, so steps do not add up errors: with the corner at 500
    // and the cursor gone from 640 to 655, the window goes to 515. The size stays as it is.
    MoveWindow(GetHWND(), dragCorner_.x + cursor.x - dragCursor_.x, dragCorner_.y + cursor.y - dragCursor_.y,
               frame.right - frame.left, frame.bottom - frame.top, FALSE);
}

LRESULT ClipPreview::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Stays false for every message, so the paint manager also gets those acted on here.
    handled = false;
    switch (message) {
        case WM_SIZE:
            GetClientRect(GetHWND(), &client_);
            if (closeButton_ != nullptr && closeButton_->IsVisible()) PlaceCloseButton();
            break;
        case WM_MOUSEMOVE:
            // After a leave the paint manager sends itself a move to (-1, -1),
            // which must not bring the button back.
            if (lParam != -1) OnMouseMoveMessage(wParam);
            break;
        case WM_LBUTTONDOWN:
            // LOWORD and HIWORD are unsigned; the cast restores the sign, so 0xFFFF reads as -1.
            BeginDrag(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            break;
        case WM_LBUTTONUP:
            EndDrag(false);  // the paint manager releases the capture of the press
            break;
        case WM_CAPTURECHANGED:
            // The capture has already gone elsewhere, so there is nothing to release, but the
            // window must become opaque again.
            EndDrag(false);
            break;
        case WM_MOUSELEAVE:
            leaveRequested_ = false;
            if (closeButton_ != nullptr && closeButton_->IsVisible()) closeButton_->SetVisible(false);
            break;
        default:
            break;
    }
    return 0;
}

LRESULT ClipPreview::OnKeyDown(UINT, WPARAM wParam, LPARAM, bool& handled) {
    if (wParam != VK_ESCAPE) {
        handled = false;
        return 0;
    }
    // Ends a running drag first, so that the window does not close while it still holds the mouse
    // capture.
    EndDrag(true);
    Close(1);
    return 0;
}

void ClipPreview::Notify(Wui::UINotifyRecord& record) {
    if (record.type.Equals(L"click") && record.sender != nullptr && record.sender->GetName().Equals(L"pin_close_button")) {
        Close(1);
        return;
    }
    WindowImplBase::Notify(record);
}
