/*
 * Plays the frames of an image stretched over the control. The image is loaded at initialization
 * or by the first paint that finds none, together with its frame count and delays; a manager timer
 * then moves framePosition_ on, and each paint draws the frame it points to. The timer is set anew
 * for every frame because delays differ. Changing the name only stops playback and drops the
 * image, which leaves the loading to the next paint.
 */
#include "framework/extra/UIGifAnim.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <cwchar>

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

namespace {

// GDI+'s frame dimension of animations.
constexpr GUID kFrameDimensionTime = {0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
constexpr PROPID kFrameDelayTag = 0x5100;
constexpr UINT kDefaultDelay = 100;

}  // namespace

CGifAnimUI::~CGifAnimUI() {
    if (playing_) {
        // The timer was set for this control and must not fire for it once it is gone.
        if (CPaintManagerUI* manager = GetManager()) manager->KillTimer(this, kTimerId);
    }
}

CControlUI* CGifAnimUI::CreateInstance() { return new CGifAnimUI(); }

const wchar_t* CGifAnimUI::GetClassName() const { return L"GifAnimUI"; }

void* CGifAnimUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsAttributeName(name, L"GifAnim")) return this;
    return CControlUI::GetInterfaceByName(name);
}

void CGifAnimUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (IsAttributeName(name, L"bkimage")) {
        SetImageName(value);
    } else if (IsAttributeName(name, L"autoplay")) {
        autoPlay_ = IsTrueText(value);
    } else if (IsAttributeName(name, L"autosize")) {
        autoSize_ = IsTrueText(value);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CGifAnimUI::SetImageName(const wchar_t* name) {
    // Setting the same name again keeps the loaded image and the playback position.
    if (name == nullptr || imageName_.Equals(name)) return;
    imageName_.Assign(name);
    StopPlaying();
    ReleaseImage();
    Invalidate();
}

// Stored delays are in hundredths of a second: 7 gives 70 ms. A stored 0, or a frame beyond the
// list, gives 100 ms, so the timer never gets a zero interval from here.
UINT CGifAnimUI::GetFrameDelay(UINT frame) const {
    const UINT delay = frame < frameDelays_.size() ? frameDelays_[frame] * 10 : 0;
    return delay != 0 ? delay : kDefaultDelay;
}

bool CGifAnimUI::StartFrameTimer() {
    CPaintManagerUI* manager = GetManager();
    return manager != nullptr && manager->SetTimer(this, kTimerId, GetFrameDelay(framePosition_));
}

void CGifAnimUI::StartPlaying() {
    // An image with a single frame needs no timer; it is simply drawn.
    if (playing_ || !image_ || frameCount_ < 2) return;
    playing_ = StartFrameTimer();
}

// Stopping also rewinds, so playback starts again from the first frame. A control that isn't
// playing is left as it is.
void CGifAnimUI::StopPlaying() {
    if (!playing_) return;
    if (CPaintManagerUI* manager = GetManager()) manager->KillTimer(this, kTimerId);
    framePosition_ = 0;
    Invalidate();
    playing_ = false;
}

void CGifAnimUI::ReleaseImage() {
    image_.reset();
    frameDelays_.clear();
    frameCount_ = 0;
    framePosition_ = 0;
}

void CGifAnimUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    if (visible) {
        StartPlaying();
    } else {
        StopPlaying();
    }
}

void CGifAnimUI::OnInitialize() { LoadGifImage(); }

// Loading again first stops and drops what was loaded before.
void CGifAnimUI::LoadGifImage() {
    StopPlaying();
    ReleaseImage();
    std::unique_ptr<UIImageRecord> record(CUIRenderer::LoadImage(imageName_.GetData(), nullptr, 0, nullptr));
    if (!record || !record->gdiplusImage) return;
    // Takes the image out of the record, which is then freed without it on return.
    image_.reset(record->gdiplusImage.release());
    const UINT dimensions = image_->GetFrameDimensionsCount();
    if (dimensions > 0) {
        std::vector<GUID> list(dimensions);
        if (image_->GetFrameDimensionsList(list.data(), dimensions) == Gdiplus::Ok) {
            // Frames are counted along the first dimension the image lists. If the list can't be
            // read the count stays 0 and the image is shown without playing.
            frameCount_ = image_->GetFrameCount(&list[0]);
        }
    }
    if (frameCount_ > 1) {
        const UINT size = image_->GetPropertyItemSize(kFrameDelayTag);
        // The reported size covers the PropertyItem header and the values behind it, so anything
        // smaller can't hold even the header.
        if (size >= sizeof(Gdiplus::PropertyItem)) {
            std::vector<BYTE> block(size);
            auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(block.data());
            if (image_->GetPropertyItem(kFrameDelayTag, size, item) == Gdiplus::Ok && item->value != nullptr) {
                const BYTE* end = block.data() + block.size();
                const auto* values = static_cast<const BYTE*>(item->value);
                // The length is in bytes with four per delay: 40 bytes make 10 delays.
                ULONG count = item->length / sizeof(UINT);
                // The values lie inside the block GDI+ filled.
                if (values < block.data() || values > end) count = 0;
                // Cuts the count to what really lies between the values and the end of the block,
                // so the copy can't read past it.
                count = std::min<ULONG>(count, static_cast<ULONG>((end - values) / sizeof(UINT)));
                frameDelays_.resize(count);
                if (count > 0) std::memcpy(frameDelays_.data(), values, count * sizeof(UINT));
            }
        }
    }
    if (autoSize_) {
        SetFixedWidth(static_cast<int>(image_->GetWidth()));
        SetFixedHeight(static_cast<int>(image_->GetHeight()));
    }
    if (autoPlay_) StartPlaying();
}

void CGifAnimUI::HandleEvent(UIEventRecord& event) {
    // Other events end here and don't reach the base class.
    if (event.type == UIEventType::Timer) OnFrameTimer(static_cast<UINT>(event.wParam));
}

void CGifAnimUI::OnFrameTimer(UINT id) {
    if (id != kTimerId || frameCount_ == 0) return;
    if (CPaintManagerUI* manager = GetManager()) manager->KillTimer(this, kTimerId);
    Invalidate();
    // Wraps round at the end: with 5 frames, position 4 is followed by 0. frameCount_ was checked
    // above, so the division can't be by zero.
    framePosition_ = (framePosition_ + 1) % frameCount_;
    playing_ = StartFrameTimer();
}

bool CGifAnimUI::PaintContent(HDC dc, const RECT& paintRect, CControlUI*) {
    RECT area{};
    // Nothing of the control lies in the area being painted, so neither loading nor drawing is
    // needed.
    if (!IntersectRect(&area, &paintRect, &GetPos())) return true;
    if (!image_) LoadGifImage();
    DrawFrame(dc);
    return true;
}

void CGifAnimUI::DrawFrame(HDC dc) {
    if (dc == nullptr || !image_) return;
    Gdiplus::Graphics graphics(dc);
    // A GDI+ image has one active frame at a time, and DrawImage draws that one, so it is selected
    // right before drawing.
    image_->SelectActiveFrame(&kFrameDimensionTime, framePosition_);
    const RECT& pos = GetPos();
    graphics.DrawImage(image_.get(), static_cast<INT>(pos.left), static_cast<INT>(pos.top),
                       static_cast<INT>(pos.right - pos.left), static_cast<INT>(pos.bottom - pos.top));
}

}  // namespace Wui
