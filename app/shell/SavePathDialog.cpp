#include "app/shell/SavePathDialog.h"

#include <vector>

#include "app/shell/DialogCentering.h"
#include "framework/core/UISystemDialogs.h"

namespace {

// The longest path the system takes, with its terminator.
constexpr size_t kPathBufferUnits = 32768;

enum class Answer { kCancelled, kChosen, kAskAgain };

Answer ShowDialog(const SavePathRequest& request, const std::wstring& fileName, int filterIndex,
                  SavePathChoice* choice) {
    if (fileName.size() >= kPathBufferUnits) return Answer::kCancelled;
    std::vector<wchar_t> file(kPathBufferUnits, L'\0');
    fileName.copy(file.data(), fileName.size());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = request.owner;
    dialog.lpstrFilter = request.filter->c_str();
    dialog.nFilterIndex = static_cast<DWORD>(filterIndex);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = request.title;
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_NONETWORKBUTTON;
    dialog.lpstrDefExt = request.defaultExtension;
    if (!ShowCenteredSaveDialog(&dialog)) return Answer::kCancelled;
    choice->filterIndex = static_cast<int>(dialog.nFilterIndex);
    choice->path = request.fixPath(file.data(), choice->filterIndex);
    // The dialog asked about the name it was given, not about this one.
    if (choice->path == file.data() || GetFileAttributesW(choice->path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return Answer::kChosen;
    }
    const std::wstring question = L"“" + choice->path + L"”已存在。\n要替换它吗？";
    const int reply =
        Wui::SystemDialogs().MessageBox(request.owner, question.c_str(), L"qelix", MB_YESNO | MB_ICONWARNING);
    return reply == IDYES ? Answer::kChosen : Answer::kAskAgain;
}

}  // namespace

bool AskSavePath(const SavePathRequest& request, SavePathChoice* choice) {
    std::wstring fileName = request.fileName;
    int filterIndex = request.filterIndex;
    for (;;) {
        SavePathChoice candidate;
        switch (ShowDialog(request, fileName, filterIndex, &candidate)) {
            case Answer::kCancelled: return false;
            case Answer::kChosen: *choice = candidate; return true;
            case Answer::kAskAgain:
                fileName = candidate.path;
                filterIndex = candidate.filterIndex;
                break;
        }
    }
}
