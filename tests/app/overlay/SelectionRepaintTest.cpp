// Dragging a selection repaints only what the drag changed: the bands of its
// old and new frame and of the dim layer's hole, and the bars that follow
// it. After a rubber band and a move by the body, painted step by step, the
// window shows the frozen screen exactly inside the selection and dimmed
// outside it, the frame and its handles only where they are now, the same
// picture a paint of the whole window gives, and the screen shows it too.
#include <gtest/gtest.h>

#include <vector>

#include "annotate/CanvasContainerUI.h"
#include "annotate/CanvasUI.h"
#include "annotate/ShapeGeometry.h"
#include "app/shell/BitmapUtils.h"
#include "app/shell/SelectionDrawing.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/DesktopState.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

constexpr RECT kKnown{120, 100, 1000, 720};

// How far the frame and its handles reach around the selection, with room
// for the repainted band around them.
int FrameReach(const Overlay& overlay) {
    CCanvasContainerUI* region = overlay->GetRegion();
    return GetHandleSize(region) + region->GetInset().left + GetScaledLineWidth(region) + Scaled(4);
}

// Where a test's selection starts: inside the known window.
POINT AnchorIn(const PatternWindow& known) {
    const RECT client = known.ClientRect();
    return POINT{client.left + Scaled(60), client.top + Scaled(50)};
}

bool InAny(const std::vector<RECT>& rects, POINT point) {
    for (const RECT& rect : rects) {
        if (PtInRect(&rect, point)) return true;
    }
    return false;
}

TEST(SelectionRepaint, AStepOfAMoveLeavesTheInsideOfTheSelectionAlone) {
    ClearSettingsFile();
    PatternWindow known(kKnown);
    Overlay overlay;
    ASSERT_TRUE(overlay.IsOpen());
    const RECT client = known.ClientRect();
    overlay.Select(POINT{client.left + Scaled(60), client.top + Scaled(50)},
                   POINT{client.left + Scaled(420), client.top + Scaled(330)});
    UpdateWindow(overlay.Handle());
    const RECT before = SelectionOf(overlay);
    const POINT body = Centre(before);
    overlay.Hover(body.x, body.y);
    overlay.Press(body.x, body.y);
    ASSERT_EQ(overlay->GetMouseState(), kMouseMoveRegion);
    UpdateWindow(overlay.Handle());

    struct Step {
        const char* what;
        SIZE offset;
    };
    const Step steps[] = {{"a first step", {6, 4}}, {"a step back", {-3, -2}}, {"no step at all", {0, 0}}};
    SIZE moved{};
    for (const Step& step : steps) {
        const RECT from = SelectionOf(overlay);
        moved.cx += step.offset.cx;
        moved.cy += step.offset.cy;
        ::SendMessageW(overlay.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(body.x + moved.cx, body.y + moved.cy));
        // What lies inside the selection both before and after the step,
        // away from its frame and handles.
        const RECT to = SelectionOf(overlay);
        RECT inside{};
        IntersectRect(&inside, &from, &to);
        inside = Deflated(inside, FrameReach(overlay));
        for (const RECT& pending : QelixTest::PendingRepaint(overlay.Handle())) {
            RECT overlap{};
            EXPECT_FALSE(IntersectRect(&overlap, &pending, &inside)) << step.what << ": " << Text(pending);
        }
        UpdateWindow(overlay.Handle());
    }
    RECT after = before;
    OffsetRect(&after, moved.cx, moved.cy);
    EXPECT_EQ(Text(SelectionOf(overlay)), Text(after));
    overlay.Release(body.x + moved.cx, body.y + moved.cy);
}

// The loupe follows the pointer while a rubber band grows; its labels change
// with every step. The step's own paint shows them: nothing is left to
// repaint once the overlay has answered the move.
TEST(SelectionRepaint, EachStepOfARubberBandIsPaintedInOnePass) {
    ClearSettingsFile();
    PatternWindow known(kKnown);
    Overlay overlay;
    ASSERT_TRUE(overlay.IsOpen());
    const POINT anchor = AnchorIn(known);
    overlay.Hover(anchor.x, anchor.y);
    overlay.Press(anchor.x, anchor.y);
    UpdateWindow(overlay.Handle());
    ASSERT_TRUE(overlay.IsShown(L"magnifer"));
    for (int step = 1; step <= 4; ++step) {
        const POINT at{anchor.x + Scaled(37) * step, anchor.y + Scaled(23) * step};
        const POINT screen = overlay.ToScreen(at);
        SetCursorPos(screen.x, screen.y);
        ::SendMessageW(overlay.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        EXPECT_TRUE(QelixTest::PendingRepaint(overlay.Handle()).empty()) << "step " << step;
    }
    overlay.Release(anchor.x + Scaled(148), anchor.y + Scaled(92));
}

TEST(SelectionRepaint, ADraggedAndMovedSelectionShowsOnlyWhereItIsNow) {
    ClearSettingsFile();
    PatternWindow known(kKnown);
    const Picture screen = GrabScreen();
    Overlay overlay;
    ASSERT_TRUE(overlay.IsOpen());
    const RECT client = known.ClientRect();

    // A rubber band that grows past its end and comes back, then a move by
    // the body across, down and back (a frame moved along one of its sides
    // leaves its old handles on that side), one paint after every step.
    const POINT anchor{client.left + Scaled(60), client.top + Scaled(50)};
    overlay.Hover(anchor.x, anchor.y);
    overlay.Press(anchor.x, anchor.y);
    for (int step = 1; step <= 12; ++step) {
        const int reach = step <= 8 ? step : 16 - step;
        overlay.MoveTo(anchor.x + Scaled(60) * reach, anchor.y + Scaled(40) * reach);
    }
    const POINT end{anchor.x + Scaled(240), anchor.y + Scaled(160)};
    overlay.MoveTo(end.x, end.y);
    overlay.Release(end.x, end.y);
    const POINT body = Centre(SelectionOf(overlay));
    overlay.Hover(body.x, body.y);
    overlay.Press(body.x, body.y);
    const SIZE path[] = {{25, 0}, {50, 0}, {75, 0}, {75, 15}, {75, 30}, {50, 30}};
    for (const SIZE& offset : path) overlay.MoveTo(body.x + Scaled(offset.cx), body.y + Scaled(offset.cy));
    overlay.Release(body.x + Scaled(50), body.y + Scaled(30));
    ASSERT_EQ(overlay->GetMouseState(), kMouseMoveRegion);

    const RECT selection = SelectionOf(overlay);
    RECT expected{anchor.x, anchor.y, end.x, end.y};
    OffsetRect(&expected, Scaled(50), Scaled(30));
    ASSERT_EQ(Text(selection), Text(expected));
    const Picture shown = overlay.Screenshot();
    ASSERT_EQ(shown.width, screen.width);
    overlay.SaveScreenshot(L"overlay-after-drag.png");

    const int reach = FrameReach(overlay);
    const RECT inside = Deflated(selection, reach);
    const RECT framed = Deflated(selection, -reach);
    const std::vector<RECT> bars = {overlay.PosOf(L"toolbar"), overlay.PosOf(L"size_label")};
    int insideDifferences = 0, outsideDifferences = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const POINT at{x, y};
            if (PtInRect(&inside, at)) {
                insideDifferences += shown.Rgb(x, y) != screen.Rgb(x, y);
            } else if (!PtInRect(&framed, at) && !InAny(bars, at)) {
                outsideDifferences += !IsDimmedOf(shown.Rgb(x, y), screen.Rgb(x, y));
            }
        }
    }
    EXPECT_EQ(insideDifferences, 0) << "the frozen screen inside the selection";
    EXPECT_EQ(outsideDifferences, 0) << "the dim layer outside it, with no frame or handle left behind";

    // The frame's colour fills each handle's middle and runs along each
    // side between them.
    CCanvasContainerUI* region = overlay->GetRegion();
    const uint32_t frame = region->GetBorderColor() & 0xFFFFFF;
    for (int handle = 0; handle < 9; ++handle) {
        if (handle == kHandleBody) continue;
        const POINT middle = Centre(RegionHandleRect(region->GetPos(), GetHandleSize(region), handle));
        EXPECT_EQ(shown.Rgb(middle.x, middle.y), frame) << "handle " << handle;
    }
    const int quarterX = selection.left + (selection.right - selection.left) / 4;
    const int quarterY = selection.top + (selection.bottom - selection.top) / 4;
    EXPECT_EQ(shown.Rgb(quarterX, selection.top), frame);
    EXPECT_EQ(shown.Rgb(quarterX, selection.bottom - 1), frame);
    EXPECT_EQ(shown.Rgb(selection.left, quarterY), frame);
    EXPECT_EQ(shown.Rgb(selection.right - 1, quarterY), frame);

    // The same picture on the screen, around the selection and its bars,
    // and as the whole window painted afresh.
    QelixTest::PumpFor(100);
    const Picture onScreen = GrabScreen();
    ASSERT_EQ(onScreen.pixels.size(), shown.pixels.size());
    overlay->GetManager().InvalidateWindow();
    const Picture fresh = overlay.Screenshot();
    RECT around = framed;
    for (const RECT& bar : bars) UnionRect(&around, &around, &bar);
    int freshDifferences = 0, screenDifferences = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            freshDifferences += shown.Rgb(x, y) != fresh.Rgb(x, y);
            if (PtInRect(&around, POINT{x, y})) screenDifferences += shown.Rgb(x, y) != onScreen.Rgb(x, y);
        }
    }
    EXPECT_EQ(screenDifferences, 0);
    EXPECT_EQ(freshDifferences, 0);
}

// The dim layer copies what lies around its hole from the frozen screen
// dimmed once: after a rubber band and a move, every pixel is the one the
// layer gives when it blends its mask over the frozen screen at each paint.
TEST(SelectionRepaint, TheCopiedDimLayerShowsWhatItsBlendingShows) {
    ClearSettingsFile();
    PatternWindow known(kKnown);
    Overlay overlay;
    ASSERT_TRUE(overlay.IsOpen());
    const POINT anchor = AnchorIn(known);
    overlay.Select(anchor, POINT{anchor.x + Scaled(300), anchor.y + Scaled(200)});
    const POINT body = Centre(SelectionOf(overlay));
    overlay.Drag(body, POINT{body.x + Scaled(90), body.y + Scaled(40)}, 4);
    const Picture copied = overlay.Screenshot();
    overlay.SaveScreenshot(L"overlay-dim-layer-copied.png");

    auto* dimLayer = static_cast<CCanvasUI*>(overlay.Control(L"desktopmask")->GetInterfaceByName(L"Canvas"));
    ASSERT_NE(dimLayer, nullptr);
    // The mask the layer blends, as the overlay makes it when it needs it.
    const SIZE screen{copied.width, copied.height};
    ASSERT_NE(overlay->GetManager().AddBitmapImage(L"desktopimagemask", CreateDimMaskBitmap(), screen.cx, screen.cy,
                                                   true),
              nullptr);
    dimLayer->SetBlendedPicture(nullptr);
    overlay->GetManager().InvalidateWindow();
    const Picture blended = overlay.Screenshot();
    ASSERT_EQ(copied.pixels.size(), blended.pixels.size());
    int differences = 0;
    for (int y = 0; y < copied.height; ++y) {
        for (int x = 0; x < copied.width; ++x) differences += copied.Rgb(x, y) != blended.Rgb(x, y);
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace OverlayTest
