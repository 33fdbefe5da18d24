#pragma once
// Screenshots kept by tests: 32-bit pixels or a part of the screen written
// as PNG files.
#include <windows.h>

#include <cstdint>
#include <string>

namespace Wui {
class CPaintManagerUI;
}

namespace QelixTest {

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

// A pixel (0xAARRGGBB) of the window's off-screen picture after every
// pending repaint; 0 outside the client area or without a picture.
uint32_t PaintedPixel(Wui::CPaintManagerUI& manager, HWND window, int x, int y);

}  // namespace QelixTest
