// Hit tests, cursors and resizing by the nine handles of a shape, driven
// through the window by posted mouse messages.
#include <gtest/gtest.h>

#include "annotate/ArrowToolUI.h"
#include "annotate/BoxToolUI.h"
#include "annotate/PencileUI.h"
#include "annotate/ShapeGeometry.h"
#include "annotate/ToolCursors.h"
#include "annotate/ToolFactory.h"
#include "tests/annotate/AnnotateKit.h"

namespace {

using AnnotateTest::CanvasWindow;
using AnnotateTest::Centre;
using AnnotateTest::Text;

// HitTest has two sources here. The squares come from the control's rectangle and answer at once,
// while the outline's band comes from the last paint and misses until there has been one.
TEST(ShapeHandles, HandleSquaresHitBeforeTheFirstPaintAndTheOutlineAfterIt) {
    CanvasWindow window;
    Wui::CControlUI* rectangle = window.AddShape(kToolRectangle, RECT{100, 100, 201, 161});  // draws 104..197
    BaseTool& tool = *AsTool(rectangle);
    const POINT onOutline{170, 104}, inside{150, 130}, outside{90, 90};
    EXPECT_EQ(tool.HitTest(onOutline), kHitNothing);  // no hit pen before the first paint
    for (int handle = 0; handle < 9; ++handle) {
        // The body has a number among the nine but no square of its own to aim at; it is tested
        // through the outline below.
        if (handle == kHandleBody) continue;
        EXPECT_EQ(tool.HitTest(Centre(ShapeHandleRect(rectangle->GetPos(), 1, 7, handle))), handle);
    }
    window.FinishRepaint();
    EXPECT_EQ(tool.HitTest(onOutline), kHandleBody);
    EXPECT_EQ(tool.HitTest(POINT{170, 105}), kHandleBody);  // the hit band is 3 wide for width 1
    EXPECT_EQ(tool.HitTest(POINT{170, 106}), kHitNothing);
    EXPECT_EQ(tool.HitTest(inside), kHitNothing);
    EXPECT_EQ(tool.HitTest(outside), kHitNothing);

    // A wider outline widens the band from its next paint on.
    tool.SetSizeLevel(2);
    EXPECT_EQ(tool.HitTest(POINT{170, 107}), kHitNothing);
    // The miss at 107 just above and the hit just below differ by this paint alone: changing the
    // size level leaves the old band in use.
    rectangle->Invalidate();
    window.FinishRepaint();
    EXPECT_EQ(tool.HitTest(POINT{170, 107}), kHandleBody);

    // A rectangular mosaic is hit all over; an ellipse only on its outline.
    Wui::CControlUI* mosaic = window.AddShape(kToolMosaicRect, RECT{300, 100, 401, 161});
    Wui::CControlUI* ellipse = window.AddShape(kToolEllipse, RECT{300, 200, 401, 301});
    window.FinishRepaint();
    EXPECT_EQ(AsTool(mosaic)->HitTest(POINT{350, 130}), kHandleBody);
    EXPECT_EQ(AsTool(ellipse)->HitTest(POINT{350, 250}), kHitNothing);
    // This point lies about 45 pixels from the middle of a circle whose drawn radius is about 46,
    // so it falls within the 3 pixel band.
    EXPECT_EQ(AsTool(ellipse)->HitTest(POINT{330, 210}), kHandleBody);
}

TEST(ShapeHandles, CursorsTellTheHandleOfASelectedShape) {
    CanvasWindow window;
    Wui::CControlUI* rectangle = window.AddShape(kToolRectangle, RECT{100, 100, 201, 161});
    window.FinishRepaint();
    struct Case {
        POINT at;
        bool selected;
        HCURSOR cursor;
    };
    // The first two cases share a point: unselected, the corner shows the move cursor, selected,
    // the diagonal resize cursor. On the outline between handles a selected shape still shows the
    // move cursor, and its empty inside shows the drawing one.
    const Case cases[] = {
        {{103, 103}, false, LoadCursorW(nullptr, IDC_SIZEALL)},  {{103, 103}, true, LoadCursorW(nullptr, IDC_SIZENWSE)},
        {{150, 103}, true, LoadCursorW(nullptr, IDC_SIZENS)},    {{197, 103}, true, LoadCursorW(nullptr, IDC_SIZENESW)},
        {{103, 130}, true, LoadCursorW(nullptr, IDC_SIZEWE)},    {{150, 157}, true, LoadCursorW(nullptr, IDC_SIZENS)},
        {{170, 104}, true, LoadCursorW(nullptr, IDC_SIZEALL)},   {{150, 130}, true, LoadToolCursor(kCursorDraw)},
        {{150, 130}, false, LoadToolCursor(kCursorDraw)},
    };
    for (const Case& c : cases) {
        window.Tools().ClearSelection();
        if (c.selected) window.Tools().SelectShape(rectangle);
        window.Hover(c.at.x, c.at.y);
        // Comparing handles works because the system's cursors are shared: loading one again gives
        // the same handle.
        EXPECT_EQ(GetCursor(), c.cursor) << c.at.x << "," << c.at.y << " selected " << c.selected;
    }
    // Without this check a cursor that failed to load could equal a null GetCursor() and let the
    // drawing cases pass.
    ASSERT_NE(LoadToolCursor(kCursorDraw), nullptr);
}

TEST(ShapeHandles, ResizesStayInsideTheRegion) {
    CanvasWindow window(640, 420, RECT{50, 50, 400, 300});  // tool rectangle 53, 53 - 397, 297
    Wui::CControlUI* rectangle = window.AddShape(kToolRectangle, RECT{100, 100, 201, 161});
    window.Tools().SelectShape(rectangle);  // only a selected shape's handles drag
    window.FinishRepaint();
    // Handle 8 is the bottom right corner, so left and top stay at 104 while right and bottom
    // follow the mouse and stop at 397 and 297.
    window.Drag(Centre(ShapeHandleRect(rectangle->GetPos(), 1, 7, 8)), POINT{600, 400}, 3);
    RECT drawn = rectangle->GetPos();
    // The limit holds for the drawn edges, not the control, which has a margin of 4 around them
    // and here ends at 401, 301, beyond the region's 400, 300.
    InflateRect(&drawn, -4, -4);
    EXPECT_EQ(Text(drawn), "104,104,397,297");
}

TEST(ShapeHandles, SizesAtOneHundredFiftyPercent) {
    CanvasWindow window;
    // This shape is in no window, so there is no DPI to scale by and it reports the plain sizes.
    CRectangleToolUI loose;
    EXPECT_EQ(loose.GetHandleSize(), 7);
    EXPECT_EQ(loose.GetHalfHandleSize(), 3);
    Wui::CControlUI* rectangle = window.AddShape(kToolRectangle, RECT{100, 100, 201, 161});
    EXPECT_EQ(AsTool(rectangle)->GetHandleSize(), 7);
    // 144 DPI is 150 percent of 96: 7 * 1.5 = 10.5 becomes 11, and the half size becomes 5.
    window.Manager().SetDpi(144);
    EXPECT_EQ(AsTool(rectangle)->GetHandleSize(), 11);
    EXPECT_EQ(AsTool(rectangle)->GetHalfHandleSize(), 5);
    // Counted from 101, a square of 11 pixels ends at 111 and one of 7 at 107, so this hit needs
    // the scaled size. Nothing has been painted yet, so the outline cannot be what answers.
    EXPECT_EQ(AsTool(rectangle)->HitTest(POINT{101 + 10, 101 + 10}), 0);
}

}  // namespace
