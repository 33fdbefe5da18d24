#include "tests/support/TrayMenu.h"

#include <gtest/gtest.h>

#include "app/program/MainWnd.h"
#include "framework/controls/UIMenuWnd.h"
#include "framework/core/UIControl.h"
#include "tests/support/TestWindow.h"

namespace QelixTest {

HWND TrayMenuWindow() { return FindWindowW(L"WuiMenuWnd", nullptr); }

HWND OpenTrayMenu(HWND main, POINT cursor) {
    SetCursorPos(cursor.x, cursor.y);
    PostMessageW(main, kTrayCallbackMessage, kTrayIconId, WM_RBUTTONUP);
    PumpUntil([] { return TrayMenuWindow() != nullptr && IsWindowVisible(TrayMenuWindow()); });
    return TrayMenuWindow();
}

void ClickMenuItem(HWND menu, const wchar_t* name) {
    auto* object = reinterpret_cast<Wui::CMenuWnd*>(GetWindowLongPtrW(menu, GWLP_USERDATA));
    Wui::CControlUI* item = object->GetManager().FindControlByName(name);
    ASSERT_NE(item, nullptr) << name;
    const RECT& place = item->GetPos();
    const LPARAM point = MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    PostMessageW(menu, WM_MOUSEMOVE, 0, point);
    PostMessageW(menu, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(menu, WM_LBUTTONUP, 0, point);
}

}  // namespace QelixTest
