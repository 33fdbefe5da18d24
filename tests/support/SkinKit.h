#pragma once
// Where tests take layouts and images from (the skin archive embedded in the
// test executable, or a folder of their own), and screenshots of what they
// show.
#include <windows.h>

#include <string>

namespace QelixTest {

// The skin archive built into this executable (resource ZIP 134), in memory;
// false when the resource is missing or cannot be opened.
bool UseEmbeddedSkin();
// Layouts and images are read from files in the folder, no archive.
void UseSkinFolder(const std::wstring& folder);

// Pixels (rows top down, `channels` bytes each: 3 RGB or 4 RGBA) as a PNG file.
bool WritePng(const std::wstring& path, int width, int height, int channels, const unsigned char* pixels);
// The screen inside `area` as an RGB PNG file.
bool SaveScreen(const RECT& area, const std::wstring& path);
// The window as it is on the screen.
bool SaveWindowShot(HWND window, const std::wstring& path);

}  // namespace QelixTest
