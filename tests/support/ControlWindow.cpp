/*
 * Hosts a TestContainer in a managed window, drives it with sent messages or real mouse input, and
 * exposes the resulting notifications and pixels to tests. Controls are added to the root, Show
 * attaches the tree and starts listening, and from then on NotifyLines turns each notification it
 * accepts into a text line. Pixel, Rgb and Count read the manager's off-screen picture, so a state
 * change has to be painted before they can see it.
 */
#include "tests/support/ControlWindow.h"

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/SentInput.h"
#include "tests/support/TestWindow.h"

namespace QelixTest {

void NotifyLines::Notify(Wui::UINotifyRecord& record) {
    if (!withFocus && (record.type.Equals(L"setfocus") || record.type.Equals(L"killfocus"))) return;
    std::wstring line = std::wstring(record.type.GetData()) + L":";
    if (record.sender != nullptr) line += record.sender->GetName().GetData();
    if (withParams) {
        line += L":" + std::to_wstring(static_cast<long long>(record.wParam)) + L":" +
                std::to_wstring(static_cast<long long>(record.lParam));
    }
    seen.push_back(line);
}

std::vector<std::wstring> NotifyLines::Only(const std::wstring& type) const {
    std::vector<std::wstring> lines;
    for (const std::wstring& line : seen) {
        // The colon is part of the comparison, so asking for "click" does not also return a type
        // that merely begins with it.
        if (line.compare(0, type.size() + 1, type + L":") == 0) lines.push_back(line);
    }
    return lines;
}

ControlWindow::ControlWindow(int width, int height, DWORD style)
    : window_(width, height, style), root_(new TestContainer()) {
    ParkCursor();
}

// The manager was given a pointer to notes, which is withdrawn before the members are destroyed.
ControlWindow::~ControlWindow() { window_.Manager().RemoveNotifier(&notes); }

void ControlWindow::Show() {
    window_.Show(root_);
    // Listening starts after the window is shown and the list is then emptied, so a test sees only
    // what follows.
    window_.Manager().AddNotifier(&notes);
    notes.seen.clear();
}

// Painted at once, without running the message loop: a mouse message the
// system makes up from the real pointer would undo a state set by a test.
void ControlWindow::Repaint() {
    window_.Manager().InvalidateWindow();
    UpdateWindow(window_.Handle());
}

uint32_t ControlWindow::Pixel(int x, int y) {
    RECT client{};
    GetClientRect(window_.Handle(), &client);
    const auto* bits = reinterpret_cast<const uint32_t*>(window_.Manager().GetOffscreenBits());
    if (bits == nullptr) return 0xDEADBEEF;
    // The picture is stored bottom row first: with a client height of 300, y = 0 lies in row 299.
    return bits[static_cast<size_t>(client.bottom - 1 - y) * client.right + x];
}

int ControlWindow::Count(const RECT& area, uint32_t rgb) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) count += Rgb(x, y) == rgb ? 1 : 0;
    }
    return count;
}

void ControlWindow::Click(int x, int y) {
    window_.SendMouse(WM_MOUSEMOVE, x, y);
    window_.SendMouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    window_.SendMouse(WM_LBUTTONUP, x, y);
}

void ControlWindow::ClickOnScreen(int x, int y) {
    const POINT screen = window_.ToScreen(x, y);
    SetCursorPos(screen.x, screen.y);
    INPUT press{};
    press.type = INPUT_MOUSE;
    press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    INPUT release = press;
    release.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInputs({press, release});
    // The input arrives through the message queue, so it is handled before the pointer moves away.
    PumpFor(50);
    ParkCursor();
}

void ControlWindow::Wheel(int x, int y, bool towardsUser) {
    // One notch is 120, carried in the high word of wParam; a negative value turns towards the
    // user.
    window_.SendMouseAtScreen(WM_MOUSEWHEEL, x, y, MAKEWPARAM(0, static_cast<WORD>(towardsUser ? -120 : 120)));
}

void ControlWindow::Key(WORD key) { SendMessageW(window_.Handle(), WM_KEYDOWN, key, 0); }

void AddSolidImage(Wui::CPaintManagerUI& manager, const wchar_t* name, int width, int height, uint32_t argb) {
    HDC screen = GetDC(nullptr);
    BYTE* bits = nullptr;
    HBITMAP bitmap = Wui::CUIRenderer::CreateDib32(screen, width, height, &bits);
    ReleaseDC(nullptr, screen);
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) pixels[i] = argb;
    // The last argument is true when the colour is not fully opaque: 0x80FF0000 gives true,
    // 0xFFFF0000 false.
    manager.AddBitmapImage(name, bitmap, width, height, (argb >> 24) != 0xFF);
}

}  // namespace QelixTest
