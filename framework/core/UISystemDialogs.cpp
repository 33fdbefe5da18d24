#include "framework/core/UISystemDialogs.h"

#include "framework/core/UISystemLibrary.h"

namespace Wui {
namespace {

// The common dialogs' library is loaded when a file dialog first opens:
// loaded with the program it takes megabytes that a program resting in the
// tray never uses. False when the library or the dialog cannot be had.
bool RunFileDialog(const char* functionName, OPENFILENAMEW* request) {
    using FileDialog = BOOL(WINAPI*)(OPENFILENAMEW*);
    static const HMODULE library = LoadSystemLibrary(L"comdlg32.dll");
    const auto dialog = library != nullptr
                            ? reinterpret_cast<FileDialog>(reinterpret_cast<void*>(GetProcAddress(library, functionName)))
                            : nullptr;
    return dialog != nullptr && dialog(request) != FALSE;
}

class NativeDialogs : public ISystemDialogs {
public:
    int MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) override {
        return ::MessageBoxW(owner, text, caption, type);
    }
    bool GetOpenFileName(OPENFILENAMEW* request) override { return RunFileDialog("GetOpenFileNameW", request); }
    bool GetSaveFileName(OPENFILENAMEW* request) override { return RunFileDialog("GetSaveFileNameW", request); }
    PIDLIST_ABSOLUTE BrowseForFolder(BROWSEINFOW* request) override { return ::SHBrowseForFolderW(request); }
    bool ShellOpen(const wchar_t* target, const wchar_t* parameters) override {
        const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", target, parameters, nullptr, SW_SHOWNORMAL);
        return reinterpret_cast<INT_PTR>(result) > 32;
    }
};

NativeDialogs g_nativeDialogs;
ISystemDialogs* g_dialogs = &g_nativeDialogs;

}  // namespace

ISystemDialogs& SystemDialogs() { return *g_dialogs; }

ISystemDialogs* SetSystemDialogs(ISystemDialogs* replacement) {
    ISystemDialogs* previous = g_dialogs;
    g_dialogs = replacement ? replacement : &g_nativeDialogs;
    return previous;
}

}  // namespace Wui
