#pragma once
// Screenshots of the capture overlay's bars and panels and of the small
// windows (colour picker, pinned image) at the screen's DPI, kept in
// build/artifacts/. Each also checks, as the calling test's expectations,
// what its picture must show: colours at the places of named controls, the
// texts where they are, and the pictures the loupe, preview and pinned
// image are given.
#include <string>

namespace QelixTest {

// Every bar and panel in one window over a dimmed background, in the
// states they show most: the file's name, e.g. "bars-100.png".
bool SaveBarGallery(const std::wstring& fileName);
// The colour picker opened on a colour, with its format combo on RGB.
bool SaveColorPickerShot(const std::wstring& fileName);
// A pinned image with its close button shown.
bool SavePinnedWindowShot(const std::wstring& fileName);

}  // namespace QelixTest
