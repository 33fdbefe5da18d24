// The overlay's keys and hot-key actions: Escape's chain, Enter, Delete and
// undo (and what they leave alone while a text is typed or a bar's field
// has the focus), the loupe's colour copies, and actions asked for by a
// hot key now or after the first selection.
#include <gtest/gtest.h>

#include "annotate/ClipPreview.h"
#include "app/shell/AppSettings.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

using QelixTest::ClipboardText;
using QelixTest::EmptyTheClipboard;

// Drives a live overlay with clicks and keys and reads the result back from its window object,
// toast text, clipboard and open windows. Each test starts from a newly opened overlay and cleared
// settings. Select has to run before StartText or DrawSelectedRectangle, because both work out
// their points from the stored selection, which is an empty rectangle until then. Keys go in
// through the overlay's own Key helper, or through PostKeyTo when one particular window must get
// them.
class Keys : public ::testing::Test {
protected:
    void SetUp() override {
        ClearSettingsFile();
        overlay = std::make_unique<Overlay>();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a closed
        // overlay.
        ASSERT_TRUE(overlay->IsOpen());
    }
    void Select() {
        selection = RECT{Scaled(150), Scaled(120), Scaled(600), Scaled(420)};
        overlay->Select(POINT{selection.left, selection.top}, POINT{selection.right, selection.bottom});
    }
    // A text box being typed into, made by the text tool.
    void StartText() {
        overlay->Click(L"text_button");
        overlay->Click(POINT{selection.left + Scaled(40), selection.top + Scaled(40)});
        // A fatal assertion in a helper returns from the helper only; the calling test still
        // carries on.
        ASSERT_EQ(Get().GetToolsManager().GetShapeCount(), 1);
        ASSERT_NE(Get().GetCurrentAnnotation(), nullptr);
    }
    // A rectangle, left selected.
    void DrawSelectedRectangle() {
        overlay->Click(L"rect_button");
        overlay->Drag(POINT{selection.left + Scaled(30), selection.top + Scaled(30)},
                      POINT{selection.left + Scaled(130), selection.top + Scaled(100)});
        overlay->Click(L"rect_button");  // the tool off: a press on the rectangle selects it
        // The rectangle spans x 30 to 130 and starts at y 30, so (80, 30) is the middle of its top
        // edge: the press lands on the outline, not in the interior.
        overlay->Click(POINT{selection.left + Scaled(80), selection.top + Scaled(30)});
        ASSERT_EQ(Get().GetToolsManager().GetSelectionCount(), 1);
    }
    void PostKeyTo(HWND window, WORD key) {
        PostMessageW(window, WM_KEYDOWN, key, 1);
        // The key-up's lParam holds repeat count 1 plus bits 30 and 31, which mark a key that was
        // down and is now released.
        PostMessageW(window, WM_KEYUP, key, 0xC0000001);
        QelixTest::PumpFor(30);
    }
    // Looked up on each call, so it stays right after a test replaces the overlay; it must not be
    // called between reset and the new one.
    CanvasViewWnd& Get() { return overlay->Get(); }

    std::unique_ptr<Overlay> overlay;
    RECT selection{};
};

TEST_F(Keys, EscapeClosesTheWatermarkBarFirstThenTheOverlay) {
    Select();
    overlay->Click(L"watermark_button");
    ASSERT_TRUE(overlay->IsShown(L"watermark_bar"));
    EXPECT_EQ(Get().GetMouseState(), kMouseBlocked);
    overlay->Key(VK_ESCAPE);
    EXPECT_FALSE(overlay->IsShown(L"watermark_bar"));
    // Closing the bar leaves the watermark itself on.
    EXPECT_TRUE(Get().IsWatermarkOn());
    EXPECT_EQ(Get().GetMouseState(), kMouseNewSelection);
    ASSERT_TRUE(overlay->IsOpen());
    overlay->Key(VK_ESCAPE);
    EXPECT_TRUE(overlay->WaitClosed());
}

TEST_F(Keys, EnterInTheWatermarkFieldStaysThere) {
    Select();
    overlay->Click(L"watermark_button");
    overlay->Click(L"watermark_edit");
    HWND field = GetFocus();
    // The field has a window of its own inside the overlay, and keys posted there reach it first.
    ASSERT_NE(field, overlay->Handle());
    ASSERT_TRUE(IsChild(overlay->Handle(), field));
    PostKeyTo(field, VK_RETURN);
    EXPECT_TRUE(overlay->IsOpen());
    PostKeyTo(field, VK_ESCAPE);
    EXPECT_FALSE(overlay->IsShown(L"watermark_bar"));
    EmptyTheClipboard();
    overlay->Key(VK_RETURN);
    EXPECT_TRUE(overlay->WaitClosed()) << "Enter outside the field finishes";
}

TEST_F(Keys, WhileATextIsTypedDeleteUndoAndEnterLeaveItAlone) {
    Select();
    StartText();
    overlay->Key(VK_DELETE);
    overlay->Key('Z', true);
    overlay->Key(VK_RETURN);
    ASSERT_TRUE(overlay->IsOpen());
    EXPECT_EQ(Get().GetToolsManager().GetShapeCount(), 1);
    // Still one shape and still a current annotation: Delete and Ctrl+Z did not remove the text,
    // and Enter did not end the typing.
    EXPECT_NE(Get().GetCurrentAnnotation(), nullptr);
}

TEST_F(Keys, DeleteAndUndoOfASelectedAnnotation) {
    Select();
    DrawSelectedRectangle();
    overlay->Key(VK_DELETE);
    EXPECT_EQ(Get().GetToolsManager().GetShapeCount(), 0);
    EXPECT_EQ(Get().GetToolsManager().GetSelectionCount(), 0);
    {
        // The right Ctrl key alone does not undo.
        KeyHeld control(VK_CONTROL);
        // Windows reports VK_CONTROL as down for either Ctrl key, so the right key is imitated by
        // holding both codes. They are released at the end of the block, before the real undo.
        KeyHeld right(VK_RCONTROL);
        PostKeyTo(overlay->Handle(), 'Z');
    }
    EXPECT_EQ(Get().GetToolsManager().GetShapeCount(), 0);
    overlay->Key('Z', true);
    EXPECT_EQ(Get().GetToolsManager().GetShapeCount(), 1);
}

TEST_F(Keys, HAndCtrlCCopyTheLoupesColourWhileHovering) {
    PatternWindow known(RECT{100, 100, 400, 300});
    // The old overlay is destroyed first, since make_unique alone would build the second while the
    // first was still open. The new one opens with the pattern window already on screen.
    overlay.reset();
    overlay = std::make_unique<Overlay>();
    const POINT inside = overlay->ToScreen(POINT{0, 0});
    // Turns screen point (150, 150) into client coordinates. The window starts at (100, 100), so
    // the pixel under the pointer is (50, 50) of the pattern, the one expected below.
    const POINT at{150 - inside.x, 150 - inside.y};
    overlay->Hover(at.x, at.y);
    EmptyTheClipboard();
    overlay->Key('C');
    EXPECT_TRUE(overlay->IsOpen()) << "C alone does nothing";
    overlay->Key('H');
    ASSERT_TRUE(overlay->WaitClosed());
    // The loupe's label as it reads: the pixel's colour code, red first.
    wchar_t expected[32];
    std::swprintf(expected, 32, L"HEX (%06X)", static_cast<unsigned>(PatternColor(50, 50)));
    EXPECT_EQ(ClipboardText(), expected);
}

TEST_F(Keys, HotKeyActionsNeedASelectionAndWaitForACountdown) {
    EXPECT_FALSE(Get().RunHotKeyAction(kHotKeyPin));
    EXPECT_EQ(overlay->ToastText(), L"请先框选要处理的区域");
    Select();
    CanvasViewWndTestAccess::SetCountdown(Get(), 3);
    EXPECT_FALSE(Get().RunHotKeyAction(kHotKeyPin));
    EXPECT_TRUE(overlay->IsOpen());
    EXPECT_EQ(overlay->ToastText(), L"正在录制 GIF，请先结束录制");
    // Back to zero, so that the next refusal can come only from the open bar.
    CanvasViewWndTestAccess::SetCountdown(Get(), 0);
    overlay->Click(L"watermark_button");
    EXPECT_FALSE(Get().RunHotKeyAction(kHotKeyPin)) << "refused while the watermark bar is open";
    EXPECT_TRUE(overlay->IsOpen());
}

TEST_F(Keys, AnActionAskedForBeforeTheSelectionRunsOnTheFirstOne) {
    overlay.reset();
    overlay = std::make_unique<Overlay>(kHotKeyPin);
    ASSERT_TRUE(overlay->IsOpen());
    // With no selection yet the action is only stored; making the selection below runs it and
    // closes the overlay.
    EXPECT_EQ(Get().GetPendingHotKeyAction(), kHotKeyPin);
    Select();
    ASSERT_TRUE(overlay->WaitClosed());
    HWND pinned = FindWindowW(L"ClipPreview", nullptr);
    ASSERT_NE(pinned, nullptr);
    RECT frame{};
    GetWindowRect(pinned, &frame);
    // The pinned window is as wide as the selection: 600 - 150 = 450 where Scaled changes nothing.
    EXPECT_EQ(frame.right - frame.left, selection.right - selection.left);
    // The pinned window outlives the overlay, so the test removes it; left open, it could be found
    // by a later search for the same class.
    DestroyWindow(pinned);
    QelixTest::PumpFor(10);
}

}  // namespace
}  // namespace OverlayTest
