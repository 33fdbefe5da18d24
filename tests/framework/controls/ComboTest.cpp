// Combos: the drop-down window opened as a real pop-up below (or above)
// the box, keys in it, Escape restoring the selection, clicks on its
// items, and the selection kept in step with the items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controls/UICombo.h"
#include "framework/controls/UIListElements.h"
#include "framework/controls/UIStateImages.h"
#include "framework/core/UIPaintManager.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::ControlWindow;
using Wui::CComboUI;
using Strings = std::vector<std::wstring>;

// A combo at (10, 10), 150 by 26, with `count` items "item 0"...
struct ComboWindow {
    // The attributes go in before the items, so the items join a combo that already has its
    // settings. Recording starts to include parameters only after the first showing.
    explicit ComboWindow(int count, const wchar_t* attributes = L"") {
        combo = window.Add(new CComboUI(), L"combo", 10, 10, 150, 26);
        combo->ApplyAttributeString(attributes);
        for (int i = 0; i < count; ++i) {
            auto* item = new Wui::CListLabelElementUI();
            item->SetName((L"item" + std::to_wstring(i)).c_str());
            item->SetText((L"item " + std::to_wstring(i)).c_str());
            combo->Add(item);
        }
        window.Show();
        // From here a note reads name:sender:wParam:lParam. For "itemselect" these are the new
        // index and the old one, with -1 for no selection: "itemselect:combo:2:-1" means item 2
        // was chosen when none had been.
        window.notes.withParams = true;
    }
    // The press at (50, 20) falls inside the box, which spans 10 to 160 across and 10 to 36 down.
    // The result is null if no list opened, so callers that need the window check it first.
    HWND Open() {
        window.Click(50, 20);
        return Drop();
    }
    HWND Drop() const { return combo->GetDropWindow() != nullptr ? combo->GetDropWindow()->GetHWND() : nullptr; }
    // The pop-up goes away through messages, so this pumps them until the combo no longer holds a
    // drop window. Checking straight after a key or click could be too early.
    bool WaitClosed() {
        return QelixTest::PumpUntil([this] { return combo->GetDropWindow() == nullptr; });
    }
    // In screen coordinates, so points of the box have to pass through ClientToScreen before they
    // are compared with it. It stays all zero while no list is open.
    RECT DropRect() const {
        RECT rect{};
        GetWindowRect(Drop(), &rect);
        return rect;
    }
    Strings Selections() const { return window.notes.Only(L"itemselect"); }

    ControlWindow window;
    // A plain pointer to a control that sits in the window's tree; whoever deletes it must first
    // take it out of the root.
    CComboUI* combo;
};

TEST(Combos, APressOpensTheListAsAPopUpUnderTheBox) {
    ComboWindow combo(3);
    const HWND drop = combo.Open();
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(IsWindowVisible(drop));
    EXPECT_EQ(GetWindowLongPtrW(drop, GWL_STYLE) & WS_POPUP, static_cast<LONG_PTR>(WS_POPUP));
    EXPECT_NE(GetWindowLongPtrW(drop, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    // An owned window stays above its owner and is destroyed along with it.
    EXPECT_EQ(GetWindow(drop, GW_OWNER), combo.window.Handle());
    EXPECT_EQ(combo.window.notes.Only(L"predropdown").size(), 1u);
    EXPECT_EQ(combo.window.notes.Only(L"dropdown").size(), 1u);
    const RECT rect = combo.DropRect();
    POINT screen{10, 36};  // the box's bottom-left corner
    ClientToScreen(combo.window.Handle(), &screen);
    EXPECT_EQ(rect.left, screen.x);
    EXPECT_EQ(rect.top, screen.y);
    EXPECT_EQ(rect.right - rect.left, 150);
    // A row is the font's height plus 8, and the pop-up adds 4 around all rows. With a font 16
    // high, three rows give 3 x 24 + 4 = 76.
    const int rowHeight = combo.window.Manager().GetDefaultFontInfo()->metrics.tmHeight + 8;
    EXPECT_EQ(rect.bottom - rect.top, 3 * rowHeight + 4);
    // While open the items belong to the pop-up's window.
    EXPECT_EQ(combo.combo->GetItemAt(0)->GetManager(), &combo.combo->GetDropWindow()->GetManager());
    EXPECT_NE(combo.combo->GetButtonState() & Wui::kStatePushed, 0u);
}

TEST(Combos, ALongListStopsAtTheDropBoxHeightAndScrolls) {
    // The width of 200 replaces the box's own 150, and the height of 150 is the limit. Ten rows
    // exceed it with any font 7 or more pixels high: 10 x 15 + 4 = 154.
    ComboWindow combo(10, L"dropboxsize=\"200,150\"");
    combo.Open();
    const RECT rect = combo.DropRect();
    EXPECT_EQ(rect.bottom - rect.top, 150);
    EXPECT_EQ(rect.right - rect.left, 200);
    combo.window.Repaint();
    Wui::CComboWnd* drop = combo.combo->GetDropWindow();
    // UpdateWindow has an invalidated window painted before it returns, so the scroll bar is read
    // after a paint and not while one is still waiting.
    drop->GetManager().InvalidateWindow();
    UpdateWindow(drop->GetHWND());
    ASSERT_NE(drop->GetLayout()->GetVerticalScrollBar(), nullptr);
    EXPECT_TRUE(drop->GetLayout()->GetVerticalScrollBar()->IsVisible());
}

TEST(Combos, EscapeRestoresTheSelectionAtOpening) {
    ComboWindow combo(4);
    combo.combo->SelectItem(1);
    const HWND drop = combo.Open();
    ASSERT_NE(drop, nullptr);
    // Clearing drops the note of the first selection and those of the opening, which leaves just
    // what the keys cause.
    combo.window.notes.seen.clear();
    // SendMessageW returns after the key has been handled, so the index can be read without
    // pumping: 1 becomes 2, then 3, with a note for each step.
    SendMessageW(drop, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(drop, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(combo.combo->GetSelectedIndex(), 3);
    SendMessageW(drop, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(combo.WaitClosed());
    EXPECT_FALSE(IsWindow(drop));
    // Going back counts as a selection of its own: the last note goes from 3 to 1 and follows the
    // two moves, which are not taken back.
    EXPECT_EQ(combo.combo->GetSelectedIndex(), 1);
    EXPECT_EQ(combo.Selections(),
              (Strings{L"itemselect:combo:2:1", L"itemselect:combo:3:2", L"itemselect:combo:1:3"}));
    // The items and the focus are the combo's again, without a place.
    EXPECT_EQ(combo.combo->GetItemAt(0)->GetManager(), &combo.window.Manager());
    EXPECT_EQ(combo.combo->GetItemAt(0)->GetParent(), combo.combo);
    EXPECT_TRUE(IsRectEmpty(&combo.combo->GetItemAt(0)->GetPos()));
    EXPECT_EQ(combo.window.Manager().GetFocusControl(), combo.combo);
    EXPECT_TRUE(combo.combo->IsFocused());
    EXPECT_EQ(combo.combo->GetButtonState() & Wui::kStatePushed, 0u);
}

// The focus renewed (taken away and given back, as a window that turns
// layered does to move the window system's own focus) leaves the list open;
// the focus gone to another window, or to none, closes it.
TEST(Combos, TheListClosesWhenTheFocusLeavesItNotWhenItIsRenewed) {
    ComboWindow combo(3);
    const HWND drop = combo.Open();
    ASSERT_NE(drop, nullptr);
    // No messages are pumped between losing the focus and getting it back, so a close that is
    // decided later finds the pop-up focused again. Pumping for 100 ms gives a wrongly posted
    // close time to arrive; without it the check would pass too early.
    SetFocus(drop);
    SetFocus(nullptr);
    SetFocus(drop);
    QelixTest::PumpFor(100);
    EXPECT_EQ(combo.Drop(), drop) << "renewed";

    SetFocus(nullptr);
    EXPECT_TRUE(combo.WaitClosed()) << "given to no window";

    // The combo opens again after such a close. This time the focus goes to the window that owns
    // the pop-up, which counts as leaving the list too.
    ASSERT_NE(combo.Open(), nullptr);
    SetFocus(combo.window.Handle());
    EXPECT_TRUE(combo.WaitClosed()) << "given to another window";
}

TEST(Combos, ReturnClosesAndKeepsTheSelection) {
    ComboWindow combo(3);
    const HWND drop = combo.Open();
    // Nothing is selected at first, so Down moves from -1 to item 0. Return keeps that choice,
    // where Escape would go back to the one at opening.
    SendMessageW(drop, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(drop, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(combo.WaitClosed());
    EXPECT_EQ(combo.combo->GetSelectedIndex(), 0);
    EXPECT_EQ(std::wstring(combo.combo->GetText().GetData()), L"item 0");
}

TEST(Combos, AClickOnAnItemSelectsItAndCloses) {
    ComboWindow combo(3);
    const HWND drop = combo.Open();
    Wui::CComboWnd* window = combo.combo->GetDropWindow();
    // The pop-up is painted first so that the item's rectangle, read next, is the one on screen.
    // The click aims at its vertical middle, in the pop-up's client coordinates.
    window->GetManager().InvalidateWindow();
    UpdateWindow(drop);
    const RECT& third = combo.combo->GetItemAt(2)->GetPos();
    const LPARAM point = MAKELPARAM(20, (third.top + third.bottom) / 2);
    SendMessageW(drop, WM_MOUSEMOVE, 0, point);
    SendMessageW(drop, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(drop, WM_LBUTTONUP, 0, point);
    EXPECT_TRUE(combo.WaitClosed());
    EXPECT_EQ(combo.combo->GetSelectedIndex(), 2);
    // Move, press and release together report one selection.
    EXPECT_EQ(combo.Selections(), (Strings{L"itemselect:combo:2:-1"}));
}

TEST(Combos, NearTheBottomOfTheScreenTheListOpensAbove) {
    ComboWindow combo(3);
    // GetMonitorInfoW fails unless the structure's size is filled in beforehand; the braces set it
    // and zero the rest.
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromWindow(combo.window.Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT frame{};
    GetWindowRect(combo.window.Handle(), &frame);
    POINT origin{0, 0};
    ClientToScreen(combo.window.Handle(), &origin);
    // The box's bottom 30 pixels above the work area's end.
    const int shift = monitor.rcWork.bottom - 30 - (origin.y + 36);
    // The shift is worked out for the client area but holds for the frame too, as both move
    // together. With a work area ending at 1040 and a client origin at 200, it is 1040 - 30 - 236
    // = 774, which puts the box's bottom at 1010. Three rows do not fit in the 30 pixels left, so
    // the list has to go above.
    SetWindowPos(combo.window.Handle(), nullptr, frame.left, frame.top + shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    combo.Open();
    const RECT rect = combo.DropRect();
    POINT top{10, 10};
    ClientToScreen(combo.window.Handle(), &top);
    EXPECT_EQ(rect.bottom, top.y);
}

TEST(Combos, SelectingClampsToTheLastItemAndRefusesDisabledOnes) {
    ComboWindow combo(3);
    EXPECT_TRUE(combo.combo->SelectItem(7));
    EXPECT_EQ(combo.combo->GetSelectedIndex(), 2);
    // A refused item does not leave the old selection standing: the index drops to -1. That drop
    // is not reported, which is why the notes at the end hold only the first selection.
    combo.combo->GetItemAt(0)->SetEnabled(false);
    EXPECT_FALSE(combo.combo->SelectItem(0));
    EXPECT_EQ(combo.combo->GetSelectedIndex(), -1);
    EXPECT_TRUE(combo.combo->SelectItem(-1));  // already none
    EXPECT_EQ(combo.Selections(), (Strings{L"itemselect:combo:2:-1"}));
}

TEST(Combos, TheSelectionFollowsInsertsAndRemovals) {
    ComboWindow combo(4);
    combo.combo->SelectItem(2);
    // The new item pushes the selected one from 2 to 3. The index changes, but the selection stays
    // with the same item, as the text shows.
    combo.combo->AddAt(new Wui::CListLabelElementUI(), 0);
    EXPECT_EQ(combo.combo->GetSelectedIndex(), 3);
    EXPECT_EQ(std::wstring(combo.combo->GetText().GetData()), L"item 2");
    combo.window.notes.seen.clear();
    // The items are now the new one, 0, 1, 2 and 3, so this removes the selected "item 2". "item
    // 3" slides into index 3 and is selected in its place. The note gives -1 as the old index,
    // because the removed item no longer counts.
    combo.combo->RemoveAt(3);
    EXPECT_EQ(combo.combo->GetSelectedIndex(), 3);
    EXPECT_EQ(std::wstring(combo.combo->GetText().GetData()), L"item 3");
    EXPECT_EQ(combo.Selections(), (Strings{L"itemselect:combo:3:-1"}));
    combo.combo->RemoveAt(0);
    EXPECT_EQ(combo.combo->GetSelectedIndex(), 2);
    // Moving the selected item takes the selection along, here from 2 to 0.
    combo.combo->SetItemIndex(combo.combo->GetItemAt(2), 0);
    EXPECT_EQ(combo.combo->GetSelectedIndex(), 0);
    EXPECT_EQ(std::wstring(combo.combo->GetText().GetData()), L"item 3");
}

TEST(Combos, KeysAndTheWheelMoveTheSelectionOfTheClosedBox) {
    ComboWindow combo(4);
    // With item 1 disabled, Down goes from none to 0 and then past 1 to 2.
    combo.combo->GetItemAt(1)->SetEnabled(false);
    combo.combo->SetFocus();
    combo.window.Key(VK_DOWN);
    EXPECT_EQ(combo.combo->GetSelectedIndex(), 0);
    combo.window.Key(VK_DOWN);
    EXPECT_EQ(combo.combo->GetSelectedIndex(), 2);
    combo.window.Key(VK_END);
    EXPECT_EQ(combo.combo->GetSelectedIndex(), 3);
    // This turn of the wheel goes back one item, from 3 to 2.
    combo.window.Wheel(50, 20, false);
    EXPECT_EQ(combo.combo->GetSelectedIndex(), 2);
    combo.window.Key(VK_HOME);
    EXPECT_EQ(combo.combo->GetSelectedIndex(), 0);
    // None of the keys so far, nor the wheel, opened the list; F4 does.
    EXPECT_EQ(combo.Drop(), nullptr);
    combo.window.Key(VK_F4);
    EXPECT_NE(combo.Drop(), nullptr);
}

TEST(Combos, DeletingAnOpenComboDestroysItsList) {
    ComboWindow combo(3);
    const HWND drop = combo.Open();
    ASSERT_TRUE(IsWindow(drop));
    // Remove does not delete the combo, so the test does. Taking it out first keeps the root from
    // holding a pointer to a dead control.
    combo.window.Root()->Remove(combo.combo);
    delete combo.combo;
    EXPECT_FALSE(IsWindow(drop));
    // Messages still queued for the list run now, with the combo already gone, and must not reach
    // it.
    QelixTest::PumpFor(50);
}

TEST(ComboAttributes, TheBoxAndItemLooks) {
    struct Case {
        const wchar_t* attributes;
        UINT style;
    };
    // The flags are compared whole, so a bit left over from another setting fails the case.
    // DT_LEFT is 0, which is why left alignment leaves DT_VCENTER alone.
    const Case cases[] = {
        {L"align=\"left\"", DT_VCENTER},
        {L"align=\"center\"", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {L"wordbreak=\"true\" valign=\"bottom\"", DT_BOTTOM | DT_SINGLELINE | DT_WORDBREAK | DT_EDITCONTROL},
    };
    for (const Case& c : cases) {
        // A combo that belongs to no window takes its attributes just as well.
        CComboUI combo;
        combo.ApplyAttributeString(c.attributes);
        EXPECT_EQ(combo.GetTextStyle(), c.style) << c.attributes;
    }
    CComboUI combo;
    combo.ApplyAttributeString(L"dropboxsize=\"0,90\" itemtextcolor=\"#FF010101\" itemvalign=\"top\" "
                               L"itemforeimage=\"x\" scrollselect=\"false\"");
    EXPECT_EQ(combo.GetDropBoxSize().cy, 90);
    EXPECT_EQ(combo.GetListInfo()->textColor, 0xFF010101u);
    // DT_LEFT and DT_TOP are both 0, so items aligned to the top left have no style bits.
    EXPECT_EQ(combo.GetListInfo()->textStyle, 0u);
    EXPECT_NE(combo.GetCustomAttribute(L"itemforeimage"), nullptr);
    EXPECT_FALSE(combo.IsScrollSelect());
    // The pointer must be that of the IListOwnerUI base, whose address can differ from the combo's
    // own; hence the cast before comparing.
    EXPECT_EQ(combo.GetInterfaceByName(L"IListOwner"), static_cast<Wui::IListOwnerUI*>(&combo));
    EXPECT_EQ(combo.GetListKind(), 1);
}

}  // namespace
