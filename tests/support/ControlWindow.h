#pragma once
// A window for tests of the standard controls: controls placed at fixed spots
// of a plain container, the notifications the window hears, its off-screen
// picture, and solid images registered by name.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/UIControl.h"
#include "framework/core/UIListeners.h"
#include "tests/support/ControlKit.h"
#include "tests/support/ManagedWindow.h"

namespace QelixTest {

// "type:name" or, with parameters, "type:name:wParam:lParam"; focus
// changes ("setfocus", "killfocus") only when asked.
struct NotifyLines : Wui::INotifyUI {
    bool withParams = false;
    bool withFocus = false;
    std::vector<std::wstring> seen;
    void Notify(Wui::UINotifyRecord& record) override;
    // The entries of one type only.
    std::vector<std::wstring> Only(const std::wstring& type) const;
};

class ControlWindow {
public:
    explicit ControlWindow(int width = 400, int height = 300, DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
    ~ControlWindow();

    // Places the control at x, y with the given size (0: none) and names it.
    template <typename Control>
    Control* Add(Control* control, const wchar_t* name, int x, int y, int width, int height) {
        control->SetName(name);
        Place(control, x, y, width, height);
        root_->Add(control);
        return control;
    }
    // Attaches the tree, shows the window and starts hearing notifications.
    void Show();
    void Repaint();
    // The off-screen picture, 0xAARRGGBB.
    uint32_t Pixel(int x, int y);
    uint32_t Rgb(int x, int y) { return Pixel(x, y) & 0xFFFFFF; }
    // Pixels of `rgb` inside the rectangle.
    int Count(const RECT& area, uint32_t rgb);

    void Click(int x, int y);
    // A click of the real mouse at the client point (SendInput), then the
    // messages it caused; the pointer is parked again.
    void ClickOnScreen(int x, int y);
    LRESULT Mouse(UINT message, int x, int y, WPARAM wParam = 0) { return window_.SendMouse(message, x, y, wParam); }
    void Wheel(int x, int y, bool towardsUser);
    void Key(WORD key);

    HWND Handle() const { return window_.Handle(); }
    Wui::CPaintManagerUI& Manager() { return window_.Manager(); }
    TestContainer* Root() { return root_; }
    NotifyLines notes;

private:
    ManagedWindow window_;
    TestContainer* root_;
};

// Registers a solid image of one colour under `name` with the manager.
void AddSolidImage(Wui::CPaintManagerUI& manager, const wchar_t* name, int width, int height, uint32_t argb);

}  // namespace QelixTest
