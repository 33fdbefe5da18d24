#pragma once
// Screenshots kept by tests: what the screen, a window or a paint manager
// shows, as pictures the tests check pixel by pixel and write as PNG files.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Wui {
class CPaintManagerUI;
}

namespace QelixTest {

// Top-down 0xAARRGGBB pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t Rgb(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
    bool IsEmpty() const { return pixels.empty(); }
    // The pixels inside the rectangle (cut to the picture) whose 0xRRGGBB
    // answers true.
    int Count(const RECT& area, const std::function<bool(uint32_t rgb)>& match) const;
    int Count(const RECT& area, uint32_t rgb) const {
        return Count(area, [rgb](uint32_t pixel) { return pixel == rgb; });
    }
};

// An area in which a picture must show at least `least` pixels whose
// 0xRRGGBB answers true.
struct Ink {
    const char* what;
    RECT area;
    std::function<bool(uint32_t rgb)> match;
    int least;
};

// The pixels inside the area that answer true in `picture` but not at the
// same place in `before`: what was drawn over it.
int CountAdded(const Picture& picture, const Picture& before, const RECT& area,
               const std::function<bool(uint32_t rgb)>& match);

// What the screen shows now inside the rectangle (screen coordinates).
Picture ScreenPicture(const RECT& area);
// The window as it is on the screen, and its client area alone.
Picture WindowPicture(HWND window);
Picture ClientPicture(HWND window);
// The picture a framework window last painted (its paint manager's
// off-screen bits), after every pending repaint.
Picture PaintedPicture(Wui::CPaintManagerUI& manager, HWND window);
// Saves a picture as build/artifacts/NAME (PNG).
bool SavePicture(const Picture& picture, const std::wstring& name);

// Top-down 0xAARRGGBB rows as an RGBA PNG with opaque alpha; a failed write
// leaves no file.
bool SaveBgraPng(const uint32_t* pixels, int width, int height, const std::wstring& path);

// A PNG file named `name` in the test's output folder, of four quarters of
// kQuarterColors (top left, top right, bottom left, bottom right), so its
// place, scale and turn show where it is drawn. Answers its path.
constexpr uint32_t kQuarterColors[4] = {0xFFE53935, 0xFF1E88E5, 0xFF43A047, 0xFFFFB300};
std::wstring WriteQuarterPicture(const std::wstring& name, int width, int height);

// The screen's pixels inside the rectangle (screen coordinates), as shown.
bool SaveScreenPng(const RECT& area, const std::wstring& path);
// The window as it is on the screen.
bool SaveWindowPng(HWND window, const std::wstring& path);

// Whether a message capsule's picture reads as light text on the dark
// capsule: between its rounded ends (`ends` pixels at the left and right, a
// few at the top and bottom) more than half the pixels are dark (no channel
// above 0x40) and at least `minimumLight` are light (every channel 0xC0 or
// more, as white text is).
testing::AssertionResult ShowsLightTextOnDark(const Picture& capsule, int ends, int minimumLight);

// A pixel (0xAARRGGBB) of the window's off-screen picture after every
// pending repaint; 0 outside the client area or without a picture.
uint32_t PaintedPixel(Wui::CPaintManagerUI& manager, HWND window, int x, int y);

}  // namespace QelixTest
