#include "framework/core/UIWindow.h"

#include <algorithm>
#include <vector>

#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

// Where the object of a window is kept: the user data of classes the
// framework registers, the "WndX" property of superclassed system classes.
struct UserDataStore {
    static CWindowWnd* Get(HWND window) {
        return reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    static void Set(HWND window, CWindowWnd* object) {
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    }
};

struct PropertyStore {
    static CWindowWnd* Get(HWND window) { return static_cast<CWindowWnd*>(GetPropW(window, L"WndX")); }
    static void Set(HWND window, CWindowWnd* object) { SetPropW(window, L"WndX", object); }
};

HINSTANCE ModuleInstance() {
    HINSTANCE instance = CPaintManagerUI::GetInstanceHandle();
    return instance != nullptr ? instance : GetModuleHandleW(nullptr);
}

int RoundUpTo16(int value) { return (value + 15) / 16 * 16; }

constexpr WPARAM kIconKinds[] = {ICON_BIG, ICON_SMALL};

// The window of the program that had the keyboard when a window was made
// or brought to the front, kept as a property of that window.
constexpr wchar_t kCameFromProperty[] = L"WuiKeyboardCameFrom";

void RememberWhereTheKeyboardWas(HWND window);
void HandKeyboardBack(HWND window);

bool IsHidingInFront(HWND window, UINT message, LPARAM lParam) {
    if (message != WM_WINDOWPOSCHANGED) return false;
    const auto* change = reinterpret_cast<const WINDOWPOS*>(lParam);
    return (change->flags & SWP_HIDEWINDOW) != 0 && GetForegroundWindow() == window;
}

// WM_SETICON answers the icon the window held, which SetIcon loaded: it is
// freed here, as a window never frees its icons itself.
void FreeReplacedIcon(LRESULT held, HICON icon) {
    if (held != 0 && reinterpret_cast<HICON>(held) != icon) DestroyIcon(reinterpret_cast<HICON>(held));
}

// The windows whose messages this thread is handling, the innermost first.
struct HandlingFrame {
    HWND window;
    const HandlingFrame* outer;
};

thread_local const HandlingFrame* innermostHandling = nullptr;

// Marks the window as handling a message for the scope's lifetime.
class HandlingScope {
public:
    explicit HandlingScope(HWND window) : frame_{window, innermostHandling} { innermostHandling = &frame_; }
    ~HandlingScope() { innermostHandling = frame_.outer; }
    HandlingScope(const HandlingScope&) = delete;
    HandlingScope& operator=(const HandlingScope&) = delete;

private:
    HandlingFrame frame_;
};

}  // namespace

bool CWindowWnd::IsHandlingMessage(HWND window) {
    for (const HandlingFrame* frame = innermostHandling; frame != nullptr; frame = frame->outer) {
        if (frame->window == window) return true;
    }
    return false;
}

const wchar_t* CWindowWnd::GetSuperClassName() const { return nullptr; }
UINT CWindowWnd::GetClassStyle() const { return 0; }

LRESULT CWindowWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(oldProcedure_, window_, message, wParam, lParam);
}

void CWindowWnd::OnWindowDestroyed(HWND) {}

template <typename Store>
LRESULT CWindowWnd::Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* object = nullptr;
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<CREATESTRUCTW*>(lParam);
        object = static_cast<CWindowWnd*>(creation->lpCreateParams);
        object->window_ = window;
        Store::Set(window, object);
        if ((creation->style & WS_CHILD) == 0) RememberWhereTheKeyboardWas(window);
    } else {
        object = Store::Get(window);
        if (message == WM_NCDESTROY) RemovePropW(window, kCameFromProperty);
        if (message == WM_NCDESTROY && object != nullptr) {
            object->FreeOwnIcons(window);
            const LRESULT result = CallWindowProcW(object->oldProcedure_, window, message, wParam, lParam);
            Store::Set(window, nullptr);
            object->window_ = nullptr;
            object->OnWindowDestroyed(window);
            return result;
        }
    }
    // A window in front that hides or closes hands the keyboard back before
    // the window system gives it to whatever window lies next below it.
    const bool handBack = IsHidingInFront(window, message, lParam);
    const HandlingScope handling(window);
    const LRESULT result = object != nullptr ? object->HandleMessage(message, wParam, lParam)
                                             : DefWindowProcW(window, message, wParam, lParam);
    if (handBack) HandKeyboardBack(window);
    return result;
}

void CWindowWnd::FreeOwnIcons(HWND window) {
    if (!ownsIcons_) return;
    for (WPARAM kind : kIconKinds) {
        FreeReplacedIcon(CallWindowProcW(oldProcedure_, window, WM_SETICON, kind, 0), nullptr);
    }
    ownsIcons_ = false;
}

LRESULT CALLBACK CWindowWnd::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Route<UserDataStore>(window, message, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::SuperclassWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Route<PropertyStore>(window, message, wParam, lParam);
}

bool CWindowWnd::RegisterWindowClass() {
    WNDCLASSW windowClass{};
    windowClass.style = GetClassStyle();
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = ModuleInstance();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = GetWindowClassName();
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass() {
    WNDCLASSEXW windowClass{sizeof windowClass};
    if (!GetClassInfoExW(nullptr, GetSuperClassName(), &windowClass) &&
        !GetClassInfoExW(ModuleInstance(), GetSuperClassName(), &windowClass)) {
        return false;
    }
    oldProcedure_ = windowClass.lpfnWndProc;
    windowClass.lpfnWndProc = SuperclassWindowProc;
    windowClass.hInstance = ModuleInstance();
    windowClass.lpszClassName = GetWindowClassName();
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND parent, const wchar_t* title, DWORD style, DWORD extendedStyle, int x, int y, int width,
                        int height, HMENU menu) {
    const bool registered = GetSuperClassName() != nullptr ? RegisterSuperclass() : RegisterWindowClass();
    if (!registered) return nullptr;
    // WM_NCCREATE has stored the handle already. A creation that fails has
    // destroyed the window on the way, and a window that owns its object
    // has deleted this one with it: nothing here may touch it any more.
    return CreateWindowExW(extendedStyle, GetWindowClassName(), title, style, x, y, width, height, parent, menu,
                           ModuleInstance(), this);
}

HWND CWindowWnd::CreateInRect(HWND parent, const wchar_t* title, DWORD style, DWORD extendedStyle, const RECT& rect,
                              HMENU menu) {
    return Create(parent, title, style, extendedStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, menu);
}

LRESULT CWindowWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(window_, message, wParam, lParam);
}

bool CWindowWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(window_, message, wParam, lParam) != FALSE;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
    if (!IsWindow(window_)) return;
    ::ShowWindow(window_, !show ? SW_HIDE : takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
}

namespace {

// The threads of the other top-level windows, each once.
std::vector<DWORD> OtherWindowThreads(DWORD ownThread) {
    struct Search {
        DWORD ownThread;
        std::vector<DWORD> threads;
    } search{ownThread, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            const DWORD thread = GetWindowThreadProcessId(window, nullptr);
            if (thread != s->ownThread && std::find(s->threads.begin(), s->threads.end(), thread) == s->threads.end()) {
                s->threads.push_back(thread);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.threads;
}

// A window of another thread may be refused the foreground; sharing the
// foreground thread's input state for the call lets it through.
void TakeForeground(HWND window) {
    if (SetForegroundWindow(window) && GetForegroundWindow() == window) return;
    HWND foreground = GetForegroundWindow();
    const DWORD foregroundThread = GetWindowThreadProcessId(foreground, nullptr);
    const DWORD ownThread = GetWindowThreadProcessId(window, nullptr);
    if (foreground == nullptr || foregroundThread == ownThread) return;
    AttachThreadInput(ownThread, foregroundThread, TRUE);
    SetForegroundWindow(window);
    AttachThreadInput(ownThread, foregroundThread, FALSE);
}

// The focus is taken away and given again (to the window, or to what in it
// had it): the window system's own keyboard focus (the X server's, under
// Wine) moves only on a change of focus, and may have stayed with another
// program's window or with a native window this one no longer has.
void RenewKeyboardFocus(HWND window) {
    HWND focus = GetFocus();
    if (focus != window && !IsChild(window, focus)) focus = window;
    SetFocus(nullptr);
    SetFocus(focus);
}

bool IsProgramWindow(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId() &&
           reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC)) == &CWindowWnd::WindowProc;
}

// Noted as the window is made and again when it is brought forward: a
// window brought forward again while it is in front keeps where it came
// from. The keyboard is handed back only to a window of the program.
void RememberWhereTheKeyboardWas(HWND window) {
    HWND from = GetForegroundWindow();
    if (from == window) return;
    if (from != nullptr && IsProgramWindow(from)) {
        SetPropW(window, kCameFromProperty, from);
    } else {
        RemovePropW(window, kCameFromProperty);
    }
}

void HandKeyboardBack(HWND window) {
    HWND to = static_cast<HWND>(GetPropW(window, kCameFromProperty));
    if (to == nullptr || to == window || !IsWindow(to) || !IsWindowVisible(to) || !IsWindowEnabled(to)) return;
    SetWindowPos(to, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    TakeForeground(to);
    RenewKeyboardFocus(to);
}

}  // namespace

// A menu or a move or size loop of another program holds the mouse (a
// menu the whole pointer, under some window systems) until it ends, even
// once that program has lost the foreground: the user has turned to this
// window, so each is ended.
void EndOtherProgramsHoldOnTheMouse(HWND window) {
    for (DWORD thread : OtherWindowThreads(GetWindowThreadProcessId(window, nullptr))) {
        GUITHREADINFO info{sizeof info};
        if (!GetGUIThreadInfo(thread, &info) || (info.flags & (GUI_INMENUMODE | GUI_INMOVESIZE)) == 0) continue;
        HWND holder = info.hwndMenuOwner != nullptr  ? info.hwndMenuOwner
                      : info.hwndMoveSize != nullptr ? info.hwndMoveSize
                                                     : info.hwndCapture;
        DWORD_PTR ignored = 0;
        if (holder != nullptr) SendMessageTimeoutW(holder, WM_CANCELMODE, 0, 0, SMTO_ABORTIFHUNG, 500, &ignored);
    }
}

// The window comes up in front holding the keyboard and the mouse, whatever
// window of another program had them. The window of the program that had
// the keyboard gets it back when this one closes.
void BringWindowToFront(HWND window) {
    EndOtherProgramsHoldOnTheMouse(window);
    ShowWindowInFront(window);
}

void ShowWindowInFront(HWND window) {
    RememberWhereTheKeyboardWas(window);
    ::ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    TakeForeground(window);
    RenewKeyboardFocus(window);
}

void CWindowWnd::Close(UINT result) {
    if (IsWindow(window_)) ::PostMessageW(window_, WM_CLOSE, result, 0);
}

UINT CWindowWnd::ShowModal() {
    // The object may delete itself when its window goes: keep to locals.
    HWND window = window_;
    HWND owner = GetWindow(window, GW_OWNER);
    ::ShowWindow(window, SW_SHOWNORMAL);
    if (owner != nullptr) EnableWindow(owner, FALSE);
    auto giveBackOwner = [owner] {
        if (owner == nullptr) return;
        EnableWindow(owner, TRUE);
        SetFocus(owner);
    };
    UINT result = 0;
    bool quit = false;
    MSG message{};
    while (IsWindow(window)) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            quit = true;
            break;
        }
        if (message.hwnd == window && message.message == WM_CLOSE) {
            result = static_cast<UINT>(message.wParam);
            giveBackOwner();
        }
        if (CPaintManagerUI::TranslateLoopMessage(&message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    giveBackOwner();
    // The outer loop must end too.
    if (quit) PostQuitMessage(static_cast<int>(message.wParam));
    return result;
}

void CWindowWnd::CenterWindow() {
    if (!IsWindow(window_)) return;
    RECT frame{};
    GetWindowRect(window_, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    HWND owner = GetWindow(window_, GW_OWNER);
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : window_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    RECT center = work;
    if (owner != nullptr) GetWindowRect(owner, &center);

    int x = (center.left + center.right) / 2 - width / 2;
    int y = (center.top + center.bottom) / 2 - height / 2;
    if (x < work.left) {
        x = work.left;
    } else if (x + width > work.right) {
        x = work.right - width;
    }
    if (y < work.top) {
        y = work.top;
    } else if (y + height > work.bottom) {
        y = work.bottom - height;
    }
    SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT resourceId) {
    if (!IsWindow(window_)) return;
    const int width = RoundUpTo16(GetSystemMetrics(SM_CXICON));
    const int height = RoundUpTo16(GetSystemMetrics(SM_CYICON));
    for (WPARAM kind : kIconKinds) {
        auto icon = static_cast<HICON>(LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(resourceId), IMAGE_ICON, width,
                                                  height, LR_DEFAULTCOLOR));
        FreeReplacedIcon(::SendMessageW(window_, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon)), icon);
    }
    // The icons still held when the window goes are freed with it.
    ownsIcons_ = true;
}

}  // namespace Wui
