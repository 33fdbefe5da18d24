#pragma once
// The program's hidden main window. It lives as long as the program, owns
// the tray icon and the global hot keys, takes the file a second start of
// the program hands over, and opens the other top-level windows: the
// capture overlay, the settings and history windows and image editors.
//
// Quitting ends the message loop and nothing else: the windows, this one
// included, are torn down by the program after its loop has ended, so no
// window goes while one of its handlers (a modal loop, the open-file
// dialog) still runs.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "framework/core/UIListeners.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIWindow.h"

namespace Wui {
class CMenuWnd;
}

// Messages of the main window.
constexpr UINT kTrayCallbackMessage = WM_USER + 1000;  // lParam: the mouse message on the tray icon
constexpr UINT kStartCaptureMessage = WM_USER + 1001;
constexpr UINT kTrayIconId = 128;
constexpr UINT kProgramIconId = 107;

class MainWnd : public Wui::CWindowWnd,
                public Wui::INotifyUI,
                public Wui::IMessageFilterUI,
                public Wui::ITranslateAccelerator {
public:
    // Made hidden and never shown: shown and hidden again at start it was
    // activated for a moment, taking the keyboard from the user's window,
    // and the round trip held up the start.
    static constexpr DWORD kWindowStyle = WS_POPUP;
    static constexpr DWORD kWindowExStyle = WS_EX_TOOLWINDOW;

    // The single object, made on first use (not its window).
    static MainWnd* Instance();
    // Ends the single object when there is one: destroys its window, which
    // deletes the object, or deletes an object whose window never came.
    static void DestroyInstance();

    const wchar_t* GetWindowClassName() const override { return L"MainWnd"; }
    UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowDestroyed(HWND window) override;

    void Notify(Wui::UINotifyRecord& record) override;
    LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    // Sees WM_HOTKEY in the message loop's translate step; never consumes.
    LRESULT TranslateAccelerator(MSG* message) override;

    // Makes this window the hot keys' owner and registers them; a toast
    // names the actions whose keys another program holds. Answers the
    // number of failed registrations.
    int RegisterHotKeys();
    void AddTrayIcon();
    // Removes the tray icon and the tray menu and ends the message loop.
    void Quit();
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    // Runs one HotKeyAction (0..8).
    void OnHotKeyAction(int action);
    // Opens the capture overlay, or takes the open one, with an action (a
    // HotKeyAction; 0 none) to run on its selection.
    void StartCaptureWithAction(int action);

private:
    MainWnd() = default;
    ~MainWnd() override;

    LRESULT OnCreate();
    void InitWindow();
    void ShowTrayMenu();
    void CloseTrayMenu();
    void OnMenuCommand(const wchar_t* itemName);
    void ReportHotKeyConflicts();

    Wui::CPaintManagerUI manager_;
    Wui::CMenuWnd* trayMenu_ = nullptr;
    NOTIFYICONDATAW trayIcon_{};
    bool created_ = false;
};

// The tray menu's placement flags for a taskbar at the edge where the work
// area and the desktop differ: bottom 16, left 2, top 4, right 8; 2 when
// they are equal (a hidden taskbar).
int GetTrayMenuFlags(const RECT& workArea, const RECT& desktop);

// The side windows the tray menu and the hot keys open.
void ShowHistoryWindow();
void OpenProjectFileDialog();
void ShowSetupWindow();

// Opens the file in a new image editor; a file that cannot be opened gives a
// toast that names it.
void OpenRequestedFile(const std::wstring& path);
