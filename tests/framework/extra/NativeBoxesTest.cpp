// The boxes that edit through native common controls (date-time picker,
// IP-address control, hot-key control), driven by posted input, and the
// self-drawn IP-address box.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/controls/UIStateImages.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIStackLayout.h"
#include "framework/extra/UIDateTime.h"
#include "framework/extra/UIHotKey.h"
#include "framework/extra/UIIPAddress.h"
#include "framework/extra/UIIPAddressEx.h"
#include "tests/framework/extra/ExtraKit.h"
#include "tests/support/TestWindow.h"

namespace {

using ExtraTest::ExtraWindow;
using Strings = std::vector<std::wstring>;

// The buffer starts zeroed, so a failed call, for instance on a window that is gone, gives an
// empty name.
std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring Text(Wui::CControlUI* control) { return control->GetText().GetData(); }

// From a layout file: a box named "box" at (10, 10), 200 by 30, and a
// control named "other" beside it that can take the focus.
template <typename Box>
class BoxWindow : public ::testing::Test {
protected:
    explicit BoxWindow(const wchar_t* layout) : layout_(layout) {}
    // The focus is cleared and the queue emptied before the notes are wiped, so a test starts with
    // no box focused and sees only the notes it causes itself.
    void SetUp() override {
        ASSERT_TRUE(window.Load(layout_)) << window.error;
        box = window.Get<Box>(L"box");
        other = window.Find(L"other");
        window.Manager().SetFocus(nullptr);
        window.Drain();
        window.notes.seen.clear();
    }
    ~BoxWindow() override { QelixTest::ParkCursor(); }

    // Focus elsewhere in the window: the native window loses the keyboard.
    void FocusAway() {
        window.Manager().SetFocus(other);
        window.Drain();
    }
    HWND Native() { return box->GetNativeWindow(); }
    // The place is given in client coordinates of the test window, so it can be compared directly
    // with the rectangle of the box.
    RECT NativeRect() {
        RECT place{};
        window.Manager().GetWindowRectInClient(place, Native());
        return place;
    }

    ExtraWindow window{400, 120};
    Box* box = nullptr;
    Wui::CControlUI* other = nullptr;

private:
    const wchar_t* layout_;
};

// The text has 10 characters for the day, a space and 8 for the time, 19 in all. That is the
// length expected for a format the box does not know.
std::wstring FullForm(const SYSTEMTIME& t) {
    wchar_t text[64];
    swprintf(text, 64, L"%4d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return text;
}

class DateTimes : public BoxWindow<Wui::CDateTimeUI> {
protected:
    DateTimes() : BoxWindow(L"datetime.xml") {}
    // A note only the picker may send its parent window, posted by another
    // hand: it names the picker and points at memory of the process.
    void PostPickerNote(UINT code) {
        // The posted message carries only an address, so the note is kept in a member that is
        // still there when Drain handles the message.
        note = NMHDR{Native(), 0, code};
        PostMessageW(window.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
        window.Drain();
    }
    // A key on the picker, as the keyboard gives it.
    void PressOnPicker(WPARAM key) {
        PostMessageW(Native(), WM_KEYDOWN, key, 1);
        // The top two bits of lParam mark a key that was down and is now released; the low word is
        // a repeat count of 1.
        PostMessageW(Native(), WM_KEYUP, key, 0xC0000001);
        window.Drain();
    }
    // A note sent as the picker sends its own: from its procedure, here
    // while it asks its calendar for a colour (the calendar's procedure
    // sends it on the picker's behalf).
    void SendPickerNote(UINT code) {
        // The picker hands DTM_GETMCCOLOR on to its calendar as MCM_GETCOLOR. With the calendar's
        // procedure replaced for that moment, the note reaches the window while the picker is
        // still handling a message of its own. A failed ASSERT leaves only this helper, not the
        // calling test.
        HWND calendar = reinterpret_cast<HWND>(SendMessageW(Native(), DTM_GETMONTHCAL, 0, 0));
        ASSERT_NE(calendar, nullptr);
        note = NMHDR{Native(), 0, code};
        // The replacement procedure is static and has no fixture to ask, so the target, the note
        // and the old procedure travel as properties of the calendar window.
        SetPropW(calendar, kNoteTarget, window.Handle());
        SetPropW(calendar, kNote, &note);
        const auto previous = SetWindowLongPtrW(calendar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CalendarProcedure));
        SetPropW(calendar, kPreviousProcedure, reinterpret_cast<HANDLE>(previous));
        SendMessageW(Native(), DTM_GETMCCOLOR, MCSC_BACKGROUND, 0);
        // The old procedure goes back before the queue is emptied, so messages handled from then
        // on meet the calendar's own procedure.
        SetWindowLongPtrW(calendar, GWLP_WNDPROC, previous);
        window.Drain();
    }
    static LRESULT CALLBACK CalendarProcedure(HWND calendar, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == MCM_GETCOLOR) {
            SendMessageW(static_cast<HWND>(GetPropW(calendar, kNoteTarget)), WM_NOTIFY, 0,
                         reinterpret_cast<LPARAM>(GetPropW(calendar, kNote)));
        }
        // The message is still passed on after the note, so the calendar answers the colour
        // request as usual and handles other messages unchanged.
        const auto previous = reinterpret_cast<WNDPROC>(GetPropW(calendar, kPreviousProcedure));
        return CallWindowProcW(previous, calendar, message, wParam, lParam);
    }
    static constexpr wchar_t kNoteTarget[] = L"TestNoteTarget";
    static constexpr wchar_t kNote[] = L"TestNote";
    static constexpr wchar_t kPreviousProcedure[] = L"TestPreviousProcedure";
    SYSTEMTIME PickerTime() {
        SYSTEMTIME time{};
        SendMessageW(Native(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
        return time;
    }
    // Only the day changes, the rest is what the picker holds. This sets the picker alone; the box
    // does not take the value until the picker reports a change or closes. The tests use days 1 to
    // 4, which exist in any month.
    void SetPickerDay(WORD day) {
        SYSTEMTIME time = PickerTime();
        time.wDay = day;
        SendMessageW(Native(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    }

    NMHDR note{};
};

TEST_F(DateTimes, ANewBoxShowsTheLocalDateAndTime) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const SYSTEMTIME& shown = box->GetTime();
    // The text is compared with the time the box holds, not with the clock read above, since a
    // second may pass between the two.
    EXPECT_EQ(Text(box), FullForm(shown));
    FILETIME a{}, b{};
    SystemTimeToFileTime(&now, &a);
    SystemTimeToFileTime(&shown, &b);
    const auto seconds = [](const FILETIME& t) {
        // A FILETIME counts steps of 100 nanoseconds, ten million to the second. Going through it
        // also gives a right difference when midnight or the end of a month falls between the two
        // readings.
        return (static_cast<long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000000;
    };
    EXPECT_LE(std::llabs(seconds(a) - seconds(b)), 60);
}

TEST_F(DateTimes, TheFormatChoosesTheTextOnlyForTheTwoPlainForms) {
    struct Case {
        const wchar_t* format;
        int length;
        wchar_t separator;  // the character at index 4 or 2
    };
    // The date form is recognised in either case of its letters. With slashes it is not one of the
    // two plain forms, so the box shows date and time, 19 characters with dashes.
    const Case cases[] = {
        {L"HH:mm:ss", 8, L':'},
        {L"yyyy-MM-dd", 10, L'-'},
        {L"YYYY-mm-DD", 10, L'-'},
        {L"yyyy/MM/dd", 19, L'-'},
    };
    for (const Case& c : cases) {
        box->SetAttribute(L"timeformat", c.format);
        const std::wstring text = Text(box);
        EXPECT_EQ(static_cast<int>(text.size()), c.length) << c.format;
        // A time alone has its first separator after two digits, at index 2; the forms that begin
        // with a year have it at index 4.
        EXPECT_EQ(text[c.length == 8 ? 2 : 4], c.separator) << c.format;
    }
    box->SetAttribute(L"ReadOnly", L"TRUE");
    EXPECT_TRUE(box->IsReadOnly());
}

TEST_F(DateTimes, TheFocusOpensThePickerOverTheBoxWithTheBoxsValue) {
    box->SetAttribute(L"timeformat", L"HH:mm:ss");
    box->SetFocus();
    ASSERT_NE(Native(), nullptr);
    EXPECT_EQ(ClassOf(Native()), L"DateTimeWnd");
    EXPECT_TRUE(IsWindowVisible(Native()));
    EXPECT_EQ(GetFocus(), Native());
    const RECT place = NativeRect();
    EXPECT_EQ(place.left, 10);
    // The picker covers the width of the box, from 10 to 210.
    EXPECT_EQ(place.right, 210);
    EXPECT_EQ(place.top, 10);
    EXPECT_EQ(PickerTime().wSecond, box->GetTime().wSecond);
    EXPECT_EQ(PickerTime().wDay, box->GetTime().wDay);
    // The picker follows the box.
    box->SetPos(RECT{20, 40, 220, 70});
    EXPECT_EQ(NativeRect().top, 40);
}

TEST_F(DateTimes, ChangesAreTakenAtOnceAndEscapePutsBackTheOldValue) {
    box->SetAttribute(L"timeformat", L"yyyy-MM-dd");
    box->SetFocus();
    const SYSTEMTIME before = box->GetTime();
    const std::wstring textBefore = Text(box);
    // The new day must differ from the old one or the checks below would prove nothing: 1, unless
    // the box already shows the first, then 2.
    const WORD day = before.wDay == 1 ? 2 : 1;
    SetPickerDay(day);
    // A change is taken as the picker tells it, and from nobody else.
    PostPickerNote(DTN_DATETIMECHANGE);
    EXPECT_EQ(box->GetTime().wDay, before.wDay);
    // The Up key makes the picker itself report a change. It steps another field than the day, and
    // the box takes over the whole value of the picker, so the day set before arrives with it.
    PressOnPicker(VK_UP);
    EXPECT_EQ(box->GetTime().wDay, day);
    EXPECT_EQ(box->GetTime().wMonth, PickerTime().wMonth);
    EXPECT_EQ(box->GetTime().wYear, PickerTime().wYear);
    EXPECT_NE(Text(box), textBefore);
    HWND picker = Native();
    // The box had already taken the new value, so Escape has to restore the one from when the
    // picker opened, not merely close the window.
    PostMessageW(picker, WM_KEYDOWN, VK_ESCAPE, 0);
    window.Drain();
    EXPECT_FALSE(IsWindow(picker));
    EXPECT_EQ(Native(), nullptr);
    EXPECT_EQ(box->GetTime().wDay, before.wDay);
    EXPECT_EQ(Text(box), textBefore);
}

TEST_F(DateTimes, AnOpenCalendarKeepsThePickerUntilADayIsChosen) {
    box->SetFocus();
    HWND picker = Native();
    // Once the picker has said that its calendar is open, losing the focus must not destroy it, or
    // the day could no longer be chosen.
    SendPickerNote(DTN_DROPDOWN);
    FocusAway();
    EXPECT_TRUE(IsWindow(picker));
    SetPickerDay(box->GetTime().wDay == 3 ? 4 : 3);
    // This is read before the note that closes the calendar, because the picker is destroyed in
    // handling it and could not be asked afterwards.
    const WORD chosen = PickerTime().wDay;
    SendPickerNote(DTN_CLOSEUP);
    EXPECT_FALSE(IsWindow(picker));
    EXPECT_EQ(box->GetTime().wDay, chosen);
}

TEST_F(DateTimes, LosingTheFocusClosesThePickerAndAClickOnTheFocusedBoxOpensItAgain) {
    box->SetFocus();
    HWND picker = Native();
    FocusAway();
    EXPECT_FALSE(IsWindow(picker));
    EXPECT_EQ(Native(), nullptr);
    window.Manager().SetFocus(box);
    window.Drain();
    ASSERT_NE(Native(), nullptr);
    FocusAway();
    box->SetFocus();
    window.Manager().SetFocus(box);
    HWND reopened = Native();
    ASSERT_NE(reopened, nullptr);
    // Deleting the box ends its picker.
    auto* root = static_cast<Wui::CHorizontalLayoutUI*>(window.Manager().GetRoot());
    // Without the deferral Remove deletes the box at once, so the next check sees what the
    // destructor did and not a later message. The box pointer must not be used after this.
    root->SetDefersChildDeletion(false);
    root->Remove(box);
    EXPECT_FALSE(IsWindow(reopened));
    window.Drain();
}

class IPAddresses : public BoxWindow<Wui::CIPAddressUI> {
protected:
    IPAddresses() : BoxWindow(L"ipaddress.xml") {}
    DWORD EditorAddress() {
        DWORD address = 0;
        SendMessageW(Native(), IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
        return address;
    }
    // The address control has a child window for each field. This walks them in window order from
    // 0 and gives null when there are fewer than asked for.
    HWND Field(int index) {
        HWND field = GetWindow(Native(), GW_CHILD);
        for (int i = 0; i < index && field != nullptr; ++i) field = GetWindow(field, GW_HWNDNEXT);
        return field;
    }
};

TEST_F(IPAddresses, ANewBoxShowsTheLocalAddress) {
    const DWORD local = Wui::CIPAddressUI::GetLocalAddress();
    EXPECT_EQ(box->GetAddress(), local);
    wchar_t expected[32];
    // The address comes with its first number in the top byte, so the shifts run 24, 16, 8, 0 to
    // write it in reading order.
    swprintf(expected, 32, L"%d.%d.%d.%d", static_cast<int>(local >> 24), static_cast<int>((local >> 16) & 0xFF),
             static_cast<int>((local >> 8) & 0xFF), static_cast<int>(local & 0xFF));
    EXPECT_EQ(Text(box), expected);
    EXPECT_NE(local, 0u);
}

TEST_F(IPAddresses, LosingTheFocusKeepsWhatWasTypedAndHidesTheEditor) {
    box->SetFocus();
    ASSERT_NE(Native(), nullptr);
    EXPECT_EQ(ClassOf(Native()), L"IPAddressWnd");
    EXPECT_EQ(EditorAddress(), box->GetAddress());
    // The keyboard goes to one of the control's fields, so the focus is on a child and not on the
    // control itself.
    EXPECT_TRUE(IsChild(Native(), GetFocus()));
    SendMessageW(Native(), IPM_SETADDRESS, 0, MAKEIPADDRESS(10, 1, 2, 3));
    FocusAway();
    EXPECT_EQ(box->GetAddress(), static_cast<DWORD>(MAKEIPADDRESS(10, 1, 2, 3)));
    EXPECT_EQ(Text(box), L"10.1.2.3");
    // Unlike the date-time picker, the address editor is hidden and not destroyed when the focus
    // leaves, so its window can serve again.
    ASSERT_NE(Native(), nullptr);
    EXPECT_FALSE(IsWindowVisible(Native()));
}

TEST_F(IPAddresses, TheEditorOpensAgainWithTheFocusOverWhereTheBoxIsNow) {
    box->SetFocus();
    HWND editor = Native();
    FocusAway();
    // The box moves while its editor is hidden. The same window must come back at the new place,
    // not where it was last shown.
    box->SetPos(RECT{30, 50, 230, 80});
    window.Manager().SetFocus(box);
    EXPECT_EQ(Native(), editor);
    EXPECT_TRUE(IsWindowVisible(editor));
    const RECT place = NativeRect();
    EXPECT_EQ(place.left, 30);
    EXPECT_EQ(place.top, 50);
}

TEST_F(IPAddresses, BackspaceEditsAFieldAndOnlyEscapeThrowsTheEditingAway) {
    box->SetFocus();
    const std::wstring before = Text(box);
    HWND first = Field(0);
    ASSERT_NE(first, nullptr);
    PostMessageW(first, WM_KEYDOWN, VK_BACK, 0);
    PostMessageW(first, WM_KEYUP, VK_BACK, 0);
    window.Drain();
    // Typing in a field does not reach the box while the editor is open; the address is taken over
    // when the focus leaves.
    EXPECT_EQ(Text(box), before);
    EXPECT_TRUE(IsWindowVisible(Native()));

    HWND editor = Native();
    SendMessageW(editor, IPM_SETADDRESS, 0, MAKEIPADDRESS(1, 1, 1, 1));
    PostMessageW(Field(2), WM_KEYDOWN, VK_ESCAPE, 0);
    window.Drain();
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(Native(), nullptr);
    EXPECT_EQ(Text(box), before);
    window.Click(100, 25);  // the focused box opens a new editor
    ASSERT_NE(Native(), nullptr);
    EXPECT_EQ(EditorAddress(), box->GetAddress());
}

TEST_F(IPAddresses, DeletingTheBoxEndsItsEditor) {
    box->SetFocus();
    FocusAway();
    // The editor is hidden at this point but still exists, and a window that is merely hidden must
    // go with its box too.
    HWND editor = Native();
    ASSERT_TRUE(IsWindow(editor));
    auto* root = static_cast<Wui::CHorizontalLayoutUI*>(window.Manager().GetRoot());
    root->SetDefersChildDeletion(false);
    root->Remove(box);
    EXPECT_FALSE(IsWindow(editor));
    window.Drain();
}

class SelfDrawnAddresses : public BoxWindow<Wui::CIPAddressExUI> {
protected:
    SelfDrawnAddresses() : BoxWindow(L"ipaddressex.xml") {}
    // A click in the quarter of the box (1..4).
    void ClickQuarter(int quarter) { window.Click(10 + 50 * (quarter - 1) + 25, 25); }
    void Keys(std::initializer_list<WORD> keys) {
        for (WORD key : keys) window.Key(key);
    }
    std::vector<int> Fields() { return {box->GetField(1), box->GetField(2), box->GetField(3), box->GetField(4)}; }
    // Ink of the text colour inside a quarter of the box.
    int DarkIn(int quarter) {
        int count = 0;
        for (int x = 10 + 50 * (quarter - 1); x < 10 + 50 * quarter; ++x) {
            for (int y = 12; y < 38; ++y) count += window.Rgb(x, y) == 0x000000u ? 1 : 0;
        }
        return count;
    }
};

TEST_F(SelfDrawnAddresses, ANewBoxShowsDotsUntilAFieldIsClicked) {
    box->SetTextColor(0xFF000000);
    window.Repaint();
    EXPECT_EQ(Text(box), L"0.0.0.0");
    EXPECT_EQ(box->GetActiveField(), 0);
    EXPECT_EQ(DarkIn(1), 0);  // the dots begin the second, third and fourth quarter
    EXPECT_GT(DarkIn(2), 0);
    ClickQuarter(2);
    EXPECT_EQ(box->GetActiveField(), 2);
    window.Repaint();
    EXPECT_GT(DarkIn(1), 0);  // "0" in the first field
    int highlighted = 0;
    // One line of pixels across the second quarter, from 60 to 109, is searched for the highlight
    // colour.
    for (int x = 60; x < 110; ++x) highlighted += window.Rgb(x, 25) == 0x3399FFu ? 1 : 0;
    EXPECT_GT(highlighted, 2);  // the active field
    EXPECT_EQ(box->GetNativeWindow(), nullptr);
}

TEST_F(SelfDrawnAddresses, KeysFillTheFieldsThreeDigitsEach) {
    struct Case {
        const char* name;
        int quarter;
        std::vector<WORD> keys;
        std::vector<int> fields;
        int active;
    };
    // Three digits end a field, so 300 becomes 255 and field 3 turns active, while field 4 has no
    // successor and drops the fourth digit. In the Up and Down case 255 has moved on to field 2,
    // Left returns, two steps up stay at 255, and after Right a step down stays at 0.
    const Case cases[] = {
        {"three digits, clamped, move on", 2, {'3', '0', '0'}, {0, 255, 0, 0}, 3},
        {"two digits then Right", 1, {'1', '2', VK_RIGHT}, {12, 0, 0, 0}, 2},
        {"two digits kept at once", 3, {'1', VK_NUMPAD2}, {0, 0, 12, 0}, 3},
        {"the period moves on", 1, {'7', VK_OEM_PERIOD, '8', VK_DECIMAL, '9'}, {7, 8, 9, 0}, 3},
        {"the last field takes three digits", 4, {'1', '2', '3', '4'}, {0, 0, 0, 123}, 4},
        {"Left back to the first", 2, {'5', VK_LEFT, '6'}, {6, 5, 0, 0}, 1},
        {"Up and Down stay within 0..255", 1, {'2', '5', '5', VK_LEFT, VK_UP, VK_UP, VK_RIGHT, VK_DOWN}, {255, 0, 0, 0},
         2},
        {"Backspace empties the field", 1, {'9', '9', VK_LEFT, VK_BACK}, {0, 0, 0, 0}, 1},
        {"digits without a field", 0, {'4', VK_UP}, {0, 0, 0, 0}, 0},
    };
    // The cases share one box. Clicking and deleting each field sets it back to 0, and moving the
    // focus away leaves no field active and no half-typed number behind. Quarter 0 skips the
    // click, so the keys find no active field.
    for (const Case& c : cases) {
        for (int field = 1; field <= 4; ++field) {
            ClickQuarter(field);
            window.Key(VK_DELETE);
        }
        FocusAway();
        if (c.quarter > 0) ClickQuarter(c.quarter);
        for (WORD key : c.keys) window.Key(key);
        EXPECT_EQ(Fields(), c.fields) << c.name;
        EXPECT_EQ(box->GetActiveField(), c.active) << c.name;
    }
}

TEST_F(SelfDrawnAddresses, TheWheelStepsTheActiveFieldWithinItsRange) {
    ClickQuarter(3);
    Keys({'2', '5', '4'});
    // The third digit has moved the box on to field 4, so field 3 must be clicked again before the
    // wheel can step it.
    ClickQuarter(3);
    // The point (60, 25) lies in the second quarter, yet field 3 changes: the wheel steps the
    // active field, not the one under the pointer. From 254 the first turn gives 255 and the
    // second stays there.
    window.Wheel(60, 25, false);
    window.Wheel(60, 25, false);
    EXPECT_EQ(box->GetField(3), 255);
    window.Wheel(60, 25, true);
    EXPECT_EQ(box->GetField(3), 254);
    FocusAway();
    EXPECT_EQ(box->GetActiveField(), 0);
    window.Wheel(60, 25, true);
    EXPECT_EQ(box->GetField(3), 254);
    EXPECT_EQ(Text(box), L"0.0.254.0");
}

TEST_F(SelfDrawnAddresses, ADisabledBoxTakesNothing) {
    box->SetEnabled(false);
    ClickQuarter(1);
    window.Key('5');
    EXPECT_EQ(box->GetActiveField(), 0);
    EXPECT_EQ(box->GetField(1), 0);
}

class HotKeys : public BoxWindow<Wui::CHotKeyUI> {
protected:
    HotKeys() : BoxWindow(L"hotkey.xml") {}
    // Key presses as the keyboard sends them, with their scan codes.
    void Press(std::initializer_list<WORD> keys) {
        for (WORD key : keys) {
            const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
            // The scan code goes into bits 16 to 23 of lParam and the low bits hold a repeat count
            // of 1. A modifier is posted as a key press of its own, ahead of the key it belongs
            // to.
            PostMessageW(Native(), WM_KEYDOWN, key, static_cast<LPARAM>(scan << 16 | 1));
        }
        window.Drain();
    }
    static std::wstring KeyName(UINT key, bool extended) {
        UINT scan = MapVirtualKeyExW(key, MAPVK_VK_TO_VSC, GetKeyboardLayout(0));
        // Shifted by 16, this bit becomes the extended-key flag in bit 24. It tells the arrow keys
        // from the keys of the number pad that share their scan codes.
        if (extended) scan |= 0x100;
        wchar_t name[260] = {};
        GetKeyNameTextW(static_cast<LONG>(scan << 16), name, 260);
        return name;
    }
};

TEST_F(HotKeys, TheFocusOpensTheNativeBoxOverTheTextArea) {
    box->SetFocus();
    ASSERT_NE(Native(), nullptr);
    EXPECT_EQ(ClassOf(Native()), L"HotKeyClass");
    EXPECT_EQ(GetFocus(), Native());
    const RECT place = NativeRect();
    const int fontHeight = window.Manager().GetDefaultFontInfo()->metrics.tmHeight;
    EXPECT_EQ(place.left, 14);
    EXPECT_EQ(place.right, 206);
    EXPECT_EQ(place.bottom - place.top, fontHeight);
    // The text area is 24 high and starts at 13, and the native box is centred in it at the height
    // of the font: with a font 16 high the top is 13 + 4 = 17.
    EXPECT_EQ(place.top, 13 + (24 - fontHeight) / 2);
}

TEST_F(HotKeys, ACombinationIsRecordedAndNamedModifiersFirst) {
    box->SetFocus();
    Press({VK_CONTROL, VK_SHIFT, VK_F5});
    EXPECT_EQ(box->GetVirtualKey(), VK_F5);
    EXPECT_EQ(box->GetModifiers(), HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    EXPECT_EQ(Text(box), L"Control + Shift + F5");  // the names of Wine's US keyboard layout
    EXPECT_FALSE(window.notes.Only(L"textchanged").empty());
}

TEST_F(HotKeys, NavigationKeysAreNamedFromTheirExtendedCodes) {
    box->SetFocus();
    Press({VK_MENU, VK_LEFT});
    EXPECT_EQ(box->GetVirtualKey(), VK_LEFT);
    const std::wstring shown = Text(box);
    EXPECT_EQ(shown, KeyName(VK_MENU, false) + L" + " + KeyName(VK_LEFT, true));
    // If both names were the same, the check above would pass even for a box that ignores the
    // extended code, so the difference is checked as well.
    EXPECT_NE(KeyName(VK_LEFT, true), KeyName(VK_LEFT, false));
}

TEST_F(HotKeys, AChangeToNoKeyReadsNoneAndReturnIsReported) {
    box->SetFocus();
    Press({VK_CONTROL, 'A'});
    window.notes.seen.clear();
    // Shift without a main key is no combination, so the recorded one is cleared and the text
    // changes once.
    Press({VK_SHIFT});
    EXPECT_EQ(box->GetVirtualKey(), 0);
    EXPECT_EQ(box->GetModifiers(), 0);
    EXPECT_EQ(Text(box), L"无");
    EXPECT_EQ(window.notes.Only(L"textchanged"), (Strings{L"textchanged:box"}));
    Press({VK_CONTROL, 'B'});
    window.notes.seen.clear();
    // Return is passed on as a note and not recorded as a key, so the combination with B stays.
    Press({VK_RETURN});
    EXPECT_EQ(window.notes.Only(L"return"), (Strings{L"return:box"}));
    EXPECT_EQ(box->GetVirtualKey(), 'B');
}

TEST_F(HotKeys, LosingTheFocusClosesTheNativeBoxLaterAndKeepsTheCombination) {
    box->SetFocus();
    Press({VK_CONTROL, 'K'});
    HWND native = Native();
    window.Manager().SetFocus(other);
    EXPECT_TRUE(IsWindow(native));  // closed by a posted message
    window.Drain();
    EXPECT_FALSE(IsWindow(native));
    EXPECT_EQ(Native(), nullptr);
    EXPECT_EQ(box->GetVirtualKey(), 'K');
    box->SetFocus();
    ASSERT_NE(Native(), nullptr);
    // The message answers with the key in the low byte and the modifiers in the next one; the new
    // native box has been given the combination kept by the box.
    EXPECT_EQ(LOBYTE(SendMessageW(Native(), HKM_GETHOTKEY, 0, 0)), 'K');
    // Deleting the box while its native box has the keyboard.
    auto* root = static_cast<Wui::CHorizontalLayoutUI*>(window.Manager().GetRoot());
    root->SetDefersChildDeletion(false);
    native = Native();
    root->Remove(box);
    EXPECT_FALSE(IsWindow(native));
    window.Drain();
}

// The box paints its native box itself: its background colour and the
// combination's name, and the paint is over once done.
TEST_F(HotKeys, TheNativeBoxPaintsItselfOnce) {
    box->SetAttribute(L"nativebkcolor", L"#FF20C040");
    box->SetFocus();
    Press({VK_CONTROL, 'P'});
    // The whole client area is marked for painting and UpdateWindow sends the paint at once. If
    // the box did not validate the area, GetUpdateRect would still report a region and the paint
    // message would keep coming back.
    InvalidateRect(Native(), nullptr, FALSE);
    UpdateWindow(Native());
    EXPECT_FALSE(GetUpdateRect(Native(), nullptr, FALSE));
    RECT client{};
    GetClientRect(Native(), &client);
    HDC dc = GetDC(Native());
    // The name is drawn from the left, so the pixel near the bottom right corner shows the plain
    // background, and the first 60 columns are searched for anything that differs from it.
    const COLORREF corner = GetPixel(dc, client.right - 2, client.bottom - 2);
    int ink = 0;
    for (int x = 0; x < 60; ++x) {
        for (int y = 0; y < client.bottom; ++y) ink += GetPixel(dc, x, y) != RGB(0x20, 0xC0, 0x40) ? 1 : 0;
    }
    ReleaseDC(Native(), dc);
    EXPECT_EQ(corner, RGB(0x20, 0xC0, 0x40));
    EXPECT_GT(ink, 10);
}

TEST_F(HotKeys, ADisabledBoxShowsItsImageAndOpensNothing) {
    QelixTest::AddSolidImage(window.Manager(), L"grey", 4, 4, 0xFF808080);
    QelixTest::AddSolidImage(window.Manager(), L"hot", 4, 4, 0xFFFF8000);
    box->ApplyAttributeString(L"disabledimage=\"grey\" hotimage=\"hot\"");
    box->SetEnabled(false);
    window.SendMouse(WM_MOUSEMOVE, 100, 25);
    // The pointer is over the box, but while it is disabled it must not take the hot state, or the
    // hot image could replace the disabled one.
    EXPECT_EQ(box->GetButtonState() & Wui::kStateHot, 0u);
    window.Click(100, 25);
    box->SetFocus();
    EXPECT_EQ(Native(), nullptr);
    window.Repaint();
    EXPECT_EQ(window.Rgb(12, 12), 0x808080u);
    box->SetEnabled(true);
    // The pointer is already over the box from before it was enabled. Moving it out and in again
    // gives the box a fresh entry, which makes it hot.
    window.SendMouse(WM_MOUSEMOVE, 380, 100);
    window.SendMouse(WM_MOUSEMOVE, 101, 25);
    window.Repaint();
    EXPECT_EQ(window.Rgb(12, 12), 0xFF8000u);
    EXPECT_EQ(box->GetInputFlags(), static_cast<UINT>(Wui::kInputTabStop | Wui::kInputSetCursor));
}

// A box focused before it is in a window gets no native window; once in
// one, it opens its native window as usual.
TEST(NativeBoxesOutsideAWindow, OpenTheirWindowOnceTheyAreInOne) {
    ExtraWindow window{400, 120};
    ASSERT_TRUE(window.Load(L"datetime.xml")) << window.error;
    auto* root = static_cast<Wui::CHorizontalLayoutUI*>(window.Manager().GetRoot());
    // The focus event is handed to the boxes directly, since there is no window yet that could
    // send it.
    Wui::UIEventRecord focus;
    focus.type = Wui::UIEventType::SetFocus;
    auto* picker = new Wui::CDateTimeUI();
    auto* hotKey = new Wui::CHotKeyUI();
    // The two boxes are of different classes, and a braced list needs one type, so both are cast
    // to the label class they share.
    for (Wui::CLabelUI* box : {static_cast<Wui::CLabelUI*>(picker), static_cast<Wui::CLabelUI*>(hotKey)}) {
        box->HandleEvent(focus);
        box->SetFocus();
        box->ApplyAttributeString(L"width=\"60\" height=\"30\"");
        root->Add(box);
    }
    // The boxes are laid out in their new window before they get the focus, so each has a place
    // over which its native window can open.
    window.Repaint();
    window.Manager().SetFocus(picker);
    EXPECT_NE(picker->GetNativeWindow(), nullptr);
    window.Manager().SetFocus(hotKey);
    EXPECT_NE(hotKey->GetNativeWindow(), nullptr);
}

}  // namespace
