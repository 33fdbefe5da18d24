#include "framework/core/UISystemDialogs.h"

namespace Wui {
namespace {

class NativeDialogs : public ISystemDialogs {
public:
    int MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) override {
        return ::MessageBoxW(owner, text, caption, type);
    }
    bool GetOpenFileName(OPENFILENAMEW* request) override { return ::GetOpenFileNameW(request) != FALSE; }
    bool GetSaveFileName(OPENFILENAMEW* request) override { return ::GetSaveFileNameW(request) != FALSE; }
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
