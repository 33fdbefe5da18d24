/*
 * Turns tray clicks, menu commands, hot keys and handed-over files into captures, windows and
 * editors. Instance makes the object, and WM_CREATE then loads the layout, registers the hot keys
 * and adds the tray icon. Most input arrives through HandleMessage, but hot keys are picked up in
 * TranslateAccelerator. Quit only asks the message loop to end; DestroyInstance removes the
 * object, by way of its window when there is one.
 */
#include "app/program/MainWnd.h"

#include <commdlg.h>
#include <shlwapi.h>

#include <vector>

#include "annotate/DesktopToastWnd.h"
#include "app/overlay/CanvasViewWnd.h"
#include "app/program/CommandLineFile.h"
#include "app/shell/AppSettings.h"
#include "app/shell/HotKeyFailures.h"
#include "editor/EditImageWnd.h"
#include "editor/HistoryWnd.h"
#include "editor/SetupWnd.h"
#include "framework/controls/UIMenu.h"
#include "framework/controls/UIMenuWnd.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIDpi.h"
#include "framework/core/UILayoutBuilder.h"
#include "framework/core/UISystemDialogs.h"

namespace {

MainWnd* mainWindow = nullptr;

// The longest path the open-file dialog gives, with its terminator.
constexpr DWORD kDialogPathUnits = 32768;

// Integer division drops the remainder after 15 is added: 32 stays 32, 40 becomes 55 / 16 * 16 =
// 48.
int RoundUpTo16(int value) { return (value + 15) / 16 * 16; }

}  // namespace

MainWnd* MainWnd::Instance() {
    if (mainWindow == nullptr) mainWindow = new MainWnd();
    return mainWindow;
}

void MainWnd::DestroyInstance() {
    if (mainWindow == nullptr) return;
    // Destroying a live window already deletes the object through OnWindowDestroyed, so a delete
    // here as well would free it twice.
    if (IsWindow(mainWindow->GetHWND())) {
        DestroyWindow(mainWindow->GetHWND());
    } else {
        delete mainWindow;
    }
}

MainWnd::~MainWnd() {
    CloseTrayMenu();
    Shell_NotifyIconW(NIM_DELETE, &trayIcon_);
    AppSettings& settings = GetAppSettings();
    settings.UnregisterHotKeys();
    settings.SetOwnerWindow(nullptr);
    manager_.RemoveTranslateAccelerator(this);
    // The window can also be destroyed without DestroyInstance, so the pointer is cleared here,
    // where both ways end.
    if (mainWindow == this) mainWindow = nullptr;
}

LRESULT MainWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A shell that starts again has no tray icons and tells every top-level
    // window so.
    static const UINT taskbarCreatedMessage = RegisterWindowMessageW(L"TaskbarCreated");
    // RegisterWindowMessageW answers 0 when it fails, and 0 is also WM_NULL; without the second
    // test each WM_NULL would then add the icon again.
    if (message == taskbarCreatedMessage && message != 0) {
        AddTrayIcon();
        return 0;
    }
    switch (message) {
        case WM_CREATE:
            return OnCreate();
        case WM_CLOSE:
            // From outside (the system, another program): the same as Quit.
            Quit();
            // Returning here keeps WM_CLOSE from the default handling, which would destroy the
            // window while the loop still runs.
            return 0;
        case kTrayCallbackMessage:
            return OnTrayNotify(wParam, lParam);
        case WM_COPYDATA: {
            // The sender's data is valid only during this message, so the path is copied into a
            // string first. The answer is 0 whether or not a file was opened.
            const std::wstring path = ReadHandOffPath(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
            if (!path.empty()) OpenRequestedFile(path);
            return 0;
        }
        case kStartCaptureMessage:
            StartCaptureWithAction(0);
            break;
        case Wui::kMenuCommandMessage: {
            Wui::MenuCommandRecord record{};
            if (Wui::TakeMenuCommand(GetHWND(), wParam, record)) OnMenuCommand(record.itemName);
            break;
        }
        default:
            break;
    }
    // Cases that break, and messages not named above, go on to the paint manager and then to the
    // base class.
    LRESULT result = 0;
    if (manager_.HandleWindowMessage(message, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

LRESULT MainWnd::OnCreate() {
    manager_.Init(GetHWND());
    Wui::CUILayoutBuilder builder;
    Wui::CControlUI* root = builder.Create(L"main_wnd.xml", nullptr, nullptr, &manager_);
    // Without its layout the skin is broken: no window, and the program ends.
    if (root == nullptr) return -1;
    manager_.AddLoopMessageFilter(this);
    manager_.AttachRoot(root);
    manager_.AddNotifier(this);
    manager_.AddTranslateAccelerator(this);
    created_ = true;
    InitWindow();
    return 0;
}

void MainWnd::OnWindowDestroyed(HWND) {
    if (created_) delete this;
}

void MainWnd::InitWindow() {
    RegisterHotKeys();
    AddTrayIcon();
}

void MainWnd::Notify(Wui::UINotifyRecord& record) {
    if (record.type.Equals(L"windowinit")) InitWindow();
}

LRESULT MainWnd::FilterMessage(UINT, WPARAM, LPARAM, bool&) { return 0; }

LRESULT MainWnd::TranslateAccelerator(MSG* message) {
    if (message->message == WM_HOTKEY) {
        // A negative action means that no action belongs to this id, and nothing runs.
        const int action = GetAppSettings().GetActionOfHotKeyId(static_cast<int>(message->wParam));
        if (action >= 0) OnHotKeyAction(action);
    }
    return 1;
}

int MainWnd::RegisterHotKeys() {
    AppSettings& settings = GetAppSettings();
    // The owner is set before registering, so that the keys are registered for this window.
    settings.SetOwnerWindow(GetHWND());
    const int failures = settings.RegisterHotKeys();
    if (failures > 0) ReportHotKeyConflicts();
    return failures;
}

void MainWnd::ReportHotKeyConflicts() {
    const std::wstring text = DescribeHotKeyFailures(GetAppSettings(), L"以下快捷键已被其他程序占用：");
    if (!text.empty()) ShowDesktopToast(text.c_str());
}

void MainWnd::AddTrayIcon() {
    HINSTANCE instance = Wui::CPaintManagerUI::GetInstanceHandle();
    // Starts from an empty record, as this also runs again after a shell restart. The window and
    // id set here are what NIM_DELETE later finds the icon by.
    trayIcon_ = NOTIFYICONDATAW{};
    trayIcon_.cbSize = sizeof trayIcon_;
    trayIcon_.hWnd = GetHWND();
    trayIcon_.uID = kTrayIconId;
    trayIcon_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
    trayIcon_.uCallbackMessage = kTrayCallbackMessage;
    wcscpy_s(trayIcon_.szTip, L"点击截图");
    wcscpy_s(trayIcon_.szInfo, L"截图软件还在运行哦！");
    trayIcon_.uTimeout = 1000;
    const int width = RoundUpTo16(GetSystemMetrics(SM_CXICON));
    const int height = RoundUpTo16(GetSystemMetrics(SM_CYICON));
    auto* icon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
    trayIcon_.hIcon = icon;
    trayIcon_.hBalloonIcon = icon;
    Shell_NotifyIconW(NIM_ADD, &trayIcon_);
    // The shell keeps a copy of its own.
    if (icon != nullptr) DestroyIcon(icon);
    // Both fields held the one handle just destroyed; cleared, they keep it out of the later
    // NIM_DELETE calls.
    trayIcon_.hIcon = nullptr;
    trayIcon_.hBalloonIcon = nullptr;
}

void MainWnd::Quit() {
    Shell_NotifyIconW(NIM_DELETE, &trayIcon_);
    CloseTrayMenu();
    PostQuitMessage(0);
}

LRESULT MainWnd::OnTrayNotify(WPARAM, LPARAM lParam) {
    // The icon uses the older callback form, in which lParam carries the mouse message. A capture
    // starts on the left press, the menu opens on the right release.
    switch (LOWORD(lParam)) {
        case WM_LBUTTONDOWN:
            StartCaptureWithAction(0);
            break;
        case WM_RBUTTONUP:
            ShowTrayMenu();
            break;
        default:
            break;
    }
    return 0;
}

// The first differing edge wins. With a desktop of 1920 x 1080, a work area ending at 1040 gives
// 16; one starting at x = 48 with the full height gives 2.
int GetTrayMenuFlags(const RECT& workArea, const RECT& desktop) {
    if (workArea.bottom != desktop.bottom) return 16;
    if (workArea.left != desktop.left) return 2;
    if (workArea.top != desktop.top) return 4;
    if (workArea.right != desktop.right) return 8;
    return 2;
}

void MainWnd::ShowTrayMenu() {
    RECT workArea{}, desktop{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    GetWindowRect(GetDesktopWindow(), &desktop);
    POINT cursor{};
    GetCursorPos(&cursor);
    // Only one menu is kept: the last one, perhaps merely hidden by OnMenuCommand, is freed before
    // its pointer is overwritten.
    CloseTrayMenu();
    trayMenu_ = new Wui::CMenuWnd();
    trayMenu_->Init(nullptr, L"traymenu.xml", cursor, &manager_, nullptr, GetTrayMenuFlags(workArea, desktop));
    trayMenu_->SetMenuDpi(Wui::CUIDpi::GetMainMonitorDpi());
    trayMenu_->FitMenuToWorkArea();
}

// Can be called at any time, with or without a menu. The object is deleted even when its window
// has already gone, and the null pointer makes a second call do nothing.
void MainWnd::CloseTrayMenu() {
    if (trayMenu_ == nullptr) return;
    if (IsWindow(trayMenu_->GetHWND())) DestroyWindow(trayMenu_->GetHWND());
    delete trayMenu_;
    trayMenu_ = nullptr;
}

void MainWnd::OnMenuCommand(const wchar_t* itemName) {
    // The menu is only hidden here; its object stays until the next ShowTrayMenu, Quit or the
    // destructor.
    if (trayMenu_ != nullptr && IsWindow(trayMenu_->GetHWND())) ::ShowWindow(trayMenu_->GetHWND(), SW_HIDE);
    const std::wstring name(itemName);
    if (name == L"btnCapture") {
        // Posted rather than called, so the capture starts from the message loop after this
        // handler has returned and the menu is hidden.
        PostMessage(kStartCaptureMessage);
    } else if (name == L"btnQuit") {
        Quit();
    } else if (name == L"btnSetup") {
        ShowSetupWindow();
    } else if (name == L"btnOpenFile") {
        OpenProjectFileDialog();
    } else if (name == L"btnHistory") {
        ShowHistoryWindow();
    }
}

void MainWnd::OnHotKeyAction(int action) {
    switch (action) {
        case kHotKeyOpenFile:
            OpenProjectFileDialog();
            break;
        case kHotKeySettings:
            ShowSetupWindow();
            break;
        case kHotKeyQuit:
            Quit();
            break;
        // Every other action, 0 included, goes to the overlay, which gets the number to run on its
        // selection.
        default:
            StartCaptureWithAction(action);
            break;
    }
}

void MainWnd::StartCaptureWithAction(int action) { CanvasViewWnd::StartCapture(action); }

void ShowHistoryWindow() { HistoryWnd::Open(); }

void ShowSetupWindow() { OpenSetupWindow(); }

void OpenProjectFileDialog() {
    // The zero fill matters: the dialog reads this buffer as the initial file name, and an empty
    // one means none.
    std::vector<wchar_t> path(kDialogPathUnits, L'\0');
    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    // Pairs of label and pattern, each ended by a zero. The list needs two zeros at its end: the
    // written one and the literal's own.
    request.lpstrFilter =
        L"qelix 可编辑文件 (*.qelix)\0*.qelix\0"
        L"图片文件 (*.png;*.jpg;*.bmp;*.webp)\0*.png;*.jpg;*.jpeg;*.bmp;*.webp\0";
    request.nFilterIndex = 1;
    request.lpstrFile = path.data();
    request.nMaxFile = kDialogPathUnits;
    request.lpstrDefExt = L"qelix";
    request.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NONETWORKBUTTON;
    // Also false when the user cancels, so nothing is opened and no message is shown.
    if (!Wui::SystemDialogs().GetOpenFileName(&request)) return;
    OpenRequestedFile(path.data());
}

void OpenRequestedFile(const std::wstring& path) {
    std::wstring failure;
    // The editor supplies the failure text, so the dialog and the hand-off report errors alike.
    if (!OpenFileInEditor(path, &failure)) ShowDesktopToast(failure.c_str());
}
