#pragma once
// The test-only ActiveX control (qelix_testcontrol.dll, built beside the
// tests that host it, never part of the program): what the tests tell it
// and what it tells them. The module serves three classes: its own test
// control, and stand-ins for the web browser and the Flash player under
// their class ids, for hosts that name the module in "modulename".
#include <windows.h>

namespace TestControl {

// {0BC3EBC1-EC9E-4FEE-BBF2-BA1EB7664312}
inline constexpr CLSID kClsid = {0x0BC3EBC1, 0xEC9E, 0x4FEE, {0xBB, 0xF2, 0xBA, 0x1E, 0xB7, 0x66, 0x43, 0x12}};
inline constexpr wchar_t kClsidText[] = L"{0BC3EBC1-EC9E-4FEE-BBF2-BA1EB7664312}";
inline constexpr wchar_t kProgId[] = L"Qelix.TestControl";
inline constexpr wchar_t kModuleName[] = L"qelix_testcontrol.dll";

// How the objects made from now on behave.
struct Settings {
    // Asks for windowless activation (when the site allows it).
    bool windowless = true;
    // Has no IOleInPlaceObjectWindowless, though it asks for windowless
    // activation: the site must fall back to a window.
    bool refuseWindowless = false;
    // Lets go of its in-place site once active (it keeps only its client
    // site), as some controls do.
    bool dropsInPlaceSite = false;
    bool failInitNew = false;
    DWORD miscStatus = 0;
    // What Draw and the window paint, 0x00BBGGRR.
    COLORREF color = RGB(0x20, 0x80, 0xE0);
    // The part of its bounds that is a hit, relative to their top-left
    // corner; empty: all of them.
    RECT hitArea{};
    // The answer of OnWindowMessage.
    HRESULT messageAnswer = S_OK;
};

}  // namespace TestControl

extern "C" {
// Settings for the objects made from now on; clears the log.
void TestControlConfigure(const TestControl::Settings* settings);
// Objects of the module still alive (class factories, controls,
// documents, enumerators).
int TestControlLiveObjects();
// References the module's objects hold on objects of the host.
int TestControlHostReferences();
// What happened since the last Configure or ClearLog, one event a line
// ("DoVerb -5\n", "Draw 10,20,110,70\n", ...).
const wchar_t* TestControlLog();
void TestControlClearLog();
}
