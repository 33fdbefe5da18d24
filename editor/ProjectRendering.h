#pragma once
// A project file's picture at its full size: the base image with the
// shapes of its records drawn over it, as the image editor shows the
// project when it opens it (mosaics over the base image pixelated at the
// editor's starting level). Records of shapes this program cannot draw are
// left out.
#include <windows.h>

#include <string>

// A 32-bit bitmap of the project's image size, or null when the project
// cannot be opened. The caller deletes it.
HBITMAP RenderProjectImage(const std::wstring& path);
