#pragma once
// System dialogs answered by the test instead of a person.
#include <string>
#include <vector>

#include "framework/core/UISystemDialogs.h"

namespace QelixTest {

struct ShownMessageBox {
    std::wstring text;
    std::wstring caption;
    UINT type;
};

// What a file dialog was asked with.
struct ShownFileDialog {
    HWND owner;
    std::wstring title;
    std::wstring filter;  // display texts and patterns, each ended by a zero
    DWORD filterIndex;
    std::wstring fileName;
    std::wstring defaultExtension;
    DWORD flags;
};

struct ShellLaunch {
    std::wstring target;
    std::wstring parameters;
};

// Installed for its lifetime; restores the previous dialogs after.
class ScriptedDialogs : public Wui::ISystemDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    int messageBoxAnswer = IDOK;
    std::wstring fileAnswer;    // chosen by open and save dialogs; empty cancels
    std::vector<std::wstring> fileAnswers;  // chosen in turn before fileAnswer is
    bool enterAnswer = false;  // once those run out: the name offered, as Enter takes it
    std::wstring folderAnswer;  // chosen by the folder browser; empty cancels
    DWORD filterIndexAnswer = 0;  // chosen by a file dialog; 0 keeps the offered one
    bool shellOpenAnswer = true;

    std::vector<ShownMessageBox> messageBoxes;
    std::vector<std::wstring> fileDialogTitles;
    std::vector<ShownFileDialog> fileDialogs;
    std::vector<ShellLaunch> shellLaunches;
    int folderBrowsers = 0;

    int MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) override;
    bool GetOpenFileName(OPENFILENAMEW* request) override;
    bool GetSaveFileName(OPENFILENAMEW* request) override;
    PIDLIST_ABSOLUTE BrowseForFolder(BROWSEINFOW* request) override;
    bool ShellOpen(const wchar_t* target, const wchar_t* parameters) override;

private:
    bool AnswerFileDialog(OPENFILENAMEW* request);
    Wui::ISystemDialogs* previous_;
};

// Installed by the test main: any dialog a test did not script fails it.
void RefuseSystemDialogs();

// The shown system dialog (class "#32770") of this thread that `owner`
// owns, or null: a real dialog, looked for from a timer inside its loop.
HWND FindShownDialogOf(HWND owner);

}  // namespace QelixTest
