// After every change of the selection: the dim layer's hole, the size
// read-out, and every visible bar put beside the selection (the rules are
// OverlayGeometry.h).
#include <cwchar>
#include <initializer_list>
#include <vector>

#include "annotate/CanvasContainerUI.h"
#include "annotate/CanvasUI.h"
#include "annotate/MagnifierUI.h"
#include "annotate/PreviewerUI.h"
#include "annotate/ToastUI.h"
#include "annotate/WatermarkOverlayUI.h"
#include "app/overlay/CanvasViewWnd.h"
#include "app/overlay/OverlayStates.h"
#include "editor/color/CountdownUI.h"
#include "framework/controls/UILabel.h"
#include "framework/core/UIRenderer.h"

namespace {

// The places of the bars among `bars` that are shown.
std::vector<RECT> ShownPlaces(std::initializer_list<Wui::CControlUI*> bars) {
    std::vector<RECT> places;
    for (Wui::CControlUI* bar : bars) {
        // A null pointer, a hidden bar or one whose rectangle is still empty is left out, so
        // callers can pass their whole list and get back only places that are really covered.
        if (bar != nullptr && bar->IsVisible() && !IsRectEmpty(&bar->GetPos())) places.push_back(bar->GetPos());
    }
    return places;
}

}  // namespace

OverlaySpace CanvasViewWnd::GetSpace() {
    OverlaySpace space;
    GetSelectionRect(&space.selection);
    // Only the extent of the screen rectangle goes in, not its origin: a screen running from -1920
    // to 0 gives a width of 1920.
    space.width = screen_.right - screen_.left;
    space.height = screen_.bottom - screen_.top;
    return space;
}

BarState CanvasViewWnd::GetBarState() {
    // The flags are read afresh on each call, so a bar has to be shown or hidden before a
    // rectangle that depends on it is asked for.
    BarState bars;
    bars.longCaptureMode = toolBox_->IsLongCaptureMode();
    bars.penTunePanelVisible = palette_->IsPenTunePanelVisible();
    bars.paletteVisible = palette_->IsVisible();
    bars.watermarkBarVisible = watermarkBar_->IsVisible();
    bars.toolType = tool_;
    return bars;
}

// Only visible controls are placed, so callers change visibility first and call this last. The
// order matters too: the size label dodges the tool box and the GIF bar where they stand now, and
// the toast dodges all the bars, so each comes after what it avoids.
void CanvasViewWnd::UpdateSelectionLayout() {
    if (region_ == nullptr || dimLayer_ == nullptr) return;
    const OverlaySpace space = GetSpace();
    const RECT& selection = space.selection;
    if (dimLayer_->IsVisible()) {
        UpdateDimLayer(space);
        wchar_t text[64];
        std::swprintf(text, 64, L"%d X %d", static_cast<int>(selection.right - selection.left),
                      static_cast<int>(selection.bottom - selection.top));
        // The width has to be known before the label is placed further down, because
        // GetSizeLabelRect() works from it. While the dim layer is hidden, text and width stay as
        // they were.
        sizeTextWidth_ = MeasureSizeText(text);
        sizeLabel_->SetText(text);
    }
    if (toolBox_->IsVisible()) {
        // The rectangle is kept as well as applied: the mouse code tests presses against the
        // stored copy.
        toolBarRect_ = GetToolBarRect();
        toolBox_->SetPos(toolBarRect_, true);
    }
    if (gifBar_->IsVisible()) gifBar_->SetPos(GetGifBarRect(), true);
    if (sizeLabel_->IsVisible()) {
        sizeLabelRect_ = GetSizeLabelRect();
        sizeLabel_->SetPos(sizeLabelRect_, true);
    }
    if (palette_->IsVisible()) {
        paletteRect_ = GetPaletteRect();
        palette_->SetPos(paletteRect_, true);
    }
    if (watermarkBar_->IsVisible()) {
        watermarkBarRect_ = GetWatermarkBarRect();
        watermarkBar_->SetPos(watermarkBarRect_, true);
    }
    if (watermarkOn_ && watermarkOverlay_ != nullptr) watermarkOverlay_->SetPos(selection, true);
    if (toast_ != nullptr && toast_->IsVisible()) toast_->SetPos(GetToastRect(toast_->GetMeasuredSize()), true);
}

// The hole follows the selection; while a free-form outline is drawn or
// shown the whole screen stays dimmed and the region shows the outline.
void CanvasViewWnd::UpdateDimLayer(const OverlaySpace& space) {
    const bool freeForm = region_->GetSelectionMode() == kSelectionFreeForm || state_ == kMouseFreeForm;
    const std::wstring image = FormatDimImage(space, !freeForm);
    dimLayer_->SetImage(image.c_str(), freeForm ? nullptr : &space.selection);
}

int CanvasViewWnd::MeasureSizeText(const wchar_t* text) {
    // With DT_CALCRECT nothing is drawn; the call fits the rectangle to the text instead. The
    // large starting size only gives it room, and the fitted width is the result.
    RECT rect{0, 0, 9999, 9999};
    Wui::CUIRenderer::DrawPlainText(manager_.GetPaintContext(), &manager_, rect, text, sizeLabel_->GetTextColor(),
                                    sizeLabel_->GetFont(), DT_CALCRECT | DT_SINGLELINE);
    return rect.right - rect.left;
}

RECT CanvasViewWnd::GetToolBarRect() { return ::PlaceToolBar(GetSpace(), GetBarState(), *manager_.GetDpiScaler()); }

RECT CanvasViewWnd::GetPaletteRect() {
    // The tool bar's place is computed anew instead of read from toolBarRect_, so the palette fits
    // the present selection even if the stored rectangle is out of date.
    return ::PlacePalette(GetSpace(), GetBarState(), GetToolBarRect(), *manager_.GetDpiScaler());
}

RECT CanvasViewWnd::GetWatermarkBarRect() {
    return ::PlaceWatermarkBar(GetSpace(), GetBarState(), GetToolBarRect(), *manager_.GetDpiScaler());
}

RECT CanvasViewWnd::GetGifBarRect() { return ::PlaceGifBar(GetSpace(), *manager_.GetDpiScaler()); }

RECT CanvasViewWnd::GetSizeLabelRect() {
    const std::vector<RECT> obstacles = ShownPlaces({toolBox_, gifBar_});
    return ::PlaceSizeLabel(GetSpace(), sizeTextWidth_, obstacles, *manager_.GetDpiScaler());
}

RECT CanvasViewWnd::GetPreviewRect() {
    return ::PlacePreview(GetSpace(), previewImage_, toolBox_->IsLongCaptureMode(), *manager_.GetDpiScaler());
}

RECT CanvasViewWnd::GetCountdownRect() { return ::PlaceCountdown(GetSpace().selection, *manager_.GetDpiScaler()); }

RECT CanvasViewWnd::GetToastRect(SIZE toastSize) {
    // These are the places the controls hold at this moment, so the toast lands correctly only
    // after the others have been moved.
    const std::vector<RECT> obstacles =
        ShownPlaces({toolBox_, palette_, watermarkBar_, gifBar_, sizeLabel_, previewer_});
    return ::PlaceToast(GetSpace(), toastSize, obstacles, *manager_.GetDpiScaler());
}

void CanvasViewWnd::PlaceMagnifier() {
    // The position comes from the system and not from a mouse message, so this can be called from
    // any handler. It arrives in screen coordinates and must be converted before placing.
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(GetHWND(), &cursor);
    magnifier_->SetPos(::PlaceMagnifier(GetSpace(), cursor, *manager_.GetDpiScaler()), true);
}
