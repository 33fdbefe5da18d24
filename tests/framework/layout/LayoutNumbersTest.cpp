// The numbers the layouts give, at the screen's DPI: this file runs at
// 100 % here and again at 150 % from the dpi144 folder. Sizes in the tables
// are 96-DPI values; the expected rectangles are device pixels at each scale.
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/UIContainer.h"
#include "framework/core/UIScrollBar.h"
#include "framework/core/UIStackLayout.h"
#include "framework/core/UITabLayout.h"
#include "framework/core/UITileLayout.h"
#include "tests/support/LayoutKit.h"

namespace {

using QelixTest::ChildEdges;
using QelixTest::DesiringControl;
using QelixTest::EdgeList;
using QelixTest::EdgesOf;
using QelixTest::LayoutScene;
using Wui::CContainerUI;

// Only exactly 144 DPI selects the 150 % tables; every other value falls back to the 100 % ones.
// LayoutScale below fails at a DPI that is neither 96 nor 144, so a run on an unexpected screen is
// reported as such and not just as wrong rectangles.
bool AtOneAndAHalf() { return QelixTest::ScreenDpi() == 144; }

// For expectations written inline instead of in a case table. Neither argument is scaled here:
// both are finished device pixels, because rounding makes some 150 % edges differ from 1.5 times
// the 100 % ones, as when an edge at 15 becomes 23.
QelixTest::Edges AtScale(const QelixTest::Edges& at100, const QelixTest::Edges& at150) {
    return AtOneAndAHalf() ? at150 : at100;
}

TEST(LayoutScale, TheScreenIsAtOneOfTheTwoScalesTheTablesKnow) {
    const int dpi = QelixTest::ScreenDpi();
    EXPECT_TRUE(dpi == 96 || dpi == 144) << dpi;
}

// A child: its attributes, or a desired size of its own when cx or cy is
// not -1.
struct Child {
    // Applied to the control in both branches of LayOut, so a child with its own desired size can
    // still carry padding. It must not be null; a child without attributes uses an empty string.
    const wchar_t* attributes;
    // Zero is a real desired size, not a missing one: {30, 0} wishes for 30 across and nothing
    // down. Only a pair of -1 values selects an ordinary child.
    SIZE desired{-1, -1};
};

// One row of a table: what is laid out, and where each child must end up at either scale.
struct LayoutCase {
    const char* shows;
    const wchar_t* layout;  // the layout's own attributes
    std::vector<Child> children;
    // A 96-DPI size, like the attributes: 200 by 300 gives an area of 300 by 450 device pixels at
    // 150 %.
    SIZE size;  // of the layout
    // One rectangle per child in the order of children, including hidden and floating ones, which
    // stay at {0, 0, 0, 0} because the layout does not place them.
    EdgeList at100;
    EdgeList at150;
};

// Builds a fresh scene for one case, runs a single layout pass and returns where the children
// landed. The layout is created by the caller and handed to the scene; the edges are collected
// before the scene goes out of scope, so the result does not depend on it.
EdgeList LayOut(CContainerUI* layout, const LayoutCase& c) {
    LayoutScene scene(layout, QelixTest::ScreenDpi());
    layout->ApplyAttributeString(c.layout);
    for (const Child& child : c.children) {
        // Both halves must be -1. A size with just one of them set still takes the other branch
        // and gets a control that reports that size.
        if (child.desired.cx == -1 && child.desired.cy == -1) {
            scene.AddChild(child.attributes);
        } else {
            auto* desiring = new DesiringControl(child.desired);
            desiring->ApplyAttributeString(child.attributes);
            layout->Add(desiring);
        }
    }
    // The pass runs last, once the layout's attributes and all children are in place, so each
    // rectangle comes from the complete set.
    scene.LayOut(c.size.cx, c.size.cy);
    return ChildEdges(*layout);
}

// Down the stack, fixed heights are taken off first and the rest is divided among the children
// without a height, limited by their minimum and maximum.
TEST(VerticalLayout, StacksFixedAndSharedHeights) {
    // Shares round down and the last stretching child absorbs the difference. In the first case at
    // 150 %, 450 less 150 and 75 leaves 225: one child gets 112 (225 to 337), the last 113 (337 to
    // 450). A height of 101 gives 50 and 51, but at 150 % it becomes 152 and splits evenly. With
    // bottom alignment, three visible heights of 50 and two gaps of 10 make 170, so the stack
    // starts at 130; hidden and floating children add neither height nor gap. A padding of 5
    // becomes 8 at 150 %.
    const LayoutCase cases[] = {
        {"fixed heights stay, the others share the rest",
         L"",
         {{L"height=\"100\""}, {L"height=\"50\""}, {L""}, {L""}},
         {200, 300},
         {{0, 0, 200, 100}, {0, 100, 200, 150}, {0, 150, 200, 225}, {0, 225, 200, 300}},
         {{0, 0, 300, 150}, {0, 150, 300, 225}, {0, 225, 300, 337}, {0, 337, 300, 450}}},
        {"an odd remainder goes to the last stretching child",
         L"",
         {{L""}, {L""}},
         {200, 101},
         {{0, 0, 200, 50}, {0, 50, 200, 101}},
         {{0, 0, 300, 76}, {0, 76, 300, 152}}},
        {"a maximum caps a share; the last stretching child takes the rest",
         L"",
         {{L"maxheight=\"30\""}, {L""}},
         {200, 300},
         {{0, 0, 200, 30}, {0, 30, 200, 300}},
         {{0, 0, 300, 45}, {0, 45, 300, 450}}},
        {"a minimum raises a fixed height",
         L"",
         {{L"height=\"10\" minheight=\"20\""}, {L""}},
         {200, 100},
         {{0, 0, 200, 20}, {0, 20, 200, 100}},
         {{0, 0, 300, 30}, {0, 30, 300, 150}}},
        {"child padding between visible children only; bottom alignment without stretching children",
         L"childpadding=\"10\" childvalign=\"bottom\"",
         {{L"height=\"50\""},
          {L"height=\"50\" visible=\"false\""},
          {L"height=\"50\""},
          {L"height=\"50\" float=\"true\""},
          {L"height=\"50\""}},
         {200, 300},
         {{0, 130, 200, 180}, {0, 0, 0, 0}, {0, 190, 200, 240}, {0, 0, 0, 0}, {0, 250, 200, 300}},
         {{0, 195, 300, 270}, {0, 0, 0, 0}, {0, 285, 300, 360}, {0, 0, 0, 0}, {0, 375, 300, 450}}},
        {"a stretching child keeps the stack at the top whatever the alignment",
         L"childvalign=\"bottom\"",
         {{L"height=\"50\""}, {L""}},
         {200, 300},
         {{0, 0, 200, 50}, {0, 50, 200, 300}},
         {{0, 0, 300, 75}, {0, 75, 300, 450}}},
        {"paddings keep a child off every edge",
         L"",
         {{L"padding=\"5,5,5,5\" height=\"40\""}},
         {200, 100},
         {{5, 5, 195, 45}},
         {{8, 8, 292, 68}}},
        {"child align centre",
         L"childalign=\"center\"",
         {{L"width=\"50\" height=\"10\""}},
         {200, 100},
         {{75, 0, 125, 10}},
         {{113, 0, 188, 15}}},
        {"child align right, inside the right padding",
         L"childalign=\"right\"",
         {{L"width=\"50\" height=\"10\" padding=\"0,0,10,0\""}},
         {200, 100},
         {{140, 0, 190, 10}},
         {{210, 0, 285, 15}}},
        {"the inset shrinks the area",
         L"inset=\"10,20,30,40\"",
         {{L"height=\"50\""}, {L""}},
         {200, 300},
         {{10, 20, 170, 70}, {10, 70, 170, 260}},
         {{15, 30, 255, 105}, {15, 105, 255, 390}}},
        {"the width across the stack is the child's desired width",
         L"",
         {{L"", {30, 0}}},
         {200, 100},
         {{0, 0, 30, 100}},
         {{0, 0, 45, 150}}},
    };
    for (const LayoutCase& c : cases) {
        // The whole list is compared, so a missing or extra child fails the case as surely as a
        // wrong edge. Each case gets a new layout, which keeps attributes from leaking into the
        // next one.
        EXPECT_EQ(LayOut(new Wui::CVerticalLayoutUI(), c), AtOneAndAHalf() ? c.at150 : c.at100) << c.shows;
    }
}

// The same sharing, turned sideways. The axes are not symmetrical, though: a vertical stack takes
// a child's desired width, while here the desired height is ignored and the child fills the height
// inside its padding.
TEST(HorizontalLayout, PlacesFixedAndSharedWidths) {
    // Right alignment moves the stack as a block: widths of 50 and 30 make 80, so it starts at 120
    // of 200. Vertical centring works on each child alone: 20 high lands at 40 to 60, 40 high at
    // 30 to 70. With bottom alignment the padding counts first: 100 less 5 puts the bottom at 95
    // and the top at 75; at 150 % that is 150 less 8, so 142 and 112. Child padding scales here:
    // the second child starts at 60, or at 75 plus 15, which is 90.
    const LayoutCase cases[] = {
        {"fixed widths stay, the others share the rest",
         L"",
         {{L"width=\"100\""}, {L"width=\"50\""}, {L""}, {L""}},
         {300, 200},
         {{0, 0, 100, 200}, {100, 0, 150, 200}, {150, 0, 225, 200}, {225, 0, 300, 200}},
         {{0, 0, 150, 300}, {150, 0, 225, 300}, {225, 0, 337, 300}, {337, 0, 450, 300}}},
        {"the height across is the full height inside the padding, whatever the child desires",
         L"",
         {{L"padding=\"0,5,0,5\"", {0, 20}}},
         {200, 100},
         {{0, 5, 200, 95}},
         {{0, 8, 300, 142}}},
        {"child align right moves the stack, vertical centre centres each child",
         L"childalign=\"right\" childvalign=\"vcenter\"",
         {{L"width=\"50\" height=\"20\""}, {L"width=\"30\" height=\"40\""}},
         {200, 100},
         {{120, 40, 170, 60}, {170, 30, 200, 70}},
         {{180, 60, 255, 90}, {255, 45, 300, 105}}},
        {"child vertical align bottom, above the bottom padding",
         L"childvalign=\"bottom\"",
         {{L"width=\"50\" height=\"20\" padding=\"0,0,0,5\""}},
         {200, 100},
         {{0, 75, 50, 95}},
         {{0, 112, 75, 142}}},
        {"child padding between the children",
         L"childpadding=\"10\"",
         {{L"width=\"50\""}, {L""}},
         {200, 100},
         {{0, 0, 50, 100}, {60, 0, 200, 100}},
         {{0, 0, 75, 150}, {90, 0, 300, 150}}},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(LayOut(new Wui::CHorizontalLayoutUI(), c), AtOneAndAHalf() ? c.at150 : c.at100) << c.shows;
    }
}

// Children fill a row from left to right and then start the next. The width of a cell comes from
// the item width if there is one, otherwise from the column count.
TEST(TileLayout, FillsRowsOfEqualCells) {
    // An item width of 100 fits three times into 300, so seven children take three rows in spite
    // of columns="5". The rows follow each other at 30, the height of the children, and not at the
    // 50 of the item size. In the second case 301 becomes 452 at 150 %, which gives cells of 226;
    // a child of 75 then starts at 75 and at 226 plus 75, which is 301. With a gap of 10, the
    // first cell loses 5 on its right, the middle one 5 on both sides, and the second row starts
    // at 40.
    const LayoutCase cases[] = {
        {"an item width sets the columns whatever \"columns\" says",
         L"itemsize=\"100,50\" columns=\"5\"",
         std::vector<Child>(7, Child{L"height=\"30\""}),
         {300, 200},
         {{0, 0, 100, 30}, {100, 0, 200, 30}, {200, 0, 300, 30}, {0, 30, 100, 60}, {100, 30, 200, 60},
          {200, 30, 300, 60}, {0, 60, 100, 90}},
         {{0, 0, 150, 45}, {150, 0, 300, 45}, {300, 0, 450, 45}, {0, 45, 150, 90}, {150, 45, 300, 90},
          {300, 45, 450, 90}, {0, 90, 150, 135}}},
        {"children are centred in their cells",
         L"columns=\"2\"",
         {{L"width=\"50\" height=\"20\""}, {L"width=\"50\" height=\"20\""}},
         {301, 100},
         {{50, 0, 100, 20}, {200, 0, 250, 20}},
         {{75, 0, 150, 30}, {301, 0, 376, 30}}},
        // The gap is the child padding as stored, also at 150 %.
        {"half a gap at the outer columns, a whole one inside and between rows",
         L"itemsize=\"100,30\" childpadding=\"10\"",
         std::vector<Child>(4, Child{L"height=\"30\""}),
         {300, 200},
         {{0, 0, 95, 30}, {105, 0, 195, 30}, {205, 0, 300, 30}, {0, 40, 95, 70}},
         {{0, 0, 145, 45}, {155, 0, 295, 45}, {305, 0, 450, 45}, {0, 55, 145, 100}}},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(LayOut(new Wui::CTileLayoutUI(), c), AtOneAndAHalf() ? c.at150 : c.at100) << c.shows;
    }
}

TEST(TabLayout, ShowsTheSelectedPageInsideTheInsetAndNotifiesTheChange) {
    auto* tab = new Wui::CTabLayoutUI();
    LayoutScene scene(tab, QelixTest::ScreenDpi());
    QelixTest::NotifyLog log;
    // Registered before any page is added, so a "tabselect" sent while adding pages would show up
    // in the log and break the final comparison.
    scene.Manager().AddNotifier(&log);
    tab->SetAttribute(L"inset", L"10,10,10,10");
    Wui::CControlUI* first = scene.AddChild(L"");
    Wui::CControlUI* second = scene.AddChild(L"padding=\"5,5,5,5\"");
    scene.AddChild(L"");
    scene.LayOut(200, 100);
    // The first page is shown without any SelectItem call, and fills the area inside the inset.
    EXPECT_EQ(EdgesOf(first->GetPos()), AtScale({10, 10, 190, 90}, {15, 15, 285, 135}));

    EXPECT_TRUE(tab->SelectItem(1));
    // No layout pass is run in between: selecting a page must place it as well. Its own padding
    // adds to the inset, 10 plus 5 at 100 % and 15 plus 8 at 150 %.
    EXPECT_EQ(EdgesOf(second->GetPos()), AtScale({15, 15, 185, 85}, {23, 23, 277, 127}));
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(tab->SelectItem(1));  // already selected: no notification
    EXPECT_TRUE(tab->SelectItem(2));
    // Three pages have the indices 0 to 2, so 3 is refused, and the log below must hold no entry
    // for it.
    EXPECT_FALSE(tab->SelectItem(3));
    // Each pair is the new index followed by the previous one.
    EXPECT_EQ(log.Of(L"tabselect"), (std::vector<std::array<long long, 2>>{{1, 0}, {2, 1}}));
}

// The thumb is to the track as the bar's length is to length plus range, but never shorter than
// the bar is thick. The position then moves it over the track that is left free.
TEST(ScrollBar, PlacesButtonsAndThumbByRangeAndPosition) {
    struct Case {
        const char* shows;
        const wchar_t* attributes;
        int length;  // device pixels
        QelixTest::EdgeList at100;  // button 1, button 2, thumb
        QelixTest::EdgeList at150;
    };
    // At 100 %, buttons of 16 leave a track of 168; with a range of 100 the thumb is 168 * 200 /
    // 300 = 112, from 16 to 128. At 150 % the length stays 200 while the buttons grow to 24, so
    // the track is 152 and the thumb 101. Halfway at 150 %, the free 51 gives 25 rounded down, and
    // the thumb starts at 49. A range of 10000 would give a thumb of 3, so the thickness of 16
    // applies. A length of 20 cannot hold two buttons of 16, so each gets 10 and the thumb
    // rectangle is empty.
    const Case cases[] = {
        {"thumb at the top of the track",
         L"range=\"100\"",
         200,
         {{0, 0, 16, 16}, {0, 184, 16, 200}, {0, 16, 16, 128}},
         {{0, 0, 24, 24}, {0, 176, 24, 200}, {0, 24, 24, 125}}},
        {"thumb at the end of the track",
         L"range=\"100\" value=\"100\"",
         200,
         {{0, 0, 16, 16}, {0, 184, 16, 200}, {0, 72, 16, 184}},
         {{0, 0, 24, 24}, {0, 176, 24, 200}, {0, 75, 24, 176}}},
        {"a huge range keeps the thumb as long as the bar is thick",
         L"range=\"10000\"",
         200,
         {{0, 0, 16, 16}, {0, 184, 16, 200}, {0, 16, 16, 32}},
         {{0, 0, 24, 24}, {0, 176, 24, 200}, {0, 24, 24, 48}}},
        {"too short for a thumb: the buttons share the length",
         L"range=\"100\"",
         20,
         {{0, 0, 16, 10}, {0, 10, 16, 20}, {0, 0, 0, 0}},
         {{0, 0, 24, 10}, {0, 10, 24, 20}, {0, 0, 0, 0}}},
        {"a horizontal bar halfway",
         L"hor=\"true\" range=\"100\" value=\"50\"",
         200,
         {{0, 0, 16, 16}, {184, 0, 200, 16}, {44, 0, 156, 16}},
         {{0, 0, 24, 24}, {176, 0, 200, 24}, {49, 0, 150, 24}}},
    };
    for (const Case& c : cases) {
        Wui::CPaintManagerUI manager;
        manager.SetDpi(QelixTest::ScreenDpi());
        Wui::CScrollBarUI bar;
        bar.SetManager(&manager, nullptr, false);
        bar.ApplyAttributeString(c.attributes);
        // Read after the attributes, since "hor" sets the direction and with it which side of the
        // rectangle is the length.
        const bool horizontal = bar.IsHorizontal();
        // The thickness comes from the bar and follows the DPI, 16 or 24; the length is used as it
        // stands.
        bar.SetPos(horizontal ? RECT{0, 0, c.length, bar.GetFixedHeight()} : RECT{0, 0, bar.GetFixedWidth(), c.length});
        const QelixTest::EdgeList parts{EdgesOf(bar.GetButton1Rect()), EdgesOf(bar.GetButton2Rect()),
                                        EdgesOf(bar.GetThumbRect())};
        EXPECT_EQ(parts, AtOneAndAHalf() ? c.at150 : c.at100) << c.shows;
    }
}

// Content taller than the layout shows the bar with the overflow as its
// range; scrolling moves the children; content that fits hides it again.
TEST(ScrollingLayout, RangesAndPositionsFollowTheContent) {
    auto* layout = new Wui::CVerticalLayoutUI();
    LayoutScene scene(layout, QelixTest::ScreenDpi());
    layout->ApplyAttributeString(L"vscrollbar=\"true\" scrollstepsize=\"10\"");
    for (int i = 0; i < 3; ++i) scene.AddChild(L"height=\"100\"");
    scene.LayOut(200, 200);
    Wui::CScrollBarUI* bar = layout->GetVerticalScrollBar();
    const bool big = AtOneAndAHalf();
    ASSERT_TRUE(bar->IsVisible());
    // Three children of 100 in a height of 200 overflow by 100; at 150 % it is 450 in 300, hence
    // 150.
    EXPECT_EQ(layout->GetScrollRange().cy, big ? 150 : 100);
    EXPECT_EQ(EdgesOf(bar->GetPos()), AtScale({184, 0, 200, 200}, {276, 0, 300, 300}));
    // The visible bar takes its 16 pixels from the children's width, leaving 184. The last child
    // keeps its full rectangle although it lies below the visible area.
    EXPECT_EQ(EdgesOf(layout->GetItemAt(2)->GetPos()),
              AtScale({0, 200, 184, 300}, {0, 300, 276, 450}));

    layout->LineDown();
    // The step size is a 96-DPI value, so one step is 15 device pixels at 150 %.
    EXPECT_EQ(layout->GetScrollPos().cy, big ? 15 : 10);
    EXPECT_EQ(layout->GetItemAt(0)->GetPos().top, big ? -15 : -10);
    layout->SetPos(layout->GetPos());  // a new pass keeps the scrolled place
    EXPECT_EQ(layout->GetItemAt(1)->GetPos().top, big ? 135 : 90);
    layout->PageDown();  // a page is the client height: clamped to the range
    EXPECT_EQ(layout->GetScrollPos().cy, big ? 150 : 100);
    layout->SetScrollPos(SIZE{0, 30});
    // A position set directly is in device pixels, so the expected value is the same at both
    // scales.
    EXPECT_EQ(layout->GetItemAt(0)->GetPos().top, -30);

    // SetFixedHeight takes 96-DPI values: the third child ends up 75 high at 150 %. The content is
    // now 150 in a height of 200, and the pass below has to notice that it fits.
    for (int i = 0; i < 3; ++i) layout->GetItemAt(i)->SetFixedHeight(50);
    layout->SetPos(layout->GetPos());
    EXPECT_FALSE(bar->IsVisible());
    // The position was 30 until now. Had it survived, the children would stay shifted with no bar
    // left to bring them back.
    EXPECT_EQ(bar->GetScrollPos(), 0);
    EXPECT_EQ(bar->GetScrollRange(), 0);
    EXPECT_EQ(EdgesOf(layout->GetItemAt(2)->GetPos()),
              AtScale({0, 100, 200, 150}, {0, 150, 300, 225}));
}

TEST(ScrollingLayout, AWideHorizontalLayoutScrollsSideways) {
    auto* layout = new Wui::CHorizontalLayoutUI();
    LayoutScene scene(layout, QelixTest::ScreenDpi());
    layout->SetAttribute(L"hscrollbar", L"true");
    for (int i = 0; i < 3; ++i) scene.AddChild(L"width=\"100\"");
    scene.LayOut(200, 100);
    const bool big = AtOneAndAHalf();
    Wui::CScrollBarUI* bar = layout->GetHorizontalScrollBar();
    ASSERT_TRUE(bar->IsVisible());
    EXPECT_EQ(layout->GetScrollRange().cx, big ? 150 : 100);
    EXPECT_EQ(EdgesOf(bar->GetPos()), AtScale({0, 84, 200, 100}, {0, 126, 300, 150}));
    // Unlike the step size in the test above, this default does not scale: the second child moves
    // from 100 to 92, and at 150 % from 150 to 142.
    layout->LineRight();  // 8 device pixels without a step size
    EXPECT_EQ(EdgesOf(layout->GetItemAt(1)->GetPos()),
              AtScale({92, 0, 192, 84}, {142, 0, 292, 126}));
}

}  // namespace
