#pragma once
// A test window holding bars built from the embedded skin, and ways to
// press their controls by name.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/ControlLookup.h"
#include "framework/core/UIControl.h"
#include "tests/support/ControlWindow.h"

namespace QelixTest {

class BarWindow {
public:
    explicit BarWindow(int width = 760, int height = 240);

    // Places the bar at (x, y) with the 96-DPI size and returns it; the bar
    // builds its layout when the window is shown.
    template <typename Bar>
    Bar* Add(Bar* bar, const wchar_t* name, int x, int y, int width, int height) {
        return window.Add(bar, name, x, y, width, height);
    }
    void Show() { window.Show(); }
    Wui::CControlUI* Find(const wchar_t* name) { return FindNamedControl(*window.Root(), name); }
    template <typename Control>
    Control* FindAs(const wchar_t* name, const wchar_t* interfaceName) {
        return FindNamedControlAs<Control>(*window.Root(), name, interfaceName);
    }
    // A click in the middle of the named control.
    void Click(const wchar_t* name);
    POINT CentreOf(const wchar_t* name);

    ControlWindow window;
};

// A 32-bit bitmap of one colour; the caller deletes it.
HBITMAP SolidBitmap(int width, int height, uint32_t argb);

// "name" or "name:value" lines, in the order the calls came.
using Calls = std::vector<std::wstring>;

}  // namespace QelixTest
