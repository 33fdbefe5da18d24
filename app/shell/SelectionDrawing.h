#pragma once
// The selection frame and its round handles, drawn alike by the capture
// region and the annotation shapes at their window's DPI. The functions
// that take a control use its paint manager; they accept any control type
// with GetManager(), or the manager itself, or null (96 DPI).
#include <windows.h>

#include <array>

namespace Wui {
class CPaintManagerUI;
}

int GetScaledLineWidth(Wui::CPaintManagerUI* manager);
int GetHandleSize(Wui::CPaintManagerUI* manager);
// The frame around `rect` in the selection frame colour.
void DrawSelectionFrame(HDC dc, const RECT& rect, Wui::CPaintManagerUI* manager);
// A resize handle filling `rect` in the selection frame colour.
void DrawSelectionHandle(HDC dc, const RECT& rect, Wui::CPaintManagerUI* manager);

template <typename Control>
int GetScaledLineWidth(Control* control) {
    return GetScaledLineWidth(control ? control->GetManager() : nullptr);
}
template <typename Control>
int GetHandleSize(Control* control) {
    return GetHandleSize(control ? control->GetManager() : nullptr);
}
template <typename Control>
void DrawSelectionFrame(HDC dc, const RECT& rect, Control* control) {
    DrawSelectionFrame(dc, rect, control ? control->GetManager() : nullptr);
}
template <typename Control>
void DrawSelectionHandle(HDC dc, const RECT& rect, Control* control) {
    DrawSelectionHandle(dc, rect, control ? control->GetManager() : nullptr);
}

// A white ring of thickness min(r, max(1, width)) around a disc of `color`
// (ARGB), smoothed; nothing for a colour without alpha.
void DrawRoundHandle(HDC dc, const RECT& rect, DWORD color, int width);

// The band between `rect` and `rect` deflated by n: top and bottom across
// the whole width, left and right between them. When nothing is left
// inside, the first is `rect` and the others are empty.
std::array<RECT, 4> SplitFrameBand(const RECT& rect, int n);
