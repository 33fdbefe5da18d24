#pragma once
// The life of one start of the program. One instance runs per log-on
// session (the named mutex "QELIX"): a second start hands the file named on
// its command line to the running one and ends, waiting for it while it
// starts, and takes its place should it end meanwhile. The first brings up the
// skin archive, COM and the hidden main window, opens a file named on its
// command line, runs the message loop until the program quits, and tears
// its windows down after the loop has ended. Every way it ends lets go of
// the mutex and answers 0.
#include <windows.h>

#include <string>

// How long a second start waits for the running instance to take its file.
constexpr UINT kHandOffTimeoutMs = 5000;
// How long a second start keeps trying while the running instance has no
// main window yet, and how often.
constexpr DWORD kRunningInstanceWaitMs = 30000;
constexpr DWORD kRunningInstanceRetryMs = 50;

struct SkinArchiveBytes {
    const BYTE* bytes = nullptr;
    DWORD size = 0;
};

// The module's resource "ZIP" 134; no bytes when it is missing or empty.
SkinArchiveBytes FindSkinResource(HINSTANCE module);

// The program with the skin archive of the module's resources.
int RunProgram(HINSTANCE instance, const wchar_t* commandLine);
// The program with the given skin archive bytes, which must outlive it.
int RunProgram(HINSTANCE instance, const wchar_t* commandLine, SkinArchiveBytes skin);

// Sends the path to the main window of the running instance and waits at
// most `timeoutMs`, less when that window does not answer at all. False
// when there is no such window, the path is empty or too long, or the
// window did not take it in time.
bool HandOverToRunningInstance(const std::wstring& path, UINT timeoutMs = kHandOffTimeoutMs);
