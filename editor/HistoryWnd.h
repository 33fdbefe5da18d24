#pragma once
// The history window: the recently saved images and project files as
// cards, and what can be done with them: preview in the full-screen
// viewer, edit, copy, save under another name, pin to the screen, show in
// the file manager and move to the recycle bin. One window per process;
// the tray's history command calls HistoryWnd::Open, which raises and
// reloads an open window or makes one. The window deletes itself when it
// is destroyed (after a failed Create the object is left to its creator).
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/UIWindowImplBase.h"

namespace Wui {
class CControlUI;
class CMenuWnd;
}  // namespace Wui
class CHistoryListUI;

class HistoryWnd : public Wui::WindowImplBase {
public:
    HistoryWnd();
    ~HistoryWnd() override;

    // The window while it exists, else null.
    static HistoryWnd* GetInstance();
    // Raises and reloads the history window, or opens a new one.
    static void Open();

    const wchar_t* GetWindowClassName() const override { return L"history_wnd"; }
    void OnWindowDestroyed(HWND window) override;
    void InitWindow() override;
    Wui::CUIString GetSkinFile() override { return L"history_wnd.xml"; }
    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    Wui::CControlUI* CreateControl(const wchar_t* tag) override;
    const Wui::UIMessageMap* GetMessageMap() const override { return &messageMap; }

    // Brings recent projects back into the history and shows its newest 40
    // files; the selection starts afresh.
    void ReloadList();
    void UpdateStatus();
    void SelectAll();

    // The commands of the item menu, by item name.
    void OnMenuCommand(const std::wstring& name);
    void ShowItemMenu(POINT screenPoint);
    void CloseMenus();
    void PreviewSelected();
    void EditSelected();
    void CopySelected();
    void SaveSelectedAs();
    void PinSelected();
    void OpenSelectedFolder();
    void DeleteSelected();

    // Notifications, through the message map.
    void OnCloseClicked(Wui::UINotifyRecord& record);
    void OnRefreshClicked(Wui::UINotifyRecord& record);
    void OnSelectAllClicked(Wui::UINotifyRecord& record);
    void OnClearSelectionClicked(Wui::UINotifyRecord& record);
    void OnDeleteClicked(Wui::UINotifyRecord& record);
    void OnItemOpen(Wui::UINotifyRecord& record);
    void OnItemMenu(Wui::UINotifyRecord& record);
    void OnSelectionChanged(Wui::UINotifyRecord& record);

    static const Wui::UIMessageMap messageMap;

    CHistoryListUI* GetList() const { return list_; }
    HWND GetOpenMenu() const { return openMenu_; }
    // Menu objects still held (the open one, or the last one after it closed).
    size_t GetMenuObjectCount() const { return menus_.size(); }

    // Opening a file in the image editor (OpenFileInEditor), replaceable
    // for tests; null puts the editor back.
    using EditorOpener = bool (*)(const std::wstring& path);
    static void SetEditorOpener(EditorOpener opener);

private:
    std::wstring GetTargetPath() const;
    std::vector<std::wstring> GetCommandPaths() const;
    void ShowInfo(const wchar_t* text);
    // Deletes the menu objects whose windows are gone.
    void ReleaseClosedMenus();

    CHistoryListUI* list_ = nullptr;
    Wui::CControlUI* selectionLabel_ = nullptr;
    Wui::CControlUI* deleteButton_ = nullptr;
    HWND openMenu_ = nullptr;
    std::vector<std::unique_ptr<Wui::CMenuWnd>> menus_;
    bool initialized_ = false;
};
