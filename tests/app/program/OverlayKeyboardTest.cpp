// The capture overlay of the running main window driven by the user's
// hands: hot keys and keys from the X keyboard, the selection and the GIF
// bar's button from the X pointer. The hot keys that reach an open
// overlay, and the keyboard it gets back once a window of the program
// opened over it closes.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "app/overlay/CanvasViewWnd.h"
#include "app/program/MainWnd.h"
#include "app/shell/AppSettings.h"
#include "tests/app/shell/settings/SettingsTestSupport.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

// The default hot keys.
constexpr char kCaptureKey[] = "alt+x";
constexpr char kGifKey[] = "ctrl+alt+g";
constexpr char kSettingsKey[] = "ctrl+alt+s";

constexpr wchar_t kGifEditorClass[] = L"qelix_gif_edit";

// One run of xdotool, then this thread's messages until `done` answers true.
bool XInput(const std::string& words, const std::function<bool()>& done, DWORD timeoutMs = 3000) {
    if (QelixTest::RunHost("xdotool " + words).exitCode != 0) return false;
    return QelixTest::PumpUntil(done, timeoutMs);
}

bool PressKeys(const std::string& keys, const std::function<bool()>& done, DWORD timeoutMs = 3000) {
    return XInput("key --delay 40 " + keys, done, timeoutMs);
}

std::string MoveWords(POINT point) {
    return "mousemove " + std::to_string(point.x) + " " + std::to_string(point.y) + " sleep 0.05 ";
}

// One step of the hand, and what the windows make of it before the next.
void XStep(const std::string& words) {
    QelixTest::RunHost("xdotool " + words);
    QelixTest::PumpFor(60);
}

// The settings window runs a modal loop of its own: a timer firing in that
// loop presses Alt+F4 once the window holds the keyboard. A window that is
// still there after that is closed for good, so the loop ends.
HWND g_settings = nullptr;
int g_settingsTicks = 0;
bool g_settingsForced = false;

VOID CALLBACK CloseSettingsByAltF4(HWND, UINT, UINT_PTR, DWORD) {
    const HWND window = FindWindowW(L"SetupWnd", nullptr);
    if (window == nullptr) return;
    if (g_settings == nullptr && GetForegroundWindow() == window) {
        g_settings = window;
        QelixTest::RunHost("xdotool key alt+F4");
    } else if (++g_settingsTicks > 40) {
        g_settings = window;
        g_settingsForced = true;
        DestroyWindow(window);
    }
}

// The settings window opened by its hot key and closed by Alt+F4.
testing::AssertionResult OpenSettingsAndCloseThemByAltF4() {
    g_settings = nullptr;
    g_settingsTicks = 0;
    g_settingsForced = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, CloseSettingsByAltF4);
    const bool closed = PressKeys(kSettingsKey, [] { return g_settings != nullptr && !IsWindow(g_settings); }, 8000);
    KillTimer(nullptr, timer);
    QelixTest::PumpFor(200);
    if (closed && !g_settingsForced) return testing::AssertionSuccess();
    return testing::AssertionFailure() << (g_settings == nullptr ? "no settings window came"
                                                                  : "Alt+F4 did not close the settings window");
}

// The window the user works in: white, so that the overlay's dark
// countdown disc shows over it. It has no menu: the Alt key of a hot key
// it hears alone would start the window system's menu loop, which would
// hold this thread until another key comes.
LRESULT CALLBACK PaintWhite(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) return 0;
    if (message != WM_ERASEBKGND) return DefWindowProcW(window, message, wParam, lParam);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return 1;
}

// A borderless window of Wine takes the X keyboard whenever it is given the
// focus, with or without a window manager.
class Desk {
public:
    Desk() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = PaintWhite;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QelixTestDesk";
        RegisterClassW(&windowClass);
        handle_ = CreateWindowExW(0, L"QelixTestDesk", L"desk", WS_POPUP | WS_VISIBLE, 200, 150, 600, 400, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        UpdateWindow(handle_);
    }
    ~Desk() { DestroyWindow(handle_); }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    HWND Handle() const { return handle_; }

private:
    HWND handle_ = nullptr;
};

// Ends what the overlay and the GIF editor left open.
void CloseOverlayAndEditors() {
    if (CanvasViewWnd* open = CanvasViewWnd::GetOpen()) {
        open->StopRecording(false);
        DestroyWindow(open->GetHWND());
    }
    while (HWND editor = FindWindowW(kGifEditorClass, nullptr)) {
        if (!DestroyWindow(editor)) break;
    }
    QelixTest::PumpFor(100);
}

HWND ShownGifEditor() {
    const HWND editor = FindWindowW(kGifEditorClass, nullptr);
    return editor != nullptr && IsWindowVisible(editor) ? editor : nullptr;
}

class OverlayKeyboard : public SettingsTest::CleanSettings {
protected:
    void SetUp() override {
        CleanSettings::SetUp();
        ASSERT_TRUE(QelixTest::UseEmbeddedSkin());
        Wui::CPaintManagerUI::SetInstanceHandle(GetModuleHandleW(nullptr));
        MainWnd* main = MainWnd::Instance();
        ASSERT_NE(main->Create(nullptr, L"", MainWnd::kWindowStyle, MainWnd::kWindowExStyle, 0), nullptr);
        main->ShowWindow(false, true);
        // Hot keys reach the program only while a window of Wine holds the
        // keyboard: the user works in this one.
        ASSERT_TRUE(GetAppSettings().IsHotKeyRegistered(kHotKeyCapture));
        desk_ = std::make_unique<Desk>();
        ClickTheDesk();
    }
    void TearDown() override {
        CloseOverlayAndEditors();
        MainWnd::DestroyInstance();
        desk_.reset();
        QelixTest::PumpFor(30);
    }

    // The user's click: the X keyboard comes too, wherever an earlier
    // program left it.
    void ClickTheDesk() {
        XInput(MoveWords(POINT{210, 160}) + "click 1", [this] { return GetForegroundWindow() == desk_->Handle(); });
        QelixTest::PumpFor(100);
    }
    void GiveTheKeyboardToTheDesk() {
        SetForegroundWindow(desk_->Handle());
        SetFocus(desk_->Handle());
        QelixTest::PumpFor(100);
    }

    // The capture key, then a selection dragged with the pointer.
    CanvasViewWnd* OpenOverlayWithSelection() {
        const bool open = PressKeys(kCaptureKey, [] {
            CanvasViewWnd* overlay = CanvasViewWnd::GetOpen();
            return overlay != nullptr && GetForegroundWindow() == overlay->GetHWND();
        });
        if (!open) {
            wchar_t name[64] = {};
            GetClassNameW(GetForegroundWindow(), name, 64);
            DWORD process = 0;
            GetWindowThreadProcessId(GetForegroundWindow(), &process);
            ADD_FAILURE() << "no overlay in front; the foreground window's class " << name
                          << (process == GetCurrentProcessId() ? " (this process)" : " (another process)")
                          << (CanvasViewWnd::GetOpen() != nullptr ? ", an overlay is open" : "");
            return nullptr;
        }
        QelixTest::PumpFor(200);
        const POINT from = ToScreen(POINT{selection_.left, selection_.top});
        const POINT to = ToScreen(POINT{selection_.right, selection_.bottom});
        XStep(MoveWords(from));
        XStep("mousedown 1");
        for (int step = 1; step <= 4; ++step) {
            XStep(MoveWords(POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4}));
        }
        XStep("mouseup 1");
        QelixTest::PumpFor(200);
        CanvasViewWnd* overlay = CanvasViewWnd::GetOpen();
        return overlay != nullptr && overlay->HasSelection() ? overlay : nullptr;
    }

    // The GIF key opens the bar, the pointer presses its start button.
    bool StartCountdown(CanvasViewWnd* overlay) {
        if (!PressKeys(kGifKey, [&] { return IsShown(overlay, L"gif_bar"); })) return false;
        QelixTest::PumpFor(200);
        const RECT button = overlay->GetManager().FindControlByName(L"gif_action_button")->GetPos();
        const POINT middle = ToScreen(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
        return XInput(MoveWords(middle) + "click 1", [overlay] { return overlay->GetCountdownLeft() > 0; });
    }

    static bool IsShown(CanvasViewWnd* overlay, const wchar_t* name) {
        Wui::CControlUI* control = overlay->GetManager().FindControlByName(name);
        return control != nullptr && control->IsVisible();
    }
    static POINT ToScreen(POINT client) {
        return POINT{client.x + GetSystemMetrics(SM_XVIRTUALSCREEN), client.y + GetSystemMetrics(SM_YVIRTUALSCREEN)};
    }
    static RECT ToScreen(const RECT& client) {
        const POINT leftTop = ToScreen(POINT{client.left, client.top});
        return RECT{leftTop.x, leftTop.y, leftTop.x + client.right - client.left,
                    leftTop.y + client.bottom - client.top};
    }

    std::unique_ptr<Desk> desk_;
    const RECT selection_{260, 200, 700, 500};
};

// Pixels of the screen area that differ from the same area of `before`.
int ChangedPixels(const QelixTest::Picture& before, const RECT& area) {
    const QelixTest::Picture now = QelixTest::ScreenPicture(area);
    int changed = 0;
    for (int y = 0; y < now.height; ++y) {
        for (int x = 0; x < now.width; ++x) changed += now.Rgb(x, y) != before.Rgb(x, y) ? 1 : 0;
    }
    return changed;
}

TEST_F(OverlayKeyboard, TheGifKeyDuringTheCountdownTakesTheCircleAway) {
    CanvasViewWnd* overlay = OpenOverlayWithSelection();
    ASSERT_NE(overlay, nullptr);
    const RECT circle = ToScreen(overlay->GetCountdownRect());
    const QelixTest::Picture before = QelixTest::ScreenPicture(circle);
    ASSERT_TRUE(StartCountdown(overlay));
    const int area = (circle.right - circle.left) * (circle.bottom - circle.top);
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return ChangedPixels(before, circle) > area / 4; }, 1000))
        << "no countdown circle on the screen";

    ASSERT_TRUE(PressKeys(kGifKey, [overlay] { return overlay->GetCountdownLeft() == 0; }));
    // Past the countdown's next second.
    QelixTest::PumpFor(1300);
    EXPECT_TRUE(IsShown(overlay, L"gif_bar"));
    EXPECT_FALSE(overlay->IsRecording());
    EXPECT_EQ(ChangedPixels(before, circle), 0);
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_TRUE(QelixTest::SaveScreenPng(screen, QelixTest::ArtifactPath(L"overlay-gif-hotkey-countdown.png")));

    // Escape closes the bar and brings the tool box back, without the circle.
    ASSERT_TRUE(PressKeys("Escape", [overlay] { return IsShown(overlay, L"toolbar"); }));
    QelixTest::PumpFor(200);
    EXPECT_EQ(ChangedPixels(before, circle), 0);
    EXPECT_FALSE(overlay->IsRecording());
}

// A window of the program opened over the overlay and closed again hands
// the keyboard back to it: Escape closes the overlay.
TEST_F(OverlayKeyboard, TheOverlayHasTheKeyboardAgainOnceSettingsClose) {
    CanvasViewWnd* overlay = OpenOverlayWithSelection();
    ASSERT_NE(overlay, nullptr);
    const HWND window = overlay->GetHWND();
    ASSERT_TRUE(OpenSettingsAndCloseThemByAltF4());
    EXPECT_TRUE(PressKeys("Escape", [window] { return !IsWindow(window); }))
        << "the keyboard is with " << GetForegroundWindow();
}

TEST_F(OverlayKeyboard, TheCaptureKeyGivesAnOpenOverlayTheKeyboard) {
    CanvasViewWnd* overlay = OpenOverlayWithSelection();
    ASSERT_NE(overlay, nullptr);
    const HWND window = overlay->GetHWND();
    GiveTheKeyboardToTheDesk();
    ASSERT_NE(GetForegroundWindow(), window);
    ASSERT_TRUE(PressKeys(kCaptureKey, [window] { return GetForegroundWindow() == window; }));
    EXPECT_TRUE(PressKeys("Escape", [window] { return !IsWindow(window); }));
}

// A recording goes on after the settings were opened over it and closed:
// the keyboard still ends it, by the GIF key as the stop button does or by
// Escape, which discards it.
TEST_F(OverlayKeyboard, TheKeyboardEndsARecordingOnceSettingsClosed) {
    struct Way {
        const char* keys;
        bool editorOpens;
    };
    const Way ways[] = {{kGifKey, true}, {"Escape", false}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.keys);
        ClickTheDesk();
        CanvasViewWnd* overlay = OpenOverlayWithSelection();
        ASSERT_NE(overlay, nullptr);
        ASSERT_TRUE(StartCountdown(overlay));
        ASSERT_TRUE(QelixTest::PumpUntil([overlay] { return overlay->IsRecording(); }, 5000));
        ASSERT_TRUE(OpenSettingsAndCloseThemByAltF4());
        ASSERT_TRUE(overlay->IsRecording());

        const HWND window = overlay->GetHWND();
        if (way.editorOpens) {
            EXPECT_TRUE(PressKeys(way.keys, [] { return ShownGifEditor() != nullptr; }, 5000));
            EXPECT_TRUE(QelixTest::PumpUntil([window] { return !IsWindow(window); }, 2000));
        } else {
            EXPECT_TRUE(PressKeys(way.keys, [overlay] { return !overlay->IsRecording(); }));
            EXPECT_TRUE(IsWindow(window));
            EXPECT_EQ(ShownGifEditor(), nullptr);
        }
        CloseOverlayAndEditors();
    }
}

}  // namespace
