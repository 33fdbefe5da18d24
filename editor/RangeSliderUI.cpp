/*
 * Draws a two-thumb range slider and turns mouse events into changes of the part from_..to_.
 * RangeSliderGeometry converts between values and x positions, and painting, hit tests and
 * dragging all take their places from it, so what is drawn and what can be grabbed agree. A press
 * picks a drag mode, moves run through DragTo, and the release sends the final notification and
 * clears the mode. The setters store and repaint without notifying. They keep min_ <= from_ <= to_
 * <= max_, which the clamps in the drag code rely on.
 */
#include "editor/RangeSliderUI.h"

#include <algorithm>
#include <cwchar>

#include "framework/controls/UIMouseForwarding.h"
#include "framework/controls/UIStateImages.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace {

// The lengths are unscaled and pass through Scale before use; the colours are ARGB with the alpha
// in the top byte.
constexpr int kGrabMargin = 3;          // a press this far beside a thumb still takes it
constexpr int kPlayheadWidth = 2;
constexpr int kPlayheadReach = 3;       // above and below the track
constexpr int kThumbRadius = 3;
constexpr int kGripWidth = 1;
constexpr int kGripSpacing = 2;
constexpr uint32_t kGripColor = 0x36000000;
constexpr uint32_t kDisabledTrackColor = 0xFFF2F3F5;
constexpr uint32_t kDisabledRangeColor = 0xFFE0E3E8;
constexpr uint32_t kDisabledThumbColor = 0xFFC4C9D2;

bool IsName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

// Whether a square of `size` in any corner of `shape` lies in the DC's clip.
bool AnyCornerVisible(HDC dc, const RECT& shape, int size) {
    const RECT corners[] = {
        {shape.left, shape.top, shape.left + size, shape.top + size},
        {shape.right - size, shape.top, shape.right, shape.top + size},
        {shape.left, shape.bottom - size, shape.left + size, shape.bottom},
        {shape.right - size, shape.bottom - size, shape.right, shape.bottom},
    };
    return std::any_of(std::begin(corners), std::end(corners), [dc](const RECT& corner) {
        return RectVisible(dc, &corner) != FALSE;
    });
}

// A rectangle with rounded corners, drawn within `clip`: the corner
// diameter is at most the width, the height and twice the radius.
// A shape outside the DC's clip (the part being painted again) is skipped.
// An opaque shape whose corners lie outside the clip shows only its straight
// middle, which GDI fills with the same pixels.
void FillRoundShape(HDC dc, const RECT& clip, const RECT& shape, int radius, uint32_t color) {
    if (!RectVisible(dc, &shape)) return;
    const int width = shape.right - shape.left;
    const int height = shape.bottom - shape.top;
    // A kept part 3 pixels long on a track 6 high with radius 3 gets min(3, 6, 6) = 3, so its two
    // rounded ends do not overlap.
    const int diameter = std::min({width, height, 2 * radius});
    // The tested squares have the full diameter, more than the arc covers, and at least 1 pixel so
    // that no empty rectangle is asked about. A translucent colour has to go on to FillRoundRect,
    // because FillRect does not blend.
    if (color >> 24 == 0xFF && !AnyCornerVisible(dc, shape, std::max(diameter, 1))) {
        RECT middle{};
        IntersectRect(&middle, &shape, &clip);
        // A COLORREF has red in its low byte, so the ARGB bytes are taken apart: 0xFF2E5BFF
        // becomes RGB(0x2E, 0x5B, 0xFF).
        Wui::UIBrushHandle solid(CreateSolidBrush(RGB(color >> 16 & 0xFF, color >> 8 & 0xFF, color & 0xFF)));
        FillRect(dc, &middle, solid.Get());
        return;
    }
    Wui::CUIRenderer::FillRoundRect(dc, shape, diameter / 2.0f, color, clip);
}

}  // namespace

// Half a thumb stays free on each side to leave room for a thumb centred on min or max: a control
// from 0 to 108 with a thumb 9 wide has its track from 4 to 104. A control narrower than the thumb
// gives an empty track, not a reversed one.
RECT RangeSliderGeometry::Track() const {
    RECT track;
    track.left = control.left + thumbWidth / 2;
    track.right = std::max<LONG>(control.right - thumbWidth / 2, track.left);
    track.top = (control.top + control.bottom) / 2 - trackHeight / 2;
    track.bottom = track.top + trackHeight;
    return track;
}

int RangeSliderGeometry::XOf(int value) const {
    const RECT track = Track();
    // The early return also keeps the division below from dividing by zero.
    if (min >= max || track.right <= track.left) return track.left;
    // The arithmetic is 64-bit because max - min, and its product with the width, can exceed an
    // int. On a track from 4 to 104 with a range of 0 to 10, value 3 gives 4 + 100 * 3 / 10 = 34.
    const long long offset = static_cast<long long>(std::clamp(value, min, max)) - min;
    return track.left + static_cast<int>(static_cast<long long>(track.right - track.left) * offset /
                                         (static_cast<long long>(max) - min));
}

int RangeSliderGeometry::ValueAt(int x) const {
    if (min >= max) return min;
    const RECT track = Track();
    if (x <= track.left) return min;
    if (x >= track.right) return max;
    // Rounded to the nearest value, so that the x of a value reads back as that value.
    const long long width = track.right - track.left;
    // Half the width is added before dividing. On the track 4 to 104 with a range of 0 to 10, x 34
    // gives (300 + 50) / 100 = 3 and x 39 gives (350 + 50) / 100 = 4. The returns above guarantee
    // a width above 0 here.
    return min + static_cast<int>(((static_cast<long long>(max) - min) * (x - track.left) + width / 2) / width);
}

RECT RangeSliderGeometry::Thumb(int value) const {
    const int x = XOf(value);
    const int top = (control.top + control.bottom) / 2 - thumbHeight / 2;
    // The right side takes the spare pixel of an odd width: 9 puts 4 pixels left of x and 5 from x
    // on, so the rectangle keeps the full thumbWidth.
    return RECT{x - thumbWidth / 2, top, x + thumbWidth - thumbWidth / 2, top + thumbHeight};
}

const wchar_t* CRangeSliderUI::GetClassName() const { return L"RangeSlider"; }

// The result is a CRangeSliderUI pointer as void*, so a caller must cast it to exactly that type.
// The name is compared with case, unlike the attribute names.
void* CRangeSliderUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"RangeSlider") == 0) return this;
    return CControlUI::GetInterfaceByName(name);
}

UINT CRangeSliderUI::GetInputFlags() const { return IsEnabled() ? Wui::kInputSetCursor : 0u; }

// The state is read back after the base class has set it. Disabling drops a drag in progress
// without sending "valuechanged"; the ends stay where the drag had put them.
void CRangeSliderUI::SetEnabled(bool enabled) {
    CControlUI::SetEnabled(enabled);
    if (IsEnabled()) return;
    buttonState_ = 0;
    dragMode_ = kDragNone;
    hotFrom_ = hotTo_ = false;
}

// Built anew on each call from the current place and scaled sizes, so no stored geometry can
// become stale.
RangeSliderGeometry CRangeSliderUI::GetGeometry() const {
    RangeSliderGeometry geometry;
    geometry.control = GetPos();
    geometry.thumbWidth = Scale(thumbSize_.cx);
    geometry.thumbHeight = Scale(thumbSize_.cy);
    geometry.trackHeight = Scale(trackHeight_);
    geometry.min = min_;
    geometry.max = max_;
    return geometry;
}

// A min above the old max pulls max up: SetRange(10, 0) stores 10 and 10. A part wholly outside
// the new range collapses onto the nearer end. The playhead keeps its value.
void CRangeSliderUI::SetRange(int min, int max) {
    min_ = min;
    max_ = std::max(max, min);
    from_ = std::clamp(from_, min_, max_);
    to_ = std::clamp(to_, min_, max_);
    if (to_ < from_) from_ = to_;
    Invalidate();
}

void CRangeSliderUI::SetSelection(int a, int b) {
    if (b < a) std::swap(a, b);
    StoreSelection(std::clamp(a, min_, max_), std::clamp(b, min_, max_));
}

// Stops at to_ and does not push it. Starting from 0..0 in a range of 0 to 100, SetFrom(20)
// followed by SetTo(50) gives 0..50; the other order, or SetSelection, gives 20..50.
void CRangeSliderUI::SetFrom(int value) { StoreSelection(std::min(std::clamp(value, min_, max_), to_), to_); }

void CRangeSliderUI::SetTo(int value) { StoreSelection(from_, std::max(std::clamp(value, min_, max_), from_)); }

// Callers pass ends that are already clamped and in order, as nothing is checked here. Equal ends
// return early, which saves a repaint on each mouse move that changes nothing.
void CRangeSliderUI::StoreSelection(int from, int to) {
    if (from == from_ && to == to_) return;
    from_ = from;
    to_ = to;
    Invalidate();
}

// Playback moves the playhead on every frame: only its old and new marks
// are painted again, not the whole slider.
void CRangeSliderUI::SetPlayhead(int value) {
    // Every negative value becomes -1, so going from one negative value to another counts as no
    // change.
    const int playhead = value < 0 ? -1 : std::clamp(value, min_, max_);
    if (playhead == playhead_) return;
    const RangeSliderGeometry geometry = GetGeometry();
    const int smoothing = Scale(1);   // the antialiased edge
    // The old mark has to be erased and the new one drawn; a hidden one (-1) has no area to
    // repaint.
    for (const int shown : {playhead_, playhead}) {
        if (shown < 0) continue;
        RECT mark = PlayheadMark(geometry, shown);
        InflateRect(&mark, smoothing, smoothing);
        if (IsVisible() && GetManager() != nullptr) GetManager()->Invalidate(mark);
    }
    playhead_ = playhead;
}

RECT CRangeSliderUI::PlayheadMark(const RangeSliderGeometry& geometry, int value) const {
    const RECT track = geometry.Track();
    const int x = geometry.XOf(value);
    const int halfWidth = Scale(kPlayheadWidth) / 2;
    const int reach = Scale(kPlayheadReach);
    return RECT{x - halfWidth, track.top - reach, x + Scale(kPlayheadWidth) - halfWidth, track.bottom + reach};
}

bool CRangeSliderUI::IsOverThumb(int value, POINT point) const {
    RECT thumb = GetGeometry().Thumb(value);
    // Only the width grows: at scale 1 a thumb 9 wide takes presses across 15 pixels. UpdateHover
    // uses the bare thumb, so a press in the margin works before the thumb looks hot.
    InflateRect(&thumb, Scale(kGrabMargin), 0);
    return PtInRect(&thumb, point) != FALSE;
}

// Only x counts, so the full height of the control between the thumb centres belongs to the part.
bool CRangeSliderUI::IsBetweenThumbs(POINT point) const {
    const RangeSliderGeometry geometry = GetGeometry();
    return point.x > geometry.XOf(from_) && point.x < geometry.XOf(to_);
}

// The thumbs are tested before the space between them, because IsBetweenThumbs measures from the
// thumb centres and would claim their inner halves. Where both thumbs overlap, the from-thumb is
// taken.
void CRangeSliderUI::Press(POINT point) {
    const RangeSliderGeometry geometry = GetGeometry();
    if (IsOverThumb(from_, point)) {
        dragMode_ = kDragFrom;
    } else if (IsOverThumb(to_, point)) {
        dragMode_ = kDragTo;
    } else if (IsBetweenThumbs(point)) {
        dragMode_ = kDragRange;
        // The offset is kept in values, not pixels: with from_ at 20 and a press at value 30 it is
        // 10. DragTo subtracts it, so the part does not jump under the pointer.
        dragOffset_ = geometry.ValueAt(point.x) - from_;
    } else if (point.x > (geometry.XOf(from_) + geometry.XOf(to_)) / 2) {
        // The midpoint between the thumbs decides which end is nearer. That end jumps to the
        // pointer at once, but the owner hears of it only when the drag moves on or ends.
        dragMode_ = kDragTo;
        StoreSelection(from_, std::max(from_, geometry.ValueAt(point.x)));
    } else {
        dragMode_ = kDragFrom;
        StoreSelection(std::min(to_, geometry.ValueAt(point.x)), to_);
    }
    buttonState_ |= Wui::kStateCaptured;
    Invalidate();
}

void CRangeSliderUI::DragTo(int x, bool final) {
    if (dragMode_ == kDragNone) return;
    const int value = GetGeometry().ValueAt(x);
    int from = from_;
    int to = to_;
    if (dragMode_ == kDragFrom) {
        from = std::min(to_, value);
    } else if (dragMode_ == kDragTo) {
        to = std::max(from_, value);
    } else {
        // The part keeps its width inside the range.
        const long long width = static_cast<long long>(to_) - from_;
        // With a range of 0 to 100, a part of 20 to 50 and an offset of 10, a pointer at value 95
        // asks for start 85; the clamp makes it 70 and the part becomes 70 to 100. The upper bound
        // cannot fall below min_, since the part lies inside the range.
        const long long start = std::clamp(static_cast<long long>(value) - dragOffset_,
                                           static_cast<long long>(min_), static_cast<long long>(max_) - width);
        from = static_cast<int>(start);
        to = static_cast<int>(start + width);
    }
    const bool changed = from != from_ || to != to_;
    StoreSelection(from, to);
    // The part is stored before the notification, so the owner reads the new ends. A release
    // notifies even without a change, so a plain click on a thumb sends "valuechanged" too.
    if ((changed || final) && GetManager() != nullptr) {
        GetManager()->SendNotify(this, final ? L"valuechanged" : L"movevaluechanged");
    }
}

void CRangeSliderUI::UpdateHover(POINT point) {
    const RangeSliderGeometry geometry = GetGeometry();
    const RECT from = geometry.Thumb(from_);
    const RECT to = geometry.Thumb(to_);
    const bool hotFrom = PtInRect(&from, point) != FALSE;
    const bool hotTo = PtInRect(&to, point) != FALSE;
    if (hotFrom == hotFrom_ && hotTo == hotTo_) return;
    hotFrom_ = hotFrom;
    hotTo_ = hotTo;
    Invalidate();
}

void CRangeSliderUI::HandleEvent(Wui::UIEventRecord& event) {
    if (Wui::HandMouseToParent<Wui::CControlUI>(*this, event)) return;
    const bool captured = (buttonState_ & Wui::kStateCaptured) != 0;
    switch (event.type) {
        case Wui::UIEventType::ButtonDown:
        // A double click counts as a press, so the second press of a quick pair can start a drag
        // as well.
        case Wui::UIEventType::DoubleClick:
            if (!IsEnabled() || GetManager() == nullptr) break;
            Press(event.mouse);
            return;
        case Wui::UIEventType::MouseMove:
            if (captured) {
                DragTo(event.mouse.x, false);
            } else {
                UpdateHover(event.mouse);
            }
            return;
        case Wui::UIEventType::ButtonUp:
        case Wui::UIEventType::RightButtonUp:
            if (!captured) break;
            buttonState_ &= ~Wui::kStateCaptured;
            // dragMode_ is cleared only after this call: DragTo returns at once on kDragNone and
            // would send no "valuechanged". The release of the right button ends a drag in the
            // same way.
            DragTo(event.mouse.x, true);
            dragMode_ = kDragNone;
            UpdateHover(event.mouse);
            Invalidate();
            return;
        case Wui::UIEventType::MouseLeave:
            // Only the hover marks go. A thumb that is being dragged stays hot in PaintContent
            // through dragMode_.
            if (hotFrom_ || hotTo_) {
                hotFrom_ = hotTo_ = false;
                Invalidate();
            }
            return;
        case Wui::UIEventType::SetCursor:
            // The tests below follow the order used by Press, so the cursor shows what a press
            // would take.
            if (!IsEnabled()) break;
            ::SetCursor(LoadCursorW(nullptr, IsOverThumb(from_, event.mouse) || IsOverThumb(to_, event.mouse)
                                                  ? IDC_SIZEWE
                                              : IsBetweenThumbs(event.mouse) ? IDC_HAND
                                                                             : IDC_ARROW));
            return;
        case Wui::UIEventType::ContextMenu:
            return;
        default:
            break;
    }
    CControlUI::HandleEvent(event);
}

// Each attribute is applied against the values set so far, so their order counts. With the initial
// range of 0 to 0, a positive from, to or playhead given before max is cut to 0, and from is also
// cut to the current to_. The order min, max, to, from keeps all four.
void CRangeSliderUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (IsName(name, L"min")) {
        SetRange(Wui::ReadInteger(value), max_);
    } else if (IsName(name, L"max")) {
        SetRange(min_, Wui::ReadInteger(value));
    } else if (IsName(name, L"from")) {
        SetFrom(Wui::ReadInteger(value));
    } else if (IsName(name, L"to")) {
        SetTo(Wui::ReadInteger(value));
    } else if (IsName(name, L"playhead")) {
        SetPlayhead(Wui::ReadInteger(value));
    } else if (IsName(name, L"trackheight")) {
        trackHeight_ = std::max(1, Wui::ReadInteger(value));
    } else if (IsName(name, L"thumbsize")) {
        LONG size[2] = {thumbSize_.cx, thumbSize_.cy};
        // A single number is the width and the height becomes twice that: 9 gives 9 by 18.
        if (Wui::ReadIntegers(value, size, 2) == 1) size[1] = 2 * size[0];
        thumbSize_ = SIZE{size[0], size[1]};
    } else if (IsName(name, L"trackcolor")) {
        trackColor_ = Wui::ParseColorText(value);
    } else if (IsName(name, L"rangecolor")) {
        rangeColor_ = Wui::ParseColorText(value);
    } else if (IsName(name, L"thumbcolor")) {
        thumbColor_ = Wui::ParseColorText(value);
    } else if (IsName(name, L"thumbhotcolor")) {
        thumbHotColor_ = Wui::ParseColorText(value);
    } else if (IsName(name, L"playheadcolor")) {
        playheadColor_ = Wui::ParseColorText(value);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

bool CRangeSliderUI::PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI*) {
    RECT clip;
    const RangeSliderGeometry geometry = GetGeometry();
    const RECT track = geometry.Track();
    if (!IntersectRect(&clip, &paintRect, &geometry.control) || track.bottom <= track.top) return true;
    const bool enabled = IsEnabled();
    const int trackRadius = geometry.trackHeight / 2;

    // Pass 1: the track; pass 2: the kept part over it.
    FillRoundShape(dc, clip, track, trackRadius, enabled ? trackColor_ : kDisabledTrackColor);
    const int fromX = geometry.XOf(from_);
    const int toX = geometry.XOf(to_);
    if (toX > fromX) {
        FillRoundShape(dc, clip, RECT{fromX, track.top, toX, track.bottom}, trackRadius,
                       enabled ? rangeColor_ : kDisabledRangeColor);
    }
    // Pass 3: the playhead mark, reaching beyond the track.
    if (enabled && playhead_ >= min_ && min_ < max_) {
        // With a min of 0 or more, the hidden value -1 fails the test above, as does a mark left
        // below a range that was raised later. A mark above the range is drawn at max, because XOf
        // clamps it.
        FillRoundShape(dc, clip, PlayheadMark(geometry, playhead_), Scale(1), playheadColor_);
    }
    // Pass 4: the thumbs with their grips, the to-thumb on top.
    const bool hasGrips = geometry.thumbWidth >= 7 && geometry.thumbHeight >= 10;
    const int grip = Scale(kGripWidth);
    const int spacing = Scale(kGripSpacing);
    const int gripHeight = 2 * geometry.thumbHeight / 5;
    for (const DragMode end : {kDragFrom, kDragTo}) {
        const RECT thumb = geometry.Thumb(end == kDragFrom ? from_ : to_);
        // The dragged thumb stays hot even when the pointer has left it; in kDragRange neither
        // thumb is hot through the drag itself.
        const bool hot = dragMode_ == end || (end == kDragFrom ? hotFrom_ : hotTo_);
        const uint32_t color = !enabled ? kDisabledThumbColor : hot ? thumbHotColor_ : thumbColor_;
        FillRoundShape(dc, clip, thumb, std::min(Scale(kThumbRadius), geometry.thumbWidth / 2), color);
        if (!hasGrips) continue;
        const int centre = (thumb.left + thumb.right) / 2;
        const int top = (thumb.top + thumb.bottom) / 2 - gripHeight / 2;
        // The middle bar sits on the thumb's centre. At scale 1 a thumb from 46 to 55 has its
        // centre at 50 and bars at 47, 50 and 53, together 7 pixels wide, which is the least width
        // hasGrips accepts.
        for (int bar = 0, x = centre - grip / 2 - spacing - grip; bar < 3; ++bar, x += grip + spacing) {
            FillRoundShape(dc, clip, RECT{x, top, x + grip, top + gripHeight}, grip / 2, kGripColor);
        }
    }
    return true;
}
