#pragma once
// The settings window opened as the main window opens it, over a clean
// settings store (no "qelix.ini", no HKEY_CURRENT_USER\Qelix key, no Run
// value), with a stand-in main window that owns the global hot keys.
// Input is sent and posted as the system would deliver it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/shell/AppSettings.h"
#include "editor/SetupWnd.h"
#include "framework/controls/UIEdit.h"
#include "framework/controls/UIOption.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIControl.h"
#include "framework/core/UITabLayout.h"
#include "tests/app/shell/settings/SettingsTestSupport.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace SetupTest {

inline const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline const wchar_t* const kPageNames[5] = {L"general", L"hotkeys", L"output", L"appearance", L"about"};
inline const wchar_t* const kPageButtons[5] = {L"normal_button", L"hotkey_button", L"output_button", L"style_button",
                                               L"about_button"};
inline const wchar_t* const kHotKeyOptions[9] = {L"hk_capture", L"hk_pin",  L"hk_scroll", L"hk_gif",      L"hk_qr",
                                                 L"hk_open",    L"hk_setup", L"hk_quit",  L"hk_quicksave"};

// The Run value as stored, or "<none>".
inline std::wstring ReadRunValue() {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"Qelix", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
        return L"<none>";
    }
    return value;
}

inline void WriteRunValue(const std::wstring& value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Qelix", REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// A settings window made and shown as the tray's settings action does,
// without its modal loop: the test pumps the messages.
class SetupWindow {
public:
    explicit SetupWindow(SetupWnd* window = new SetupWnd()) : window_(window) {
        handle_ = SetupWnd::CreateCentred(window_);
        if (handle_ == nullptr) {
            ADD_FAILURE() << "the settings window cannot be made";
            window_ = nullptr;
            return;
        }
        UpdateWindow(handle_);
        QelixTest::PumpFor(50);
    }
    ~SetupWindow() {
        if (IsOpen()) DestroyWindow(handle_);
        QelixTest::PumpFor(20);
    }
    SetupWindow(const SetupWindow&) = delete;
    SetupWindow& operator=(const SetupWindow&) = delete;

    HWND Handle() const { return handle_; }
    SetupWnd* Window() const { return window_; }
    bool IsOpen() const { return handle_ != nullptr && IsWindow(handle_) != FALSE; }

    Wui::CControlUI* Control(const wchar_t* name) const {
        Wui::CControlUI* control = window_->GetManager().FindControlByName(name);
        EXPECT_NE(control, nullptr) << testing::PrintToString(std::wstring(name));
        return control;
    }
    Wui::COptionUI* Option(const wchar_t* name) const {
        return static_cast<Wui::COptionUI*>(Control(name)->GetInterfaceByName(L"Option"));
    }
    std::wstring Text(const wchar_t* name) const { return Control(name)->GetText().GetData(); }
    bool IsSelected(const wchar_t* name) const { return Option(name)->IsSelected(); }
    int Page() const {
        return static_cast<Wui::CTabLayoutUI*>(Control(L"mainSwitch")->GetInterfaceByName(L"TabLayout"))
            ->GetCurrentIndex();
    }

    // A click in the middle of the named control, as the mouse gives it,
    // after the page scrolled it into view as a user would.
    void Click(const wchar_t* name) {
        Wui::CControlUI* control = Control(name);
        ScrollIntoView(control);
        const RECT rect = control->GetPos();
        const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SendMessageW(handle_, WM_MOUSEMOVE, 0, point);
        SendMessageW(handle_, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(handle_, WM_LBUTTONUP, 0, point);
        QelixTest::PumpFor(20);
    }
    void ShowPage(int page) {
        Click(kPageButtons[page]);
        UpdateWindow(handle_);
    }
    // Typing into an edit: its native window takes the text.
    void Type(const wchar_t* name, const std::wstring& text) {
        auto* edit = static_cast<Wui::CEditUI*>(Control(name)->GetInterfaceByName(L"Edit"));
        ASSERT_NE(edit, nullptr);
        if (edit->GetNativeWindow() == nullptr) edit->SetFocus();
        ASSERT_NE(edit->GetNativeWindow(), nullptr) << testing::PrintToString(std::wstring(name));
        SetWindowTextW(edit->GetNativeWindow(), text.c_str());
        QelixTest::PumpFor(10);
    }
    // A key pressed while the given modifier keys (MOD_ bits) are held: the
    // thread's key state says so, as it would for real input.
    void PressKey(UINT key, UINT modifiers = 0) {
        BYTE state[256] = {};
        if ((modifiers & MOD_CONTROL) != 0) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
        if ((modifiers & MOD_SHIFT) != 0) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
        if ((modifiers & MOD_ALT) != 0) state[VK_MENU] = state[VK_LMENU] = 0x80;
        if ((modifiers & MOD_WIN) != 0) state[VK_LWIN] = 0x80;
        SetKeyboardState(state);
        const UINT message = (modifiers & MOD_ALT) != 0 ? WM_SYSKEYDOWN : WM_KEYDOWN;
        PostMessageW(handle_, message, key, 1);
        QelixTest::PumpFor(20);
        BYTE released[256] = {};
        SetKeyboardState(released);
    }
    bool SaveScreenshot(const std::wstring& fileName) {
        UpdateWindow(handle_);
        QelixTest::PumpFor(60);
        return QelixTest::SaveWindowPng(handle_, QelixTest::ArtifactPath(fileName));
    }

private:
    void ScrollIntoView(Wui::CControlUI* control) {
        for (Wui::CControlUI* parent = control->GetParent(); parent != nullptr; parent = parent->GetParent()) {
            auto* container = static_cast<Wui::CContainerUI*>(parent->GetInterfaceByName(L"Container"));
            if (container == nullptr || container->GetVerticalScrollBar() == nullptr) continue;
            const LONG below = control->GetPos().bottom - container->GetPos().bottom;
            const LONG above = container->GetPos().top - control->GetPos().top;
            SIZE position = container->GetScrollPos();
            if (below > 0) position.cy += below;
            if (above > 0) position.cy -= above;
            container->SetScrollPos(position);
            UpdateWindow(handle_);
            QelixTest::PumpFor(20);
            return;
        }
    }

    SetupWnd* window_;
    HWND handle_ = nullptr;
};

// Every test starts from a clean store, with a main window that holds the
// registered hot keys.
class SetupWindowTest : public SettingsTest::CleanSettings {
protected:
    void SetUp() override {
        SettingsTest::CleanSettings::SetUp();
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Qelix");
        ASSERT_TRUE(QelixTest::UseEmbeddedSkin());
        QelixTest::ParkCursor();
        GetAppSettings().SetOwnerWindow(mainWindow_.Handle());
        GetAppSettings().RegisterHotKeys();
    }
    void TearDown() override {
        GetAppSettings().UnregisterHotKeys();
        GetAppSettings().SetOwnerWindow(nullptr);
    }

    static std::pair<UINT, UINT> StoredHotKey(int action) {
        UINT key = 0, modifiers = 0;
        GetAppSettings().GetHotKey(action, &key, &modifiers);
        return {key, modifiers};
    }

    QelixTest::TestWindow mainWindow_{40, 30};
};

}  // namespace SetupTest
