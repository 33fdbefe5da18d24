// The capture region (handles, cursors, resizing, the free-form outline,
// the plain frame, its repaints) and the canvas's repaints.
#include <gtest/gtest.h>

#include <algorithm>

#include "annotate/CanvasUI.h"
#include "annotate/ShapeGeometry.h"
#include "annotate/ToolCursors.h"
#include "framework/core/UIRenderer.h"
#include "tests/annotate/AnnotateKit.h"
#include "tests/support/DesktopState.h"
#include "tests/support/ManagedWindow.h"

namespace {

using AnnotateTest::CanvasWindow;
using AnnotateTest::Centre;
using AnnotateTest::Pattern;
using AnnotateTest::PatternTexture;
using AnnotateTest::Text;

const RECT kRegion{100, 80, 401, 301};

TEST(CaptureRegion, HandlesAndCursors) {
    CanvasWindow window(640, 420, kRegion);
    CCanvasContainerUI& region = window.Region();
    for (int handle = 0; handle < 9; ++handle) {
        if (handle == kHandleBody) continue;
        EXPECT_EQ(region.HitTest(Centre(RegionHandleRect(kRegion, 7, handle))), handle);
    }
    // Edge handles are 2 x 3 wide, corners 7.
    EXPECT_EQ(region.HitTest(POINT{250 - 3, 80}), 1);
    EXPECT_EQ(region.HitTest(POINT{250 + 3, 80}), kHandleBody);
    EXPECT_EQ(region.HitTest(POINT{106, 80}), 0);
    EXPECT_EQ(region.HitTest(POINT{250, 200}), kHandleBody);
    EXPECT_EQ(region.HitTest(POINT{99, 200}), kHitNothing);

    struct Case {
        POINT at;
        int mouseState, tool, preset;
        bool annotated;
        HCURSOR cursor;
    };
    const Case cases[] = {
        {{103, 83}, 6, 0, 1, false, LoadCursorW(nullptr, IDC_SIZENWSE)},
        {{398, 83}, 6, 0, 1, false, LoadCursorW(nullptr, IDC_SIZENESW)},
        {{250, 298}, 6, 0, 1, false, LoadCursorW(nullptr, IDC_SIZENS)},
        {{398, 190}, 6, 0, 1, false, LoadCursorW(nullptr, IDC_SIZEWE)},
        {{250, 200}, 5, 0, 1, false, LoadCursorW(nullptr, IDC_SIZEALL)},
        {{250, 200}, 6, kToolRectangle, 1, false, LoadToolCursor(kCursorDraw)},
        {{250, 200}, 1, kToolArrow, 1, true, LoadToolCursor(kCursorDraw)},
        {{250, 200}, 6, kToolMosaicBrush, 0, false, LoadBrushCursor(0)},
        {{250, 200}, 6, kToolMosaicBrush, 1, false, LoadBrushCursor(1)},
        {{250, 200}, 6, kToolMosaicBrush, 2, false, LoadBrushCursor(2)},
    };
    for (const Case& c : cases) {
        window.Overlay().mouseState = c.mouseState;
        window.SetOverlayTool(c.tool, c.preset);
        if (c.annotated) window.AddShape(kToolRectangle, RECT{300, 250, 340, 280});
        window.Hover(c.at.x, c.at.y);
        EXPECT_EQ(GetCursor(), c.cursor) << c.at.x << "," << c.at.y << " state " << c.mouseState;
    }
}

// The brush cursors show a disc as wide as the brush of their preset.
TEST(CaptureRegion, BrushCursorsAreAsWideAsTheBrush) {
    for (int preset = 0; preset < 3; ++preset) {
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(LoadBrushCursor(preset), &info)) << preset;
        Wui::UIBitmapHandle color(info.hbmColor), mask(info.hbmMask);
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        std::vector<uint32_t> pixels(static_cast<size_t>(bitmap.bmWidth) * bitmap.bmHeight);
        BITMAPINFO format{};
        format.bmiHeader = {sizeof format.bmiHeader, bitmap.bmWidth, -bitmap.bmHeight, 1, 32, BI_RGB};
        Wui::UIWindowDc screen;
        GetDIBits(screen.Get(), info.hbmColor, 0, bitmap.bmHeight, pixels.data(), &format, DIB_RGB_COLORS);
        int widest = 0;
        for (int y = 0; y < bitmap.bmHeight; ++y) {
            int across = 0;
            for (int x = 0; x < bitmap.bmWidth; ++x) across += (pixels[y * bitmap.bmWidth + x] >> 24) > 0x40;
            widest = std::max(widest, across);
        }
        EXPECT_NEAR(widest, BrushMosaicWidth(preset), 2) << preset;
    }
}

TEST(CaptureRegion, HandlesResizeItWithinTheLimitsAndAroundItsAnnotations) {
    CanvasWindow window(640, 420, kRegion);
    window.Overlay().limits = RECT{-3, -3, 500, 380};
    window.SetOverlayTool(0);
    window.Drag(Centre(RegionHandleRect(kRegion, 7, 8)), POINT{450, 350}, 3);
    // The dragged frame (inside the inset of 3) ends at the pointer.
    EXPECT_EQ(Text(window.Region().GetPos()), "100,80,453,353");
    EXPECT_GE(window.Overlay().layoutUpdates, 3);
    window.Drag(Centre(RegionHandleRect(window.Region().GetPos(), 7, 8)), POINT{900, 900}, 3);
    EXPECT_EQ(Text(window.Region().GetPos()), "100,80,503,383");
    window.Drag(Centre(RegionHandleRect(window.Region().GetPos(), 7, 0)), POINT{-50, -60}, 3);
    EXPECT_EQ(Text(window.Region().GetPos()), "-3,-3,503,383");

    // With an annotation on it, the region cannot shrink past it.
    window.AddShape(kToolRectangle, RECT{200, 150, 260, 200});
    window.Drag(Centre(RegionHandleRect(window.Region().GetPos(), 7, 8)), POINT{150, 120}, 3);
    EXPECT_EQ(Text(window.Region().GetPos()), "-3,-3,260,200");
    RECT tools{};
    window.Region().GetToolRect(&tools);
    EXPECT_EQ(Text(tools), "0,0,257,197");
}

TEST(CaptureRegion, FreeFormOutlineIsFilledWithTheScreenAndFollowsTheRegion) {
    CanvasWindow window(640, 420, kRegion);
    window.Region().SetMaskTexture(PatternTexture(640, 420));
    CCanvasContainerUI& region = window.Region();
    region.BeginLasso(POINT{150, 100});
    for (POINT p : {POINT{300, 110}, POINT{350, 250}, POINT{200, 280}}) region.AddLassoPoint(p);
    EXPECT_EQ(region.GetSelectionMode(), kSelectionFreeForm);
    EXPECT_FALSE(region.IsLassoClosed());
    EXPECT_EQ(window.Pixel(250, 180) & 0xFFFFFF, 0xFFFFFFu);  // open: only the white outline
    region.CloseLasso(POINT{140, 200});
    EXPECT_TRUE(region.IsLassoClosed());
    EXPECT_EQ(window.Pixel(250, 180) & 0xFFFFFF, Pattern(250, 180));
    EXPECT_EQ(window.Pixel(390, 110) & 0xFFFFFF, 0xFFFFFFu);  // inside the region, outside the outline

    // Moved, the fill goes with it and shows the screen under its new place.
    region.SetRegionRect(RECT{160, 110, 461, 331});
    EXPECT_EQ(window.Pixel(310, 210) & 0xFFFFFF, Pattern(310, 210));
    EXPECT_EQ(window.Pixel(160, 110) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(region.GetLassoPoints().front().x, 150);  // the points stay as drawn

    // Without a frame, the fill is still drawn.
    EXPECT_EQ(window.Pixel(300, 113) & 0xFFFFFF, 0x00A200u);  // the closed outline's frame
    region.SetBorderSize(-1);
    EXPECT_EQ(window.Pixel(300, 113) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(window.Pixel(310, 210) & 0xFFFFFF, Pattern(310, 210));
    region.ResetToRectangleMode();
    EXPECT_EQ(region.GetSelectionMode(), kSelectionRectangle);
    EXPECT_EQ(window.Pixel(310, 210) & 0xFFFFFF, 0xFFFFFFu);
}

// However long the outline grows, there is room to close it.
TEST(CaptureRegion, LongOutlinesCanStillBeClosed) {
    CCanvasContainerUI region;
    region.BeginLasso(POINT{0, 0});
    for (int i = 1; i < kLassoPointLimit + 50; ++i) region.AddLassoPoint(POINT{i % 500, i / 500});
    EXPECT_EQ(region.GetLassoPoints().size(), static_cast<size_t>(kLassoPointLimit - 1));
    region.CloseLasso(POINT{0, 100});
    EXPECT_TRUE(region.IsLassoClosed());
    EXPECT_EQ(region.GetLassoPoints().size(), static_cast<size_t>(kLassoPointLimit));
}

TEST(CaptureRegion, PlainFrameWhileRecording) {
    CanvasWindow window(640, 420, kRegion);
    const POINT corner = Centre(RegionHandleRect(kRegion, 7, 0));
    const uint32_t handle = window.Pixel(corner.x, corner.y) & 0xFFFFFF;
    EXPECT_NE(handle, 0xFFFFFFu);
    window.Region().SetRecordingFrame(true);
    EXPECT_EQ(window.Pixel(corner.x, corner.y) & 0xFFFFFF, 0xFFFFFFu);  // no handles
    // One line (width 1) at the inset's inner edge: O = the position less 2.
    EXPECT_EQ(window.Pixel(250, 82) & 0xFFFFFF, 0x00A200u);
    EXPECT_EQ(window.Pixel(250, 83) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(window.Pixel(102, 200) & 0xFFFFFF, 0x00A200u);
    window.Region().SetRecordingFrame(false);
    EXPECT_EQ(window.Pixel(corner.x, corner.y) & 0xFFFFFF, handle);
}

// Moving the region repaints the bands of its old and new frame only.
TEST(CaptureRegion, RepaintsOnlyTheFrameBands) {
    CanvasWindow window(640, 420, kRegion);
    window.FinishRepaint();
    window.Region().SetRegionRect(RECT{101, 80, 402, 301});
    const std::vector<RECT> pending = window.PendingRepaint();
    ASSERT_FALSE(pending.empty());
    const int band = 7 + 3 + 1 + 2;
    for (const RECT& r : pending) {
        const bool thin = r.right - r.left <= band + 1 || r.bottom - r.top <= band;
        EXPECT_TRUE(thin) << Text(r);
        EXPECT_FALSE(PtInRect(&r, POINT{250, 190})) << Text(r);
    }
    window.FinishRepaint();
    // The frame line along the inset moved from x = 397 to 398.
    EXPECT_EQ(window.Pixel(398, 150) & 0xFFFFFF, 0x00A200u);
    EXPECT_EQ(window.Pixel(397, 150) & 0xFFFFFF, 0xFFFFFFu);
}

// A press on the body drags the region by no handle: each step puts it
// where it already is, which must not repaint it.
TEST(CaptureRegion, PutWhereItIsItAsksForNoPaint) {
    CanvasWindow window(640, 420, kRegion);
    window.FinishRepaint();
    window.Region().SetRegionRect(kRegion);
    EXPECT_TRUE(window.PendingRepaint().empty());
}

TEST(Canvas, SetImageRepaintsOnlyWhatChanged) {
    QelixTest::ManagedWindow window(640, 420, WS_POPUP, 0, 30, 30);
    auto* canvas = new CCanvasUI();
    window.Show(canvas);
    auto pending = [&window] { return QelixTest::PendingRepaint(window.Handle()); };
    auto settle = [&window] { UpdateWindow(window.Handle()); };

    // The canvas shows the arrow cursor.
    const POINT over = window.ToScreen(320, 200);
    SetCursorPos(over.x, over.y);
    ::SendMessageW(window.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window.Handle()),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadToolCursor(kCursorArrow));
    ASSERT_NE(LoadToolCursor(kCursorArrow), nullptr);

    const RECT hole{100, 100, 300, 200};
    canvas->SetImage(L"file='mask' hole='true'", &hole);
    settle();
    canvas->SetImage(L"file='mask' hole='true'", &hole);
    EXPECT_TRUE(pending().empty());  // nothing changed

    const RECT moved{101, 100, 301, 200};
    canvas->SetImage(L"file='mask' hole='true'", &moved);
    int area = 0;
    for (const RECT& r : pending()) {
        EXPECT_LE(r.right - r.left, 1 + 8) << Text(r);
        area += (r.right - r.left) * (r.bottom - r.top);
    }
    EXPECT_GT(area, 0);
    EXPECT_LE(area, 2 * 9 * 108);
    settle();

    // The overlay's image names the hole in its nine-grid numbers: a moved
    // hole is still only its bands.
    canvas->SetImage(L"file='mask' scale9='101,100,339,220' hole='true'", &moved);
    settle();
    const RECT right{102, 100, 302, 200};
    canvas->SetImage(L"file='mask' scale9='102,100,338,220' hole='true'", &right);
    area = 0;
    for (const RECT& r : pending()) area += (r.right - r.left) * (r.bottom - r.top);
    EXPECT_GT(area, 0);
    EXPECT_LE(area, 2 * 9 * 108);
    settle();
    canvas->SetImage(L"file='mask' scale9='101,100,339,220' hole='true'", &moved);
    settle();

    canvas->SetImage(L"file='other'", &moved);
    const std::vector<RECT> whole = pending();
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(Text(whole[0]), "0,0,640,420");
    settle();
    canvas->SetImage(L"file='other'", nullptr);  // the hole went away: its rectangle is repainted
    const std::vector<RECT> gone = pending();
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(Text(gone[0]), "97,96,305,204");
}

}  // namespace
