#pragma once
// A project file's picture at its full size: the base image with the
// shapes of its records drawn over it, rendered by an image editor that
// opens the project and is never shown, so the picture is the one its
// export writes. Records of shapes this program cannot draw are left out.
#include <windows.h>
#include <gdiplus.h>

#include <memory>
#include <string>

// A 32-bit bitmap of the project's image size, or null when the project
// cannot be opened. The caller deletes it.
HBITMAP RenderProjectImage(const std::wstring& path);

// The picture a history entry stands for at its full size: a project's
// rendering, any other file's own picture; null when it cannot be read.
std::unique_ptr<Gdiplus::Bitmap> LoadFullSizeImage(const std::wstring& path);
