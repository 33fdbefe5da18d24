#pragma once
// The program's save dialogs (the overlay's "保存为", the editor's export
// and project save): the dialog centred on the owner's monitor, the
// filter's rule applied to the chosen path, and asking again when that rule
// lands on a file that exists.
#include <windows.h>

#include <functional>
#include <string>

struct SavePathRequest {
    HWND owner = nullptr;
    const wchar_t* title = nullptr;  // null: the system's own
    const std::wstring* filter = nullptr;
    int filterIndex = 1;
    const wchar_t* defaultExtension = nullptr;  // without its dot
    std::wstring fileName;                      // offered
    // The path a chosen path and filter index write.
    std::function<std::wstring(const std::wstring& chosen, int filterIndex)> fixPath;
};

struct SavePathChoice {
    std::wstring path;
    int filterIndex = 1;
};

// Shows the save dialog (centred on the owner's monitor) until a path is
// settled. The dialog itself asks before a chosen file is replaced; when
// the filter's rule changes the path to one that exists, this asks too,
// and "no" opens the dialog again on the changed name. False when the
// dialog was cancelled or failed (a path longer than the system allows
// fails too).
bool AskSavePath(const SavePathRequest& request, SavePathChoice* choice);
