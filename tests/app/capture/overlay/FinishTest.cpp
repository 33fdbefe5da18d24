// What the overlay makes of a selection: the rendered result (the frozen
// screen, the annotations and the watermark, nothing else), copying it,
// saving it in its three ways, and what a failure leaves open.
#include <gtest/gtest.h>

#include "app/capture/CanvasViewWnd.h"
#include "app/shell/OutputSettings.h"
#include "app/shell/ToolColors.h"
#include "framework/core/UIGdiHolders.h"
#include "tests/app/capture/overlay/OverlayKit.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

constexpr RECT kKnown{200, 150, 800, 600};

int Scaled(int n) { return MulDiv(n, QelixTest::ScreenDpi(), 96); }

POINT Centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// An overlay over the known window with a selection inside it.
class Finish : public ::testing::Test {
protected:
    void SetUp() override {
        ClearSettingsFile();
        known = std::make_unique<PatternWindow>(kKnown);
        screen = GrabScreen();
        overlay = std::make_unique<Overlay>();
        ASSERT_TRUE(overlay->IsOpen());
        const RECT client = known->ClientRect();
        selection = RECT{client.left + Scaled(20), client.top + Scaled(20), client.left + Scaled(420),
                         client.top + Scaled(300)};
        (*overlay).Select(POINT{selection.left, selection.top}, POINT{selection.right, selection.bottom});
    }
    void TearDown() override { overlay.reset(); }

    void Click(const wchar_t* name) {
        const POINT point = Centre(overlay->PosOf(name));
        overlay->Hover(point.x, point.y);
        overlay->Press(point.x, point.y);
        overlay->Release(point.x, point.y);
    }
    // A rectangle drawn on the box with the rectangle tool.
    void DrawRectangle(const RECT& box) {
        Click(L"rect_button");
        ASSERT_EQ((*overlay)->GetToolType(), kToolRectangle);
        overlay->Drag(POINT{box.left, box.top}, POINT{box.right, box.bottom});
        ASSERT_EQ((*overlay)->GetToolsManager().GetShapeCount(), 1);
    }
    Picture Result() {
        Wui::UIBitmapHandle result((*overlay)->RenderSelection());
        return ReadPicture(result.Get());
    }
    int CountColor(const Picture& picture, uint32_t rgb) {
        int count = 0;
        for (uint32_t pixel : picture.pixels) count += (pixel & 0xFFFFFF) == rgb;
        return count;
    }

    std::unique_ptr<PatternWindow> known;
    Picture screen;
    std::unique_ptr<Overlay> overlay;
    RECT selection{};
};

TEST_F(Finish, TheResultHoldsTheScreenAndTheAnnotationsOnly) {
    const RECT box{selection.left + Scaled(40), selection.top + Scaled(40), selection.left + Scaled(200),
                   selection.top + Scaled(150)};
    DrawRectangle(box);
    (*overlay)->ShowToast(L"一条消息");
    ASSERT_TRUE(overlay->IsShown(L"toast"));
    const Picture result = Result();
    ASSERT_EQ(result.width, selection.right - selection.left);
    ASSERT_EQ(result.height, selection.bottom - selection.top);
    EXPECT_GT(CountColor(result, GetToolColor(0) & 0xFFFFFF), 2 * (box.right - box.left));
    // Away from the rectangle the result is the frozen screen, toast, frame
    // and bars left out.
    const Picture expected = Crop(screen, selection);
    int differences = 0;
    RECT outer = box, inner = box;
    InflateRect(&outer, Scaled(12), Scaled(12));
    InflateRect(&inner, -Scaled(12), -Scaled(12));
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            const POINT at{x + selection.left, y + selection.top};
            if (PtInRect(&outer, at) && !PtInRect(&inner, at)) continue;
            differences += result.Rgb(x, y) != expected.Rgb(x, y);
        }
    }
    EXPECT_EQ(differences, 0);
    // Rendering hid nothing of what the user sees.
    EXPECT_TRUE(overlay->IsShown(L"toolbar"));
    EXPECT_TRUE(overlay->IsShown(L"toast"));
}

}  // namespace
}  // namespace OverlayTest
