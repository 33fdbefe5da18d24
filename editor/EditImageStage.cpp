// The editor's stage: the first layout, the fit, zooming, placing the
// shapes from their image records, and the processed image the mosaics
// show.
#include <algorithm>
#include <cmath>
#include <system_error>

#include "annotate/BoxToolUI.h"
#include "annotate/MosaicToolUI.h"
#include "app/shell/AlphaPixels.h"
#include "app/shell/BitmapUtils.h"
#include "editor/EditImageWnd.h"
#include "editor/EditStageUI.h"
#include "editor/ImageResampler.h"

namespace {

constexpr int kFitMargin = 12;

bool IsMosaic(int toolType) { return toolType == kToolMosaicBrush || toolType == kToolMosaicRect; }

void GiveTexture(Wui::CControlUI* shape, const ScreenTexturePtr& texture) {
    if (auto* brush = dynamic_cast<CMosaicToolUI*>(shape)) brush->SetTextureBitmap(texture);
    if (auto* box = dynamic_cast<CMosaicRectToolUI*>(shape)) box->SetTextureBitmap(texture);
}

ScreenTexturePtr ProcessOpaque(HBITMAP image, int level, bool frosted) {
    Wui::UIBitmapHandle processed(frosted ? BlurBitmap(image, level) : PixelateBitmap(image, level));
    return ScreenTexture::FromBitmap(processed.Get());
}

// The image as the mosaic shapes show it, in image coordinates. What the
// processing makes of clear parts is told by processing the picture over
// black (premultiplied pixels as they are) and over white: the white that
// comes through is what the processed pixel leaves clear.
ScreenTexturePtr ProcessForMosaics(HBITMAP image, int level, bool frosted, bool translucent) {
    ScreenTexturePtr overBlack = ProcessOpaque(image, level, frosted);
    if (!translucent || !overBlack) return overBlack;
    Wui::UIBitmapHandle onWhite(CopyLaidOnWhite(image));
    ScreenTexturePtr overWhite = onWhite ? ProcessOpaque(onWhite.Get(), level, frosted) : nullptr;
    if (!overWhite) return nullptr;
    const size_t count = static_cast<size_t>(overBlack->GetWidth()) * overBlack->GetHeight();
    std::vector<uint32_t> pixels(overBlack->Row(0, 0), overBlack->Row(0, 0) + count);
    AlphaPixels::RecoverFromWhiteAndBlack(reinterpret_cast<const uint8_t*>(overWhite->Row(0, 0)),
                                          reinterpret_cast<uint8_t*>(pixels.data()), count);
    return ScreenTexture::FromTranslucentPixels(overBlack->GetWidth(), overBlack->GetHeight(), std::move(pixels));
}

}  // namespace

bool EditImageWnd::PlaceStageAtFirst() {
    if (canvas_ == nullptr) return false;
    const RECT canvas = canvas_->GetPos();
    if (canvas.right - canvas.left < 1 || canvas.bottom - canvas.top < 1) {
        SetTimer(GetHWND(), kFirstLayoutTimer, kFirstLayoutRetryMs, nullptr);
        return false;
    }
    if (!annotationsLoaded_) zoom_ = GetFitScale();
    LayoutStage();
    return true;
}

void EditImageWnd::OnFirstLayout() {
    if (!PlaceStageAtFirst()) return;
    if (!annotationsLoaded_) {
        annotationsLoaded_ = true;
        LoadAnnotations(pendingTools_);
        pendingTools_ = Json::Value();
        UpdateMosaic();
    }
    UpdateZoomLabel();
}

void EditImageWnd::PrepareFirstPaint() {
    if (manager_.GetRoot() == nullptr || stage_ == nullptr || !document_.baseImage) return;
    LayOutRoot();
    // The picture is scaled while the annotations are made.
    if (PlaceStageAtFirst()) stage_->PrepareScaledCopy();
    OnFirstLayout();
}

void EditImageWnd::LayOutRoot() {
    Wui::CControlUI* root = manager_.GetRoot();
    if (root == nullptr) return;
    RECT client{};
    GetClientRect(GetHWND(), &client);
    root->SetPos(client, true);
}

double EditImageWnd::GetFitScale() {
    if (canvas_ == nullptr || imageSize_.cx <= 0) return 1.0;
    return FitScale(canvas_->GetPos(), imageSize_, Scaled(kFitMargin));
}

StageView EditImageWnd::CurrentView() const {
    return stage_ != nullptr ? ViewOfStage(stage_->GetPos(), imageSize_) : StageView{};
}

void EditImageWnd::LayoutStage() {
    if (stage_ == nullptr || canvas_ == nullptr || imageSize_.cx < 1) return;
    const RECT canvas = canvas_->GetPos();
    if (canvas.right - canvas.left < 1 || canvas.bottom - canvas.top < 1) return;
    stage_->SetVisibleLimit(canvas);
    const RECT rect = StageRectFor(canvas, imageSize_, zoom_);
    if (!EqualRect(&stage_->GetPos(), &rect)) {
        // Every shape moves inside the stage, which is repainted whole.
        Wui::CPaintManagerUI::InvalidateBatch repaint(&manager_);
        CaptureShapes(CurrentView());
        stage_->SetPos(rect, true);
        stage_->Invalidate();
        PlaceShapes();
        UpdateWatermarkOverlay(false);
    }
    UpdateMosaic();
}

void EditImageWnd::SetZoom(double zoom) {
    if (imageSize_.cx < 1) return;
    zoom = ClampZoom(zoom, GetFitScale());
    if (std::fabs(zoom - zoom_) < kZoomEpsilon) return;
    EndEditing();
    zoom_ = zoom;
    LayoutStage();
    UpdateZoomLabel();
}

void EditImageWnd::UpdateZoomLabel() {
    if (zoomLabel_ != nullptr) zoomLabel_->SetText(ZoomLabelText(zoom_).c_str());
}

void EditImageWnd::CaptureShapes(const StageView& view) { records_.Capture(tools_.GetShapes(), view); }

void EditImageWnd::PlaceShapes() {
    if (stage_ == nullptr) return;
    // Placing follows the image records wherever they lie; only the user's
    // own drags are held to what the window shows.
    const RECT limit = stage_->GetVisibleLimit();
    stage_->SetVisibleLimit(RECT{});
    records_.Place(tools_.GetShapes(), CurrentView(), [this](Wui::CControlUI* shape) {
        if (IsMosaic(AsTool(shape)->GetToolType())) GiveTexture(shape, mosaicTexture_);
    });
    stage_->SetVisibleLimit(limit);
}

Json::Value EditImageWnd::GetImageRecord(Wui::CControlUI* shape) {
    CaptureShapes(CurrentView());
    const Json::Value* record = records_.RecordOf(shape);
    return record != nullptr ? *record : Json::Value();
}

bool EditImageWnd::HasMosaicShape() const {
    for (Wui::CControlUI* shape : tools_.GetShapes()) {
        if (IsMosaic(AsTool(shape)->GetToolType())) return true;
    }
    return false;
}

// The texture lives only while mosaics exist, and covers only the part of
// the stage the window shows: a stage zoomed in on a long capture would
// otherwise take hundreds of megabytes.
void EditImageWnd::UpdateMosaic() {
    if (!HasMosaicShape()) {
        ReleaseMosaic();
        return;
    }
    const RECT visible = stage_ != nullptr ? stage_->GetVisibleRect() : RECT{};
    if (mosaicTexture_ && EqualRect(&visible, &mosaicTextureArea_)) return;
    RebuildMosaicTexture();
}

void EditImageWnd::ReleaseMosaic() {
    ApplyMosaicTexture(nullptr);
    mosaicTexture_.reset();
    mosaicTextureArea_ = RECT{};
    mosaicSource_.reset();
    mosaicSourceImage_ = nullptr;
}

void EditImageWnd::RefreshMosaicSource() {
    if (!document_.baseImage) return;
    if (mosaicSource_ && mosaicSourceImage_ == document_.baseImage.Get() && mosaicSourceLevel_ == mosaicLevel_ &&
        mosaicSourceFrosted_ == frosted_) {
        return;
    }
    ScreenTexturePtr source = preparedMosaicSource_.valid()
                                  ? preparedMosaicSource_.get()
                                  : ProcessForMosaics(document_.baseImage.Get(), mosaicLevel_, frosted_, HasClearParts());
    if (!source) return;
    mosaicSource_ = std::move(source);
    mosaicSourceImage_ = document_.baseImage.Get();
    mosaicSourceLevel_ = mosaicLevel_;
    mosaicSourceFrosted_ = frosted_;
}

void EditImageWnd::PrepareMosaicSource() {
    if (!document_.baseImage || !HasMosaicShape()) return;
    try {
        preparedMosaicSource_ = std::async(std::launch::async, ProcessForMosaics, document_.baseImage.Get(), mosaicLevel_,
                                           frosted_, HasClearParts());
    } catch (const std::system_error&) {
        // No thread to spare: it is processed when asked for.
    }
}

void EditImageWnd::RebuildMosaicTexture() {
    RefreshMosaicSource();
    // A texture that cannot follow the stage goes: its pixels would lie
    // where the stage was.
    mosaicTexture_.reset();
    mosaicTextureArea_ = RECT{};
    const RECT visible = stage_ != nullptr ? stage_->GetVisibleRect() : RECT{};
    if (mosaicSource_ && !IsRectEmpty(&visible)) {
        const PixelView source{mosaicSource_->Row(0, 0), mosaicSource_->GetWidth(), mosaicSource_->GetHeight(),
                               mosaicSource_->GetWidth()};
        std::vector<uint32_t> pixels(static_cast<size_t>(visible.right) * visible.bottom);
        uint32_t* shown = pixels.data() + static_cast<ptrdiff_t>(visible.top) * visible.right + visible.left;
        DrawImageScaled(source, stage_->GetPos(), visible, shown, visible.right);
        stage_->LayOverBackdrop(shown, visible, visible.right);
        mosaicTexture_ = ScreenTexture::FromPixels(visible.right, visible.bottom, std::move(pixels));
        if (mosaicTexture_) mosaicTextureArea_ = visible;
    }
    ApplyMosaicTexture(mosaicTexture_);
}

// The processed image as the mosaics show it on the stage placed over the
// whole image at (0, 0).
ScreenTexturePtr EditImageWnd::MosaicSourceAtImageSize() const {
    if (!mosaicSource_ || !HasClearParts()) return mosaicSource_;
    const int width = mosaicSource_->GetWidth();
    const int height = mosaicSource_->GetHeight();
    std::vector<uint32_t> pixels(mosaicSource_->Row(0, 0), mosaicSource_->Row(0, 0) + static_cast<size_t>(width) * height);
    stage_->LayOverBackdrop(pixels.data(), RECT{0, 0, width, height}, width);
    return ScreenTexture::FromPixels(width, height, std::move(pixels));
}

void EditImageWnd::ApplyMosaicTexture(const ScreenTexturePtr& texture) {
    for (Wui::CControlUI* shape : tools_.GetShapes()) {
        if (IsMosaic(AsTool(shape)->GetToolType())) {
            GiveTexture(shape, texture);
            shape->Invalidate();
        }
    }
}
