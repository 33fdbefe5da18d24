// Scrolling capture on the overlay's side: the frozen picture goes and the
// live screen shows through the selection while a ScrollCapture runs; its
// growing image is previewed beside the selection and ends in the
// finishing actions (copy, save, pin, edit).
#include <cwchar>

#include "annotate/CanvasContainerUI.h"
#include "annotate/CanvasUI.h"
#include "annotate/PreviewerUI.h"
#include "annotate/ToastUI.h"
#include "annotate/WatermarkOverlayUI.h"
#include "app/capture/LiveCaptureRules.h"
#include "app/overlay/CanvasViewWnd.h"
#include "app/overlay/GifRecording.h"
#include "app/shell/BitmapUtils.h"
#include "editor/EditImageWnd.h"
#include "framework/core/UIGdiHolders.h"

// Runs the long capture's life on the overlay. OnLongCaptureClicked swaps the frozen picture for a
// see-through window and starts scrollCapture_, and StopLongCapture puts everything back in place.
// While scrollCapture_ is set it owns the stitched image, and RenderResult, PinLongCapture and
// OnEditClicked work on copies of it. The last part serves GIF recording too: it keeps stray
// clicks from the selection, routes the timers and ends both modes.
bool CanvasViewWnd::IsAutoScrolling() {
    CanvasViewWnd* overlay = GetOpen();
    return overlay != nullptr && overlay->scrollCapture_ != nullptr && overlay->scrollCapture_->IsAutoScrolling();
}

void CanvasViewWnd::OnLongCaptureClicked() {
    if (scrollCapture_ || IsRecording()) return;
    // The toolbar button is disabled while annotations exist (OnToolCountChanged), but the hot key
    // comes here directly, so the count is checked again.
    if (tools_.GetShapeCount() > 0) {
        ShowToast(L"画布上还有标注，请先清空后再截长图");
        return;
    }
    if (gifBar_->IsVisible()) CloseGifBar();
    if (watermarkBar_->IsVisible()) SetWatermarkBarOpen(false);
    // Remembered so that StopLongCapture can bring the palette back. UpdateToolState(true) hides
    // it but leaves tool_ as it was.
    paletteBeforeLongCapture_ = palette_->IsVisible();
    if (paletteBeforeLongCapture_) UpdateToolState(true);
    desktopImage_->SetBackgroundImage(L"");
    UseDimmedScreen(false);
    manager_.SetLayered(true);
    region_->SetScrollCaptureFrame(true);
    manager_.RequestLayout();
    // Set before Start, because StopLongCapture returns at once when scrollCapture_ is null and
    // could not undo the changes above after a failed start.
    scrollCapture_ = std::make_unique<ScrollCapture>(this);
    KeepAboveOtherWindows();
    toolBox_->SetLongCaptureMode(true);
    toolBarRect_ = GetToolBarRect();
    toolBox_->SetPos(toolBarRect_, true);
    manager_.RequestLayout();
    InvalidateRect(GetHWND(), nullptr, FALSE);
    if (!scrollCapture_->Start()) {
        StopLongCapture();
        ShowToast(L"截长图启动失败，请重试");
    }
}

void CanvasViewWnd::HideToastShowing(const wchar_t* text) {
    // The text is compared so that a different message shown in the meantime stays up.
    if (toast_ != nullptr && toast_->IsVisible() && std::wcscmp(toast_->GetText().GetData(), text) == 0) {
        toast_->SetVisible(false);
    }
}

void CanvasViewWnd::SetSeeThrough(bool on) {
    RECT selection{};
    if (on) GetSelectionRect(&selection);
    // With on false the rectangle is still empty, which closes the opening.
    manager_.SetSeeThroughRect(selection);
    // Paints before returning, so the caller need not wait for the next WM_PAINT to see the
    // opening take effect.
    if (on) UpdateWindow(GetHWND());
}

void CanvasViewWnd::ShowPreview(HBITMAP image, SIZE part) {
    // A null image resets the size to zero, whatever part says, and below gives the previewer an
    // empty rectangle.
    previewImage_ = image != nullptr ? part : SIZE{};
    if (previewer_ == nullptr) return;
    previewer_->ShowBitmap(image, part);
    previewer_->SetPos(image != nullptr ? GetPreviewRect() : RECT{}, true);
}

void CanvasViewWnd::KeepStitchedImage(HBITMAP bitmap) {
    if (scrollCapture_) {
        scrollCapture_->KeepStitchedImage(bitmap);
    } else if (bitmap != nullptr) {
        // The bitmap is handed over with the call. When the capture has already ended nobody else
        // would free it, so it is deleted here.
        DeleteObject(bitmap);
    }
}

HBITMAP CanvasViewWnd::GetStitchedImage() const {
    return scrollCapture_ ? scrollCapture_->GetStitchedImage() : nullptr;
}

bool CanvasViewWnd::HoldsFinishForMiss() { return scrollCapture_ && scrollCapture_->HoldsFinishForMiss(); }

void CanvasViewWnd::StopLongCapture() {
    if (!scrollCapture_) return;
    KillTimer(GetHWND(), kTimerKeepOnTop);
    // The previewer lets go of its picture before the capture that keeps the stitched image is
    // destroyed.
    ShowPreview(nullptr, SIZE{});
    scrollCapture_.reset();
    manager_.SetLayered(false);
    region_->SetScrollCaptureFrame(false);
    desktopImage_->SetBackgroundImage(L"desktopimage");
    UseDimmedScreen(true);
    toolBox_->SetLongCaptureMode(false);
    toolBarRect_ = GetToolBarRect();
    toolBox_->SetPos(toolBarRect_, true);
    manager_.RequestLayout();
    if (paletteBeforeLongCapture_) {
        // Cleared first, so a later stop does not reopen a palette on the strength of this
        // capture.
        paletteBeforeLongCapture_ = false;
        if (!palette_->IsVisible()) UpdateToolState(false);
    }
}

bool CanvasViewWnd::IsOnOverlayControl(POINT screenPoint) {
    for (const RECT& control : GetOverlayControlRects()) {
        // PtInRect leaves out the right and bottom edges: a control from 100 to 200 is hit at 199
        // but not at 200.
        if (PtInRect(&control, screenPoint)) return true;
    }
    return false;
}

std::vector<RECT> CanvasViewWnd::GetOverlayControlRects() {
    std::vector<RECT> rects;
    for (Wui::CControlUI* control : {static_cast<Wui::CControlUI*>(toolBox_), static_cast<Wui::CControlUI*>(gifBar_),
                                     static_cast<Wui::CControlUI*>(previewer_)}) {
        if (control == nullptr || !control->IsVisible()) continue;
        RECT rect = control->GetPos();
        // A RECT is passed as two points, its corners, which turns client coordinates into the
        // screen coordinates IsOnOverlayControl compares with.
        MapWindowPoints(GetHWND(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
        rects.push_back(rect);
    }
    return rects;
}

bool CanvasViewWnd::OnHookLeftClick(POINT screenPoint) {
    return scrollCapture_ && scrollCapture_->OnHookLeftClick(screenPoint);
}

HBITMAP CanvasViewWnd::RenderResult() {
    if (!scrollCapture_) return RenderSelection();
    // The holder frees the copy on an early exit; Release hands it to the caller, who then has to
    // delete it. The watermark is drawn into this copy, so the stitched image stays without it.
    Wui::UIBitmapHandle result(scrollCapture_->CopyResult());
    if (!result || watermarkOverlay_ == nullptr) return result.Release();
    BITMAP info{};
    GetObjectW(result.Get(), sizeof info, &info);
    Wui::UIMemoryDc dc(manager_.GetPaintContext());
    Wui::UISelection select(dc.Get(), result.Get());
    watermarkOverlay_->DrawOnto(dc.Get(), RECT{0, 0, info.bmWidth, info.bmHeight});
    return result.Release();
}

void CanvasViewWnd::PinLongCapture() {
    if (!scrollCapture_) return;
    HBITMAP copy = scrollCapture_->CopyResult();
    BITMAP info{};
    if (copy == nullptr || GetObjectW(copy, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) {
        if (copy != nullptr) DeleteObject(copy);
        ShowToast(DescribeMissingResult());
        return;
    }
    RECT screenRect;
    GetSelectionScreenRect(&screenRect);
    const RECT image{0, 0, info.bmWidth, info.bmHeight};
    if (!PinBitmap(copy, screenRect, image)) return;
    // The overlay is closed by a posted message because destroying the window deletes this object,
    // and the button handler that led here must return first.
    toolBox_->SetVisible(false);
    StopLongCapture();
    ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
}

void CanvasViewWnd::OnEditClicked() {
    if (!scrollCapture_) return;
    HBITMAP copy = scrollCapture_->CopyResult();
    if (copy == nullptr) {
        ShowToast(DescribeMissingResult());
        return;
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t name[64];
    // Dashes stand between the time parts because Windows file names cannot hold colons. With a
    // four-digit year the name has 23 characters, well within 64.
    std::swprintf(name, 64, L"%04d-%02d-%02d_%02d-%02d-%02d.png", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    if (!OpenBitmapInEditor(copy, name)) {
        // The copy still belongs to this method when the editor did not open. The capture goes on,
        // so the user can try again.
        DeleteObject(copy);
        ShowToast(L"打开编辑窗口失败，请重试");
        return;
    }
    toolBox_->SetVisible(false);
    StopLongCapture();
    ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
}

// Both live modes.

bool CanvasViewWnd::IsLiveMode() const { return scrollCapture_ || gifRecording_ != nullptr; }

bool CanvasViewWnd::KeepsSelectionFromInput(UINT message, LPARAM lParam) {
    if (!IsLiveMode()) return false;
    // The casts to short keep coordinates left of or above the client area negative: 0xFFF6
    // becomes -10, not 65526.
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(GetHWND(), &point);
    return DropsButtonInLiveMode(message, IsOnOverlayControl(point));
}

void CanvasViewWnd::OnLiveModeTimer(UINT id) {
    switch (id) {
        case kTimerAutoScroll:
        case kTimerStitchRetry:
            // A start can also fail after Start has returned true, and OnTimer reports that with
            // false. The null check matters because KillTimer does not remove a WM_TIMER already
            // in the queue.
            if (scrollCapture_ && !scrollCapture_->OnTimer(id)) {
                StopLongCapture();
                ShowToast(L"截长图启动失败，请重试");
            }
            break;
        case kTimerRecordingClock:
        case kTimerCountdown:
        case kTimerRecordingStart:
            OnRecordingTimer(id);
            break;
        case kTimerKeepOnTop:
            StackAboveOtherWindows();
            break;
        default:
            break;
    }
}

// A closing overlay takes down the hook, and a recording it never finished
// goes with its file.
void CanvasViewWnd::EndLiveModes() {
    // Unlike StopLongCapture this restores no controls: the destructor calls it, and the controls
    // are about to go as well.
    scrollCapture_.reset();
    gifRecording_.reset();
}
