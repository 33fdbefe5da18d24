#pragma once
// Helpers shared by the render engine's source files.
#include <windows.h>

namespace Wui {

// A function of a module the process has loaded already; null when either
// is missing.
template <typename Function>
Function LookUpLoadedFunction(const wchar_t* module, const char* name) {
    HMODULE handle = GetModuleHandleW(module);
    return handle != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)))
                             : nullptr;
}

using AlphaBlendFunction = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

// AlphaBlend from the already loaded msimg32, else the framework's own
// blend; looked up once per process.
AlphaBlendFunction ResolveAlphaBlend();

inline COLORREF ToColorRef(DWORD argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

inline int RectWidth(const RECT& rect) { return rect.right - rect.left; }
inline int RectHeight(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace Wui
