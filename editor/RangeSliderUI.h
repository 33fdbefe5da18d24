#pragma once
// A horizontal slider with two thumbs that choose a part [from, to] of an
// integer range [min, max], and an optional playhead mark. Dragging a thumb
// moves that end, dragging between the thumbs moves the whole part, and a
// press elsewhere brings the nearer thumb there. It sends "movevaluechanged"
// while a drag changes the part and "valuechanged" when the drag ends; the
// owner reads GetFrom and GetTo then.
#include <windows.h>

#include <cstdint>

#include "framework/core/UIControl.h"

// Where values sit on a slider: the track across the control (half a thumb
// in from each side, its height centred), the x of a value on it, the value
// at an x, and the thumb drawn at a value. Lengths are device pixels.
struct RangeSliderGeometry {
    RECT control{};
    int thumbWidth = 0;
    int thumbHeight = 0;
    int trackHeight = 0;
    int min = 0;
    int max = 0;

    RECT Track() const;
    // The track's left end when the range or the track is empty.
    int XOf(int value) const;
    // The nearest value; min at or left of the track, max at or right of it.
    int ValueAt(int x) const;
    RECT Thumb(int value) const;
};

class CRangeSliderUI : public Wui::CControlUI {
public:
    // What a press started dragging.
    enum DragMode { kDragNone = 0, kDragFrom = 1, kDragTo = 2, kDragRange = 3 };

    CRangeSliderUI() = default;

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    void SetEnabled(bool enabled = true) override;
    void HandleEvent(Wui::UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    bool PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI* stop) override;

    // max becomes at least min; the selection is clamped into the range.
    void SetRange(int min, int max);
    // Ends in either order, clamped into the range; sends nothing.
    void SetSelection(int a, int b);
    void SetFrom(int value);   // clamped, and at most to
    void SetTo(int value);     // clamped, and at least from
    // A negative value hides the mark; others are clamped into the range.
    void SetPlayhead(int value);

    int GetMin() const { return min_; }
    int GetMax() const { return max_; }
    int GetFrom() const { return from_; }
    int GetTo() const { return to_; }
    int GetPlayhead() const { return playhead_; }
    DragMode GetDragMode() const { return dragMode_; }
    bool IsFromHot() const { return hotFrom_; }
    bool IsToHot() const { return hotTo_; }
    // In device pixels at the control's place.
    RangeSliderGeometry GetGeometry() const;

private:
    void Press(POINT point);
    void DragTo(int x, bool final);
    void UpdateHover(POINT point);
    // The thumbs widened by the grab margin on both sides.
    bool IsOverThumb(int value, POINT point) const;
    bool IsBetweenThumbs(POINT point) const;
    // The playhead's mark at `value`, reaching above and below the track.
    RECT PlayheadMark(const RangeSliderGeometry& geometry, int value) const;
    void StoreSelection(int from, int to);

    int min_ = 0;
    int max_ = 0;
    int from_ = 0;
    int to_ = 0;
    int playhead_ = -1;
    int trackHeight_ = 6;
    SIZE thumbSize_{9, 18};
    uint32_t trackColor_ = 0xFFEDEFF3;
    uint32_t rangeColor_ = 0xFFC7D4FF;
    uint32_t thumbColor_ = 0xFF2E5BFF;
    uint32_t thumbHotColor_ = 0xFF1E44CC;
    uint32_t playheadColor_ = 0xFF12BFC5;
    UINT buttonState_ = 0;
    DragMode dragMode_ = kDragNone;
    int dragOffset_ = 0;
    bool hotFrom_ = false;
    bool hotTo_ = false;
};
