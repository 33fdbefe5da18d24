#pragma once
// Where the overlay hands a finished scrolling capture on: a new image
// editor that takes the bitmap, titled and saved under the suggested name.
#include <windows.h>

#include <string>

// True when an editor took the bitmap. The image editor is not part of the
// program yet: the answer is false and the bitmap stays the caller's, so
// the overlay keeps the capture for its other finishing actions.
bool OpenBitmapInEditor(HBITMAP bitmap, const std::wstring& suggestedName);
