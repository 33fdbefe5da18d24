// qelix.exe started as a user starts it, watched from this process.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/AppSettings.h"
#include "app/shell/TextConversion.h"
#include "editor/ProjectBounds.h"
#include "editor/ProjectFile.h"
#include "framework/core/UIFileHandle.h"
#include "framework/core/UIGdiHolders.h"
#include "tests/app/program/ProgramTestSupport.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/app/shell/settings/SettingsTestSupport.h"
#include "tests/editor/setup/SetupWindowKit.h"
#include "tests/support/DesktopState.h"
#include "tests/support/HostTools.h"
#include "tests/support/HostileProjects.h"
#include "tests/support/NotepadWindow.h"
#include "tests/support/ProjectDocuments.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SentInput.h"
#include "tests/support/TestWindow.h"

namespace {

// One start of qelix.exe (or of a copy of it), in the given current
// folder (empty: this process's); a process still running at the end is
// ended.
class Program {
public:
    explicit Program(const std::wstring& arguments = L"", const std::wstring& folder = L"",
                     const std::wstring& executable = QelixTest::ProgramPath()) {
        std::wstring commandLine = L"\"" + executable + L"\"";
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

    // The same for a window that shows: an editor is made hidden and shown
    // once its file is read.
    HWND WaitForShownWindow(const wchar_t* className, DWORD timeoutMs = 10000) {
        HWND found = nullptr;
        QelixTest::PumpUntil(
            [&] { return (found = QelixTest::FindWindowOfProcess(process_.dwProcessId, className, true)) != nullptr; },
            timeoutMs);
        if (found != nullptr) WaitForInputIdle(process_.hProcess, timeoutMs);
        return found;
    }

    HWND FindOwnWindow(const wchar_t* className) const {
        return QelixTest::FindWindowOfProcess(process_.dwProcessId, className);
    }

    // Whether the process runs or how it ended, and its top-level windows
    // (a hidden one in brackets): what a failed wait for a window saw.
    std::string Describe() const {
        DWORD code = 0;
        std::string text = !Started()                                       ? "not started"
                           : !GetExitCodeProcess(process_.hProcess, &code) ? "state unknown"
                           : code == STILL_ACTIVE                          ? "running"
                                                                           : "ended with " + std::to_string(code);
        text += "; windows:";
        for (HWND window : QelixTest::WindowsOfProcess(process_.dwProcessId)) {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            text += IsWindowVisible(window) ? " " + WideToUtf8(name) : " [" + WideToUtf8(name) + "]";
        }
        return text;
    }

    // The full paths of the libraries the process has loaded.
    std::vector<std::wstring> LoadedLibraries() const {
        std::vector<HMODULE> modules(512);
        DWORD bytes = 0;
        std::vector<std::wstring> paths;
        if (!EnumProcessModules(process_.hProcess, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                                   &bytes)) {
            return paths;
        }
        modules.resize(std::min<size_t>(modules.size(), bytes / sizeof(HMODULE)));
        for (HMODULE module : modules) {
            wchar_t path[MAX_PATH] = {};
            if (GetModuleFileNameExW(process_.hProcess, module, path, MAX_PATH) > 0) paths.push_back(path);
        }
        return paths;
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

// The shown top-level windows of the class in the process.
int CountShownWindows(DWORD processId, const wchar_t* className) {
    return static_cast<int>(QelixTest::FindWindowsOfProcess(processId, className, true).size());
}

DWORD ProcessOf(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

// A clean store, the program's own settings file (beside it, made as a hot
// key is assigned) included.
class ProgramProcess : public SettingsTest::CleanSettings {
protected:
    void SetUp() override {
        SettingsTest::CleanSettings::SetUp();
        DeleteFileW(ProgramIniPath().c_str());
    }
    void TearDown() override {
        DeleteFileW(ProgramIniPath().c_str());
        SettingsTest::CleanSettings::TearDown();
    }

private:
    static std::wstring ProgramIniPath() {
        const std::wstring program = QelixTest::ProgramPath();
        return program.substr(0, program.find_last_of(L"\\/") + 1) + L"qelix.ini";
    }
};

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

// A drag of the real pointer between two screen points, as the hand does it.
void DragOnScreen(POINT from, POINT to) {
    auto move = [](POINT point) {
        return "mousemove " + std::to_string(point.x) + " " + std::to_string(point.y) + " sleep 0.05 ";
    };
    std::string words = move(from) + "mousedown 1 sleep 0.05 ";
    for (int step = 1; step <= 4; ++step) {
        words += move(POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
    }
    QelixTest::RunHost("xdotool " + words + "mouseup 1");
}

// The overlay a capture key opened, once it shows.
HWND WaitForOverlay(Program& program) {
    HWND overlay = nullptr;
    QelixTest::PumpUntil([&] {
        overlay = program.FindOwnWindow(L"UIScrCaptureFrame");
        return overlay != nullptr && IsWindowVisible(overlay);
    });
    QelixTest::PumpFor(300);
    return overlay;
}

// What the user chose on the overlay: a region dragged out with the real
// pointer, copied with Enter. The clipboard's picture, empty when the
// overlay did not close on it.
ClipboardPicture CopyDraggedRegion(HWND overlay, POINT from, POINT to) {
    DragOnScreen(from, to);
    QelixTest::PumpFor(200);
    QelixTest::SendChord({VK_RETURN});
    if (!QelixTest::PumpUntil([overlay] { return IsWindow(overlay) == FALSE; })) return {};
    QelixTest::PumpUntil([] { return IsClipboardFormatAvailable(CF_BITMAP) != FALSE; });
    return ReadClipboardPicture();
}

// The program started as a user starts it while notepad, another program,
// runs; told to quit at the end, it ends cleanly.
class ProgramBesideNotepad : public ProgramProcess {
protected:
    // Starts the program; notepad then holds the keyboard. Beside the
    // other test folders a start has once taken longer than ten seconds.
    void Start() {
        ASSERT_NE(notepad_.Handle(), nullptr);
        program_ = std::make_unique<Program>();
        main_ = program_->WaitForWindow(L"MainWnd", 30000);
        if (main_ == nullptr) {
            const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            QelixTest::SavePicture(QelixTest::ScreenPicture(screen), L"program-start-failed.png");
        }
        ASSERT_NE(main_, nullptr) << program_->Describe() << "; the screen: build/artifacts/program-start-failed.png";
        ASSERT_TRUE(notepad_.TakeKeyboard());
    }
    void TearDown() override {
        if (main_ != nullptr) {
            PostMessageW(main_, WM_CLOSE, 0, 0);
            EXPECT_EQ(program_->WaitForExit(), 0u);
        }
        program_.reset();
        ProgramProcess::TearDown();
    }

    QelixTest::NotepadWindow notepad_;
    std::unique_ptr<Program> program_;
    HWND main_ = nullptr;
};

// The capture key pressed over and again while another program holds the
// keyboard: Alt let go there puts that program into its menu mode, whose
// loop holds the pointer.
TEST_F(ProgramBesideNotepad, CaptureKeyFromAnotherProgramLeavesTheOverlayTheMouse) {
    ASSERT_NO_FATAL_FAILURE(Start());
    for (int capture = 1; capture <= 4; ++capture) {
        ASSERT_TRUE(notepad_.TakeKeyboard()) << capture;
        QelixTest::EmptyTheClipboard();
        // Alt let go before X, as a quick hand does.
        ASSERT_TRUE(QelixTest::SendStrokes({{VK_MENU, false}, {'X', false}, {VK_MENU, true}, {'X', true}}))
            << capture;
        HWND overlay = WaitForOverlay(*program_);
        ASSERT_NE(overlay, nullptr) << capture;
        const POINT from{300 + 20 * capture, 200}, to{from.x + 200 + 10 * capture, from.y + 120};
        const ClipboardPicture picture = CopyDraggedRegion(overlay, from, to);
        EXPECT_EQ(picture.width, to.x - from.x) << capture;
        EXPECT_EQ(picture.height, to.y - from.y) << capture;
        if (IsWindow(overlay)) PostMessageW(overlay, WM_CLOSE, 0, 0);
        QelixTest::PumpUntil([overlay] { return IsWindow(overlay) == FALSE; });
    }
    EXPECT_FALSE(notepad_.IsInMenuMode());
}

// Another program's menu is open when a capture key without Alt (Alt would
// close the menu) freezes it: the menu shows in the frozen picture, yet a
// press there is the overlay's.
TEST_F(ProgramBesideNotepad, APressOnAFrozenMenuIsTheOverlays) {
    const DWORD key = 'X', modifiers = MOD_CONTROL | MOD_SHIFT;
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Qelix\\HotKeys", L"Action0Vk", REG_DWORD, &key, sizeof key);
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Qelix\\HotKeys", L"Action0Mods", REG_DWORD, &modifiers, sizeof modifiers);
    ASSERT_NO_FATAL_FAILURE(Start());
    QelixTest::EmptyTheClipboard();
    ASSERT_TRUE(QelixTest::SendChord({VK_MENU, 'F'}));
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return notepad_.OpenMenu() != nullptr; }));
    RECT menu{};
    GetWindowRect(notepad_.OpenMenu(), &menu);

    ASSERT_TRUE(QelixTest::SendChord({VK_CONTROL, VK_SHIFT, 'X'}));
    HWND overlay = WaitForOverlay(*program_);
    ASSERT_NE(overlay, nullptr);
    // Across the menu's middle items, whose commands open dialogs (a press
    // and a release on a real menu choose the item released on).
    const int width = menu.right - menu.left, height = menu.bottom - menu.top;
    const POINT from{menu.left + width / 4, menu.top + height / 2}, to{menu.right - 8, menu.top + height * 7 / 10};
    const ClipboardPicture picture = CopyDraggedRegion(overlay, from, to);
    EXPECT_EQ(notepad_.OwnDialog(), nullptr);
    EXPECT_EQ(picture.width, to.x - from.x);
    EXPECT_EQ(picture.height, to.y - from.y);
    if (IsWindow(overlay)) PostMessageW(overlay, WM_CLOSE, 0, 0);
}

// The class of the foreground window and whose it is: what a test that
// could not give the keyboard to its own window saw.
std::string ForegroundWindow(DWORD programId) {
    HWND window = GetForegroundWindow();
    if (window == nullptr) return "no foreground window";
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    return "the foreground: " + WideToUtf8(name) + (owner == programId ? " of the program" : " of another process");
}

// Whether the window is (or soon becomes) the foreground window with the
// keyboard focus in it.
bool HoldsTheKeyboard(HWND window) {
    return QelixTest::PumpUntil([window] {
        GUITHREADINFO thread{sizeof thread};
        return GetForegroundWindow() == window &&
               GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) &&
               (thread.hwndFocus == window || IsChild(window, thread.hwndFocus));
    });
}

// The editor a second start opens comes up in front holding the keyboard,
// though another program had it; given back to that program, a click on
// the editor takes it again.
TEST_F(ProgramBesideNotepad, AnEditorOpenedWhileAnotherProgramHasTheKeyboardTakesIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Program second(L"\"" + ProgramTest::GoodImagePath() + L"\"");
    EXPECT_EQ(second.WaitForExit(), 0u);
    HWND editor = program_->WaitForShownWindow(ProgramTest::kEditorClass);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(HoldsTheKeyboard(editor));
    EXPECT_TRUE(QelixTest::IsAbove(editor, notepad_.Handle()));

    ASSERT_TRUE(notepad_.TakeKeyboard());
    RECT frame{};
    GetWindowRect(editor, &frame);
    QelixTest::ClickScreen(POINT{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2});
    EXPECT_TRUE(HoldsTheKeyboard(editor));
    EXPECT_TRUE(QelixTest::IsAbove(editor, notepad_.Handle()));
    PostMessageW(editor, WM_CLOSE, 0, 0);
}

// A file that is open already, handed over again however it is named,
// brings its editor to the front instead of a second editor, which would
// save over the first one's work.
TEST_F(ProgramBesideNotepad, AFileOpenAlreadyBringsItsEditorForward) {
    const std::wstring project = QelixTest::OutputPath(L"同一个项目.qelix");
    std::vector<uint32_t> pixels(60 * 40, 0xFF2080C0);
    Wui::UIBitmapHandle bitmap(CreateBitmap(60, 40, 1, 32, pixels.data()));
    std::string error;
    ASSERT_TRUE(ProjectFile::Save(project, QelixTest::ProjectOf(bitmap.Get(), Json::Value(Json::arrayValue)), error)) << error;
    const std::wstring link = QelixTest::OutputPath(L"同一个项目 link.qelix");
    DeleteFileW(link.c_str());
    ASSERT_TRUE(CreateHardLinkW(link.c_str(), project.c_str(), nullptr));
    std::wstring capitals = project;
    CharUpperBuffW(capitals.data(), static_cast<DWORD>(capitals.size()));

    ASSERT_NO_FATAL_FAILURE(Start());
    Program opened(L"\"" + project + L"\"");
    EXPECT_EQ(opened.WaitForExit(), 0u);
    HWND editor = program_->WaitForShownWindow(ProgramTest::kEditorClass);
    ASSERT_NE(editor, nullptr);
    struct Case {
        const char* name;
        std::wstring path;
    };
    const Case cases[] = {
        {"the same path", project},
        {"in capitals", capitals},
        {"a hard link", link},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(notepad_.TakeKeyboard()) << c.name << "; " << ForegroundWindow(program_->Id());
        Program again(L"\"" + c.path + L"\"");
        EXPECT_EQ(again.WaitForExit(), 0u) << c.name;
        EXPECT_TRUE(HoldsTheKeyboard(editor)) << c.name;
        EXPECT_TRUE(QelixTest::IsAbove(editor, notepad_.Handle())) << c.name;
        QelixTest::PumpFor(300);
        EXPECT_EQ(CountShownWindows(program_->Id(), ProgramTest::kEditorClass), 1) << c.name;
    }
    PostMessageW(editor, WM_CLOSE, 0, 0);
}

// Where the settings window shows the hot-key page's button and the
// capture key's field, in client coordinates: the same layout made in this
// process tells.
struct SettingsPlaces {
    POINT hotKeyPageButton;
    POINT captureKeyField;
};

SettingsPlaces ReadSettingsPlaces() {
    EXPECT_TRUE(QelixTest::UseEmbeddedSkin());
    SetupTest::SetupWindow setup;
    auto middle = [&setup](const wchar_t* name) {
        const RECT rect = setup.Control(name)->GetPos();
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    };
    SettingsPlaces places{};
    places.hotKeyPageButton = middle(SetupTest::kPageButtons[SetupWnd::kHotKeyPage]);
    setup.ShowPage(SetupWnd::kHotKeyPage);
    places.captureKeyField = middle(SetupTest::kHotKeyOptions[kHotKeyCapture]);
    return places;
}

// A click of the real pointer at a client point of a window, after the
// pointer rested there a moment, as the hand does.
void ClickInWindow(HWND window, POINT client) {
    ClientToScreen(window, &client);
    QelixTest::RunHost("xdotool mousemove " + std::to_string(client.x) + " " + std::to_string(client.y) +
                       " sleep 0.2 click 1");
    QelixTest::PumpFor(300);
}

DWORD StoredCaptureKey() {
    DWORD key = 0, size = sizeof key;
    RegGetValueW(HKEY_CURRENT_USER, L"Qelix\\HotKeys", L"Action0Vk", RRF_RT_REG_DWORD, nullptr, &key, &size);
    return key;
}

// The settings window the settings key opens while another program holds
// the keyboard comes up in front with it: the capture key's field, clicked,
// takes the combination the user presses next. Given back to that program,
// a click on the field takes the keyboard again.
TEST_F(ProgramBesideNotepad, SettingsOpenedWhileAnotherProgramHasTheKeyboardTakeIt) {
    const SettingsPlaces places = ReadSettingsPlaces();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(QelixTest::SendChord({VK_CONTROL, VK_MENU, 'S'}));
    HWND settings = program_->WaitForWindow(L"SetupWnd");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(HoldsTheKeyboard(settings));
    EXPECT_TRUE(QelixTest::IsAbove(settings, notepad_.Handle()));
    QelixTest::PumpFor(500);

    ClickInWindow(settings, places.hotKeyPageButton);
    struct Step {
        const char* when;
        bool backToTheOtherProgram;
        WORD key;
    };
    const Step steps[] = {{"opened", false, 'K'}, {"given back to the other program", true, 'J'}};
    for (const Step& step : steps) {
        if (step.backToTheOtherProgram) {
            ASSERT_TRUE(notepad_.TakeKeyboard());
        }
        ClickInWindow(settings, places.captureKeyField);
        if (step.backToTheOtherProgram) {
            RECT frame{};
            GetWindowRect(settings, &frame);
            QelixTest::SaveScreenPng(frame, QelixTest::ArtifactPath(L"settings-clicked-from-another-program.png"));
        }
        ASSERT_TRUE(QelixTest::SendChord({VK_CONTROL, VK_SHIFT, step.key}));
        EXPECT_TRUE(QelixTest::PumpUntil([&] { return StoredCaptureKey() == step.key; }, 2000)) << step.when;
        EXPECT_TRUE(HoldsTheKeyboard(settings)) << step.when;
    }
    PostMessageW(settings, WM_CLOSE, 0, 0);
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
    // A picture this process holds open, sharing it with no one.
    const std::wstring locked = QelixTest::OutputPath(L"held.png");
    ASSERT_TRUE(CopyFileW(good.c_str(), locked.c_str(), FALSE));
    const Wui::UIFileHandle held(CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.IsValid());
    const Case cases[] = {
        {L"  \"" + good + L"\" ", L"", true, L""},
        {L"\"" + ProgramTest::GoodWebPPath() + L"\"", L"", true, L""},
        {L"\"" + missing + L"\"", L"", false, ProgramTest::CannotOpenText(missing, ProgramTest::kMissingReason)},
        {L"\"" + locked + L"\"", L"", false, ProgramTest::CannotOpenText(locked, ProgramTest::kInUseReason)},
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
            HWND editor = first.WaitForShownWindow(ProgramTest::kEditorClass);
            ASSERT_NE(editor, nullptr) << c.arguments;
            EXPECT_TRUE(IsWindowVisible(editor));
            PostMessageW(editor, WM_CLOSE, 0, 0);
            EXPECT_TRUE(QelixTest::PumpUntil([editor] { return IsWindow(editor) == FALSE; }));
        }
        if (c.toast.empty()) {
            QelixTest::PumpFor(200);
            EXPECT_EQ(ProgramTest::ShownToastText(), L"") << c.arguments;
        } else {
            EXPECT_TRUE(ProgramTest::WaitForToast(c.toast)) << c.arguments;
        }
        if (!c.opensEditor) {
            // An editor is built hidden while its file is read, and goes when the file cannot be.
            EXPECT_TRUE(QelixTest::PumpUntil([&] { return first.FindOwnWindow(ProgramTest::kEditorClass) == nullptr; }))
                << c.arguments;
        }
    }
    EXPECT_EQ(first.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));

    // Closed from outside, it quits as from its tray menu.
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitForExit(), 0u);
    EXPECT_FALSE(InstanceMutexExists());
}

// Files opened together ("Open with" on a selection) start the program
// once per file, all at the same moment, before any instance runs: one
// program opens every one of them, and every other start ends.
TEST_F(ProgramProcess, ManyStartsAtOnceOpenEveryFile) {
    ASSERT_FALSE(InstanceMutexExists());
    constexpr int kStarts = 20;
    std::vector<std::unique_ptr<Program>> starts;
    for (int start = 0; start < kStarts; ++start) {
        const std::wstring path = QelixTest::OutputPath(L"一起打开 " + std::to_wstring(start) + L".png");
        ASSERT_TRUE(CopyFileW(ProgramTest::GoodImagePath().c_str(), path.c_str(), FALSE));
        starts.push_back(std::make_unique<Program>(L"\"" + path + L"\""));
        ASSERT_TRUE(starts.back()->Started());
    }
    HWND main = nullptr;
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return (main = FindWindowW(L"MainWnd", nullptr)) != nullptr; }, 30000));
    const DWORD running = ProcessOf(main);
    for (const auto& start : starts) {
        if (start->Id() != running) {
            EXPECT_EQ(start->WaitForExit(60000), 0u);
        }
    }
    int editors = 0;
    QelixTest::PumpUntil([&] { return (editors = CountShownWindows(running, ProgramTest::kEditorClass)) == kStarts; },
                         60000);
    EXPECT_EQ(editors, kStarts);
    PostMessageW(main, WM_CLOSE, 0, 0);
    QelixTest::PumpUntil([] { return !InstanceMutexExists(); }, 20000);
    EXPECT_FALSE(InstanceMutexExists());
}

// The system libraries the program loads, each placed beside a copy of the
// program as a library that leaves a mark when it loads, and shcore.dll,
// which the system loads for the shell's libraries. The copy starts and
// its features that load them work (the settings window with its rich
// text, the open-file dialog, element detection on the capture overlay,
// painting with blending), each library from the system folder; no mark
// is left.
TEST_F(ProgramProcess, LibrariesPlacedBesideTheProgramNeverLoad) {
    const std::wstring folder = QelixTest::OutputPath(L"planted");
    QelixTest::RunHost("rm -rf " + QelixTest::ShellQuote(QelixTest::UnixPath(folder)));
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring copy = folder + L"\\qelix.exe";
    ASSERT_TRUE(CopyFileW(QelixTest::ProgramPath().c_str(), copy.c_str(), FALSE));
    const std::wstring planted = QelixTest::WindowsPath(QELIX_PLANTED_LIBRARY);
    const wchar_t* const names[] = {L"msftedit.dll", L"oleacc.dll",   L"msimg32.dll", L"comdlg32.dll",
                                    L"gdiplus.dll",  L"comctl32.dll", L"ws2_32.dll",  L"shcore.dll"};
    for (const wchar_t* name : names) {
        ASSERT_TRUE(CopyFileW(planted.c_str(), (folder + L"\\" + name).c_str(), FALSE)) << WideToUtf8(name);
    }
    const DWORD on = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Qelix\\UiStyle", L"UiDetectElement", REG_DWORD, &on, sizeof on);

    Program program(L"", L"", copy);
    HWND main = program.WaitForWindow(L"MainWnd");
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_HOTKEY, ProgramTest::HotKeyId(kHotKeySettings), 0);
    HWND settings = program.WaitForWindow(L"SetupWnd");
    ASSERT_NE(settings, nullptr);
    QelixTest::PumpFor(300);
    RECT frame{};
    GetWindowRect(settings, &frame);
    QelixTest::SaveScreenPng(frame, QelixTest::ArtifactPath(L"planted-libraries-settings.png"));
    PostMessageW(settings, WM_CLOSE, 0, 0);
    ASSERT_TRUE(QelixTest::PumpUntil([settings] { return IsWindow(settings) == FALSE; }));

    PostMessageW(main, WM_HOTKEY, ProgramTest::HotKeyId(kHotKeyOpenFile), 0);
    HWND dialog = program.WaitForWindow(L"#32770");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(QelixTest::PumpUntil([dialog] { return IsWindowVisible(dialog) != FALSE; }));
    GetWindowRect(dialog, &frame);
    QelixTest::SaveScreenPng(frame, QelixTest::ArtifactPath(L"planted-libraries-open-dialog.png"));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(QelixTest::PumpUntil([dialog] { return IsWindow(dialog) == FALSE; }));

    QelixTest::TestWindow shown(320, 200, PaintQuarters);
    SetWindowPos(shown.Handle(), HWND_TOPMOST, 200, 150, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    PostMessageW(main, WM_HOTKEY, ProgramTest::HotKeyId(kHotKeyCapture), 0);
    HWND overlay = WaitForOverlay(program);
    ASSERT_NE(overlay, nullptr);
    QelixTest::RunHost("xdotool mousemove 300 220 sleep 0.3 mousemove 320 240 sleep 0.5");
    QelixTest::PumpFor(300);
    QelixTest::SendChord({VK_ESCAPE});
    PostMessageW(overlay, WM_CLOSE, 0, 0);
    QelixTest::PumpUntil([overlay] { return IsWindow(overlay) == FALSE; });

    wchar_t systemFolder[MAX_PATH] = {};
    GetSystemDirectoryW(systemFolder, MAX_PATH);
    // What it loads itself comes from the system folder.
    const std::vector<std::wstring> loaded = program.LoadedLibraries();
    for (const wchar_t* name : {L"msftedit.dll", L"oleacc.dll", L"msimg32.dll", L"comdlg32.dll"}) {
        const auto found = std::find_if(loaded.begin(), loaded.end(), [name](const std::wstring& path) {
            return lstrcmpiW(path.substr(path.find_last_of(L'\\') + 1).c_str(), name) == 0;
        });
        ASSERT_NE(found, loaded.end()) << WideToUtf8(name) << " was not loaded";
        EXPECT_EQ(lstrcmpiW(found->substr(0, found->find_last_of(L'\\')).c_str(), systemFolder), 0)
            << WideToUtf8(*found);
    }
    for (const wchar_t* name : names) {
        const std::wstring mark = folder + L"\\" + name + L".mark";
        EXPECT_EQ(GetFileAttributesW(mark.c_str()), INVALID_FILE_ATTRIBUTES) << WideToUtf8(name) << " was loaded";
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), 0u);
}

// Whether the window's thread answers a message within a moment.
bool Answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

// Another program posts and sends the program's own message numbers to its
// windows with values that are no pointer of the program, or point
// anywhere: it keeps running and answering, and does nothing it was not
// asked to by its user.
TEST_F(ProgramProcess, MessagesFromAnotherProgramWithHostileValuesLeaveItRunning) {
    Program program;
    HWND main = program.WaitForWindow(L"MainWnd");
    ASSERT_NE(main, nullptr);
    Program second(L"\"" + ProgramTest::GoodImagePath() + L"\"");
    EXPECT_EQ(second.WaitForExit(), 0u);
    HWND editor = program.WaitForShownWindow(ProgramTest::kEditorClass);
    ASSERT_NE(editor, nullptr);

    std::vector<UINT> messages = {WM_NOTIFY, WM_COMMAND, WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC,
                                  RegisterWindowMessageW(L"TaskbarCreated"),
                                  RegisterWindowMessageW(L"WuiShadowPendingUpdate"),
                                  RegisterWindowMessageW(L"qelix.history.thumbnails")};
    for (UINT user : {2u, 3u, 1000u, 1001u, 0xC0Bu, 1203u, 1208u, 1209u}) messages.push_back(WM_USER + user);
    for (UINT app : {1u, 0x3Cu, 0x3Du, 0x3Eu, 0x3Fu, 0x40u, 4609u}) messages.push_back(WM_APP + app);
    // Foreign, all ones, none, small numbers, and this program's own image.
    const uintptr_t values[] = {0x4141414141, static_cast<uintptr_t>(-1), 0, 1, 3,
                                reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr))};
    const HWND targets[] = {main, editor};
    for (HWND target : targets) {
        for (UINT message : messages) {
            for (uintptr_t wParam : values) {
                for (uintptr_t lParam : values) {
                    PostMessageW(target, message, wParam, static_cast<LPARAM>(lParam));
                    DWORD_PTR result = 0;
                    SendMessageTimeoutW(target, message, wParam, static_cast<LPARAM>(lParam), SMTO_ABORTIFHUNG, 2000,
                                        &result);
                }
            }
            ASSERT_EQ(program.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE)) << std::hex << message;
        }
    }
    QelixTest::PumpFor(500);
    EXPECT_EQ(program.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(Answers(main));
    EXPECT_TRUE(Answers(editor));
    EXPECT_EQ(program.FindOwnWindow(L"MainWnd"), main);
    EXPECT_TRUE(InstanceMutexExists());
    if (HWND overlay = program.FindOwnWindow(L"UIScrCaptureFrame")) PostMessageW(overlay, WM_CLOSE, 0, 0);
    PostMessageW(editor, WM_CLOSE, 0, 0);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), 0u);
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

// What handing a file to the running program cost it: the most memory its
// process held, and the longest its main window (the tray's) took to
// answer while the file was read.
struct OpenCost {
    size_t peakBytes = 0;
    DWORD longestHoldMs = 0;
    bool endedForMemory = false;
    std::wstring toast;
    bool editorShown = false;
};

// Whether the window shows the red ink of the test's annotations.
bool ShowsRedInk(HWND window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    const QelixTest::Picture shown = QelixTest::ScreenPicture(frame);
    int red = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const uint32_t rgb = shown.Rgb(x, y);
            if ((rgb >> 16) > 200 && ((rgb >> 8) & 0xFF) < 80 && (rgb & 0xFF) < 80) ++red;
        }
    }
    return red > 100;
}

// Hands the file over as a second start does and watches until the program
// says it cannot open it or shows an editor with the annotations drawn. A
// program that takes more than `endAtBytes` is ended there, so a fault
// never takes the machine's memory.
OpenCost WatchOpen(Program& program, HWND main, const std::wstring& path, size_t endAtBytes) {
    OpenCost cost;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_TERMINATE, FALSE, program.Id());
    std::atomic<bool> watching{true};
    std::atomic<DWORD> longest{0};
    std::thread probe([&] {
        while (watching) {
            const DWORD start = GetTickCount();
            DWORD_PTR result = 0;
            SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
            const DWORD held = GetTickCount() - start;
            if (held > longest) longest = held;
            Sleep(5);
        }
    });
    Program second(L"\"" + path + L"\"");
    const DWORD started = GetTickCount();
    int rounds = 0;
    while (GetTickCount() - started < 90000) {
        QelixTest::PumpFor(20);
        cost.toast = ProgramTest::ShownToastText();
        if (!cost.toast.empty()) break;
        const HWND editor = QelixTest::FindWindowOfProcess(program.Id(), ProgramTest::kEditorClass, true);
        // The screen is read now and then: reading it takes a while.
        if (editor != nullptr && ++rounds % 10 == 0 && ShowsRedInk(editor)) {
            cost.editorShown = true;
            break;
        }
        if (QelixTest::WorkingSetBytes(process) > endAtBytes) {
            cost.endedForMemory = true;
            break;
        }
    }
    // The window answers once more, however long it was held.
    QelixTest::PumpFor(200);
    watching = false;
    probe.join();
    cost.longestHoldMs = longest;
    cost.peakBytes = QelixTest::PeakWorkingSetBytes(process);
    if (cost.endedForMemory) TerminateProcess(process, 98);
    CloseHandle(process);
    return cost;
}

// Small project files that ask for gigabytes: a million points in each of
// three strokes, a picture and an extra entry of a gigabyte of zeros each,
// and two hundred thousand rectangles. The program says it cannot open
// them, holds little memory while it finds out, and its tray window keeps
// answering. A project with as many shapes and points as a project may
// have opens, and costs as little.
TEST_F(ProgramProcess, ProjectsAskingForGigabytesAreRefusedWithoutHoldingTheProgram) {
    // Each entry within what one entry may hold.
    constexpr uint64_t kNearlyAGigabyte = (uint64_t{1} << 30) - (uint64_t{1} << 20);
    const std::string strokes = QelixTest::StrokesJson(2, ProjectFile::kMaxProjectPoints / 2);
    const std::string rectangles = QelixTest::RectanglesJson(ProjectFile::kMaxProjectShapes - 2);
    struct Case {
        const wchar_t* name;
        QelixTest::HostileProject project;
        const wchar_t* reason;  // null: it opens
    };
    const Case cases[] = {
        {L"三百万点.qelix", {QelixTest::StrokesJson(3, 1000000)}, L"它的图形数据太多"},
        {L"千兆零.qelix", {"[]", "", kNearlyAGigabyte, kNearlyAGigabyte}, ProgramTest::kTooLargeReason},
        {L"二十万矩形.qelix", {QelixTest::RectanglesJson(200000)}, L"它的图形数据太多"},
        {L"满额.qelix", {strokes.substr(0, strokes.size() - 1) + "," + rectangles.substr(1)}, nullptr},
    };
    // A program at rest holds about 40 MiB. Making an editor window holds
    // its thread half a second on a busy test machine, and the shapes of a
    // project at the bounds a few seconds more.
    constexpr size_t kMostMemory = size_t{256} << 20;
    constexpr DWORD kLongestHoldMs = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        const std::wstring path = QelixTest::OutputPath(c.name);
        const std::string file = QelixTest::HostileProjectFile(c.project);
        ShellTest::WriteFileBytes(path, file.data(), file.size());
        Program program;
        ASSERT_TRUE(program.Started());
        HWND main = program.WaitForWindow(L"MainWnd");
        ASSERT_NE(main, nullptr);
        const OpenCost cost = WatchOpen(program, main, path, 3 * kMostMemory);
        std::cout << testing::PrintToString(std::wstring(c.name)) << " (" << (file.size() >> 10)
                  << " KiB): peak working set " << (cost.peakBytes >> 20) << " MiB, window held at most "
                  << cost.longestHoldMs << " ms" << (cost.endedForMemory ? ", ended for its memory" : "") << std::endl;
        EXPECT_FALSE(cost.endedForMemory);
        EXPECT_EQ(cost.editorShown, c.reason == nullptr);
        EXPECT_EQ(cost.toast, c.reason == nullptr ? L"" : ProgramTest::CannotOpenText(path, c.reason));
        EXPECT_LT(cost.peakBytes, kMostMemory);
        EXPECT_LT(cost.longestHoldMs, kLongestHoldMs);
        ProgramTest::CloseToast();
    }
}

}  // namespace
