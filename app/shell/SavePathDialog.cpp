#include "app/shell/SavePathDialog.h"

#include <dlgs.h>

#include <vector>

#include "app/shell/DialogCentering.h"
#include "app/shell/FilePaths.h"
#include "framework/core/UISystemDialogs.h"

namespace {

// The `index`th (from 0) of the zero-ended texts; empty past the end.
std::wstring NthText(const std::wstring& texts, int index) {
    size_t start = 0;
    for (; index > 0; --index) {
        const size_t end = texts.find(L'\0', start);
        if (end == std::wstring::npos) return std::wstring();
        start = end + 1;
    }
    if (start >= texts.size()) return std::wstring();
    return texts.substr(start, texts.find(L'\0', start) - start);
}

// The dialog's own name box: a combo box in dialogs that keep recent
// names, an edit box in the others.
int NameBoxId(HWND dialog) { return GetDlgItem(dialog, cmb13) != nullptr ? cmb13 : edt1; }

constexpr int kNameUnits = MAX_PATH * 4;

// The name box follows the file type chosen.
void FollowChosenFilter(HWND dialog, const OPENFILENAMEW& request, int filterIndex) {
    const int box = NameBoxId(dialog);
    std::vector<wchar_t> name(kNameUnits, L'\0');
    if (GetDlgItemTextW(dialog, box, name.data(), static_cast<int>(name.size())) == 0) return;
    const auto* filter = reinterpret_cast<const std::wstring*>(request.lCustData);
    const std::wstring shown = NameForChosenFilter(name.data(), *filter, filterIndex);
    if (shown != name.data()) SetDlgItemTextW(dialog, box, shown.c_str());
}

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
    dialog.lCustData = reinterpret_cast<LPARAM>(request.filter);
    dialog.lpstrDefExt = request.defaultExtension;
    if (!ShowCenteredSaveDialog(&dialog, &FollowChosenFilter)) return Answer::kCancelled;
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

std::wstring NameForChosenFilter(const std::wstring& name, const std::wstring& filter, int filterIndex) {
    if (filterIndex < 1) return name;
    const std::wstring pattern = NthText(filter, filterIndex * 2 - 1);
    if (pattern.size() < 3 || pattern.compare(0, 2, L"*.") != 0 ||
        pattern.find_first_of(L";*?", 2) != std::wstring::npos) {
        return name;
    }
    const size_t dot = FindExtensionDot(name);
    return (dot == std::wstring::npos ? name : name.substr(0, dot)) + pattern.substr(1);
}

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
