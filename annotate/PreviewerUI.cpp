/*
 * Draws one of three sources, stretched to the control: a GDI+ image, frames made by an owner, or
 * a plain bitmap. Both loaders and ShowBitmap first call ReleaseImage, so an image and owner
 * frames are not held together, and PaintBorder falls back to the bitmap when neither is set.
 * AdvanceFrame and SetFrameRange change the current frame through SelectFrame, which asks for a
 * repaint on success. Loading resets the delays and the play range.
 */
#include "annotate/PreviewerUI.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/core/UIRenderer.h"

namespace {

// GDI+'s time dimension of animated images.
const GUID kFrameDimensionTime = {0x6AEDBD6D, 0x3FB5, 0x418A, {0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72}};
constexpr PROPID kFrameDelayProperty = 0x5100;
constexpr int kDefaultDelay = 100;
// After conversion to milliseconds, stored values 0 and 1 give 0 and 10, below this limit, while 2
// gives 20 and is kept.
constexpr int kShortestDelay = 19;

// Smoothed stretching leaves the alpha bytes at 0, which a layered window
// reads as see-through wherever the picture is black: the picture is
// stretched into a surface of its own and made opaque there first.
void DrawOpaqueStretched(HDC dc, const RECT& place, HDC source, SIZE sourceSize) {
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    if (width <= 0 || height <= 0) return;
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle stretched(Wui::CUIRenderer::CreateDib32(dc, width, -height, &bits));
    Wui::UIMemoryDc surface(dc);
    if (!stretched || !surface) return;
    surface.SelectBitmap(stretched.Get());
    SetStretchBltMode(surface.Get(), HALFTONE);
    // HALFTONE stretching needs the brush origin set again after the mode, or the brush pattern
    // may be misaligned.
    SetBrushOrgEx(surface.Get(), 0, 0, nullptr);
    StretchBlt(surface.Get(), 0, 0, width, height, source, 0, 0, sourceSize.cx, sourceSize.cy, SRCCOPY);
    // GDI may still hold the stretch in its batch; it must be finished before the pixels are
    // written directly.
    GdiFlush();
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) bits[4 * i + 3] = 0xFF;
    BitBlt(dc, place.left, place.top, width, height, surface.Get(), 0, 0, SRCCOPY);
}

}  // namespace

CPreviewerUI::CPreviewerUI() = default;

CPreviewerUI::~CPreviewerUI() = default;

const wchar_t* CPreviewerUI::GetClassName() const { return L"Previewer"; }

void* CPreviewerUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"Previewer") == 0) return this;
    return CContainerUI::GetInterfaceByName(name);
}

UINT CPreviewerUI::GetInputFlags() const { return 0; }

void CPreviewerUI::HandleEvent(Wui::UIEventRecord& event) {
    if (event.type == Wui::UIEventType::SetCursor && IsEnabled()) ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

void CPreviewerUI::Notify(Wui::UINotifyRecord&) {}

// Leaves bitmap_ and the play range as they are. The zero frame count makes SelectFrame and
// AdvanceFrame refuse until the next load.
void CPreviewerUI::ReleaseImage() {
    image_.reset();
    frames_ = nullptr;
    framePicture_ = nullptr;
    framePictureAsked_ = SIZE{};
    frameCount_ = 0;
    currentFrame_ = 0;
    delays_.clear();
}

// `width` and `height` must not be null. The previous image is gone even when loading fails, and a
// repaint is requested only on success.
bool CPreviewerUI::LoadAnimatedImage(const std::wstring& path, int* width, int* height) {
    ReleaseImage();
    *width = 0;
    *height = 0;
    if (path.empty()) return false;
    auto image = std::make_unique<Gdiplus::Image>(path.c_str());
    if (image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0) return false;
    image_ = std::move(image);
    // An image without a time dimension can report no frames; counting it as one keeps frameCount_
    // - 1 from wrapping round.
    frameCount_ = std::max(1u, image_->GetFrameCount(&kFrameDimensionTime));
    currentFrame_ = 0;
    image_->SelectActiveFrame(&kFrameDimensionTime, 0);
    rangeFirst_ = 0;
    rangeLast_ = frameCount_ - 1;
    ReadDelays();
    *width = static_cast<int>(image_->GetWidth());
    *height = static_cast<int>(image_->GetHeight());
    Invalidate();
    return true;
}

bool CPreviewerUI::ShowFrames(IPreviewFrames* frames, int* width, int* height) {
    ReleaseImage();
    *width = 0;
    *height = 0;
    const int count = frames != nullptr ? frames->GetPreviewFrameCount() : 0;
    const SIZE shown = ShownSize();
    // The first frame is made before anything is stored, so a failure leaves the control without
    // frames.
    HBITMAP picture = count > 0 ? frames->GetPreviewFrame(0, shown) : nullptr;
    const SIZE size = picture != nullptr ? frames->GetPreviewFrameSize() : SIZE{};
    if (size.cx <= 0 || size.cy <= 0) return false;
    frames_ = frames;
    framePicture_ = picture;
    framePictureAsked_ = shown;
    frameCount_ = static_cast<unsigned>(count);
    rangeFirst_ = 0;
    rangeLast_ = frameCount_ - 1;
    for (int i = 0; i < count; ++i) delays_.push_back(frames->GetPreviewFrameDelay(i));
    *width = size.cx;
    *height = size.cy;
    Invalidate();
    return true;
}

// Hundredths of a second per frame; 0 and 1 (as browsers do) and missing
// values play at the default pace.
void CPreviewerUI::ReadDelays() {
    // Filled with defaults first, so the early returns and frames beyond the stored values still
    // have a delay.
    delays_.assign(frameCount_, kDefaultDelay);
    const UINT size = image_->GetPropertyItemSize(kFrameDelayProperty);
    if (size < sizeof(Gdiplus::PropertyItem)) return;
    // The size covers the item's header and its values, and item->value points into this buffer,
    // which must therefore outlive the reads.
    std::vector<BYTE> buffer(size);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    if (image_->GetPropertyItem(kFrameDelayProperty, size, item) != Gdiplus::Ok || item->value == nullptr) return;
    const size_t present = std::min<size_t>(frameCount_, item->length / sizeof(UINT32));
    const auto* values = static_cast<const UINT32*>(item->value);
    for (size_t i = 0; i < present; ++i) {
        // Widened before multiplying, since a 32-bit value times 10 can overflow; the result is
        // then capped to int.
        const long long delay = static_cast<long long>(values[i]) * 10;
        delays_[i] = delay < kShortestDelay ? kDefaultDelay : static_cast<int>(std::min<long long>(delay, INT32_MAX));
    }
}

void CPreviewerUI::ShowBitmap(HBITMAP bitmap, SIZE part) {
    ReleaseImage();
    bitmap_ = bitmap;
    bitmapPart_ = part;
    Invalidate();
}

void CPreviewerUI::Clear() { ReleaseImage(); }

// An index outside the frames goes to the nearest end. currentFrame_ changes only after the owner
// has supplied its picture, so the two stay matched.
bool CPreviewerUI::SelectFrame(int index) {
    if ((!image_ && frames_ == nullptr) || frameCount_ == 0) return false;
    const unsigned frame = static_cast<unsigned>(std::clamp(index, 0, static_cast<int>(frameCount_) - 1));
    if (frames_ != nullptr) {
        const SIZE shown = ShownSize();
        HBITMAP picture = frames_->GetPreviewFrame(static_cast<int>(frame), shown);
        if (picture == nullptr) return false;
        framePicture_ = picture;
        framePictureAsked_ = shown;
    } else {
        image_->SelectActiveFrame(&kFrameDimensionTime, frame);
    }
    currentFrame_ = frame;
    Invalidate();
    return true;
}

bool CPreviewerUI::AdvanceFrame() {
    if ((!image_ && frames_ == nullptr) || frameCount_ == 0) return false;
    unsigned first = rangeFirst_, last = rangeLast_;
    // A range that does not fit the frames is replaced by the whole sequence for this step,
    // without changing the stored range.
    if (first >= frameCount_ || last >= frameCount_ || first > last) {
        first = 0;
        last = frameCount_ - 1;
    }
    // With range 2..5, frame 4 goes to 5, frame 5 goes back to 2, and a frame outside the range
    // also goes to 2.
    const unsigned next = currentFrame_ >= first && currentFrame_ < last ? currentFrame_ + 1 : first;
    return SelectFrame(static_cast<int>(next));
}

int CPreviewerUI::GetCurrentFrameDelay() const {
    return currentFrame_ < delays_.size() ? delays_[currentFrame_] : kDefaultDelay;
}

void CPreviewerUI::SetFrameRange(int first, int last) {
    if (frameCount_ == 0) {
        rangeFirst_ = rangeLast_ = 0;
        return;
    }
    const int highest = static_cast<int>(frameCount_) - 1;
    first = std::clamp(first, 0, highest);
    last = std::clamp(last, 0, highest);
    if (first > last) std::swap(first, last);
    rangeFirst_ = static_cast<unsigned>(first);
    rangeLast_ = static_cast<unsigned>(last);
    // The current frame moves only if the new range excludes it, and then to the range's start.
    if (currentFrame_ < rangeFirst_ || currentFrame_ > rangeLast_) SelectFrame(first);
}

void CPreviewerUI::SetFrameColor(uint32_t argb) {
    frameColor_ = argb;
    Invalidate();
}

bool CPreviewerUI::IsOpaqueOver(const RECT& area) {
    // A GDI+ image may have transparent pixels, so it does not count as opaque.
    const bool picture = frames_ != nullptr ? framePicture_ != nullptr : !image_ && bitmap_ != nullptr;
    return picture && Wui::CUIRect(GetPos()).Encloses(area);
}

SIZE CPreviewerUI::ShownSize() const {
    const RECT& place = GetPos();
    return SIZE{std::max(0L, place.right - place.left), std::max(0L, place.bottom - place.top)};
}

HBITMAP CPreviewerUI::CurrentFramePicture() {
    const SIZE shown = ShownSize();
    if (framePicture_ != nullptr && (shown.cx != framePictureAsked_.cx || shown.cy != framePictureAsked_.cy)) {
        if (HBITMAP picture = frames_->GetPreviewFrame(static_cast<int>(currentFrame_), shown)) {
            framePicture_ = picture;
        }
        // Recorded even when the owner fails, so that a failing size is not asked for on every
        // repaint; the older picture is stretched meanwhile.
        framePictureAsked_ = shown;
    }
    return framePicture_;
}

void CPreviewerUI::PaintBorder(HDC dc) {
    const RECT& place = GetPos();
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    if (image_) {
        Gdiplus::Graphics graphics(dc);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
        graphics.DrawImage(image_.get(), static_cast<INT>(place.left), static_cast<INT>(place.top), width, height);
    } else if (HBITMAP shown = frames_ != nullptr ? CurrentFramePicture() : bitmap_) {
        if (!memoryDc_) memoryDc_ = std::make_unique<Wui::UIMemoryDc>(dc);
        BITMAP info{};
        if (GetObjectW(shown, sizeof(info), &info) != 0) {
            Wui::UISelection selected(memoryDc_->Get(), shown);
            SIZE size{info.bmWidth, std::abs(info.bmHeight)};
            // The part is limited to the bitmap's real size, so the stretch does not read beyond
            // it.
            if (frames_ == nullptr && bitmapPart_.cx > 0 && bitmapPart_.cy > 0) {
                size = SIZE{std::min(size.cx, bitmapPart_.cx), std::min(size.cy, bitmapPart_.cy)};
            }
            // The owner's frames are opaque: one of the size shown is copied as it is.
            if (frames_ != nullptr && size.cx == width && size.cy == height) {
                BitBlt(dc, place.left, place.top, width, height, memoryDc_->Get(), 0, 0, SRCCOPY);
            } else {
                DrawOpaqueStretched(dc, place, memoryDc_->Get(), size);
            }
        }
    }
    if (frameShown_) {
        Gdiplus::Graphics graphics(dc);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
        Gdiplus::Pen pen{Gdiplus::Color(frameColor_), 1.0f};
        // A one-pixel GDI+ outline also covers the far column and row, so 1 is subtracted: a
        // control 100 wide is outlined over columns 0..99.
        graphics.DrawRectangle(&pen, static_cast<INT>(place.left), static_cast<INT>(place.top), width - 1, height - 1);
    }
}
