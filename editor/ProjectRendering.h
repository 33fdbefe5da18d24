#pragma once
// A project file's picture at its full size: the base image with the
// shapes of its records drawn over it, rendered by an image editor that
// opens the project and is never shown, so the picture is the one its
// export writes. Records of shapes this program cannot draw are left out.
#include <windows.h>

#include <string>

// A 32-bit bitmap of the project's image size, or null when the project
// cannot be opened. The caller deletes it.
HBITMAP RenderProjectImage(const std::wstring& path);
