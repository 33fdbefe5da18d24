// The output page of the settings window: formats, folders and file-name
// patterns of the clipboard, save-as, auto-save and quick save.
#include <shlobj.h>

#include <vector>

#include "annotate/BarLayout.h"
#include "app/shell/FileNamePattern.h"
#include "app/shell/FilePaths.h"
#include "app/shell/OutputSettings.h"
#include "app/shell/ScopedFlag.h"
#include "editor/SetupWnd.h"
#include "framework/controls/UICombo.h"
#include "framework/controls/UIEdit.h"
#include "framework/controls/UIListElements.h"
#include "framework/controls/UIOption.h"
#include "framework/core/UIDpi.h"
#include "framework/core/UISystemDialogs.h"

namespace {

// The combo index is the stored format number, 0 to 3, so the items must be added in that order.
constexpr int kFormatCount = 4;
constexpr wchar_t kShowHelpText[] = L"变量说明";
constexpr wchar_t kHideHelpText[] = L"收起说明";
constexpr wchar_t kPreviewPrefix[] = L"预览：";
// Where the variable help opens inside the page, in 96-DPI pixels.
constexpr int kHelpPanelInset = 8;
constexpr int kHelpPanelTop = 90;
constexpr int kHelpPanelHeight = 74;

// A control missing from the skin reads as empty text; the helpers below likewise pass over null
// controls.
std::wstring TextOf(const Wui::CControlUI* control) {
    return control != nullptr ? std::wstring(control->GetText().GetData()) : std::wstring();
}

int SelectedFormat(const Wui::CComboUI* combo) { return combo != nullptr ? combo->GetSelectedIndex() : 0; }

void SelectFormat(Wui::CComboUI* combo, int format) {
    if (combo != nullptr) combo->SelectItem(format, false);
}

void SetSwitch(Wui::COptionUI* option, bool on) {
    if (option != nullptr) option->Selected(on, false);
}

void SetEditText(Wui::CEditUI* edit, const std::wstring& text) {
    if (edit != nullptr) edit->SetText(text.c_str());
}

// The folder as typed, or empty when it is the default one.
std::wstring StoredFolder(const Wui::CEditUI* edit, const std::wstring& defaultFolder) {
    // The comparison is exact: the default folder typed with an extra trailing backslash or in
    // other letter case is stored as typed.
    const std::wstring folder = TextOf(edit);
    return folder == defaultFolder ? std::wstring() : folder;
}

bool IsExistingDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without its own test a path that does not
    // exist would pass as a directory.
    return !path.empty() && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The file-system path of a chosen folder; empty for an item that has none.
std::wstring PathOfItem(PIDLIST_ABSOLUTE item) {
    // Room for the longest Windows path, 32767 characters and the terminator, where MAX_PATH would
    // cut off deep folders.
    std::vector<wchar_t> path(32768);
    if (!SHGetPathFromIDListEx(item, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT)) {
        return std::wstring();
    }
    return path.data();
}

}  // namespace

void SetupWnd::InitOutputPage() {
    for (Wui::CComboUI* combo : {clipFormat_, saveAsFormat_, autoSaveFormat_, quickSaveFormat_}) {
        if (combo == nullptr) continue;
        // Emptying the list first lets this run again without doubling the items.
        combo->RemoveAll();
        for (int format = 0; format < kFormatCount; ++format) {
            auto* item = new Wui::CListLabelElementUI();
            item->SetText(GetFormatDisplayName(format));
            combo->Add(item);
        }
        combo->SetDropBoxAttributes(kBarDropBoxAttributes);
    }
    SizeFormatCombos();
    // Comes last because a format can be selected only once its item exists.
    LoadOutputPage();
}

void SetupWnd::SizeFormatCombos() {
    for (Wui::CComboUI* combo : {clipFormat_, saveAsFormat_, autoSaveFormat_, quickSaveFormat_}) {
        if (combo != nullptr) SizeBarDropDown(*combo, kFormatCount);
    }
}

void SetupWnd::LoadOutputPage() {
    OutputSettings record;
    record.Load();
    {
        // While the flag is set SaveOutputPage returns at once. Otherwise the first control filled
        // could send a change and store a half-loaded page over the record just read.
        ScopedFlag loading(loading_);
        SelectFormat(clipFormat_, record.clip_format);
        SelectFormat(saveAsFormat_, record.saveas_format);
        SelectFormat(quickSaveFormat_, record.quicksave_format);
        SelectFormat(autoSaveFormat_, record.autosave_format);
        SetSwitch(clipAsFile_, record.clip_as_file);
        SetSwitch(autoSaveEnabled_, record.autosave_enabled);
        auto patternOrDefault = [](const std::wstring& name) {
            // An empty stored name is shown as the default pattern, so the user sees the pattern
            // in use and not a blank field. The next SaveOutputPage then stores that pattern as
            // text.
            return name.empty() ? GetDefaultFileNamePattern() : name;
        };
        SetEditText(saveAsName_, patternOrDefault(record.saveas_name));
        SetEditText(quickSaveName_, patternOrDefault(record.quicksave_name));
        SetEditText(autoSaveName_, patternOrDefault(record.autosave_name));
        // The getters give the folder in effect, while the record's path field may be empty for
        // the default; StoredFolder turns it back into empty on saving.
        SetEditText(autoSavePath_, record.GetAutoSaveFolder());
        SetEditText(quickSavePath_, record.GetQuickSaveFolder());
        RefreshQuickSaveHint();
    }
    // Runs after the fields are filled, as it builds the previews from their text.
    UpdateNamePreview();
}

void SetupWnd::RefreshQuickSaveHint() {
    if (quickSaveHint_ == nullptr) return;
    UINT key = 0, modifiers = 0;
    // Reads the stored hot key and not the hot-key page's own copy, so the hint does not depend on
    // that page having been loaded.
    GetAppSettings().GetHotKey(kHotKeyQuickSave, &key, &modifiers);
    std::wstring hint = L"按住 Shift 点保存按钮";
    hint += key != 0 ? L"，或按 " + FormatHotKey(modifiers, key) : L"，也可以到「快捷键」页配一个组合键";
    quickSaveHint_->SetText(hint.c_str());
}

// Builds the whole record from the controls without loading the stored one. A field added to
// OutputSettings must be set here too, or it holds its default when Save runs.
void SetupWnd::SaveOutputPage() {
    if (loading_) return;
    OutputSettings record;
    record.clip_format = SelectedFormat(clipFormat_);
    record.saveas_format = SelectedFormat(saveAsFormat_);
    record.autosave_format = SelectedFormat(autoSaveFormat_);
    record.quicksave_format = SelectedFormat(quickSaveFormat_);
    // A missing option counts as off, as a missing combo counts as format 0 and a missing edit as
    // empty.
    record.clip_as_file = clipAsFile_ != nullptr && clipAsFile_->IsSelected();
    record.autosave_enabled = autoSaveEnabled_ != nullptr && autoSaveEnabled_->IsSelected();
    record.saveas_name = TextOf(saveAsName_);
    record.autosave_name = TextOf(autoSaveName_);
    record.quicksave_name = TextOf(quickSaveName_);
    record.autosave_path = StoredFolder(autoSavePath_, GetDefaultAutoSaveFolder());
    record.quicksave_path = StoredFolder(quickSavePath_, GetDefaultQuickSaveFolder());
    if (!record.Save()) ReportOutputNotKept();
}

void SetupWnd::ReportOutputNotKept() {
    TellSettingNotKept(GetHWND());
    // Loading again drops the refused change from the page, so the controls do not show a value
    // the store lacks.
    LoadOutputPage();
    if (saveToClipboard_ != nullptr) {
        bool copyAfterSave = false;
        // Copy-after-save is held by AppSettings and not by OutputSettings, so LoadOutputPage does
        // not cover it.
        GetAppSettings().GetAutoSaveClipboard(&copyAfterSave);
        // Keeps the selectchanged of this correction from being taken as a user's change and
        // stored again.
        ScopedFlag loading(loading_);
        saveToClipboard_->Selected(copyAfterSave, false);
    }
}

// A null folder leaves the path out, as for save-as, where the preview is the file name alone.
std::wstring SetupWnd::NamePreview(Wui::CEditUI* folder, Wui::CEditUI* name, Wui::CComboUI* format,
                                   const SYSTEMTIME& now) const {
    std::wstring preview = kPreviewPrefix;
    if (folder != nullptr) {
        const std::wstring path = TextOf(folder);
        preview += path;
        // "D:\Shots" gets a backslash before the name, "D:\" already ends in one, and an empty
        // folder gets none.
        if (!path.empty() && path.back() != L'\\') preview += L'\\';
    }
    return preview + ExpandFileNamePattern(TextOf(name), now) + GetFormatExtension(SelectedFormat(format));
}

void SetupWnd::UpdateNamePreview() {
    SYSTEMTIME now{};
    // One time serves all three previews, so equal patterns show equal names even when the second
    // changes in between.
    GetLocalTime(&now);
    if (saveAsPreview_ != nullptr) {
        saveAsPreview_->SetText(NamePreview(nullptr, saveAsName_, saveAsFormat_, now).c_str());
    }
    if (autoSavePreview_ != nullptr) {
        autoSavePreview_->SetText(NamePreview(autoSavePath_, autoSaveName_, autoSaveFormat_, now).c_str());
    }
    if (quickSavePreview_ != nullptr) {
        quickSavePreview_->SetText(NamePreview(quickSavePath_, quickSaveName_, quickSaveFormat_, now).c_str());
    }
}

// Changes one path in the stored record and leaves the rest of it alone, unlike SaveOutputPage,
// which writes the page as a whole.
void SetupWnd::ChooseFolder(SaveKind kind) {
    BROWSEINFOW request{};
    request.hwndOwner = GetHWND();
    request.lpszTitle = kind == kAutoSave ? L"选择自动保存的文件夹:" : L"选择快速保存的文件夹:";
    request.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE item = Wui::SystemDialogs().BrowseForFolder(&request);
    // Null means the dialog was cancelled; nothing is stored or shown.
    if (item == nullptr) return;
    const std::wstring path = TrimFolderSeparators(PathOfItem(item));
    // The item list belongs to the caller and is freed once its path has been copied, before the
    // early returns below.
    CoTaskMemFree(item);
    if (path.empty()) return;

    OutputSettings record;
    record.Load();
    (kind == kAutoSave ? record.autosave_path : record.quicksave_path) = path;
    if (!record.Save()) {
        ReportOutputNotKept();
        return;
    }
    {
        // The path is already stored, so the text change must not set off another save.
        ScopedFlag loading(loading_);
        SetEditText(kind == kAutoSave ? autoSavePath_ : quickSavePath_, path);
    }
    UpdateNamePreview();
}

// Uses the stored folder and not the text in the edit. When that folder does not exist, nothing
// happens.
void SetupWnd::OpenFolder(SaveKind kind) {
    OutputSettings record;
    record.Load();
    const std::wstring folder = kind == kAutoSave ? record.GetAutoSaveFolder() : record.GetQuickSaveFolder();
    // Only a folder is opened, and only as the file manager's argument: a
    // stored value naming a program or document is never started.
    if (!IsExistingDirectory(folder)) return;
    // Quoting keeps a folder such as "C:\My Shots" one argument in spite of the space.
    Wui::SystemDialogs().ShellOpen(L"explorer.exe", QuoteCommandLineArgument(folder).c_str());
}

void SetupWnd::ToggleVariableHelp() {
    if (variableHelpPanel_ == nullptr) return;
    const bool show = !variableHelpPanel_->IsVisible();
    variableHelpPanel_->SetVisible(show);
    if (Wui::CControlUI* page = variableHelpPanel_->GetParent(); show && page != nullptr) {
        // The place is worked out anew at each opening, so it follows the page's present position
        // and DPI. At 144 DPI the factor is 1.5: the panel starts 135 pixels below the page's top,
        // is 111 high and keeps 12 from either side.
        const RECT area = page->GetPos();
        Wui::CUIDpi* dpi = manager_.GetDpiScaler();
        const int top = area.top + dpi->Scale(kHelpPanelTop);
        variableHelpPanel_->SetPos(RECT{area.left + dpi->Scale(kHelpPanelInset), top,
                                        area.right - dpi->Scale(kHelpPanelInset), top + dpi->Scale(kHelpPanelHeight)});
    }
    if (variableHelp_ != nullptr) variableHelp_->SetText(show ? kHideHelpText : kShowHelpText);
}

// Sets the closed state whatever the panel showed before, where ToggleVariableHelp turns it round.
void SetupWnd::HideVariableHelp() {
    if (variableHelpPanel_ != nullptr) variableHelpPanel_->SetVisible(false);
    if (variableHelp_ != nullptr) variableHelp_->SetText(kShowHelpText);
}

void SetupWnd::ResetOutputSettings() {
    // A fresh record carries the defaults for formats, switches and folders; only the name
    // patterns are filled in. Copy-after-save is not part of it and stays as it is.
    OutputSettings record;
    record.saveas_name = GetDefaultFileNamePattern();
    record.autosave_name = GetDefaultFileNamePattern();
    record.quicksave_name = GetDefaultFileNamePattern();
    if (!record.Save()) ReportOutputNotKept();
    // Needed after a successful save too, since the controls still show the old values.
    LoadOutputPage();
    HideVariableHelp();
}

bool SetupWnd::DispatchOutputNotify(Wui::UINotifyRecord& record) {
    Wui::CControlUI* sender = record.sender;
    const bool isNameEdit = sender == saveAsName_ || sender == autoSaveName_ || sender == quickSaveName_;
    const bool isFormatCombo =
        sender == clipFormat_ || sender == saveAsFormat_ || sender == autoSaveFormat_ || sender == quickSaveFormat_;
    // A name is saved at each change of its text, and the previews follow it. The folder edits are
    // not among these senders.
    if ((record.type.Equals(L"textchanged") && isNameEdit) || (record.type.Equals(L"itemselect") && isFormatCombo)) {
        SaveOutputPage();
        UpdateNamePreview();
        return true;
    }
    if (record.type.Equals(L"selectchanged")) {
        if (sender == autoSaveEnabled_ || sender == clipAsFile_) {
            SaveOutputPage();
        } else if (sender == saveToClipboard_) {
            // This branch does not pass through SaveOutputPage, so it has to test loading_ itself.
            if (!loading_ && !GetAppSettings().SetAutoSaveClipboard(saveToClipboard_->IsSelected())) {
                ReportOutputNotKept();
            }
        } else {
            return false;
        }
        return true;
    }
    if (!record.type.Equals(L"click")) return false;
    if (sender == autoSaveChange_ || sender == quickSaveChange_) {
        ChooseFolder(sender == autoSaveChange_ ? kAutoSave : kQuickSave);
    } else if (sender == autoSaveOpen_ || sender == quickSaveOpen_) {
        OpenFolder(sender == autoSaveOpen_ ? kAutoSave : kQuickSave);
    } else if (sender == variableHelp_) {
        ToggleVariableHelp();
    } else if (sender == outputReset_) {
        ResetOutputSettings();
    } else {
        // A click on some other control is left to the other handlers.
        return false;
    }
    return true;
}
