#pragma once
// Screenshots kept by tests: 32-bit pixels or a part of the screen written
// as PNG files.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Wui {
class CPaintManagerUI;
}

namespace QelixTest {

// Top-down 0xAARRGGBB rows as an RGBA PNG with opaque alpha; a failed write
// leaves no file.
bool SaveBgraPng(const uint32_t* pixels, int width, int height, const std::wstring& path);

// The screen's pixels inside the rectangle (screen coordinates), as shown:
// top-down 0xAARRGGBB rows; empty when they cannot be read.
std::vector<uint32_t> ReadScreenPixels(const RECT& area);
// The same pixels as a PNG file.
bool SaveScreenPng(const RECT& area, const std::wstring& path);
// The window as it is on the screen.
bool SaveWindowPng(HWND window, const std::wstring& path);

// Whether a message capsule's pixels (top-down 0xAARRGGBB rows `width`
// wide) read as light text on the dark capsule: between its rounded ends
// (`ends` pixels at the left and right, a few at the top and bottom) more
// than half the pixels are dark (no channel above 0x40) and at least
// `minimumLight` are light (every channel 0xC0 or more, as white text is).
testing::AssertionResult ShowsLightTextOnDark(const std::vector<uint32_t>& pixels, int width, int ends,
                                             int minimumLight);

// A pixel (0xAARRGGBB) of the window's off-screen picture after every
// pending repaint; 0 outside the client area or without a picture.
uint32_t PaintedPixel(Wui::CPaintManagerUI& manager, HWND window, int x, int y);

}  // namespace QelixTest
