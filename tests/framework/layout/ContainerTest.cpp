// The container's children: ownership, visibility, floating children,
// search, painting, attributes, and scrolling by keys, wheel and steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/UIContainer.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIStackLayout.h"
#include "tests/support/ControlKit.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::EdgesOf;
using QelixTest::LayoutScene;
using Wui::CContainerUI;
using Wui::CControlUI;
using Wui::UIEventRecord;
using Wui::UIEventType;

// Counts the deletions of the controls it watches.
struct DeathWatch {
    int deaths = 0;
    bool OnDestroy(void*) {
        ++deaths;
        return true;
    }
    // Hands the control back so that the call can stand inside Add. The delegate keeps this
    // object's address, so the watch must outlive the control; the tests declare it before the
    // container for that reason.
    CControlUI* Watch(CControlUI* control) {
        control->destroySource.Add(Wui::CDelegate<DeathWatch, DeathWatch>(this, &DeathWatch::OnDestroy));
        return control;
    }
};

TEST(ContainerItems, RemovedChildrenAreDeletedAtOnceOrByTheManagersQueue) {
    QelixTest::ManagedWindow window(100, 100);
    struct Case {
        const char* shows;
        bool bound;
        bool deletes;
        bool byIndex;
        // The deaths are read twice, straight after the removal and again once messages have been
        // pumped, which separates deleting at once from queueing.
        int deathsAtOnce;
        int deathsAfterFlush;
    };
    const Case cases[] = {
        {"queued in a window", true, true, false, 0, 1},
        {"queued, by index", true, true, true, 0, 1},
        {"at once without a manager", false, true, false, 1, 1},
        {"kept when the container does not delete", true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        DeathWatch watch;
        CContainerUI container;
        // The manager owns the deletion queue, so a container that was not given one can only
        // delete at once.
        if (c.bound) container.SetManager(&window.Manager(), nullptr, false);
        container.SetDeletesRemovedChildren(c.deletes);
        CControlUI* child = watch.Watch(new CControlUI());
        // An unwatched first child puts the watched one at index 1 and has to survive the removal.
        container.Add(new CControlUI());
        ASSERT_TRUE(container.Add(child));
        EXPECT_TRUE(c.byIndex ? container.RemoveAt(1) : container.Remove(child)) << c.shows;
        EXPECT_EQ(container.GetCount(), 1) << c.shows;
        EXPECT_EQ(watch.deaths, c.deathsAtOnce) << c.shows;
        // The child may be looked at only while it still exists. A queued child has already lost
        // its parent, whereas one that the container does not delete still names the container.
        if (watch.deaths == 0) {
            EXPECT_EQ(child->GetParent(), c.deletes ? nullptr : &container) << c.shows;
        }
        // A second removal must find nothing. In the row that deletes at once the pointer is
        // already dead, so it can serve only as an address to compare.
        EXPECT_FALSE(container.Remove(child));
        // Runs the message loop until the expected count is reached or the time is up; where the
        // count is already right there is nothing to wait for.
        QelixTest::PumpUntil([&] { return watch.deaths == c.deathsAfterFlush; }, 1000);
        EXPECT_EQ(watch.deaths, c.deathsAfterFlush) << c.shows;
        // With deletion turned off the removed child belongs to the caller.
        if (!c.deletes) delete child;
        // Turned on again before the container goes out of scope, as the first child is still in
        // it.
        container.SetDeletesRemovedChildren(true);
    }
}

TEST(ContainerItems, BadIndexesChangeNothing) {
    auto* root = new CContainerUI();
    LayoutScene scene(root);
    CContainerUI& container = *root;
    CControlUI* first = new CControlUI();
    CControlUI* second = new CControlUI();
    container.Add(first);
    container.Add(second);
    // On the stack on purpose: if a refused call kept it, the container would later delete an
    // object it does not own.
    CControlUI stray;
    // With two children, 3 and -1 both lie outside the places where a child can go.
    EXPECT_FALSE(container.AddAt(&stray, 3));
    EXPECT_FALSE(container.AddAt(&stray, -1));
    EXPECT_EQ(stray.GetParent(), nullptr);  // never bound
    EXPECT_FALSE(container.Add(nullptr));
    EXPECT_FALSE(container.SetItemIndex(&stray, 0));
    // Moving needs the index of an existing place, 0 or 1 here; the count itself is already too
    // high.
    EXPECT_FALSE(container.SetItemIndex(first, 2));  // stays where it was
    EXPECT_EQ(container.GetItemIndex(first), 0);
    // Moving the first child to place 1 shifts the second down to 0; nothing is added or removed.
    EXPECT_TRUE(container.SetItemIndex(first, 1));
    EXPECT_EQ(container.GetItemAt(0), second);
    EXPECT_EQ(container.GetItemAt(2), nullptr);
    EXPECT_EQ(container.GetItemAt(-1), nullptr);
    EXPECT_FALSE(container.RemoveAt(2));
    EXPECT_EQ(container.GetCount(), 2);
}

TEST(ContainerItems, TheDestructorDeletesEveryChildAtOnce) {
    QelixTest::ManagedWindow window(100, 100);
    DeathWatch watch;
    auto* container = new CContainerUI();
    // The manager is set so that a queue exists, which the destructor must not use: both deaths
    // are counted right after the delete, with no message pumped.
    container->SetManager(&window.Manager(), nullptr, false);
    container->Add(watch.Watch(new CControlUI()));
    container->Add(watch.Watch(new CControlUI()));
    delete container;
    EXPECT_EQ(watch.deaths, 2);
}

TEST(ContainerState, VisibilityAndEnablingReachTheChildren) {
    CContainerUI container;
    CControlUI* before = new CControlUI();
    container.Add(before);
    container.SetVisible(false);
    CControlUI* after = new CControlUI();
    // This child joins a container that is already hidden and must count as hidden too, through
    // its parent.
    container.Add(after);
    EXPECT_FALSE(before->IsVisible());
    EXPECT_FALSE(after->IsVisible());
    container.SetVisible(true);
    EXPECT_TRUE(before->IsVisible());
    EXPECT_TRUE(after->IsVisible());  // its own flag was never cleared

    // Enabling works like visibility: the child reports the container's state and recovers with
    // it.
    container.SetEnabled(false);
    EXPECT_FALSE(after->IsEnabled());
    container.SetEnabled(true);
    EXPECT_TRUE(after->IsEnabled());
}

TEST(ContainerGeometry, FloatingChildrenAreAlignedInThePositionOrLeftAlone) {
    struct Case {
        const wchar_t* attributes;
        QelixTest::Edges expected;
    };
    // Alignment uses the container's full 100 by 100 place, not the content rectangle, and the 20
    // by 10 size from the pos attribute. Centred, the left edge is (100 - 20) / 2 = 40; at the
    // bottom, the top edge is 100 - 10 = 90. An axis without an alignment word keeps its
    // coordinates, as the 5 and 25 in the fourth row show.
    const Case cases[] = {
        {L"float=\"true\" pos=\"5,5,25,15\"", {1, 2, 3, 4}},  // no alignment: its own rectangle stays
        {L"float=\"true\" pos=\"5,5,25,15\" floatalign=\"center,bottom\"", {40, 90, 60, 100}},
        {L"float=\"true\" pos=\"5,5,25,15\" floatalign=\"right,vcenter\"", {80, 45, 100, 55}},
        {L"float=\"true\" pos=\"5,5,25,15\" floatalign=\"bottom\"", {5, 90, 25, 100}},
        {L"", {10, 20, 90, 80}},  // not floating: the content rectangle inside the inset
    };
    for (const Case& c : cases) {
        auto* container = new CContainerUI();
        LayoutScene scene(container);
        container->SetAttribute(L"inset", L"10,20,10,20");
        CControlUI* child = scene.AddChild(c.attributes);
        // A rectangle unlike the one in pos, so the result tells whether the layout left it alone,
        // aligned the child or filled the content area.
        child->SetPos(RECT{1, 2, 3, 4});
        scene.LayOut(100, 100);
        // The second pass starts from the result of the first and must arrive at the same place,
        // so alignment may not drift.
        scene.LayOut(100, 100);
        EXPECT_EQ(EdgesOf(child->GetPos()), c.expected) << c.attributes;
    }
}

// An owner places a floating container (a message) while it is hidden and
// then shows it: its children are laid out in that place.
TEST(ContainerGeometry, AContainerPlacedWhileHiddenLaysOutItsChildrenWhenShown) {
    QelixTest::ManagedWindow window(200, 100);
    auto* root = new CContainerUI();
    auto* box = new CContainerUI();
    box->SetAttribute(L"float", L"true");
    auto* inner = new CControlUI();
    box->Add(inner);
    root->Add(box);
    box->SetVisible(false);
    window.Show(root);
    // A hidden container still has to remember this place, because nobody sets it again before it
    // is shown.
    box->SetPos(RECT{20, 30, 120, 70});
    box->SetVisible(true);
    // Makes a pending paint happen now instead of at some later message, so the layout is done
    // before the check.
    UpdateWindow(window.Handle());
    EXPECT_EQ(EdgesOf(inner->GetPos()), (QelixTest::Edges{20, 30, 120, 70}));
}

// Accepts whichever control the search offers first, so the result depends only on the flags and
// on the order of the search.
CControlUI* Answer(CControlUI* control, void*) { return control; }

TEST(ContainerSearch, HitTestsSeeOnlyTheClientAreaExceptForFloatingChildren) {
    auto* container = new CContainerUI();
    LayoutScene scene(container);
    // Cuts the client area off at y 80, so the two lower children lie wholly in the inset.
    container->SetAttribute(L"inset", L"0,0,0,20");
    scene.LayOut(100, 100);
    CControlUI* inside = scene.AddChild(L"");
    CControlUI* below = scene.AddChild(L"");
    CControlUI* floating = scene.AddChild(L"float=\"true\"");
    // Placed by hand after the layout, which would otherwise overwrite these rectangles.
    inside->SetPos(RECT{0, 0, 100, 50});
    below->SetPos(RECT{0, 80, 50, 100});
    floating->SetPos(RECT{50, 80, 100, 100});
    const UINT flags = Wui::kFindHitTest | Wui::kFindTopFirst;
    struct Case {
        POINT point;
        CControlUI* found;
    };
    // At (10, 90) the point is on the second child but outside the client area, so the container
    // itself answers. At (60, 90) the floating child is found in the same strip. At (10, 60) there
    // is no child at all.
    const Case cases[] = {{{10, 10}, inside}, {{10, 90}, container}, {{60, 90}, floating}, {{10, 60}, container}};
    for (const Case& c : cases) {
        // The search takes a pointer to a point that is not const, so it gets a copy of the
        // table's entry.
        POINT point = c.point;
        EXPECT_EQ(container->FindControl(Answer, &point, flags), c.found) << c.point.x << "," << c.point.y;
    }
    // With the mouse turned off for children, the point that found the first child now finds the
    // container.
    container->SetMouseChildEnabled(false);
    POINT point{10, 10};
    EXPECT_EQ(container->FindControl(Answer, &point, flags), container);
}

TEST(ContainerPainting, ChildrenAreClippedToTheClientAreaButFloatingOnesAreNot) {
    auto* container = new CContainerUI();
    LayoutScene scene(container);
    // The client area becomes 10 to 50 in both directions; the three rectangles below deliberately
    // reach beyond it.
    container->SetAttribute(L"inset", L"10,10,10,10");
    CControlUI* child = scene.AddChild(L"bkcolor=\"#FFFF0000\"");
    CControlUI* floating = scene.AddChild(L"bkcolor=\"#FF0000FF\" float=\"true\"");
    CControlUI* after = scene.AddChild(L"bkcolor=\"#FF00FF00\"");  // clipped again after a floating one
    scene.LayOut(60, 60);
    child->SetPos(RECT{0, 0, 30, 40});
    floating->SetPos(RECT{30, 0, 60, 40});
    after->SetPos(RECT{0, 40, 60, 60});
    Wui::UIBitmapHandle picture(Wui::CUIRenderer::RenderRootToBitmap(&scene.Manager(), container, RECT{0, 0, 60, 60}));
    ASSERT_TRUE(picture);
    // The mask drops the top byte and leaves the colour. Expected zeros are places where no child
    // may have painted.
    EXPECT_EQ(QelixTest::PixelAt(picture.Get(), 15, 30) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(QelixTest::PixelAt(picture.Get(), 5, 5) & 0xFFFFFF, 0u);          // in the inset
    EXPECT_EQ(QelixTest::PixelAt(picture.Get(), 55, 5) & 0xFFFFFF, 0x0000FFu);  // floating, in the inset
    // The green child starts at y 40 and is cut off at 50, so (20, 45) is painted while (5, 55) in
    // the next check is not.
    EXPECT_EQ(QelixTest::PixelAt(picture.Get(), 20, 45) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(QelixTest::PixelAt(picture.Get(), 5, 55) & 0xFFFFFF, 0u);
}

// Counts its paints; opaque over all of its place when made so.
class CountedControl : public CControlUI {
public:
    explicit CountedControl(bool opaque = false) : opaque_(opaque) {}
    void PaintBackgroundColor(HDC dc) override {
        ++paints;
        CControlUI::PaintBackgroundColor(dc);
    }
    // Claims to be opaque only if its own rectangle contains the whole area asked about; covering
    // a part is not enough.
    bool IsOpaqueOver(const RECT& area) override { return opaque_ && Wui::CUIRect(GetPos()).Encloses(area); }
    int paints = 0;

private:
    bool opaque_;
};

TEST(ContainerPainting, WhatLiesWhollyUnderAnOpaqueSiblingIsNotPainted) {
    // The client area is what the inset of 5 leaves of the 60 by 60 container; the inner square
    // lies wholly within it.
    const RECT whole{0, 0, 60, 60}, client{5, 5, 55, 55}, inside{10, 10, 40, 40};
    struct Case {
        const char* what;
        RECT coverPlace;
        bool coverFloats;
        RECT area;
        bool stopAtCover;
        // A sibling is skipped only if an opaque one painted after it covers the entire area to
        // paint. In the second row the cover is as large as the child below, yet the area reaches
        // into the inset, so the child is painted. A cover that does not float counts only as far
        // as the client area, even when its place is larger.
        int belowPaints;
    } cases[] = {
        {"wholly under the cover", client, false, inside, false, 0},
        {"reaching past the cover", client, false, whole, false, 1},
        {"a floating cover over the inset too", whole, true, whole, false, 0},
        {"a cover clipped to the client area", whole, false, whole, false, 1},
        {"painting that stops at the cover", client, false, inside, true, 1},
    };
    for (const Case& c : cases) {
        auto* container = new CContainerUI();
        LayoutScene scene(container);
        container->SetAttribute(L"inset", L"5,5,5,5");
        auto* below = new CountedControl();
        auto* cover = new CountedControl(true);
        auto* above = new CountedControl();
        // The order of adding is the order of painting, so the cover hides what was added before
        // it and not what comes after.
        for (CControlUI* child : {below, cover, above}) container->Add(child);
        cover->SetFloat(c.coverFloats);
        above->SetFloat(true);
        // The layout has to run before the places are set by hand, or it would move the children
        // again.
        scene.LayOut(60, 60);
        below->SetPos(client);
        cover->SetPos(c.coverPlace);
        above->SetPos(RECT{20, 20, 30, 30});
        Wui::UIWindowDc screen;
        Wui::UIMemoryDc dc(screen.Get());
        Wui::UIBitmapHandle picture(CreateCompatibleBitmap(screen.Get(), 60, 60));
        // A new memory context holds a bitmap of a single pixel; without a real one selected there
        // would be no surface to paint on.
        ASSERT_TRUE(dc.SelectBitmap(picture.Get()));
        // The last argument names the child at which painting ends, itself excluded. Since the
        // cover is then not drawn, it must not suppress the child below it either. Null paints
        // every child that is not covered.
        container->Paint(dc.Get(), c.area, c.stopAtCover ? cover : nullptr);
        EXPECT_EQ(below->paints, c.belowPaints) << c.what;
        EXPECT_EQ(cover->paints, c.stopAtCover ? 0 : 1) << c.what;
        EXPECT_EQ(above->paints, c.stopAtCover ? 0 : 1) << c.what;
    }
}

TEST(ContainerAttributes, ChildAlignWordsAreExact) {
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
        int align;
        int vAlign;
    };
    // Both the attribute's name and its value must match in case. An unknown word or name leaves
    // the alignment at 0, and neither attribute touches the other axis.
    const Case cases[] = {
        {L"childalign", L"center", Wui::kChildAlignCenter, 0},
        {L"childalign", L"right", Wui::kChildAlignRight, 0},
        {L"childalign", L"Center", 0, 0},
        {L"ChildAlign", L"center", 0, 0},
        {L"childvalign", L"vcenter", 0, Wui::kChildVAlignCenter},
        {L"childvalign", L"bottom", 0, Wui::kChildVAlignBottom},
        {L"childvalign", L"middle", 0, 0},
    };
    for (const Case& c : cases) {
        // A new container for each row, so that no alignment carries over from the row before.
        CContainerUI container;
        container.SetAttribute(c.name, c.value);
        EXPECT_EQ(container.GetChildAlign(), c.align) << c.name << " " << c.value;
        EXPECT_EQ(container.GetChildVAlign(), c.vAlign) << c.name << " " << c.value;
    }
}

TEST(ContainerAttributes, ABarStyleMakesOnlyItsOwnBar) {
    auto* container = new CContainerUI();
    LayoutScene scene(container);
    scene.Manager().AddStyle(L"thin", L"linesize=\"4\"");
    // The style attribute alone is enough to create the bar. It accepts the name of a style
    // registered with the manager, as here, or an attribute list written out, as for the vertical
    // bar further down.
    container->SetAttribute(L"hscrollbarstyle", L"thin");
    ASSERT_NE(container->GetHorizontalScrollBar(), nullptr);
    EXPECT_EQ(container->GetVerticalScrollBar(), nullptr);
    EXPECT_TRUE(container->GetHorizontalScrollBar()->IsHorizontal());
    EXPECT_EQ(container->GetHorizontalScrollBar()->GetLineSize(), 4);
    container->SetAttribute(L"vscrollbarstyle", L"linesize=\"6\"");
    EXPECT_EQ(container->GetVerticalScrollBar()->GetLineSize(), 6);
    // Turning a bar off removes it, so its getter returns null again, while the other bar stays.
    container->SetAttribute(L"hscrollbar", L"false");
    EXPECT_EQ(container->GetHorizontalScrollBar(), nullptr);
    EXPECT_NE(container->GetVerticalScrollBar(), nullptr);
}

// A vertical layout 100 high with 400 of content and both bars.
struct ScrolledLayout {
    // Must stay declared before the scene: members are initialised in the order of declaration,
    // and the scene is built from this pointer.
    Wui::CVerticalLayoutUI* layout = new Wui::CVerticalLayoutUI();
    LayoutScene scene{layout};
    QelixTest::NotifyLog log;

    explicit ScrolledLayout(const wchar_t* attributes = L"") {
        scene.Manager().AddNotifier(&log);
        layout->ApplyAttributeString(L"vscrollbar=\"true\" hscrollbar=\"true\"");
        // Applied after the bars exist, so a test's own attributes can rely on them.
        layout->ApplyAttributeString(attributes);
        for (int i = 0; i < 4; ++i) scene.AddChild(L"height=\"100\" width=\"500\"");
        // The bars take 16 on each side, which leaves 184 by 84 to look at. The content is 500 by
        // 400, so both directions can scroll by 316: 500 - 184 and 400 - 84.
        scene.LayOut(200, 100);
    }
};

TEST(ContainerScrolling, PositionsAreClampedAndEveryMoveIsNotified) {
    ScrolledLayout scrolled;
    Wui::CVerticalLayoutUI* layout = scrolled.layout;
    const int range = layout->GetScrollRange().cy;
    ASSERT_GT(range, 100);
    // Asks for more than the range and must stop at its end.
    layout->SetScrollPos(SIZE{0, range + 50});
    EXPECT_EQ(layout->GetScrollPos().cy, range);
    layout->SetScrollPos(SIZE{0, range + 50});  // nothing moves: no notification
    layout->SetScrollPos(SIZE{0, 16});
    layout->SetScrollPos(SIZE{0, 0});
    // The 1-based first line, in lines of 8.
    EXPECT_EQ(scrolled.log.Of(L"scroll"),
              (std::vector<std::array<long long, 2>>{{(range + 8) / 8, 0}, {3, 0}, {1, 0}}));
    EXPECT_EQ(layout->GetItemAt(0)->GetPos().top, 0);
}

TEST(ContainerScrolling, StepsByLinePageAndEnd) {
    struct Case {
        const char* shows;
        int dpi;
        const wchar_t* attributes;
        // A pointer to the member function, so one loop can drive every kind of step.
        void (Wui::CContainerUI::*step)();
        SIZE expected;  // from the position (20, 200)
    };
    // At 144 dpi sizes grow by a half: a step of 10 becomes 15, so 200 goes to 185, and a page is
    // 150 - 24 - 16 = 110, so 200 goes to 90. A page across at 96 dpi is 200 - 16 = 184, which
    // takes 20 to 204. The right end is 500 - 184 = 316.
    const Case cases[] = {
        {"a line of the step size", 96, L"scrollstepsize=\"10\"", &CContainerUI::LineDown, {20, 210}},
        {"a line of the step size, scaled", 144, L"scrollstepsize=\"10\"", &CContainerUI::LineUp, {20, 185}},
        {"sideways 8 without a step size", 96, L"", &CContainerUI::LineLeft, {12, 200}},
        // 100 high, minus the horizontal bar's 16 and the inset of 5 and 5.
        {"a page inside the inset and the bar", 96, L"inset=\"0,5,0,5\"", &CContainerUI::PageDown, {20, 274}},
        // 150 high, minus 24 for the bar and the inset scaled to 8 and 8.
        {"a page inside the scaled inset", 144, L"inset=\"0,5,0,5\"", &CContainerUI::PageUp, {20, 90}},
        {"a page across, inside the vertical bar", 96, L"", &CContainerUI::PageRight, {204, 200}},
        {"to the top", 96, L"", &CContainerUI::ScrollToTop, {20, 0}},
        {"to the right end", 96, L"", &CContainerUI::ScrollToRight, {316, 200}},
    };
    for (const Case& c : cases) {
        auto* layout = new Wui::CVerticalLayoutUI();
        LayoutScene scene(layout, c.dpi);
        layout->ApplyAttributeString(L"vscrollbar=\"true\" hscrollbar=\"true\"");
        layout->ApplyAttributeString(c.attributes);
        for (int i = 0; i < 4; ++i) scene.AddChild(L"height=\"100\" width=\"500\"");
        scene.LayOut(200, 100);
        // Far enough from both ends that no line or page step is cut short. The position is taken
        // as it is and not scaled, so it starts out the same at either resolution.
        layout->SetScrollPos(SIZE{20, 200});
        (layout->*c.step)();
        // Both directions are compared, since a step must leave the other one where it was.
        const SIZE position = layout->GetScrollPos();
        EXPECT_EQ(position.cx, c.expected.cx) << c.shows;
        EXPECT_EQ(position.cy, c.expected.cy) << c.shows;
    }
}

TEST(ContainerScrolling, TheLineStepFollowsTheDefaultFont) {
    ScrolledLayout scrolled;
    scrolled.scene.Manager().SetDefaultFont(L"Arial", 12, false, false, false);
    const int fontHeight = scrolled.scene.Manager().GetDefaultFontInfo()->metrics.tmHeight;
    ASSERT_GT(fontHeight, 0);
    // No step size is set here, so a vertical line is the default font's height plus 8, counted
    // from position 0. Sideways the step without a size is a plain 8.
    scrolled.layout->LineDown();
    EXPECT_EQ(scrolled.layout->GetScrollPos().cy, fontHeight + 8);
}

// Keys and wheel turns scroll along a bar that is shown and enabled, else
// along the other one.
TEST(ContainerScrolling, KeysAndWheelGoToAnEnabledBar) {
    struct Case {
        UIEventType type;
        WORD key;
        WPARAM wParam;
        bool verticalEnabled;
        SIZE expected;  // from (50, 50)
    };
    // The step size is 20, so a line goes from 50 to 70 or 30, and a page of 84 goes to 134. A
    // wheel event carries the direction in the low word and the turn in the high word, where
    // 0xFF88 is -120 as a signed 16-bit number. The last two rows disable the vertical bar, so the
    // same kinds of input move the horizontal position instead.
    const Case cases[] = {
        {UIEventType::KeyDown, VK_DOWN, 0, true, {50, 70}},
        {UIEventType::KeyDown, VK_HOME, 0, true, {50, 0}},
        {UIEventType::KeyDown, VK_NEXT, 0, true, {50, 134}},
        {UIEventType::ScrollWheel, 0, MAKEWPARAM(SB_LINEUP, WHEEL_DELTA), true, {50, 30}},
        {UIEventType::ScrollWheel, 0, MAKEWPARAM(SB_LINEDOWN, 0xFF88), false, {70, 50}},
        {UIEventType::KeyDown, VK_END, 0, false, {316, 50}},
    };
    for (const Case& c : cases) {
        ScrolledLayout scrolled(L"scrollstepsize=\"20\"");
        // Starts away from zero in both directions, so a move towards the start is visible too.
        scrolled.layout->SetScrollPos(SIZE{50, 50});
        scrolled.layout->GetVerticalScrollBar()->SetEnabled(c.verticalEnabled);
        UIEventRecord event;
        event.type = c.type;
        event.key = c.key;
        event.wParam = c.wParam;
        // The record goes straight to the layout, so neither focus nor the mouse position plays a
        // part.
        scrolled.layout->HandleEvent(event);
        const SIZE position = scrolled.layout->GetScrollPos();
        EXPECT_EQ(position.cx, c.expected.cx) << static_cast<int>(c.type) << " " << c.key;
        EXPECT_EQ(position.cy, c.expected.cy) << static_cast<int>(c.type) << " " << c.key;
    }
}

// A list item for the selection search.
class ListItem : public CControlUI {
public:
    // The search knows a selectable item by this answer; other names go on to the base class. The
    // plain controls in the next test do not answer to it and are passed over.
    void* GetInterfaceByName(const wchar_t* name) override {
        return std::wstring(name) == L"ListItem" ? this : CControlUI::GetInterfaceByName(name);
    }
};

TEST(ContainerItems, FindSelectableSkipsWhatCannotBeSelected) {
    CContainerUI container;
    container.Add(new ListItem());
    container.Add(new CControlUI());  // not an item
    container.Add(new ListItem());
    // Makes the item at 2 unselectable by its state, while 1 and 4 are unselectable by their kind.
    // That leaves 0 and 3.
    container.GetItemAt(2)->SetEnabled(false);
    container.Add(new ListItem());
    container.Add(new CControlUI());
    struct Case {
        int index;
        bool forward;
        int found;
    };
    // An index outside the list is first brought to the nearest end: -4 starts at 0 and 9 starts
    // at 4. The starting place itself is examined too. Forward from 1 passes over 1 and 2 and
    // finds 3; forward from 4 finds nothing and gives -1, without turning back.
    const Case cases[] = {{1, true, 3}, {-4, true, 0}, {4, true, -1}, {2, false, 0}, {9, false, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(container.FindSelectable(c.index, c.forward), c.found) << c.index << c.forward;
    }
    // Hiding the item at 0 leaves a backward search from 2 with no candidate. Unlike the forward
    // search, it then tries the other direction.
    container.GetItemAt(0)->SetVisible(false);
    EXPECT_EQ(container.FindSelectable(2, false), 3);  // nothing below: forward from the start
}

}  // namespace
