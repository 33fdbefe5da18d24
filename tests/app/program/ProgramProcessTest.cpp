// qelix.exe started as a user starts it, watched from this process.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/AppSettings.h"
#include "tests/app/program/ProgramTestSupport.h"
#include "tests/app/shell/settings/SettingsTestSupport.h"
#include "tests/support/DesktopState.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestWindow.h"

namespace {

// One start of qelix.exe, in the given current folder (empty: this
// process's); a process still running at the end is ended.
class Program {
public:
    explicit Program(const std::wstring& arguments = L"", const std::wstring& folder = L"") {
        std::wstring commandLine = L"\"" + QelixTest::ProgramPath() + L"\"";
        if (!arguments.empty()) commandLine += L" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder.empty() ? nullptr : folder.c_str(), &startup, &process_)) {
            process_ = PROCESS_INFORMATION{};
        }
        if (process_.hThread != nullptr) CloseHandle(process_.hThread);
    }
    ~Program() {
        if (process_.hProcess == nullptr) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
        WaitForSingleObject(process_.hProcess, 5000);
        CloseHandle(process_.hProcess);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }
    DWORD Id() const { return process_.dwProcessId; }

    // The exit code, or STILL_ACTIVE when it did not end in time.
    DWORD WaitForExit(DWORD timeoutMs = 10000) {
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(process_.hProcess, timeoutMs) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process_.hProcess, &code);
        }
        return code;
    }

    // The program's top-level window of the class once it is there and the
    // program waits for input; else null.
    HWND WaitForWindow(const wchar_t* className, DWORD timeoutMs = 10000) {
        HWND found = nullptr;
        QelixTest::PumpUntil([&] { return (found = FindOwnWindow(className)) != nullptr; }, timeoutMs);
        if (found != nullptr) WaitForInputIdle(process_.hProcess, timeoutMs);
        return found;
    }

    HWND FindOwnWindow(const wchar_t* className) const {
        struct Search {
            DWORD process;
            const wchar_t* className;
            HWND found;
        } search{process_.dwProcessId, className, nullptr};
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                wchar_t name[64] = {};
                GetClassNameW(window, name, 64);
                if (owner != s->process || std::wstring(name) != s->className) return TRUE;
                s->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

private:
    PROCESS_INFORMATION process_{};
};

bool InstanceMutexExists() {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"QELIX");
    if (mutex == nullptr) return false;
    CloseHandle(mutex);
    return true;
}

using ProgramProcess = SettingsTest::CleanSettings;

// What the capture is taken of: a window whose client area is four solid
// quarters.
constexpr COLORREF kQuarterColors[4] = {RGB(200, 40, 40), RGB(40, 160, 60), RGB(40, 60, 200), RGB(230, 200, 40)};

int QuarterAt(int x, int y, int width, int height) { return (x < width / 2 ? 0 : 1) + (y < height / 2 ? 0 : 2); }

// Paints the quarters. Alt let go after the hot key would put the window
// in menu mode, a modal loop waiting for the keyboard: it has no menu.
LRESULT CALLBACK PaintQuarters(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) return 0;
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const RECT part{quarter % 2 == 0 ? 0 : client.right / 2, quarter < 2 ? 0 : client.bottom / 2,
                        quarter % 2 == 0 ? client.right / 2 : client.right,
                        quarter < 2 ? client.bottom / 2 : client.bottom};
        HBRUSH brush = CreateSolidBrush(kQuarterColors[quarter]);
        FillRect(dc, &part, brush);
        DeleteObject(brush);
    }
    EndPaint(window, &paint);
    return 0;
}

// The picture on the clipboard as top-down 0xAARRGGBB rows; empty when
// there is none.
struct ClipboardPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    COLORREF At(int x, int y) const {
        const uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
};

ClipboardPicture ReadClipboardPicture() {
    ClipboardPicture picture;
    if (!OpenClipboard(nullptr)) return picture;
    auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info{};
    if (bitmap != nullptr && GetObjectW(bitmap, sizeof info, &info) == sizeof info) {
        BITMAPINFO format{};
        format.bmiHeader = {sizeof(BITMAPINFOHEADER), info.bmWidth, -info.bmHeight, 1, 32, BI_RGB};
        std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
        HDC screen = GetDC(nullptr);
        if (GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &format, DIB_RGB_COLORS) == info.bmHeight) {
            picture = ClipboardPicture{info.bmWidth, info.bmHeight, std::move(pixels)};
        }
        ReleaseDC(nullptr, screen);
    }
    CloseClipboard();
    return picture;
}

// Posts a mouse message at a screen point to a window covering the screen,
// with the pointer there too (hovering follows the real pointer).
void PostMouse(HWND window, UINT message, WPARAM keys, POINT screen) {
    SetCursorPos(screen.x, screen.y);
    POINT client = screen;
    ScreenToClient(window, &client);
    PostMessageW(window, message, keys, MAKELPARAM(client.x, client.y));
    QelixTest::PumpFor(20);
}

TEST_F(ProgramProcess, CaptureKeyCopiesTheChosenRegion) {
    QelixTest::TestWindow shown(320, 200, PaintQuarters);
    SetWindowPos(shown.Handle(), HWND_TOPMOST, 500, 300, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    QelixTest::PumpFor(100);
    RECT area{};
    GetClientRect(shown.Handle(), &area);
    MapWindowPoints(shown.Handle(), nullptr, reinterpret_cast<POINT*>(&area), 2);
    QelixTest::EmptyTheClipboard();

    Program program;
    HWND main = program.WaitForWindow(L"MainWnd");
    ASSERT_NE(main, nullptr);
    // The capture key as the keyboard gives it (Alt+X). Wine hands a hot key
    // on only while one of its windows has the keyboard focus.
    SetForegroundWindow(shown.Handle());
    SetFocus(shown.Handle());
    QelixTest::PumpFor(100);
    ASSERT_EQ(QelixTest::RunHost("xdotool key alt+x").exitCode, 0);
    HWND overlay = program.WaitForWindow(L"UIScrCaptureFrame");
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(QelixTest::PumpUntil([overlay] { return IsWindowVisible(overlay) != FALSE; }));
    QelixTest::PumpFor(200);

    // The region is dragged out over the window's client area, less a margin.
    const RECT chosen{area.left + 10, area.top + 10, area.right - 10, area.bottom - 10};
    const POINT from{chosen.left, chosen.top}, to{chosen.right, chosen.bottom};
    PostMouse(overlay, WM_MOUSEMOVE, 0, from);
    PostMouse(overlay, WM_LBUTTONDOWN, MK_LBUTTON, from);
    for (int step = 1; step <= 5; ++step) {
        PostMouse(overlay, WM_MOUSEMOVE, MK_LBUTTON,
                  POINT{from.x + (to.x - from.x) * step / 5, from.y + (to.y - from.y) * step / 5});
    }
    PostMouse(overlay, WM_LBUTTONUP, 0, to);
    QelixTest::PumpFor(300);
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_TRUE(QelixTest::SaveScreenPng(screen, QelixTest::ArtifactPath(L"program-capture-selection.png")));

    // Enter copies it and ends the capture; the program stays in the tray.
    PostMessageW(overlay, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageW(overlay, WM_KEYUP, VK_RETURN, 0xC01C0001);
    EXPECT_TRUE(QelixTest::PumpUntil([overlay] { return IsWindow(overlay) == FALSE; }));
    ASSERT_TRUE(QelixTest::PumpUntil([] { return IsClipboardFormatAvailable(CF_BITMAP) != FALSE; }));
    const ClipboardPicture picture = ReadClipboardPicture();
    ASSERT_FALSE(picture.pixels.empty());
    QelixTest::SaveBgraPng(picture.pixels.data(), picture.width, picture.height,
                           QelixTest::ArtifactPath(L"program-capture-clipboard.png"));
    const int width = chosen.right - chosen.left, height = chosen.bottom - chosen.top;
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    // Each quarter of the window, seen through the region's margin.
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    for (int y = 20; y < picture.height - 20; y += 37) {
        for (int x = 20; x < picture.width - 20; x += 41) {
            const int inWindowX = x + 10, inWindowY = y + 10;
            if (std::abs(inWindowX - areaWidth / 2) < 4 || std::abs(inWindowY - areaHeight / 2) < 4) continue;
            EXPECT_EQ(picture.At(x, y), kQuarterColors[QuarterAt(inWindowX, inWindowY, areaWidth, areaHeight)])
                << x << "," << y;
        }
    }
    EXPECT_EQ(program.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), 0u);
}

TEST_F(ProgramProcess, SecondStartHandsItsFileToTheFirstAndEnds) {
    wchar_t systemFolder[MAX_PATH] = {};
    GetSystemDirectoryW(systemFolder, MAX_PATH);
    Program first(L"", systemFolder);
    ASSERT_TRUE(first.Started());
    HWND main = first.WaitForWindow(L"MainWnd");
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(IsWindowVisible(main));

    struct Case {
        std::wstring arguments;
        std::wstring folder;  // the second start's current folder; empty: this process's
        bool opensEditor;
        std::wstring toast;  // empty: no toast
    };
    const std::wstring good = ProgramTest::GoodImagePath();
    const std::wstring missing = ProgramTest::MissingImagePath();
    const std::wstring goodFolder = good.substr(0, good.rfind(L'\\'));
    const Case cases[] = {
        {L"  \"" + good + L"\" ", L"", true, L""},
        {L"\"" + missing + L"\"", L"", false, ProgramTest::CannotOpenText(missing)},
        {L"", L"", false, L""},
        {L"\"" + good + L".gif\"", L"", false, L""},
        // A name without its folder means the folder the second start was made in.
        {L"\"" + good.substr(goodFolder.size() + 1) + L"\"", goodFolder, true, L""},
    };
    for (const Case& c : cases) {
        if (HWND toast = FindWindowW(L"qelix_desktop_toast", nullptr)) PostMessageW(toast, WM_TIMER, 1, 0);
        QelixTest::PumpUntil([] { return ProgramTest::ShownToastText().empty(); });
        Program second(c.arguments, c.folder);
        ASSERT_TRUE(second.Started());
        EXPECT_EQ(second.WaitForExit(), 0u) << c.arguments;
        if (c.opensEditor) {
            HWND editor = first.WaitForWindow(ProgramTest::kEditorClass);
            ASSERT_NE(editor, nullptr) << c.arguments;
            EXPECT_TRUE(IsWindowVisible(editor));
            PostMessageW(editor, WM_CLOSE, 0, 0);
            EXPECT_TRUE(QelixTest::PumpUntil([editor] { return IsWindow(editor) == FALSE; }));
        } else {
            EXPECT_EQ(first.FindOwnWindow(ProgramTest::kEditorClass), nullptr) << c.arguments;
        }
        if (c.toast.empty()) {
            QelixTest::PumpFor(200);
            EXPECT_EQ(ProgramTest::ShownToastText(), L"") << c.arguments;
        } else {
            EXPECT_TRUE(ProgramTest::WaitForToast(c.toast)) << c.arguments;
        }
    }
    EXPECT_EQ(first.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));

    // Closed from outside, it quits as from its tray menu.
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitForExit(), 0u);
    EXPECT_FALSE(InstanceMutexExists());
}

TEST_F(ProgramProcess, QuitsWhileTheOpenFileDialogIsOpen) {
    Program program;
    HWND main = program.WaitForWindow(L"MainWnd");
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_HOTKEY, ProgramTest::HotKeyId(kHotKeyOpenFile), 0);
    HWND dialog = program.WaitForWindow(L"#32770");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(QelixTest::PumpUntil([dialog] { return IsWindowVisible(dialog) != FALSE; }));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), 0u);
}

}  // namespace
