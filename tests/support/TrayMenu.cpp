/*
 * Opens the tray menu by posting the message the tray icon would cause, then clicks its items by
 * name. An item's place comes from the menu's framework object, read from the window's user data,
 * so the handle must belong to an open menu in this process. One click is posted straight to the
 * menu, the other goes through the real pointer.
 */
#include "tests/support/TrayMenu.h"

#include <gtest/gtest.h>

#include "app/program/MainWnd.h"
#include "framework/controls/UIMenuWnd.h"
#include "framework/core/UIControl.h"
#include "tests/support/DesktopState.h"
#include "tests/support/TestWindow.h"

namespace QelixTest {

HWND TrayMenuWindow() { return FindWindowW(L"WuiMenuWnd", nullptr); }

HWND OpenTrayMenu(HWND main, POINT cursor) {
    SetCursorPos(cursor.x, cursor.y);
    PostMessageW(main, kTrayCallbackMessage, kTrayIconId, WM_RBUTTONUP);
    PumpUntil([] { return TrayMenuWindow() != nullptr && IsWindowVisible(TrayMenuWindow()); });
    return TrayMenuWindow();
}

namespace {

// The middle of the named item in the menu's client area; false when the
// menu has no such item.
bool MenuItemMiddle(HWND menu, const wchar_t* name, POINT* middle) {
    auto* object = reinterpret_cast<Wui::CMenuWnd*>(GetWindowLongPtrW(menu, GWLP_USERDATA));
    Wui::CControlUI* item = object == nullptr ? nullptr : object->GetManager().FindControlByName(name);
    if (item == nullptr) return false;
    const RECT& place = item->GetPos();
    *middle = POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    return true;
}

}  // namespace

void ClickMenuItem(HWND menu, const wchar_t* name) {
    POINT middle{};
    // On a missing item the assertion records a failure and returns, so nothing is clicked but the
    // caller runs on.
    ASSERT_TRUE(MenuItemMiddle(menu, name, &middle)) << name;
    const LPARAM point = MAKELPARAM(middle.x, middle.y);
    PostMessageW(menu, WM_MOUSEMOVE, 0, point);
    PostMessageW(menu, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(menu, WM_LBUTTONUP, 0, point);
}

void ClickMenuItemOnScreen(HWND menu, const wchar_t* name) {
    POINT middle{};
    ASSERT_TRUE(MenuItemMiddle(menu, name, &middle)) << name;
    // Item positions are client coordinates; the pointer needs screen ones.
    ClientToScreen(menu, &middle);
    ClickScreen(middle);
}

}  // namespace QelixTest
