// Popup menus: where they open, the tray menu of the skin clicked by posted
// messages, submenus, check items, and layouts that give no menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/controls/UIMenuPlacement.h"
#include "framework/controls/UIMenuWnd.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/DesktopState.h"
#include "tests/support/HostTools.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

using Wui::CMenuElementUI;
using Wui::CMenuWnd;
using Wui::MenuCommandRecord;

TEST(MenuPlacement, RootMenusOpenAtThePointInsideTheWorkArea) {
    const RECT work{0, 0, 1000, 700};
    const SIZE size{200, 150};
    struct Case {
        POINT point;
        int flags;
        RECT place;
    };
    const Case cases[] = {
        {{100, 100}, 6, {100, 100, 300, 250}},                          // top-left corner at the point
        {{500, 600}, Wui::kMenuAlignBottom, {500, 450, 700, 600}},      // bottom edge at the point
        {{500, 300}, Wui::kMenuAlignRight, {300, 300, 500, 450}},       // right edge at the point
        {{500, 600}, 0x18, {300, 450, 500, 600}},                       // both
        {{950, 650}, 6, {800, 550, 1000, 700}},                         // near the bottom-right corner
        {{50, 40}, 0x18, {0, 0, 200, 150}},                             // pushed back in at the top left
    };
    for (const Case& c : cases) {
        const RECT place = Wui::PlaceMenu(c.point, size, c.flags, work);
        EXPECT_TRUE(EqualRect(&place, &c.place)) << c.point.x << "," << c.point.y << " flags " << c.flags << ": "
                                                 << place.left << "," << place.top << "," << place.right << ","
                                                 << place.bottom;
    }
}

TEST(MenuPlacement, SubmenusOpenBesideTheirItemAndKeepTheirDirection) {
    const RECT work{0, 0, 1000, 700};
    const SIZE size{150, 120};
    const RECT parent{400, 100, 600, 400};
    const RECT lowParent{400, 300, 600, 500};
    const RECT belowLowParent{400, 500, 600, 650};
    const RECT leftParent{500, 100, 700, 400};
    const RECT rightOfLeftParent{700, 100, 900, 400};
    struct Case {
        RECT parent;
        LONG itemTop;
        const RECT* earlier;
        RECT place;
    };
    const Case cases[] = {
        {parent, 130, nullptr, {600, 130, 752, 250}},                // right of the parent, two pixels wider
        {parent, 130, &parent, {600, 130, 752, 250}},                // the parent itself changes nothing
        {RECT{800, 100, 900, 400}, 130, nullptr, {650, 130, 800, 250}},  // no room on the right
        {parent, 620, nullptr, {600, 500, 752, 620}},                // no room below: upwards from the item
        {lowParent, 330, &belowLowParent, {600, 180, 752, 300}},     // a cascade that went up goes on up
        {leftParent, 130, &rightOfLeftParent, {350, 130, 500, 250}},  // one that went left goes on left
        {parent, 130, &belowLowParent, {600, 130, 752, 250}},        // upwards would leave the work area
    };
    for (const Case& c : cases) {
        const RECT place = Wui::PlaceSubMenu(c.parent, c.itemTop, size, c.earlier, work);
        EXPECT_TRUE(EqualRect(&place, &c.place)) << c.itemTop << ": " << place.left << "," << place.top << ","
                                                 << place.right << "," << place.bottom;
    }
}

// The window that opens menus and receives their commands.
class CommandReceiver : public Wui::CWindowWnd {
public:
    CommandReceiver() {
        Create(nullptr, L"receiver", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 10, 10);
        manager_.Init(GetHWND());
    }
    ~CommandReceiver() override {
        if (IsWindow(GetHWND())) DestroyWindow(GetHWND());
    }
    const wchar_t* GetWindowClassName() const override { return L"QelixMenuReceiver"; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == Wui::kMenuCommandMessage) {
            MenuCommandRecord record{};
            if (Wui::TakeMenuCommand(GetHWND(), wParam, record)) commands.push_back(record);
            return 0;
        }
        LRESULT result = 0;
        if (manager_.HandleWindowMessage(message, wParam, lParam, result)) return result;
        return CWindowWnd::HandleMessage(message, wParam, lParam);
    }

    Wui::CPaintManagerUI& Manager() { return manager_; }
    std::vector<MenuCommandRecord> commands;

private:
    Wui::CPaintManagerUI manager_;
};

// A root menu opened at a point; the object is deleted at the end.
struct OpenMenu {
    CommandReceiver receiver;
    CMenuWnd* menu = new CMenuWnd();
    OpenMenu(const wchar_t* layout, POINT point, Wui::MenuCheckInfo* checks = nullptr) {
        QelixTest::ParkCursor();
        menu->Init(nullptr, layout, point, &receiver.Manager(), checks, 6);
        if (menu->GetHWND() == nullptr) return;
        menu->SetMenuDpi(QelixTest::ScreenDpi());
        menu->FitMenuToWorkArea();
        UpdateWindow(menu->GetHWND());
        QelixTest::PumpFor(50);
    }
    ~OpenMenu() {
        if (IsWindow(menu->GetHWND())) DestroyWindow(menu->GetHWND());
        QelixTest::PumpFor(20);
        delete menu;
    }
    CMenuElementUI* Item(const wchar_t* name) {
        return static_cast<CMenuElementUI*>(menu->GetManager().FindControlByName(name));
    }
};

// Posts the pointer onto the middle of a control of a menu window.
POINT Middle(Wui::CControlUI* control) {
    const RECT& place = control->GetPos();
    return POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

void PostMove(HWND window, POINT point) { PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y)); }

void PostClick(HWND window, POINT point) {
    PostMove(window, point);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

TEST(TrayMenu, OpensFromTheSkinAndPostsTheClickedItem) {
    ASSERT_TRUE(QelixTest::UseEmbeddedSkin());
    OpenMenu open(L"traymenu.xml", POINT{300, 200});
    HWND window = open.menu->GetHWND();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));

    struct Item {
        const wchar_t* name;  // "" for a separator
        const wchar_t* text;
    };
    const Item items[] = {{L"btnCapture", L"抓取"}, {L"", L""},           {L"btnHistory", L"历史图片"},
                          {L"btnOpenFile", L"打开 .qelix..."}, {L"btnSetup", L"设置..."}, {L"", L""},
                          {L"btnQuit", L"退出"}};
    Wui::CMenuUI* list = open.menu->GetMenuList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 7);
    for (int i = 0; i < 7; ++i) {
        auto* element = static_cast<CMenuElementUI*>(list->GetItemAt(i));
        EXPECT_STREQ(element->GetName().GetData(), items[i].name);
        EXPECT_STREQ(element->GetText().GetData(), items[i].text);
        EXPECT_EQ(element->IsLine(), items[i].name[0] == 0);
    }
    // Items are 192 x 36 (separators 9), inside an inset of 4,6,4,6.
    const int scale = QelixTest::ScreenDpi() * 100 / 96;
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 300);
    EXPECT_EQ(frame.top, 200);
    EXPECT_NEAR(frame.right - frame.left, (192 + 8) * scale / 100, 2);
    EXPECT_NEAR(frame.bottom - frame.top, (5 * 36 + 2 * 9 + 12) * scale / 100, 3);

    // The pointer rests on "btnHistory" for the picture, then clicks it.
    const POINT history = Middle(open.Item(L"btnHistory"));
    PostMove(window, history);
    QelixTest::PumpFor(100);
    UpdateWindow(window);
    EXPECT_TRUE(QelixTest::SaveWindowPng(window, QelixTest::ArtifactPath(L"traymenu.png")));
    PostClick(window, history);
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return !open.receiver.commands.empty() && !IsWindow(window); }));
    QelixTest::PumpFor(50);
    ASSERT_EQ(open.receiver.commands.size(), 1u);
    EXPECT_STREQ(open.receiver.commands[0].itemName, L"btnHistory");
    EXPECT_STREQ(open.receiver.commands[0].text, L"历史图片");
    EXPECT_EQ(open.receiver.commands[0].checked, 0);
}

const wchar_t kCascade[] = LR"(<Window><Menu>
    <MenuElement name="open" text="Open" expland="true">
      <MenuElement name="recent" text="Recent" userdata="r1"/>
      <MenuElement name="more" text="More">
        <MenuElement name="deep" text="Deep"/>
      </MenuElement>
    </MenuElement>
    <MenuElement linetype="true"/>
    <MenuElement name="leaf" text="Leaf"/>
    <MenuElement name="mark" text="Mark" checkitem="true" icon="tick.png"/>
  </Menu></Window>)";

// The open submenu of an item, or null.
HWND SubmenuOf(CMenuElementUI* item) {
    return item->GetSubMenuWindow() != nullptr ? item->GetSubMenuWindow()->GetHWND() : nullptr;
}

TEST(PopupMenu, SubmenusOpenOnTheirItemAndCloseForASibling) {
    OpenMenu open(kCascade, POINT{100, 100});
    HWND root = open.menu->GetHWND();
    ASSERT_NE(root, nullptr);
    CMenuElementUI* opener = open.Item(L"open");
    // Submenu items stay out of the root menu.
    EXPECT_EQ(open.menu->GetMenuList()->GetCount(), 4);
    EXPECT_FALSE(opener->GetSubItems()[0]->IsVisible());

    PostMove(root, Middle(opener));
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return SubmenuOf(opener) != nullptr; }));
    HWND sub = SubmenuOf(opener);
    RECT rootFrame{};
    RECT subFrame{};
    GetWindowRect(root, &rootFrame);
    GetWindowRect(sub, &subFrame);
    EXPECT_EQ(subFrame.left, rootFrame.right);
    EXPECT_EQ(subFrame.top, rootFrame.top + opener->GetPos().top);
    CMenuElementUI* recent = opener->GetSubItems()[0];
    EXPECT_EQ(recent->GetManager(), &opener->GetSubMenuWindow()->GetManager());

    // A right-button press and release inside the submenu leave it open and its items where they are.
    PostMessageW(sub, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    QelixTest::PumpFor(30);
    EXPECT_EQ(GetCapture(), sub);
    PostMessageW(sub, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    QelixTest::PumpFor(30);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(IsWindow(sub));
    EXPECT_EQ(recent->GetManager(), &opener->GetSubMenuWindow()->GetManager());

    // A sibling leaf closes the submenu; the items go back to their element, hidden.
    PostMove(root, Middle(open.Item(L"leaf")));
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return !IsWindow(sub); }));
    EXPECT_EQ(SubmenuOf(opener), nullptr);
    EXPECT_EQ(recent->GetManager(), &open.menu->GetManager());
    EXPECT_EQ(recent->GetParent(), opener);
    EXPECT_FALSE(recent->IsVisible());
    EXPECT_TRUE(IsWindow(root));

    // Open it again and click its leaf: one command, and every menu closes.
    PostMove(root, Middle(opener));
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return SubmenuOf(opener) != nullptr; }));
    sub = SubmenuOf(opener);
    PostClick(sub, Middle(recent));
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return !IsWindow(root) && !IsWindow(sub); }));
    ASSERT_EQ(open.receiver.commands.size(), 1u);
    EXPECT_STREQ(open.receiver.commands[0].itemName, L"recent");
    EXPECT_STREQ(open.receiver.commands[0].userData, L"r1");
}

TEST(PopupMenu, SeparatorsEnterAndEscPostNothing) {
    OpenMenu open(kCascade, POINT{100, 100});
    HWND root = open.menu->GetHWND();
    ASSERT_NE(root, nullptr);
    QelixTest::NotifyLines notes;
    open.menu->GetManager().AddNotifier(&notes);
    Wui::CControlUI* separator = open.menu->GetMenuList()->GetItemAt(1);
    PostClick(root, Middle(separator));
    PostMove(root, Middle(open.Item(L"leaf")));
    QelixTest::PumpFor(50);
    PostMessageW(root, WM_KEYDOWN, VK_RETURN, 0);
    QelixTest::PumpFor(50);
    EXPECT_TRUE(IsWindow(root));
    // Enter activated the item under the pointer, and only that one.
    EXPECT_EQ(notes.Only(L"itemactivate"), std::vector<std::wstring>{L"itemactivate:leaf"});
    open.menu->GetManager().RemoveNotifier(&notes);
    PostMessageW(root, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return !IsWindow(root); }));
    EXPECT_TRUE(open.receiver.commands.empty());
}

// However the user turns away from an open menu, it closes without a
// command: Esc from the keyboard, a click on another window, another window
// brought to the front.
TEST(PopupMenu, ClosesWhenTheUserTurnsAway) {
    QelixTest::TestWindow other(300, 200);
    RECT frame{};
    GetWindowRect(other.Handle(), &frame);
    const POINT inOther{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    struct Way {
        const char* name;
        std::function<void()> act;
    };
    const Way ways[] = {
        {"Esc", [] { QelixTest::PressKey("Escape"); }},
        {"a click elsewhere", [&] { QelixTest::ClickScreen(inOther); }},
        {"another window in front", [&] { SetForegroundWindow(other.Handle()); }},
    };
    for (const Way& way : ways) {
        OpenMenu open(kCascade, POINT{frame.right + 100, frame.top + 50});
        HWND root = open.menu->GetHWND();
        ASSERT_NE(root, nullptr) << way.name;
        way.act();
        EXPECT_TRUE(QelixTest::PumpUntil([&] { return !IsWindow(root); }, 2000)) << way.name;
        EXPECT_TRUE(open.receiver.commands.empty()) << way.name;
    }
}

// A check-state table that the menus use while it lives.
struct CheckTable {
    Wui::MenuCheckInfo records{83};
    ~CheckTable() {
        Wui::MenuObserverImpl::GetInstance().SetMenuCheckInfo(nullptr);
        for (int i = 0; i < records.GetSize(); ++i) {
            delete static_cast<Wui::MenuCheckRecord*>(records.Find(records.GetKeyAt(i), false));
        }
    }
};

TEST(PopupMenu, CheckItemsToggleTheirRecord) {
    CheckTable checks;
    for (int click = 1; click <= 2; ++click) {
        OpenMenu open(kCascade, POINT{100, 100}, &checks.records);
        HWND root = open.menu->GetHWND();
        ASSERT_NE(root, nullptr);
        PostClick(root, Middle(open.Item(L"mark")));
        ASSERT_TRUE(QelixTest::PumpUntil([&] { return !open.receiver.commands.empty(); }));
        EXPECT_EQ(open.receiver.commands[0].checked, click == 1 ? 1 : 0);
        auto* record = static_cast<Wui::MenuCheckRecord*>(checks.records.Find(L"mark", false));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->checked, click == 1);
    }
}

TEST(PopupMenu, ALayoutWithoutAMenuListOpensNothing) {
    const wchar_t* layouts[] = {L"<Window><VerticalLayout/></Window>", L"<Window><Menu></Window>",
                                L"nomenu.xml"};
    for (const wchar_t* layout : layouts) {
        OpenMenu open(layout, POINT{100, 100});
        EXPECT_EQ(open.menu->GetHWND(), nullptr) << layout;
        EXPECT_EQ(open.menu->GetMenuList(), nullptr) << layout;
        open.menu->FitMenuToWorkArea();
    }
}

}  // namespace
