#pragma once
// What the ActiveX hosting tests share: the test control module (registered
// in this test's own prefix), its log, and a fixture that shows hosts in a
// window and, after each test, checks that no object of the module lives
// on and that the module holds no reference on the host's objects.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/UIComPtr.h"
#include "framework/extra/UIActiveX.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/activex/TestControlApi.h"

namespace ActiveXTest {

// The Flash player's class id, which only the test module serves here.
inline constexpr wchar_t kFlashClsidText[] = L"{D27CDB6E-AE6D-11CF-96B8-444553540000}";

std::wstring ModulePath();
// The test control's class id and ProgID under HKLM\Software\Classes
// (where this Wine looks for them), made once.
void RegisterTestControl();

std::vector<std::wstring> LogLines();
bool Logged(const std::wstring& line);
// Lines that start with `prefix`.
int CountLogged(const std::wstring& prefix);
// The index of the first line that starts with `prefix`, -1 without one.
int FirstLogged(const std::wstring& prefix);
std::wstring LogText();

std::wstring ClassOf(HWND window);
// The native child windows of `parent` of one class.
std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className);

// The colour at a client point of what the window prints (WM_PRINT).
COLORREF PrintedPixel(HWND window, int x, int y);

// The reference count of a part of the host: what one more reference
// makes it, less one.
ULONG CountOf(IUnknown* part);

class ActiveXFixture : public ::testing::Test {
protected:
    // The control's place in the window.
    static constexpr RECT kPlace{40, 30, 200, 130};

    void SetUp() override;
    // Ends the window (and the controls in it), then checks the module.
    void TearDown() override;

    void Configure(const TestControl::Settings& settings) { TestControlConfigure(&settings); }
    // The default settings, but activating in a window.
    void ConfigureWindowed() {
        TestControl::Settings settings;
        settings.windowless = false;
        Configure(settings);
    }
    // Objects of the module this test made that are still alive.
    int Alive() const { return TestControlLiveObjects() - liveAtStart_; }
    QelixTest::ControlWindow& Window();
    // Shows the control at `place` in the test window (made on first use).
    template <typename Control>
    Control* Host(Control* control, const RECT& place = kPlace) {
        Window().Add(control, L"hosted", place.left, place.top, place.right - place.left, place.bottom - place.top);
        if (!shown_) {
            Window().Show();
            shown_ = true;
        } else {
            Window().Repaint();
        }
        return control;
    }
    // A new host of the test control, made from its class id.
    Wui::CActiveXUI* HostTestControl(const RECT& place = kPlace);
    // Takes the control out of the window and deletes it, while the window
    // lives on.
    void Remove(Wui::CControlUI* control);
    // The hosted object's interface, null without one.
    template <typename Interface>
    Wui::UIComPtr<Interface> Hosted(Wui::CActiveXUI* control, REFIID id) {
        Wui::UIComPtr<Interface> result;
        control->QueryHostedInterface(id, result.ReceiveVoid());
        return result;
    }

private:
    std::unique_ptr<QelixTest::ControlWindow> window_;
    bool shown_ = false;
    // What an earlier test left behind is its failure, not this one's.
    int liveAtStart_ = 0;
    int referencesAtStart_ = 0;
};

}  // namespace ActiveXTest
