/*
 * Runs the history window: it fills the card list from HistoryStore and carries out commands on
 * the chosen cards. Button clicks and list notifications arrive through the message map, keys and
 * menu choices through HandleCustomMessage, and both end in the same command methods. Those get
 * their files from GetTargetPath (one file) or GetCommandPaths (the whole selection). After a
 * deletion the store is updated first and the list is then read anew. The global g_history keeps
 * the window single, and the object deletes itself once its initialised window is destroyed.
 */
#include "editor/HistoryWnd.h"

#include <commdlg.h>

#include <algorithm>
#include <cwchar>

#include "annotate/ClipPreview.h"
#include "app/shell/BitmapUtils.h"
#include "app/shell/CheckedFileWriter.h"
#include "app/shell/ClipboardOutput.h"
#include "app/shell/DialogCentering.h"
#include "app/shell/FilePaths.h"
#include "editor/EditImageWnd.h"
#include "editor/HistoryListUI.h"
#include "editor/HistoryStore.h"
#include "editor/HistoryToolButtonUI.h"
#include "editor/ImageViewerWnd.h"
#include "editor/ProjectRendering.h"
#include "framework/controls/UIMenu.h"
#include "framework/controls/UIMenuWnd.h"
#include "framework/core/UIDpi.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UISystemDialogs.h"

namespace {

HistoryWnd* g_history = nullptr;
HistoryWnd::EditorOpener g_editorOpener = OpenFileInEditor;

constexpr int kListLimit = 40;
// Taken off the work area's whole width and height, so a picture of the largest size leaves 40
// pixels on either side.
constexpr int kPinMargin = 80;

const wchar_t kCaption[] = L"qelix";
const wchar_t kCannotOpen[] = L"这张图打不开了，可能已经被删除或者移走了。";
const wchar_t kCannotEdit[] = L"无法打开编辑工具，文件可能已经被删除或移动了。";
const wchar_t kCannotRead[] = L"这张图读不出来，可能已经被删除或者移走了。";
const wchar_t kCannotCopy[] = L"复制到剪贴板失败，可能剪贴板正被别的程序占用。";
const wchar_t kCannotSave[] = L"另存为失败，目标文件可能被占用或者没有写入权限。";
const wchar_t kUnsupportedType[] = L"另存为失败，只能保存为 PNG、JPG、BMP、WebP 或 PDF 文件。";

// The extensions a picture can be converted to.
const wchar_t* const kWritableExtensions[] = {L".png", L".jpg", L".jpeg", L".bmp", L".webp", L".pdf"};

// Accepts both kinds of slash: "C:\a/b.png" gives "b.png". A path without a separator comes back
// whole.
std::wstring FileNameOf(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// The comparison is exact, so the extension must be lower-cased and carry its dot, as
// LowerCaseExtension supplies it for SaveSelectedAs.
bool IsWritableExtension(const std::wstring& extension) {
    return std::find(std::begin(kWritableExtensions), std::end(kWritableExtensions), extension) !=
           std::end(kWritableExtensions);
}

// A negative bitmap height is turned positive. A null or unreadable handle gives {0, 0}, which
// PinSelected tests for.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) != sizeof info) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

// Falls back from the window's nearest monitor to the primary work area, and from an empty
// rectangle to the whole primary screen, so that the pin has an area to be centred in.
RECT WorkAreaOf(HWND window) {
    RECT work{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        work = monitor.rcWork;
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    }
    if (work.right - work.left <= 0 || work.bottom - work.top <= 0) {
        work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return work;
}

// The picture copied or converted: a project's full-size rendering, any
// other file's own picture.
HBITMAP LoadFullSizePicture(const std::wstring& path) {
    // The two zeros lift both size limits, so an ordinary picture keeps its pixel size but is
    // flattened onto white. The callers own the bitmap and hold it in a UIBitmapHandle.
    return HistoryStore::IsProjectFile(path) ? RenderProjectImage(path) : HistoryStore::LoadThumbnail(path, 0, 0);
}

// The names are matched against the controls of the skin, so renaming a button there needs the
// same change here. kEndOfMessageMap closes the list; new entries go above it.
const Wui::UIMessageMapEntry kHistoryEntries[] = {
    Wui::OnNotify(L"click", L"btnClose", &HistoryWnd::OnCloseClicked),
    Wui::OnNotify(L"click", L"btnRefresh", &HistoryWnd::OnRefreshClicked),
    Wui::OnNotify(L"click", L"btnSelectAll", &HistoryWnd::OnSelectAllClicked),
    Wui::OnNotify(L"click", L"btnClearSel", &HistoryWnd::OnClearSelectionClicked),
    Wui::OnNotify(L"click", L"btnDelete", &HistoryWnd::OnDeleteClicked),
    Wui::OnNotify(L"historyitemopen", L"history_list", &HistoryWnd::OnItemOpen),
    Wui::OnNotify(L"historyitemmenu", L"history_list", &HistoryWnd::OnItemMenu),
    Wui::OnNotify(L"historyselectionchanged", L"history_list", &HistoryWnd::OnSelectionChanged),
    Wui::kEndOfMessageMap,
};

}  // namespace

const Wui::UIMessageMap HistoryWnd::messageMap{&Wui::WindowImplBase::messageMap, kHistoryEntries};

// An open window is reloaded before it is raised, so files saved since then show up. After a
// failed Create the object must be deleted here, because OnWindowDestroyed deletes only a window
// that reached InitWindow.
void HistoryWnd::Open() {
    if (HistoryWnd* open = HistoryWnd::GetInstance()) {
        open->ReloadList();
        Wui::BringWindowToFront(open->GetHWND());
        return;
    }
    auto* history = new HistoryWnd();
    if (history->Create(nullptr, L"历史图片", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0) == nullptr) {
        delete history;
        return;
    }
    history->CenterWindow();
    Wui::BringWindowToFront(history->GetHWND());
}

HistoryWnd::HistoryWnd() { g_history = this; }

HistoryWnd::~HistoryWnd() {
    // The comparison keeps an object that goes late from clearing the pointer to a newer window.
    if (g_history == this) g_history = nullptr;
}

// g_history is set in the constructor, before there is a window, so the handle is tested as well.
// A pointer whose window is gone is forgotten.
HistoryWnd* HistoryWnd::GetInstance() {
    if (g_history != nullptr && IsWindow(g_history->GetHWND())) return g_history;
    g_history = nullptr;
    return nullptr;
}

void HistoryWnd::SetEditorOpener(EditorOpener opener) {
    // Null is replaced by the real editor, so g_editorOpener is never null and EditSelected calls
    // it without a test.
    g_editorOpener = opener != nullptr ? opener : static_cast<EditorOpener>(OpenFileInEditor);
}

// The menus go first, while the window's members are still whole. The deletion must stay the last
// statement, since no member may be touched after it.
void HistoryWnd::OnWindowDestroyed(HWND window) {
    CloseMenus();
    menus_.clear();
    if (g_history == this) g_history = nullptr;
    WindowImplBase::OnWindowDestroyed(window);
    // A window that failed in its creation is deleted by its creator.
    if (initialized_) delete this;
}

// The control pointers stay null when the skin lacks the control, which is why their users test
// them. ReloadList comes last because it fills list_ and then updates the label and the button
// found here.
void HistoryWnd::InitWindow() {
    initialized_ = true;
    manager_.SetDpi(Wui::CUIDpi::GetMainMonitorDpi());
    if (Wui::CControlUI* list = manager_.FindControlByName(L"history_list")) {
        // GetInterfaceByName returns a bare void pointer, so the name asked for must belong to
        // exactly the type in the cast.
        list_ = static_cast<CHistoryListUI*>(list->GetInterfaceByName(L"HistoryList"));
    }
    selectionLabel_ = manager_.FindControlByName(L"selection_label");
    deleteButton_ = manager_.FindControlByName(L"btnDelete");
    ReloadList();
}

Wui::CControlUI* HistoryWnd::CreateControl(const wchar_t* tag) {
    if (std::wcscmp(tag, L"HistoryList") == 0) return new CHistoryListUI();
    if (std::wcscmp(tag, L"HistoryToolButton") == 0) return new CHistoryToolButtonUI();
    return nullptr;
}

// Rebuild runs before List so that projects it brings back appear in this same listing. Both run
// on the window's thread, and each may wait up to kSlowPathWaitMs for slow paths, 2 * 150 = 300 ms
// together.
void HistoryWnd::ReloadList() {
    HistoryStore::Rebuild();
    if (list_ != nullptr) list_->SetItems(HistoryStore::List(kListLimit));
    UpdateStatus();
}

// With 12 cards the label reads "共 12 张图片", and with 3 of them selected "已选择 3 张图片 · 共 12 张". The
// delete button follows the selection alone, though DeleteSelected would also take the current
// card.
void HistoryWnd::UpdateStatus() {
    const int total = list_ != nullptr ? list_->GetItemCount() : 0;
    const int selected = list_ != nullptr ? list_->GetSelectionCount() : 0;
    wchar_t text[96];
    if (selected < 1) {
        std::swprintf(text, 96, L"共 %d 张图片", total);
    } else {
        std::swprintf(text, 96, L"已选择 %d 张图片 · 共 %d 张", selected, total);
    }
    if (selectionLabel_ != nullptr) selectionLabel_->SetText(text);
    if (deleteButton_ != nullptr) deleteButton_->SetEnabled(selected > 0);
}

void HistoryWnd::OnCloseClicked(Wui::UINotifyRecord&) { Close(1); }
void HistoryWnd::OnRefreshClicked(Wui::UINotifyRecord&) { ReloadList(); }

void HistoryWnd::OnSelectAllClicked(Wui::UINotifyRecord&) { SelectAll(); }

void HistoryWnd::SelectAll() {
    if (list_ != nullptr) list_->SelectAll();
    UpdateStatus();
}

void HistoryWnd::OnClearSelectionClicked(Wui::UINotifyRecord&) {
    if (list_ != nullptr) list_->ClearSelection();
    UpdateStatus();
}

// The button acts on selected cards only. The Delete key and the menu call DeleteSelected
// directly, which falls back to the current card when nothing is selected.
void HistoryWnd::OnDeleteClicked(Wui::UINotifyRecord&) {
    if (list_ != nullptr && list_->GetSelectionCount() > 0) DeleteSelected();
}

void HistoryWnd::OnItemOpen(Wui::UINotifyRecord&) { PreviewSelected(); }

void HistoryWnd::OnItemMenu(Wui::UINotifyRecord&) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ShowItemMenu(cursor);
}

void HistoryWnd::OnSelectionChanged(Wui::UINotifyRecord&) { UpdateStatus(); }

// Menu choices and key presses are dealt with here. Keys count as handled unless a case sets the
// flag back, so a plain A or an unlisted key goes on to the usual processing.
LRESULT HistoryWnd::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM, bool& handled) {
    handled = false;
    if (message == Wui::kMenuCommandMessage) {
        handled = true;
        Wui::MenuCommandRecord command{};
        // The message carries only a token for the command. When no command can be taken for it,
        // the message still counts as handled but nothing runs.
        if (!Wui::TakeMenuCommand(GetHWND(), wParam, command)) return 0;
        openMenu_ = nullptr;
        OnMenuCommand(command.itemName);
        return 0;
    }
    if (message != WM_KEYDOWN) return 0;
    handled = true;
    switch (wParam) {
    case VK_ESCAPE:
        // While openMenu_ is set, Esc closes the menu and keeps the window. CloseMenus clears the
        // handle, so the next Esc closes the window.
        if (openMenu_ != nullptr) {
            CloseMenus();
        } else {
            Close(1);
        }
        break;
    case VK_RETURN:
        PreviewSelected();
        break;
    case VK_DELETE:
        DeleteSelected();
        break;
    case 'A':
        // A negative key state means that the key is held down.
        if (GetKeyState(VK_CONTROL) < 0) {
            SelectAll();
        } else {
            handled = false;
        }
        break;
    default:
        handled = false;
        break;
    }
    return 0;
}

// The names are those of the items in the menu's skin file; an unknown name does nothing.
void HistoryWnd::OnMenuCommand(const std::wstring& name) {
    if (name == L"btnPreview") {
        PreviewSelected();
    } else if (name == L"btnEdit") {
        EditSelected();
    } else if (name == L"btnCopy") {
        CopySelected();
    } else if (name == L"btnSaveAs") {
        SaveSelectedAs();
    } else if (name == L"btnPin") {
        PinSelected();
    } else if (name == L"btnOpenDir") {
        OpenSelectedFolder();
    } else if (name == L"btnDelete") {
        DeleteSelected();
    }
}

// Needs a current card, as the commands fall back on it. The earlier menu's window is destroyed
// first, so that ReleaseClosedMenus then finds it gone and deletes its object before the new one
// is added.
void HistoryWnd::ShowItemMenu(POINT screenPoint) {
    if (list_ == nullptr || list_->GetCurrentItem() == nullptr) return;
    CloseMenus();
    ReleaseClosedMenus();
    auto menu = std::make_unique<Wui::CMenuWnd>();
    menu->Init(nullptr, L"history_menu.xml", screenPoint, &manager_, nullptr, 6);
    menu->SetMenuDpi(Wui::CUIDpi::GetMainMonitorDpi());
    menu->FitMenuToWorkArea();
    openMenu_ = menu->GetHWND();
    menus_.push_back(std::move(menu));
}

// Destroys the windows only. The objects stay in menus_ until ReleaseClosedMenus or the end of the
// history window frees them, so the loop never changes the vector it walks.
void HistoryWnd::CloseMenus() {
    openMenu_ = nullptr;
    for (const auto& menu : menus_) {
        if (IsWindow(menu->GetHWND())) DestroyWindow(menu->GetHWND());
    }
}

void HistoryWnd::ReleaseClosedMenus() {
    menus_.erase(std::remove_if(menus_.begin(), menus_.end(),
                                [](const std::unique_ptr<Wui::CMenuWnd>& menu) { return !IsWindow(menu->GetHWND()); }),
                 menus_.end());
}

// For commands that take one file: the current card wins over the selection. With A and B selected
// and C current, editing opens C while GetCommandPaths answers A and B. Empty when there is
// neither.
std::wstring HistoryWnd::GetTargetPath() const {
    if (list_ == nullptr) return std::wstring();
    if (const HistoryEntry* current = list_->GetCurrentItem()) return current->path;
    const std::vector<std::wstring> selected = list_->GetSelectedPaths();
    return selected.empty() ? std::wstring() : selected.front();
}

// For commands that take several files: the selection wins, and the current card stands in only
// when nothing is selected.
std::vector<std::wstring> HistoryWnd::GetCommandPaths() const {
    if (list_ == nullptr) return {};
    std::vector<std::wstring> paths = list_->GetSelectedPaths();
    if (paths.empty()) {
        if (const HistoryEntry* current = list_->GetCurrentItem()) paths.push_back(current->path);
    }
    return paths;
}

void HistoryWnd::ShowInfo(const wchar_t* text) {
    Wui::SystemDialogs().MessageBox(GetHWND(), text, kCaption, MB_ICONINFORMATION);
}

// The viewer gets the paths of all cards in row order, not just the selected ones, so that the
// current row is also the index of the picture to start with.
void HistoryWnd::PreviewSelected() {
    if (list_ == nullptr || list_->GetCurrentItem() == nullptr) return;
    std::vector<std::wstring> paths;
    for (int row = 0; row < list_->GetItemCount(); ++row) paths.push_back(list_->GetItem(row)->path);
    if (!OpenImageViewer(paths, list_->GetCurrentRow())) ShowInfo(kCannotOpen);
}

void HistoryWnd::EditSelected() {
    const std::wstring path = GetTargetPath();
    if (path.empty()) return;
    if (!g_editorOpener(path)) ShowInfo(kCannotEdit);
}

void HistoryWnd::CopySelected() {
    const std::vector<std::wstring> paths = GetCommandPaths();
    if (paths.empty()) return;
    bool copied = false;
    // A single file is put on the clipboard both as a picture and as a file, which needs it
    // decoded or, for a project, rendered. Several go as files only, so none of them is opened
    // here.
    if (paths.size() == 1) {
        Wui::UIBitmapHandle picture(LoadFullSizePicture(paths.front()));
        if (!picture) {
            ShowInfo(kCannotRead);
            return;
        }
        copied = CopyBitmapAndFileToClipboard(picture.Get(), GetHWND(), paths.front());
    } else {
        copied = CopyFilesToClipboard(paths, GetHWND());
    }
    if (!copied) ShowInfo(kCannotCopy);
}

void HistoryWnd::SaveSelectedAs() {
    const std::wstring source = GetTargetPath();
    if (source.empty()) return;
    const std::wstring extension = LowerCaseExtension(source);
    // The dialog reads the suggested name from this buffer and writes the full path back into it.
    // 32768 characters hold the longest Windows path with its null, and the copy below leaves the
    // last character as the terminator.
    std::vector<wchar_t> fileName(32768, L'\0');
    const std::wstring name = FileNameOf(source);
    std::copy(name.begin(), name.begin() + static_cast<ptrdiff_t>(std::min(name.size(), fileName.size() - 1)),
              fileName.begin());
    // The filter is a run of null-ended pairs closed by one more null, which c_str() supplies. The
    // nulls are added as single characters because inside a literal they would end the string. For
    // ".png" the first pair is "图片文件 (*.png)" and "*.png".
    std::wstring filter = L"图片文件 (*" + extension + L")" + L'\0' + L"*" + extension + L'\0' + L"所有文件 (*.*)" +
                          L'\0' + L"*.*" + L'\0';
    // The dialog expects the default extension without its dot: ".png" becomes "png".
    const std::wstring defaultExtension = extension.empty() ? std::wstring() : extension.substr(1);
    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = GetHWND();
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = fileName.data();
    request.nMaxFile = static_cast<DWORD>(fileName.size());
    request.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    request.Flags = OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (!ShowCenteredSaveDialog(&request)) return;
    const std::wstring target = fileName.data();
    const std::wstring targetExtension = LowerCaseExtension(target);
    // The same extension means a plain copy of the file: nothing is encoded again, a project stays
    // a project, and a .gif can be saved although it is not in the writable list. ".jpg" to
    // ".jpeg" counts as different and is converted.
    if (targetExtension == extension) {
        if (!CopyWholeFile(source, target)) ShowInfo(kCannotSave);
        return;
    }
    // The extension of the chosen name decides the format, whichever filter was picked. The test
    // comes before the picture is loaded, so an unsupported type costs no decoding.
    if (!IsWritableExtension(targetExtension)) {
        ShowInfo(kUnsupportedType);
        return;
    }
    Wui::UIBitmapHandle picture(LoadFullSizePicture(source));
    if (!picture) {
        ShowInfo(kCannotRead);
        return;
    }
    if (!SaveBitmapToFile(target, picture.Get(), 0)) ShowInfo(kCannotSave);
}

void HistoryWnd::PinSelected() {
    const std::wstring path = GetTargetPath();
    if (path.empty()) return;
    const RECT work = WorkAreaOf(GetHWND());
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    // The pinned picture fits the work area on both sides.
    std::unique_ptr<Gdiplus::Bitmap> image = LoadFullSizeImage(path);
    // FitOnWhite reads 0 as "no limit", so a tiny work area must give at least 1. A 1920 × 1040
    // area allows 1840 × 960; smaller pictures keep their size.
    Wui::UIBitmapHandle picture(image ? HistoryStore::FitOnWhite(*image, std::max(1, workWidth - kPinMargin),
                                                                 std::max(1, workHeight - kPinMargin))
                                      : nullptr);
    if (!picture) {
        ShowInfo(kCannotRead);
        return;
    }
    const SIZE size = BitmapSize(picture.Get());
    if (size.cx <= 0 || size.cy <= 0) return;
    auto* pin = new ClipPreview();
    // Made without an owner window, so closing the history does not take the pin along.
    if (pin->Create(nullptr, L"", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST) == nullptr) {
        delete pin;
        return;
    }
    // A 300 × 200 picture in a 1920 × 1040 area starting at 0, 0 lands at x = 810 and y = 420.
    const int x = std::max<int>(work.left, work.left + (workWidth - size.cx) / 2);
    const int y = std::max<int>(work.top, work.top + (workHeight - size.cy) / 2);
    MoveWindow(pin->GetHWND(), x, y, size.cx, size.cy, TRUE);
    // Release gives up the handle's ownership only now; on the earlier returns the handle still
    // frees the bitmap.
    pin->SetImage(picture.Release(), Wui::CUIRect(0, 0, size.cx, size.cy));
}

void HistoryWnd::OpenSelectedFolder() {
    const std::wstring path = GetTargetPath();
    if (path.empty()) return;
    // Explorer opens the folder with the file highlighted. The quotes keep a path with spaces or
    // commas in one piece.
    const std::wstring parameters = L"/select,\"" + path + L"\"";
    Wui::SystemDialogs().ShellOpen(L"explorer.exe", parameters.c_str());
}

// Asks once for the whole batch, with "No" as the default button, then moves the files one by one.
// A failure does not stop the rest.
void HistoryWnd::DeleteSelected() {
    const std::vector<std::wstring> paths = GetCommandPaths();
    if (paths.empty()) return;
    wchar_t question[1024];
    if (paths.size() == 1) {
        std::swprintf(question, 1024, L"确定把这 1 张图片移到回收站吗？\n\n%ls", FileNameOf(paths.front()).c_str());
    } else {
        std::swprintf(question, 1024, L"确定把这 %d 张图片移到回收站吗？", static_cast<int>(paths.size()));
    }
    if (Wui::SystemDialogs().MessageBox(GetHWND(), question, L"删除历史图片",
                                        MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
        return;
    }
    // list_ needs no test here: GetCommandPaths returns paths only when it is set.
    list_->ClearThumbnails();
    std::vector<std::wstring> removed;
    int failed = 0;
    for (const std::wstring& path : paths) {
        bool aborted = false;
        if (HistoryStore::MoveToRecycleBin(path, GetHWND(), &aborted)) {
            removed.push_back(path);
        } else if (!aborted) {
            ++failed;
        }
    }
    if (!removed.empty()) {
        // The lines are dropped in one call after the loop because each call rewrites the history
        // file. Only files that really went are named, so the others keep their cards when the
        // list is reloaded.
        HistoryStore::RemovePaths(removed);
        ReloadList();
    }
    if (failed > 0) {
        wchar_t text[128];
        std::swprintf(text, 128, L"有 %d 张没能删掉，可能被别的程序占用着。", failed);
        ShowInfo(text);
    }
}
