/*
 * Places, paints and drives the buttons and thumb of a scroll bar. SetPos works out their
 * rectangles from the range and position, and the setters of those two numbers run it again so
 * that the picture follows. A press marks the part under the pointer and starts a repeat timer;
 * its ticks repeat the step or apply the drag that mouse moves have merely recorded. With an
 * owner, steps and drags become calls on the owner instead of changes to the bar's own position.
 * Coordinates go through axis_, so the same code serves both directions.
 */
#include "framework/core/UIScrollBar.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cwchar>

#include "framework/core/UIContainer.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

namespace {

// Id HandleEvent compares with the event's wParam; a tick of another timer is passed on.
constexpr UINT kRepeatTimer = 10;
constexpr UINT kRepeatElapse = 50;
// A held button or track repeats from this tick on (after 300 ms).
constexpr int kFirstRepeatTick = 6;
constexpr int kDefaultThickness = 16;
// Bits combined in a part's state. A thumb being dragged carries captured and pushed, 0x40 | 0x10
// = 0x50, and may be hot as well.
constexpr UINT kStateDisabled = 0x04;
constexpr UINT kStateHot = 0x08;
constexpr UINT kStatePushed = 0x10;
constexpr UINT kStateCaptured = 0x40;
constexpr DWORD kMissingImageOutline = 0xFF85E4FF;

}  // namespace

// axis_ starts vertical, so the thickness goes into the fixed width; SetHorizontal moves it to the
// height.
CScrollBarUI::CScrollBarUI() { SetFixedWidth(kDefaultThickness); }

CControlUI* CScrollBarUI::CreateInstance() { return new CScrollBarUI(); }

const wchar_t* CScrollBarUI::GetClassName() const { return L"ScrollBarUI"; }

void* CScrollBarUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsAttributeName(name, L"ScrollBar")) return this;
    return CControlUI::GetInterfaceByName(name);
}

// The fixed size across the axis, not the size of the placed rectangle. It is also the length of a
// button and the least length of a thumb.
int CScrollBarUI::Thickness() const { return axis_.vertical ? GetFixedWidth() : GetFixedHeight(); }

void CScrollBarUI::SetPos(const RECT& rect, bool invalidate) {
    // The base call comes first because PlaceParts reads the rectangle back through GetPos.
    CControlUI::SetPos(rect, invalidate);
    PlaceParts();
}

void CScrollBarUI::PlaceParts() {
    const UIAxis& a = axis_;
    const CUIRect& bar = GetPos();
    const int thickness = Thickness();
    const int length = a.Length(bar);
    const int track = length - (showButton1_ ? thickness : 0) - (showButton2_ ? thickness : 0);
    const LONG start = a.Start(bar), end = a.End(bar), across = a.CrossStart(bar);

    // The thumb is at least as long as the bar is thick, so the full layout needs a track longer
    // than that.
    if (thickness < track) {
        // A hidden button becomes an empty rectangle at its end of the bar, so the track can be
        // read from the button edges in either case.
        button1_.rect = showButton1_ ? a.MakeRect(start, across, start + thickness, across + thickness)
                                     : a.MakeRect(start, across, start, across);
        button2_.rect = showButton2_ ? a.MakeRect(end - thickness, across, end, across + thickness)
                                     : a.MakeRect(end, across, end, across);
        const LONG trackStart = a.End(button1_.rect);
        const LONG trackEnd = a.Start(button2_.rect);
        // With a range of 0 there is nothing to scroll and the thumb fills the track.
        LONG thumbStart = trackStart, thumbEnd = trackEnd;
        if (range_ > 0) {
            // The thumb takes the share of the track that the bar's length has in length plus
            // range. Vertical bar, length 200, thickness 16, both buttons, range 300: track 168,
            // thumb 200 * 168 / 500 = 67, free 101. At position 150 the offset is 50, so the thumb
            // runs from 66 to 133, counted from the bar's top. The 64-bit operands keep the
            // product and the sum from overflowing.
            const int64_t thumbLength =
                std::max<int64_t>(int64_t{length} * track / (int64_t{length} + range_), thickness);
            const int64_t free = track - thumbLength;
            // The vertical bar computes its offset in single precision, the
            // horizontal one in integers; both stay as they always were.
            const int64_t offset =
                a.vertical ? static_cast<int64_t>(static_cast<float>(scrollPosition_) / range_ * free)
                           : free * scrollPosition_ / range_;
            thumbStart = static_cast<LONG>(trackStart + offset);
            thumbEnd = static_cast<LONG>(thumbStart + thumbLength);
            // A thumb that would pass the end of the track is moved back whole, not shortened.
            if (thumbEnd > trackEnd) {
                thumbStart = static_cast<LONG>(trackEnd - thumbLength);
                thumbEnd = trackEnd;
            }
        }
        thumb_.rect = a.MakeRect(thumbStart, across, thumbEnd, across + thickness);
        return;
    }
    // Too short for a thumb: the buttons share the length.
    const int buttonLength = std::min(thickness, length / 2);
    button1_.rect = a.MakeRect(start, across, start + (showButton1_ ? buttonLength : 0),
                               across + (showButton1_ ? thickness : 0));
    button2_.rect = a.MakeRect(end - (showButton2_ ? buttonLength : 0), across, end,
                               across + (showButton2_ ? thickness : 0));
    // An empty thumb takes no hit in IsPointIn, and both paint paths skip it.
    thumb_.rect = CUIRect();
}

void CScrollBarUI::SetVisible(bool visible) {
    if (GetVisibleFlag() == visible) return;
    // The owner places its bars itself: no layout request, no focus change.
    SetVisibleFlag(visible);
    SetFocused(false);
}

void CScrollBarUI::SetEnabled(bool enabled) {
    CControlUI::SetEnabled(enabled);
    // Drops hot, pushed and captured together, so the parts are idle when the bar is enabled
    // again. The disabled bit is not set here: PaintPart keeps it in step with IsEnabled.
    if (!IsEnabled()) button1_.state = button2_.state = thumb_.state = 0;
}

void CScrollBarUI::SetFocus() {
    // The owner takes the focus in place of its bar.
    if (owner_ != nullptr) {
        owner_->SetFocus();
    } else {
        CControlUI::SetFocus();
    }
}

// The default thickness is filled in only where the new direction has no fixed size yet. If one is
// set already, both fixed sizes stay as they are.
void CScrollBarUI::SetHorizontal(bool horizontal) {
    if (IsHorizontal() == horizontal) return;
    axis_.vertical = !horizontal;
    if (horizontal) {
        if (GetFixedHeight() == 0) {
            SetFixedWidth(0);
            SetFixedHeight(kDefaultThickness);
        }
    } else if (GetFixedWidth() == 0) {
        SetFixedWidth(kDefaultThickness);
        SetFixedHeight(0);
    }
    if (owner_ != nullptr) {
        owner_->RequestLayout();
    } else {
        RequestParentLayout();
    }
}

void CScrollBarUI::SetScrollRange(int range) {
    if (range_ == range) return;
    // A negative range counts as 0, and the position is pulled down to fit: position 250 becomes
    // 100 when the range shrinks from 300 to 100. SetPos with the unchanged rectangle then places
    // the parts anew.
    range_ = std::max(range, 0);
    scrollPosition_ = std::min(scrollPosition_, range_);
    SetPos(GetPos(), true);
}

void CScrollBarUI::SetScrollPos(int position) {
    if (scrollPosition_ == position) return;
    // Keeps the position within 0 to range_, which the thumb's placement relies on. While the
    // range is still 0 each position becomes 0, so the range has to be set before the position.
    scrollPosition_ = std::clamp(position, 0, range_);
    SetPos(GetPos(), true);
}

void CScrollBarUI::SetShowScrollBar(bool show) {
    show_ = show;
    Invalidate();
}

bool CScrollBarUI::IsPointIn(const Part& part, POINT point) const { return PtInRect(&part.rect, point) != FALSE; }

// A bar on its own moves by its length for a page and by lineSize_ for a line, and SetScrollPos
// stops it at the ends. With an owner the bar leaves its own position alone here and asks the
// owner to scroll.
void CScrollBarUI::StepBack(bool page) {
    if (owner_ == nullptr) {
        SetScrollPos(scrollPosition_ - (page ? axis_.Length(GetPos()) : lineSize_));
    } else if (axis_.vertical) {
        page ? owner_->PageUp() : owner_->LineUp();
    } else {
        page ? owner_->PageLeft() : owner_->LineLeft();
    }
}

void CScrollBarUI::StepForward(bool page) {
    if (owner_ == nullptr) {
        SetScrollPos(scrollPosition_ + (page ? axis_.Length(GetPos()) : lineSize_));
    } else if (axis_.vertical) {
        page ? owner_->PageDown() : owner_->LineDown();
    } else {
        page ? owner_->PageRight() : owner_->LineRight();
    }
}

// A point on the thumb matches neither side, so paging towards a held pointer ends once the thumb
// lies under it.
void CScrollBarUI::PageTowards(POINT point) {
    const LONG along = axis_.Along(point);
    if (along < axis_.Start(thumb_.rect)) {
        StepBack(true);
    } else if (along >= axis_.End(thumb_.rect)) {
        StepForward(true);
    }
}

void CScrollBarUI::NotifyScroll() {
    if (GetManager() != nullptr) GetManager()->SendNotify(this, L"scroll");
}

// Events the bar has no use for go to the owner if there is one, otherwise to the base class.
void CScrollBarUI::PassOn(UIEventRecord& event) {
    if (owner_ != nullptr) {
        owner_->HandleEvent(event);
    } else {
        CControlUI::HandleEvent(event);
    }
}

void CScrollBarUI::HandleEvent(UIEventRecord& event) {
    // A bar closed to the mouse hands mouse events on before any part can react.
    if (!IsMouseEnabled() && IsMouseEvent(event.type)) {
        PassOn(event);
        return;
    }
    switch (event.type) {
        case UIEventType::MouseMove:
            OnMouseMove(event.mouse);
            return;
        case UIEventType::ButtonDown:
        // The second press of a quick double click counts as a press of its own; otherwise fast
        // clicking on a button would lose every other step.
        case UIEventType::DoubleClick:
            if (IsEnabled()) OnButtonDown(event);
            return;
        case UIEventType::ButtonUp:
            OnButtonUp();
            return;
        case UIEventType::Timer:
            if (event.wParam != kRepeatTimer) break;
            OnTimer();
            return;
        case UIEventType::MouseEnter:
            if (!IsEnabled()) return;
            // Both buttons light up as soon as the pointer is anywhere on the bar, the thumb only
            // when the pointer is over it.
            button1_.state |= kStateHot;
            button2_.state |= kStateHot;
            if (IsPointIn(thumb_, event.mouse)) thumb_.state |= kStateHot;
            Invalidate();
            return;
        case UIEventType::MouseLeave:
            if (!IsEnabled()) return;
            button1_.state &= ~kStateHot;
            button2_.state &= ~kStateHot;
            thumb_.state &= ~kStateHot;
            Invalidate();
            return;
        // Swallowed: neither the owner nor the base class gets these from the bar.
        case UIEventType::ContextMenu:
        case UIEventType::KillFocus:
        case UIEventType::SetFocus:
            return;
        default:
            break;
    }
    PassOn(event);
}

void CScrollBarUI::OnMouseMove(POINT point) {
    if ((thumb_.state & kStateCaptured) != 0) {
        // The pointer's travel over the free part of the track, as a share
        // of the range; the repeat timer applies it. A thumb that fills the
        // track has nowhere to go.
        const int free = axis_.Length(GetPos()) - axis_.Length(thumb_.rect) - (showButton1_ ? Thickness() : 0) -
                         (showButton2_ ? Thickness() : 0);
        if (free == 0) return;
        const int64_t travel = axis_.Along(point) - axis_.Along(pressPoint_);
        // With range 300 and 101 free pixels, a travel of 50 gives 300 * 50 / 101 = 148. The
        // product is taken in 64 bits because a large range times the travel can exceed an int.
        dragOffset_ = static_cast<int>(int64_t{range_} * travel / std::abs(free));
        return;
    }
    // Repaints only when the pointer crosses the thumb's edge, not on each move.
    const bool over = IsPointIn(thumb_, point);
    if ((thumb_.state & kStateHot) != 0 && !over) {
        thumb_.state &= ~kStateHot;
        Invalidate();
    } else if ((thumb_.state & kStateHot) == 0 && over && IsEnabled()) {
        thumb_.state |= kStateHot;
        Invalidate();
    }
}

void CScrollBarUI::OnButtonDown(const UIEventRecord& event) {
    // Cleared before the timer starts: a tick that comes before the first mouse move must put the
    // thumb back where it was pressed, not apply an earlier drag.
    dragOffset_ = 0;
    repeatTicks_ = 0;
    // Started for every press. A button or track press takes its first step at once below, and
    // later steps come from OnTimer.
    if (GetManager() != nullptr) GetManager()->SetTimer(this, kRepeatTimer, kRepeatElapse);
    if (IsPointIn(button1_, event.mouse)) {
        button1_.state |= kStatePushed;
        StepBack(false);
    } else if (IsPointIn(button2_, event.mouse)) {
        button2_.state |= kStatePushed;
        StepForward(false);
    } else if (IsPointIn(thumb_, event.mouse)) {
        thumb_.state |= kStateCaptured | kStatePushed;
        // A drag is measured from these two values, not from the previous move, so rounding does
        // not add up along the way.
        pressPoint_ = event.mouse;
        pressPosition_ = scrollPosition_;
    } else {
        PageTowards(event.mouse);
    }
    NotifyScroll();
}

// HandleEvent calls this for a disabled bar too, so a press that began before the bar was disabled
// still gets its timer stopped.
void CScrollBarUI::OnButtonUp() {
    dragOffset_ = 0;
    repeatTicks_ = 0;
    if (GetManager() != nullptr) GetManager()->KillTimer(this, kRepeatTimer);
    bool changed = true;
    if ((thumb_.state & kStateCaptured) != 0) {
        thumb_.state &= ~(kStateCaptured | kStatePushed);
    } else if ((button1_.state & kStatePushed) != 0) {
        button1_.state &= ~kStatePushed;
    } else if ((button2_.state & kStatePushed) != 0) {
        button2_.state &= ~kStatePushed;
    } else {
        changed = false;
    }
    if (changed) Invalidate();
}

void CScrollBarUI::ApplyThumbDrag() {
    const int position = pressPosition_ + dragOffset_;
    if (owner_ == nullptr) {
        SetScrollPos(position);
        return;
    }
    const SIZE current = owner_->GetScrollPos();
    // The other direction is handed back as it stands, so a vertical drag changes cy and leaves cx
    // alone.
    owner_->SetScrollPos(axis_.vertical ? SIZE{current.cx, position} : SIZE{position, current.cy}, true);
}

void CScrollBarUI::OnTimer() {
    ++repeatTicks_;
    // A drag is applied from the first tick on; the waiting time below holds only for repeated
    // steps.
    if ((thumb_.state & kStateCaptured) != 0) {
        ApplyThumbDrag();
        Invalidate();
        NotifyScroll();
        return;
    }
    if (repeatTicks_ < kFirstRepeatTick) return;
    if ((button1_.state & kStatePushed) != 0) {
        StepBack(false);
    } else if ((button2_.state & kStatePushed) != 0) {
        StepForward(false);
    } else {
        // A timer event is not used for a position, so the pointer is read from the system and
        // turned into the window's client coordinates, which the part rectangles use.
        POINT pointer{};
        GetCursorPos(&pointer);
        if (GetManager() != nullptr) ScreenToClient(GetManager()->GetWindowHandle(), &pointer);
        const LONG along = axis_.Along(pointer);
        // The thumb has reached the pointer: no step, and no scroll notice either.
        if (along >= axis_.Start(thumb_.rect) && along < axis_.End(thumb_.rect)) return;
        PageTowards(pointer);
    }
    NotifyScroll();
}

// Splits a name into part and state: "thumbhotimage" is the prefix "thumb" and the state
// "hotimage", giving thumb_.images.hot. A name such as "bkcolor" begins with a prefix but matches
// no state, so the result is null and SetAttribute tries its other names.
CUIString* CScrollBarUI::FindImageSlot(const wchar_t* name) {
    struct PartName {
        const wchar_t* prefix;
        PartImages* images;
    };
    const PartName parts[] = {{L"bk", &background_},
                              {L"button1", &button1_.images},
                              {L"button2", &button2_.images},
                              {L"thumb", &thumb_.images},
                              {L"rail", &rail_}};
    for (const PartName& part : parts) {
        const size_t prefixLength = std::wcslen(part.prefix);
        if (_wcsnicmp(name, part.prefix, prefixLength) != 0) continue;
        const wchar_t* state = name + prefixLength;
        CUIString* slots[] = {&part.images->normal, &part.images->hot, &part.images->pushed,
                              &part.images->disabled};
        const wchar_t* states[] = {L"normalimage", L"hotimage", L"pushedimage", L"disabledimage"};
        for (int i = 0; i < 4; ++i) {
            if (IsAttributeName(state, states[i])) return slots[i];
        }
    }
    return nullptr;
}

void CScrollBarUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (CUIString* image = FindImageSlot(name)) {
        image->Assign(value);
        Invalidate();
    } else if (IsAttributeName(name, L"hor")) {
        SetHorizontal(IsTrueText(value));
    } else if (IsAttributeName(name, L"linesize")) {
        SetLineSize(ReadInteger(value));
    } else if (IsAttributeName(name, L"range")) {
        SetScrollRange(ReadInteger(value));
    } else if (IsAttributeName(name, L"value")) {
        SetScrollPos(ReadInteger(value));
    } else if (IsAttributeName(name, L"showbutton1") || IsAttributeName(name, L"showbutton2")) {
        (IsAttributeName(name, L"showbutton1") ? showButton1_ : showButton2_) = IsTrueText(value);
        // The buttons take their length from the track, so showing or hiding one moves the thumb
        // too.
        SetPos(GetPos(), true);
    } else if (IsAttributeName(name, L"plain")) {
        plain_ = IsTrueText(value);
        RequestLayout();
    } else if (IsAttributeName(name, L"thumbcolor") || IsAttributeName(name, L"thumbhotcolor") || IsAttributeName(name, L"trackcolor")) {
        DWORD& color = IsAttributeName(name, L"thumbcolor") ? thumbColor_ : IsAttributeName(name, L"thumbhotcolor") ? thumbHotColor_
                                                                                                   : trackColor_;
        color = ParseColorText(value);
        RequestLayout();
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

bool CScrollBarUI::PaintContent(HDC dc, const RECT&, CControlUI*) {
    // show_ stops the painting alone; placement and event handling do not look at it.
    if (!show_) return true;
    if (plain_) {
        PaintPlain(dc);
    } else {
        PaintImages(dc);
    }
    return true;
}

void CScrollBarUI::PaintPlain(HDC dc) {
    // A track colour whose top byte is 0, as in the default, is left unpainted.
    if ((trackColor_ >> 24) != 0) CUIRenderer::FillRect(dc, GetPos(), trackColor_);
    // A disabled plain bar shows its track without a thumb.
    if (!IsEnabled() || IsRectEmpty(&thumb_.rect)) return;
    // Testing pushed as well as hot keeps the highlight while a dragged thumb has the pointer
    // outside it.
    CUIRenderer::FillRect(dc, thumb_.rect,
                          (thumb_.state & (kStateHot | kStatePushed)) != 0 ? thumbHotColor_ : thumbColor_);
}

void CScrollBarUI::PaintImages(HDC dc) {
    PaintBackgroundColor(dc);
    PaintBackgroundImage(dc);
    // The background has no state of its own and follows the thumb's. A null destination means no
    // "dest" text is added to the image.
    PaintPart(dc, background_, thumb_.state, nullptr);
    for (Part* part : {&button1_, &button2_, &thumb_}) {
        if (IsRectEmpty(&part->rect)) continue;
        if (!PaintPart(dc, part->images, part->state, &part->rect)) {
            CUIRenderer::DrawRect(dc, part->rect, 2, kMissingImageOutline, PS_SOLID);
        }
        // Painted right after the thumb so that it lies on top of it.
        if (part == &thumb_) {
            const RECT rail = RailRect();
            PaintPart(dc, rail_, thumb_.state, &rail);
        }
    }
    PaintBorder(dc);
}

// A square of the bar's thickness in the middle of the thumb.
RECT CScrollBarUI::RailRect() const {
    const int thickness = Thickness();
    // For a thumb from 66 to 133 and thickness 16 the middle is 99 and the square runs from 91 to
    // 107. The end is the start plus the full thickness, so an odd thickness loses no pixel to the
    // halving.
    const LONG middle = (axis_.Start(thumb_.rect) + axis_.End(thumb_.rect)) / 2;
    return axis_.MakeRect(middle - thickness / 2, axis_.CrossStart(thumb_.rect), middle - thickness / 2 + thickness,
                          axis_.CrossEnd(thumb_.rect));
}

// Brings the disabled bit up to date, then picks one image: disabled wins over pushed, pushed over
// hot. If that image is unset or cannot be drawn, the normal one is tried. False means neither was
// drawn, on which PaintImages outlines a button or thumb.
bool CScrollBarUI::PaintPart(HDC dc, const PartImages& images, UINT& state, const RECT* dest) {
    if (IsEnabled()) {
        state &= ~kStateDisabled;
    } else {
        state |= kStateDisabled;
    }
    const CUIString modifier = dest != nullptr ? DestinationOf(*dest) : CUIString();
    const wchar_t* modify = dest != nullptr ? modifier.GetData() : nullptr;
    const CUIString* chosen = (state & kStateDisabled) != 0 ? &images.disabled
                              : (state & kStatePushed) != 0 ? &images.pushed
                              : (state & kStateHot) != 0    ? &images.hot
                                                            : nullptr;
    if (chosen != nullptr && !chosen->IsEmpty() && DrawImageSpec(dc, chosen->GetData(), modify)) return true;
    return !images.normal.IsEmpty() && DrawImageSpec(dc, images.normal.GetData(), modify);
}

// "dest" is relative to the bar and, like the engine's other rectangles,
// in device pixels: the engine does not scale it.
CUIString CScrollBarUI::DestinationOf(const RECT& rect) const {
    // For a bar at 100,50 and a thumb covering 100,116 to 116,183 the text is dest='0,66,16,133'.
    const CUIRect& bar = GetPos();
    CUIString text;
    text.Format(L"dest='%ld,%ld,%ld,%ld'", rect.left - bar.left, rect.top - bar.top, rect.right - bar.left,
                rect.bottom - bar.top);
    return text;
}

}  // namespace Wui
