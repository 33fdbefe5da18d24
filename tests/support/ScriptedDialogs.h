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

// Installed for its lifetime; restores the previous dialogs after.
class ScriptedDialogs : public Wui::ISystemDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    int messageBoxAnswer = IDOK;
    std::wstring fileAnswer;    // chosen by open and save dialogs; empty cancels
    std::wstring folderAnswer;  // chosen by the folder browser; empty cancels

    std::vector<ShownMessageBox> messageBoxes;
    std::vector<std::wstring> fileDialogTitles;
    int folderBrowsers = 0;

    int MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) override;
    bool GetOpenFileName(OPENFILENAMEW* request) override;
    bool GetSaveFileName(OPENFILENAMEW* request) override;
    PIDLIST_ABSOLUTE BrowseForFolder(BROWSEINFOW* request) override;

private:
    bool AnswerFileDialog(OPENFILENAMEW* request);
    Wui::ISystemDialogs* previous_;
};

// Installed by the test main: any dialog a test did not script fails it.
void RefuseSystemDialogs();

}  // namespace QelixTest
