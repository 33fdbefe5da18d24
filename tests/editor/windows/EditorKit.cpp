/*
 * Drives image editor windows from the thread that owns them and makes the pictures they open.
 * Opening takes a list of the thread's editor windows, calls the program's entry point, and wraps
 * the window that was not in the list. Mouse gestures are built from one posting helper that hands
 * control to the message pump after each message, since the editor runs on the test's own thread.
 * Waits also go through that pump, so the window may close during them and its handle is checked
 * again afterwards.
 */
#include "tests/editor/windows/EditorKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/shell/BitmapUtils.h"
#include "editor/EditStageUI.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/DesktopState.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestWindow.h"

namespace EditorTest {

// Each channel wraps at 256 by its mask before it is shifted into place. Pixel (2, 1) gives red
// 17, green 5 and blue 62, so 0xFF11053E.
uint32_t PatternPixel(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>((x * 7 + y * 3) & 0xFF) << 16 |
           static_cast<uint32_t>((y * 5) & 0xFF) << 8 | static_cast<uint32_t>((x * 11 + 40) & 0xFF);
}

namespace {

// The negative height asks for a top-down bitmap, so row 0 is the top one. Rows of 32-bit pixels
// need no padding, which is why y * width + x finds a pixel.
Wui::UIBitmapHandle PaintedBitmap(int width, int height, const std::function<uint32_t(int x, int y)>& pixelAt) {
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = pixelAt(x, y);
    }
    return bitmap;
}

// A failed save is recorded without stopping the test, and the path is returned either way.
std::wstring WriteBitmap(const std::wstring& fileName, const Wui::UIBitmapHandle& bitmap) {
    const std::wstring path = QelixTest::OutputPath(fileName);
    EXPECT_TRUE(SaveBitmapToFile(path, bitmap.Get(), 95)) << testing::PrintToString(path);
    return path;
}

}  // namespace

Wui::UIBitmapHandle PatternBitmap(int width, int height) { return PaintedBitmap(width, height, PatternPixel); }

std::wstring WritePattern(const std::wstring& fileName, int width, int height) {
    return WriteBitmap(fileName, PatternBitmap(width, height));
}

std::wstring WritePlain(const std::wstring& fileName, int width, int height, uint32_t color) {
    return WriteBitmap(fileName, PaintedBitmap(width, height, [color](int, int) { return color; }));
}

std::vector<HWND> EditorWindows() {
    std::vector<HWND> windows;
    // Enumerates only this thread's top-level windows; the LPARAM carries the vector because a
    // plain callback cannot capture it. Returning TRUE keeps the enumeration going past a match.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring(name) == L"qelix_edit_image") reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

Editor::Editor(HWND handle)
    : handle_(handle),
      window_(QelixTest::WindowObjectOf<EditImageWnd>(handle)) {
    Settle();
}

std::unique_ptr<Editor> Editor::OpenFile(const std::wstring& path) {
    // Must be taken before the open call: a window already in this list is never picked as the new
    // one.
    const std::vector<HWND> before = EditorWindows();
    if (!OpenFileInEditor(path)) {
        ADD_FAILURE() << "the editor did not open " << testing::PrintToString(path);
        return nullptr;
    }
    std::unique_ptr<Editor> editor = FindNew(before);
    // A file still being read when the window opened shows once it is.
    if (editor && !QelixTest::PumpUntil([&] { return !editor->Window().IsLoading(); }, 30000)) {
        // A timeout marks the test as failed but still hands back the editor.
        ADD_FAILURE() << "the editor is still reading " << testing::PrintToString(path);
    }
    return editor;
}

std::unique_ptr<Editor> Editor::OpenBitmap(HBITMAP bitmap, const std::wstring& path) {
    const std::vector<HWND> before = EditorWindows();
    if (!OpenBitmapInEditor(bitmap, path)) {
        ADD_FAILURE() << "the editor did not open the bitmap";
        return nullptr;
    }
    return FindNew(before);
}

// Takes the first window missing from `before`; further new ones are ignored.
std::unique_ptr<Editor> Editor::FindNew(const std::vector<HWND>& before) {
    for (HWND window : EditorWindows()) {
        if (std::find(before.begin(), before.end(), window) == before.end()) {
            return std::unique_ptr<Editor>(new Editor(window));
        }
    }
    ADD_FAILURE() << "no new editor window";
    return nullptr;
}

Editor::~Editor() {
    // The test may have closed the window already.
    if (IsOpen()) DestroyWindow(handle_);
    QelixTest::PumpFor(10);
}

void Editor::Settle() {
    UpdateWindow(handle_);
    // The first layout waits for the canvas's size, then loads the project's
    // annotations.
    QelixTest::PumpUntil([this] {
        // Ends the wait once the window is gone, before window_ is used.
        if (!IsOpen()) return true;
        CEditStageUI* stage = window_->GetStage();
        return stage == nullptr || !IsRectEmpty(&stage->GetPos());
    });
    QelixTest::PumpFor(40);
    // Pumping may have closed the window, so it is checked again.
    if (IsOpen()) UpdateWindow(handle_);
}

Wui::CControlUI* Editor::Control(const wchar_t* name) const {
    return window_->GetManager().FindControlByName(name);
}

std::wstring Editor::TextOf(const wchar_t* name) const {
    Wui::CControlUI* control = Control(name);
    // The marker tells a missing control from one whose text is empty.
    return control != nullptr ? control->GetText().GetData() : L"(none)";
}

void Editor::Resize(int width, int height) {
    SetWindowPos(handle_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
}

// Scales by stage size over image size, then adds the stage's corner. With a stage 300 wide at
// left 50 and an image 600 wide, x = 100 lands at 50 + 100 * 300 / 600 = 100.
POINT Editor::OnImage(double x, double y) const {
    const RECT& stage = window_->GetStage()->GetPos();
    const SIZE image = window_->GetImageSize();
    return POINT{stage.left + static_cast<LONG>(x * (stage.right - stage.left) / image.cx),
                 stage.top + static_cast<LONG>(y * (stage.bottom - stage.top) / image.cy)};
}

void Editor::Post(UINT message, WPARAM wParam, POINT point) {
    PostMessageW(handle_, message, wParam, MAKELPARAM(point.x, point.y));
    QelixTest::PumpUntil([] { return true; });
}

void Editor::Hover(POINT point) {
    // The paint manager asks the system where the cursor is for its shape.
    POINT screen = point;
    ClientToScreen(handle_, &screen);
    SetCursorPos(screen.x, screen.y);
    Post(WM_MOUSEMOVE, 0, point);
    // A posted move does not make the system send WM_SETCURSOR, so it is sent here.
    SendMessageW(handle_, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void Editor::Press(POINT point) { Post(WM_LBUTTONDOWN, MK_LBUTTON, point); }
// Unlike Hover, reports the left button as held and leaves the real cursor where it is.
void Editor::MoveTo(POINT point) { Post(WM_MOUSEMOVE, MK_LBUTTON, point); }
void Editor::Release(POINT point) { Post(WM_LBUTTONUP, 0, point); }

void Editor::Drag(POINT from, POINT to, int steps) {
    Hover(from);
    Press(from);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on `to`: from 10 to 40 in 6
        // steps gives 15, 20, 25, 30, 35, 40.
        MoveTo(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    Release(to);
}

void Editor::Click(const wchar_t* name) {
    Wui::CControlUI* control = Control(name);
    // Leaves only Click; the calling test runs on.
    ASSERT_NE(control, nullptr) << testing::PrintToString(std::wstring(name));
    Settle();  // a popup shown just now lays out its buttons
    const RECT& rect = control->GetPos();
    // A copy, so press and release hit the same point even if the control moves in between.
    const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    Hover(centre);
    Press(centre);
    Release(centre);
    QelixTest::PumpFor(20);
}

void Editor::Key(WPARAM key, bool ctrl) {
    {
        // The inner scope keeps this object alive until the key message has had its pump.
        QelixTest::KeyHeld control(ctrl ? VK_CONTROL : 0);
        PostMessageW(handle_, WM_KEYDOWN, key, 1);
        QelixTest::PumpUntil([] { return true; });
    }
    QelixTest::PumpFor(10);
}

void Editor::Type(const std::wstring& text) {
    // Sends one message per UTF-16 unit, so a character outside the basic plane goes as two.
    for (wchar_t unit : text) {
        PostMessageW(handle_, WM_CHAR, unit, 1);
        QelixTest::PumpUntil([] { return true; });
    }
    QelixTest::PumpFor(20);
}

uint32_t Editor::Pixel(int x, int y) {
    return QelixTest::PaintedPixel(window_->GetManager(), handle_, x, y);
}

}  // namespace EditorTest
