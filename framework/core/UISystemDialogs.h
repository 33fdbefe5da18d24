#pragma once
// Every modal system dialog of the program (message boxes, open and save
// dialogs, the folder browser) is shown, and every document is opened in
// another program (a link in the browser), through this seam, so tests can
// answer them, no unattended run ever waits for a person and no test starts
// a browser.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

namespace Wui {

class ISystemDialogs {
public:
    virtual ~ISystemDialogs() = default;
    virtual int MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) = 0;
    virtual bool GetOpenFileName(OPENFILENAMEW* request) = 0;
    virtual bool GetSaveFileName(OPENFILENAMEW* request) = 0;
    // The caller frees the returned item list with CoTaskMemFree; null means cancelled.
    virtual PIDLIST_ABSOLUTE BrowseForFolder(BROWSEINFOW* request) = 0;
    // Opens the target (a link, a file, a folder or a program given
    // `parameters`, which may be null) with the shell's "open" verb; true
    // when it was started.
    virtual bool ShellOpen(const wchar_t* target, const wchar_t* parameters) = 0;
};

// The dialogs in force: the system's own unless a replacement is installed.
ISystemDialogs& SystemDialogs();

// Installs a replacement (null restores the system's dialogs); returns the
// one that was in force.
ISystemDialogs* SetSystemDialogs(ISystemDialogs* replacement);

}  // namespace Wui
