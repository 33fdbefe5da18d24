#pragma once
// A window for tests of the extra controls: a framework window built from a
// layout file, whose control timers never fire on their own (each posted
// tick advances every running control timer once), the notifications it
// hears, and its off-screen picture.
//
// The layouts (tests/framework/extra/layouts) and the images the tests make
// are read from one skin folder in the test's output.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/UIControl.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/ManagedWindow.h"

namespace ExtraTest {

// A file of the skin folder, which holds copies of the layouts.
std::wstring SkinPath(const std::wstring& name);

// 0xRRGGBB of the pixel at (x, y).
using PixelColor = std::function<uint32_t(int x, int y)>;

struct GifFrameSpec {
    PixelColor color;
    uint16_t delay;  // hundredths of a second
};

// A GIF of the frames in the skin folder; answers its path, empty when it
// could not be written.
std::wstring WriteGif(const wchar_t* name, int width, int height, const std::vector<GifFrameSpec>& frames);

class ExtraWindow : public QelixTest::ManagedWindow {
public:
    explicit ExtraWindow(int width = 400, int height = 300, DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
    ~ExtraWindow() override;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Attaches the tree, shows the window and starts hearing notifications.
    void Show(Wui::CControlUI* root);
    // Builds the layout file into the window and shows it; false (with the
    // builder's reason in `error`) when nothing was built.
    bool Load(const wchar_t* layout);
    // Builds the layout file's controls into `parent`.
    bool Build(const wchar_t* layout, Wui::CControlUI* parent);
    // Posts one tick for every timer the window can have, `count` times,
    // and handles them.
    void Tick(int count = 1);
    // Handles what is posted to the window so far.
    void Drain();
    void Repaint();

    Wui::CControlUI* Find(const wchar_t* name) { return Manager().FindControlByName(name); }
    template <typename Control>
    Control* Get(const wchar_t* name) {
        return static_cast<Control*>(Find(name));
    }

    // The off-screen picture, 0xAARRGGBB.
    uint32_t Pixel(int x, int y);
    uint32_t Rgb(int x, int y) { return Pixel(x, y) & 0xFFFFFF; }
    void Click(int x, int y);
    void Key(WORD key) { ::SendMessageW(Handle(), WM_KEYDOWN, key, 0); }
    void Wheel(int x, int y, bool towardsUser) {
        const int delta = towardsUser ? -WHEEL_DELTA : WHEEL_DELTA;
        SendMouseAtScreen(WM_MOUSEWHEEL, x, y, MAKEWPARAM(0, static_cast<WORD>(delta)));
    }

    QelixTest::NotifyLines notes;
    std::wstring error;

private:
    bool drained_ = false;
};

// Counts the controls still alive among those it watches: each watched
// control reports its end through its destroy source.
class LifeCounter {
public:
    void Watch(Wui::CControlUI* control);
    int Alive() const { return watched_ - ended_; }

private:
    bool OnDestroyed(void*) {
        ++ended_;
        return true;
    }

    int watched_ = 0;
    int ended_ = 0;
};

}  // namespace ExtraTest
