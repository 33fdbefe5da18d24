#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace QelixTest {

ScriptedDialogs::ScriptedDialogs() : previous_(Wui::SetSystemDialogs(this)) {}

ScriptedDialogs::~ScriptedDialogs() { Wui::SetSystemDialogs(previous_); }

int ScriptedDialogs::MessageBox(HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
    messageBoxes.push_back({text ? text : L"", caption ? caption : L"", type});
    return messageBoxAnswer;
}

namespace {

std::wstring FilterList(const wchar_t* filter) {
    if (filter == nullptr) return std::wstring();
    // A filter is a row of null-terminated strings closed by an empty one, so the walk goes string
    // by string. "A\0*\0\0" stops at index 4, and the copy keeps the nulls between the strings.
    const wchar_t* end = filter;
    while (*end != 0) end += wcslen(end) + 1;
    return std::wstring(filter, end);
}

}  // namespace

bool ScriptedDialogs::AnswerFileDialog(OPENFILENAMEW* request) {
    const std::wstring title = request->lpstrTitle ? request->lpstrTitle : L"";
    fileDialogTitles.push_back(title);
    // Recorded before answering, because the answer overwrites the file name and may change the
    // filter index in the same request.
    fileDialogs.push_back({request->hwndOwner, title, FilterList(request->lpstrFilter), request->nFilterIndex,
                           request->lpstrFile ? request->lpstrFile : L"",
                           request->lpstrDefExt ? request->lpstrDefExt : L"", request->Flags});
    // A queued answer comes first, then the name the request arrived with if enterAnswer is set,
    // then fileAnswer. An empty answer acts as Cancel, so an empty string in the queue cancels
    // just that dialog.
    std::wstring answer = enterAnswer ? fileDialogs.back().fileName : fileAnswer;
    if (!fileAnswers.empty()) {
        answer = fileAnswers.front();
        fileAnswers.erase(fileAnswers.begin());
    }
    // nMaxFile counts the terminator too: a name of 5 characters needs 6. On refusal the request
    // stays unchanged, but a queued answer is used up.
    if (answer.empty() || answer.size() + 1 > request->nMaxFile) return false;
    if (filterIndexAnswer != 0) request->nFilterIndex = filterIndexAnswer;
    answer.copy(request->lpstrFile, answer.size());
    request->lpstrFile[answer.size()] = 0;
    size_t slash = answer.find_last_of(L"\\/");
    request->nFileOffset = static_cast<WORD>(slash == std::wstring::npos ? 0 : slash + 1);
    size_t dot = answer.find_last_of(L'.');
    // Offsets are filled in as the real dialog would: C:\a\b.txt gives file offset 5 and extension
    // 7. In C:\a.b\c the dot at 4 lies before the file name at 7, so it belongs to a folder and
    // the extension is 0.
    request->nFileExtension =
        static_cast<WORD>(dot == std::wstring::npos || dot < request->nFileOffset ? 0 : dot + 1);
    return true;
}

bool ScriptedDialogs::GetOpenFileName(OPENFILENAMEW* request) { return AnswerFileDialog(request); }

bool ScriptedDialogs::GetSaveFileName(OPENFILENAMEW* request) { return AnswerFileDialog(request); }

PIDLIST_ABSOLUTE ScriptedDialogs::BrowseForFolder(BROWSEINFOW*) {
    ++folderBrowsers;
    if (folderAnswer.empty()) return nullptr;
    PIDLIST_ABSOLUTE list = nullptr;
    // The shell allocates the list, and the caller takes it over. A folder that cannot be resolved
    // gives null, the same as Cancel.
    if (FAILED(SHParseDisplayName(folderAnswer.c_str(), nullptr, &list, 0, nullptr))) return nullptr;
    return list;
}

bool ScriptedDialogs::ShellOpen(const wchar_t* target, const wchar_t* parameters) {
    shellLaunches.push_back({target ? target : L"", parameters ? parameters : L""});
    return shellOpenAnswer;
}

namespace {

class RefusingDialogs : public Wui::ISystemDialogs {
public:
    int MessageBox(HWND, const wchar_t* text, const wchar_t*, UINT) override {
        // ADD_FAILURE marks the test as failed but lets it run on, so the calling code still needs
        // an answer and gets Cancel.
        ADD_FAILURE() << "unscripted message box: " << testing::PrintToString(std::wstring(text ? text : L""));
        return IDCANCEL;
    }
    bool GetOpenFileName(OPENFILENAMEW*) override { return Refuse("open dialog"); }
    bool GetSaveFileName(OPENFILENAMEW*) override { return Refuse("save dialog"); }
    PIDLIST_ABSOLUTE BrowseForFolder(BROWSEINFOW*) override {
        Refuse("folder browser");
        return nullptr;
    }
    bool ShellOpen(const wchar_t* target, const wchar_t*) override {
        ADD_FAILURE() << "unscripted shell launch: " << testing::PrintToString(std::wstring(target ? target : L""));
        return false;
    }

private:
    static bool Refuse(const char* what) {
        ADD_FAILURE() << "unscripted " << what;
        return false;
    }
};

// Lives as long as the program, so the installed pointer stays valid between tests.
RefusingDialogs g_refusing;

}  // namespace

void RefuseSystemDialogs() { Wui::SetSystemDialogs(&g_refusing); }

HWND FindShownDialogOf(HWND owner) {
    struct Search {
        HWND owner;
        HWND found;
    } search{owner, nullptr};
    // Only windows of the calling thread are searched, so this must run on the thread that shows
    // the dialog.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            // The owner, the system's dialog class and visibility must all fit; TRUE moves on to
            // the next window.
            if (GetWindow(window, GW_OWNER) != search->owner || std::wcscmp(name, L"#32770") != 0 ||
                !IsWindowVisible(window)) {
                return TRUE;
            }
            search->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace QelixTest
