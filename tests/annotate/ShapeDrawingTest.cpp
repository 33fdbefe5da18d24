// A shape that lacks what it paints with: placed in a window, it paints
// nothing and is still picked.
#include <gtest/gtest.h>

#include "annotate/BoxToolUI.h"
#include "tests/annotate/AnnotateKit.h"

namespace {

using AnnotateTest::CanvasWindow;

TEST(ShapeDrawing, AMosaicWithoutTextureDrawsNothing) {
    CanvasWindow window;
    Wui::CControlUI* mosaic = window.AddShape(kToolMosaicRect, RECT{47, 47, 153, 123});
    ASSERT_NE(mosaic, nullptr);
    window.Tools().SelectShape(mosaic);
    for (POINT p : {POINT{100, 80}, POINT{51, 51}, POINT{148, 118}}) {
        EXPECT_EQ(window.Pixel(p.x, p.y) & 0xFFFFFF, 0xFFFFFFu);
    }
    EXPECT_EQ(AsTool(mosaic)->HitTest(POINT{100, 80}), kHandleBody);
}

}  // namespace
