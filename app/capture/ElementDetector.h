#pragma once
// The user-interface element under the cursor, for the capture overlay's
// hover selection: asked of the window's accessibility interface (MSAA)
// first and of UI Automation second. The last answer is reused for small
// or quick moves, and a window that does not respond is never asked. All
// coordinates are screen pixels; UI thread only.
#include <windows.h>

#include <vector>

#include "framework/core/UIComPtr.h"
#include "app/capture/UIAutomationInterfaces.h"

// The rectangle of the element under `point` inside `window`, smaller than
// the window; false when there is none or detection is unavailable (COM in
// a multithreaded apartment on this thread, no accessibility support).
bool FindElementRectAt(HWND window, POINT point, RECT* rect);
// The next query asks again instead of reusing the last answer.
void RequestFreshElementQuery();
// Forgets the last answer, the cached accessible objects and the UI
// Automation object.
void ClearAccessibleCache();

// The UI Automation walk, exposed for tests: from `element` down through the
// smallest on-screen child under `point` at each level, at most `limit`
// entries, 400 children looked at per level.
struct AutomationEntry {
    Wui::UIComPtr<Uia::IElement> element;
    RECT rect;
};
std::vector<AutomationEntry> WalkAutomationDescendants(Uia::ITreeWalker* walker, Uia::IElement* element, POINT point,
                                                       int limit);
// The rectangle offered from a walk's rectangles (the window's element
// first): the highest ancestor of the deepest element that stays below half
// the window and within 8 times the deepest one, clipped to the window.
bool ChooseAutomationRect(const std::vector<RECT>& path, const RECT& windowRect, POINT point, RECT* chosen);
