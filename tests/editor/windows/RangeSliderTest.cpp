// The range slider: where values sit, the selection's rules, attributes,
// pressing and dragging thumbs and the part between them with the
// notifications that follow, hover, cursors, and what it paints.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <string>
#include <vector>

#include "editor/RangeSliderUI.h"
#include "tests/support/ControlWindow.h"

namespace {

using QelixTest::ControlWindow;

// The geometry is worked out on plain rectangles, with no window. Half a thumb is kept free at
// each end, so a thumb 10 wide in a control 100 wide leaves a track from 5 to 95, and the range 0
// to 10 gets 9 pixels a value. Value 1 therefore sits at 5 + 9 = 14.
TEST(RangeSliderGeometry, PlacesValuesAlongTheTrack) {
    RangeSliderGeometry geometry{RECT{0, 0, 100, 20}, 10, 16, 4, 0, 10};
    const RECT track = geometry.Track();
    EXPECT_EQ(track.left, 5);
    EXPECT_EQ(track.right, 95);
    EXPECT_EQ(track.top, 8);
    EXPECT_EQ(track.bottom, 12);
    struct Case {
        int value, x;
    };
    // Values outside the range are held to its ends: -3 lands at 5 like 0, and 20 at 95 like 10.
    for (const Case& c : {Case{0, 5}, Case{5, 50}, Case{10, 95}, Case{-3, 5}, Case{20, 95}, Case{1, 14}}) {
        EXPECT_EQ(geometry.XOf(c.value), c.x) << c.value;
    }
    // The way back rounds to the nearest value and holds any x to the track. With 9 pixels a
    // value, x 13 is 8/9 of a step and gives 1, while x 9 is 4/9 of a step and gives 0.
    for (const Case& c : {Case{0, 5}, Case{0, -40}, Case{5, 50}, Case{10, 94}, Case{9, 85}, Case{10, 300}, Case{1, 13},
                          Case{0, 9}}) {
        EXPECT_EQ(geometry.ValueAt(c.x), c.value) << c.x;
    }
    const RECT thumb = geometry.Thumb(5);
    EXPECT_EQ(thumb.left, 45);
    EXPECT_EQ(thumb.right, 55);
    EXPECT_EQ(thumb.top, 2);
    EXPECT_EQ(thumb.bottom, 18);

    // An empty range, a control narrower than its thumb, and a range whose
    // products need 64 bits.
    const RangeSliderGeometry empty{RECT{0, 0, 100, 20}, 10, 16, 4, 7, 7};
    // With min equal to max there is no span to divide by: the value sits at the track's left end,
    // and every x reads as that value.
    EXPECT_EQ(empty.XOf(7), 5);
    EXPECT_EQ(empty.ValueAt(80), 7);
    const RangeSliderGeometry narrow{RECT{40, 0, 46, 20}, 10, 16, 4, 0, 10};
    // Half a thumb from the left is 45, half a thumb from the right is 41. The track must then be
    // of no width, not of a negative one, and all values share x 45.
    EXPECT_EQ(narrow.Track().right, narrow.Track().left);
    EXPECT_EQ(narrow.XOf(10), 45);
    // The span is 4294967294, more than an int holds, spread over a track of 2000 pixels.
    const RangeSliderGeometry wide{RECT{0, 0, 2010, 20}, 10, 16, 4, INT_MIN + 1, INT_MAX};
    EXPECT_EQ(wide.XOf(0), 1005);
    EXPECT_EQ(wide.ValueAt(2005), INT_MAX);
    // One pixel stands for about 2147484 values here, so the tolerance is just over one pixel.
    EXPECT_NEAR(wide.ValueAt(1005), 0, 2200000);
}

// Tests call Show() first, since X() and the slider's setters need the slider it makes. The mouse
// helpers then send client coordinates through the window, so presses take the same way as real
// input.
class RangeSlider : public ::testing::Test {
protected:
    // A 220 x 22 slider at (10, 10): its track runs from x 14 to 226.
    CRangeSliderUI* Show() {
        slider = window.Add(new CRangeSliderUI(), L"slider", 10, 10, 220, 22);
        // A white background lets the paint test tell bare window pixels from painted ones.
        window.Root()->SetBackgroundColor(0xFFFFFFFF);
        window.Show();
        return slider;
    }
    int X(int value) const { return slider->GetGeometry().XOf(value); }
    // The vertical middle of the slider: 10 + 22 / 2.
    static constexpr int kY = 21;
    void Press(int x) { window.Mouse(WM_LBUTTONDOWN, x, kY, MK_LBUTTON); }
    void MoveTo(int x) { window.Mouse(WM_MOUSEMOVE, x, kY, MK_LBUTTON); }
    void Release(int x) { window.Mouse(WM_LBUTTONUP, x, kY); }
    // The search text also matches "movevaluechanged", so both kinds of notice are returned, in
    // order. The whole record is cleared, so each call tells only what came since the last one.
    std::vector<std::wstring> Changes() {
        std::vector<std::wstring> changes;
        for (const std::wstring& line : window.notes.seen) {
            if (line.find(L"valuechanged") != std::wstring::npos) changes.push_back(line);
        }
        window.notes.seen.clear();
        return changes;
    }
    std::pair<int, int> Selection() const { return {slider->GetFrom(), slider->GetTo()}; }

    ControlWindow window{260, 60};
    CRangeSliderUI* slider = nullptr;
};

TEST_F(RangeSlider, TheSelectionStaysInsideTheRange) {
    Show();
    // A maximum below the minimum is raised to it, which leaves the one value 10 and draws the
    // selection there.
    slider->SetRange(10, 5);
    EXPECT_EQ(slider->GetMin(), 10);
    EXPECT_EQ(slider->GetMax(), 10);
    EXPECT_EQ(Selection(), std::make_pair(10, 10));
    slider->SetRange(0, 9);
    struct Case {
        int a, b, from, to;
    };
    // Ends given in the wrong order are swapped, and each is held to the range.
    for (const Case& c : {Case{7, 3, 3, 7}, Case{-5, 50, 0, 9}, Case{4, 4, 4, 4}}) {
        slider->SetSelection(c.a, c.b);
        EXPECT_EQ(Selection(), std::make_pair(c.from, c.to)) << c.a << ".." << c.b;
    }
    slider->SetSelection(3, 7);
    slider->SetTo(1);   // not below from
    EXPECT_EQ(Selection(), std::make_pair(3, 3));
    slider->SetFrom(8);   // not above to
    EXPECT_EQ(Selection(), std::make_pair(3, 3));
    slider->SetRange(5, 9);
    EXPECT_EQ(Selection(), std::make_pair(5, 5));
    // Here a is the playhead set and from the one expected; b and to are not used. Any negative
    // playhead becomes -1, while others are held to the range 5 to 9, so 2 becomes 5.
    for (const Case& c : {Case{-5, 0, -1, 0}, Case{99, 0, 9, 0}, Case{2, 0, 5, 0}, Case{7, 0, 7, 0}}) {
        slider->SetPlayhead(c.a);
        EXPECT_EQ(slider->GetPlayhead(), c.from) << c.a;
    }
    EXPECT_TRUE(Changes().empty());   // setters send nothing
}

TEST_F(RangeSlider, ReadsItsAttributes) {
    Show();
    // The order matters: from comes after min, so its 2 is raised to 4. The list also covers a
    // name in capitals and a colour with a leading space.
    const wchar_t* attributes[][2] = {{L"MAX", L"20"},      {L"min", L"4"},          {L"to", L"15"},
                                      {L"from", L"2"},      {L"playhead", L"-1"},    {L"thumbsize", L"12"},
                                      {L"trackheight", L"0"}, {L"thumbcolor", L" #FF00FF00"}};
    for (const auto& attribute : attributes) slider->SetAttribute(attribute[0], attribute[1]);
    EXPECT_EQ(slider->GetMin(), 4);
    EXPECT_EQ(slider->GetMax(), 20);
    EXPECT_EQ(Selection(), std::make_pair(4, 15));
    EXPECT_EQ(slider->GetPlayhead(), -1);
    RangeSliderGeometry geometry = slider->GetGeometry();
    EXPECT_EQ(geometry.thumbWidth, 12);
    // A single number gives the width, and the height becomes twice that; two numbers, as below,
    // set each on its own.
    EXPECT_EQ(geometry.thumbHeight, 24);
    EXPECT_EQ(geometry.trackHeight, 1);
    window.Repaint();
    EXPECT_EQ(window.Rgb(X(15), 13), 0x00FF00u);   // the to-thumb in the colour read
    slider->SetAttribute(L"thumbsize", L"9,18");
    geometry = slider->GetGeometry();
    EXPECT_EQ(geometry.thumbWidth, 9);
    EXPECT_EQ(geometry.thumbHeight, 18);
}

TEST_F(RangeSlider, APressBringsTheNearerThumbAndDraggingMovesIt) {
    Show();
    slider->SetRange(0, 9);
    slider->SetSelection(2, 6);
    // X(8) lies right of both thumbs, so the to-thumb is the nearer one and jumps there on the
    // press, already being dragged.
    Press(X(8));
    EXPECT_EQ(Selection(), std::make_pair(2, 8));
    EXPECT_EQ(slider->GetDragMode(), CRangeSliderUI::kDragTo);
    MoveTo(X(7));
    MoveTo(X(7) + 1);   // the same value: nothing new to tell
    MoveTo(X(0));       // the to-thumb stops at from
    Release(X(0));
    EXPECT_EQ(Selection(), std::make_pair(2, 2));
    EXPECT_EQ(slider->GetDragMode(), CRangeSliderUI::kDragNone);
    // The moves to 7 and to the stop at 2 give the two move notices and the release gives the last
    // line. The jump to 8 on the press adds none.
    EXPECT_EQ(Changes(), (std::vector<std::wstring>{L"movevaluechanged:slider", L"movevaluechanged:slider",
                                                    L"valuechanged:slider"}));
    // Left of the middle between the thumbs: the from-thumb comes.
    slider->SetSelection(4, 6);
    Press(X(1));
    EXPECT_EQ(Selection(), std::make_pair(1, 6));
    EXPECT_EQ(slider->GetDragMode(), CRangeSliderUI::kDragFrom);
    // The from-thumb stops at the to-thumb and does not push it or change places with it.
    MoveTo(X(9));
    Release(X(9));
    EXPECT_EQ(Selection(), std::make_pair(6, 6));
}

TEST_F(RangeSlider, DraggingBetweenTheThumbsMovesThePartWhole) {
    Show();
    slider->SetRange(0, 9);
    slider->SetSelection(2, 6);
    Press(X(4));
    EXPECT_EQ(slider->GetDragMode(), CRangeSliderUI::kDragRange);
    MoveTo(X(6));
    EXPECT_EQ(Selection(), std::make_pair(4, 8));
    // x 250 is past the track's end at 226. The part goes only as far as its leading end can, from
    // 4..8 to 5..9, and keeps its length of 4 instead of being squeezed.
    MoveTo(250);
    Release(250);
    EXPECT_EQ(Selection(), std::make_pair(5, 9));
    Press(X(7));
    MoveTo(0);
    Release(0);
    EXPECT_EQ(Selection(), std::make_pair(0, 4));
}

// A click on a thumb leaves it where it was, wherever the integer x of its
// value falls, and still tells the value.
TEST_F(RangeSlider, AReleaseWithoutAMoveStillTellsTheValue) {
    Show();
    slider->SetRange(0, 29);   // 7.3 pixels a value
    // True only if the click gave exactly one final notice and no move notice. Changes() empties
    // the record, so each click is judged alone.
    auto click = [&](int x) {
        Press(x);
        Release(x);
        return Changes() == std::vector<std::wstring>{L"valuechanged:slider"};
    };
    // Stops before 29, where both thumbs would share one value.
    for (int value = 0; value < 29; ++value) {
        slider->SetSelection(value, 29);
        EXPECT_TRUE(click(X(value))) << value;
        EXPECT_EQ(Selection(), std::make_pair(value, 29));
    }
    for (int value = 4; value <= 29; ++value) {   // the to-thumb clear of the from-thumb
        slider->SetSelection(0, value);
        EXPECT_TRUE(click(X(value))) << value;
        EXPECT_EQ(Selection(), std::make_pair(0, value));
    }
}

TEST_F(RangeSlider, ThumbsOnOneValueDragTheFromThumb) {
    Show();
    slider->SetRange(0, 9);
    slider->SetSelection(5, 5);
    // Even a press a pixel to the right of the shared centre takes the from-thumb, so the choice
    // does not hang on the side pressed.
    Press(X(5) + 1);
    EXPECT_EQ(slider->GetDragMode(), CRangeSliderUI::kDragFrom);
    MoveTo(X(3));
    Release(X(3));
    EXPECT_EQ(Selection(), std::make_pair(3, 5));
}

TEST_F(RangeSlider, HoverAndCursorsFollowThePointer) {
    Show();
    slider->SetRange(0, 9);
    slider->SetSelection(2, 6);
    // Sent without the button flag, unlike MoveTo(), so this is hovering and not dragging.
    window.Mouse(WM_MOUSEMOVE, X(2), kY);
    EXPECT_TRUE(slider->IsFromHot());
    EXPECT_FALSE(slider->IsToHot());
    window.Mouse(WM_MOUSEMOVE, X(6) + 2, kY);
    EXPECT_FALSE(slider->IsFromHot());
    EXPECT_TRUE(slider->IsToHot());
    window.Mouse(WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(slider->IsToHot());

    // WM_SETCURSOR carries no point, so the real pointer has to be moved to the place before the
    // message is sent.
    auto cursorAt = [&](int x) {
        POINT point{x, kY};
        ClientToScreen(window.Handle(), &point);
        SetCursorPos(point.x, point.y);
        SendMessageW(window.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window.Handle()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    // System cursors loaded with a null instance are shared, so their handles can be compared
    // directly.
    const HCURSOR sizing = LoadCursorW(nullptr, IDC_SIZEWE);
    EXPECT_EQ(cursorAt(X(2) - 6), sizing);   // within the grab margin beside the thumb
    EXPECT_EQ(cursorAt(X(6)), sizing);
    EXPECT_EQ(cursorAt(X(4)), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(cursorAt(X(8)), LoadCursorW(nullptr, IDC_ARROW));
    slider->SetEnabled(false);
    EXPECT_NE(cursorAt(X(6)), sizing);   // none of its own
}

TEST_F(RangeSlider, PaintsTrackPartPlayheadAndThumbs) {
    Show();
    slider->SetRange(0, 9);
    slider->SetSelection(2, 6);
    slider->SetPlayhead(8);
    window.Repaint();
    const int y = 21;
    EXPECT_EQ(window.Rgb(X(4), y), 0xC7D4FFu);          // the kept part
    // Ten pixels right of the track's start is clear of the from-thumb at 2, so the plain track
    // shows.
    EXPECT_EQ(window.Rgb(X(0) + 10, y), 0xEDEFF3u);     // the track
    EXPECT_EQ(window.Rgb(X(8), y - 5), 0x12BFC5u);      // the playhead, above the track
    EXPECT_EQ(window.Rgb(X(2), 13), 0x2E5BFFu);         // a thumb, above its grips
    EXPECT_EQ(window.Rgb(X(2), 29), 0x2E5BFFu);
    EXPECT_EQ(window.Rgb(X(2) + 1, y), 0x2E5BFFu);      // between two grips
    EXPECT_EQ(window.Rgb(X(2), 10), 0xFFFFFFu);         // above the thumb
    EXPECT_NE(window.Rgb(X(2), y), 0x2E5BFFu);          // the middle grip

    window.Mouse(WM_MOUSEMOVE, X(6), kY);                // hot
    window.Repaint();
    EXPECT_EQ(window.Rgb(X(6), 13), 0x1E44CCu);

    // The pointer still rests on the to-thumb, but disabling drops the hot state along with the
    // playhead, and the grey colours replace the others.
    slider->SetEnabled(false);
    window.Repaint();
    EXPECT_EQ(window.Rgb(X(4), y), 0xE0E3E8u);
    EXPECT_EQ(window.Rgb(X(0) + 10, y), 0xF2F3F5u);
    EXPECT_EQ(window.Rgb(X(8), y - 5), 0xFFFFFFu);      // no playhead
    EXPECT_EQ(window.Rgb(X(6), 13), 0xC4C9D2u);
    EXPECT_FALSE(slider->IsToHot());
}

// A playhead step paints only its old and new marks: what it leaves is
// what painting the whole slider gives, also where the marks meet the
// track's rounded end or the kept part's end; the track's corners stay
// rounded (not of the track's colour).
TEST_F(RangeSlider, APlayheadStepLeavesWhatAWholePaintGives) {
    Show();
    slider->SetRange(0, 20);
    slider->SetSelection(5, 15);
    window.Repaint();
    // Reads every pixel of the slider's 220 x 22 rectangle, so a stray mark anywhere in it makes
    // the comparison fail.
    auto pixels = [&] {
        std::vector<uint32_t> shown;
        for (int y = 10; y < 32; ++y) {
            for (int x = 10; x < 230; ++x) shown.push_back(window.Rgb(x, y));
        }
        return shown;
    };
    struct Case {
        const char* name;
        int from;
        int to;
    };
    const Case cases[] = {
        {"along the track", 1, 2},
        {"onto the track's end", 1, 0},
        {"along the kept part", 9, 10},
        {"beside the kept part's end", 16, 17},
        {"off the track's other end", 20, 19},
    };
    for (const Case& c : cases) {
        slider->SetPlayhead(c.from);
        // Paints the old mark before the step. Without this, both changes would be painted
        // together and the old mark would never be there to wipe away.
        UpdateWindow(window.Handle());
        slider->SetPlayhead(c.to);
        UpdateWindow(window.Handle());
        // The stepped picture must be taken before Repaint(), which paints over whatever the step
        // left behind.
        const std::vector<uint32_t> stepped = pixels();
        window.Repaint();
        EXPECT_EQ(stepped, pixels()) << c.name;
    }
    const RECT track = slider->GetGeometry().Track();
    // A RECT's right and bottom lie just outside it, hence the - 1. The playhead ends at 19 and
    // the thumbs stand at 5 and 15, so nothing covers these corners.
    for (const POINT corner : {POINT{track.left, track.top}, POINT{track.right - 1, track.bottom - 1}}) {
        EXPECT_NE(window.Rgb(corner.x, corner.y), 0xEDEFF3u) << corner.x;
    }
}

}  // namespace
