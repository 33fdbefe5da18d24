/*
 * Reads and changes desktop state for tests. Input goes either into the thread's own key table,
 * for as long as a KeyHeld object lives, or through xdotool, whose exit code is ignored. The
 * z-order, clipboard, update region and process memory are read straight from Windows, without
 * waiting for a state to settle.
 */
#include "tests/support/DesktopState.h"

#include <psapi.h>

#include "framework/core/UIGdiHolders.h"
#include "tests/support/HostTools.h"

namespace QelixTest {

KeyHeld::KeyHeld(int key) {
    GetKeyboardState(saved_);
    BYTE state[256];
    GetKeyboardState(state);
    // The high bit marks a key as down. `key` indexes the table, so it must be below 256.
    if (key != 0) state[key] = 0x80;
    SetKeyboardState(state);
}

KeyHeld::~KeyHeld() { SetKeyboardState(saved_); }

void PressKey(const std::string& keyName) { RunHost("xdotool key " + keyName); }

void ClickScreen(POINT point, int button) {
    RunHost("xdotool mousemove " + std::to_string(point.x) + " " + std::to_string(point.y) + " click " +
            std::to_string(button));
}

bool IsAbove(HWND upper, HWND lower) {
    // The walk starts one window below `upper`, so a window does not count as above itself.
    for (HWND window = GetWindow(upper, GW_HWNDNEXT); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
        if (window == lower) return true;
    }
    return false;
}

std::wstring ClipboardText() {
    if (!OpenClipboard(nullptr)) return L"(clipboard busy)";
    std::wstring text;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

void EmptyTheClipboard() {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    CloseClipboard();
}

std::vector<RECT> PendingRepaint(HWND window) {
    std::vector<RECT> rects;
    Wui::UIRegionHandle region(CreateRectRgn(0, 0, 0, 0));
    // NULLREGION is 1 and the error result 0, so one test covers both an empty region and a
    // failure. FALSE leaves the window's background unerased.
    if (GetUpdateRgn(window, region.Get(), FALSE) <= NULLREGION) return rects;
    // The first call, without a buffer, returns the size needed.
    std::vector<BYTE> data(GetRegionData(region.Get(), 0, nullptr));
    GetRegionData(region.Get(), static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
    const auto* header = reinterpret_cast<const RGNDATA*>(data.data());
    const auto* first = reinterpret_cast<const RECT*>(header->Buffer);
    rects.assign(first, first + header->rdh.nCount);
    return rects;
}

namespace {

PROCESS_MEMORY_COUNTERS MemoryOf(HANDLE process) {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (!GetProcessMemoryInfo(process != nullptr ? process : GetCurrentProcess(), &memory, sizeof memory)) {
        memory = PROCESS_MEMORY_COUNTERS{};
    }
    return memory;
}

}  // namespace

size_t WorkingSetBytes(HANDLE process) { return MemoryOf(process).WorkingSetSize; }

size_t PeakWorkingSetBytes(HANDLE process) { return MemoryOf(process).PeakWorkingSetSize; }

}  // namespace QelixTest
