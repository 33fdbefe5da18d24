// Native windows behind objects: class registration and superclasses, the
// object's life with its window, modal loops, centring, and notifications
// dispatched through message maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/UIControl.h"
#include "framework/core/UINotifyPump.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIWindow.h"
#include "tests/support/TestWindow.h"

namespace {

using Wui::CControlUI;
using Wui::UINotifyRecord;

// Records the messages that reach the object and what it finds at two moments: the owner's state
// at WM_USER, and its own handle on destruction. The tests read these after the window has gone,
// so the object has to outlive its window and does not delete itself.
class ProbeWindow : public Wui::CWindowWnd {
public:
    const wchar_t* GetWindowClassName() const override { return L"QelixProbeWindow"; }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back(message);
        // WM_USER serves as a probe: posted before ShowModal, it is handled inside the modal loop
        // and catches whether the owner is disabled there.
        if (message == WM_USER) ownerEnabled = IsWindowEnabled(GetWindow(GetHWND(), GW_OWNER)) != FALSE;
        return CWindowWnd::HandleMessage(message, wParam, lParam);
    }

    // The handle comes as an argument because GetHWND is already null at this point; both are kept
    // so that a test can check it.
    void OnWindowDestroyed(HWND window) override {
        destroyedWindow = window;
        handleWhenDestroyed = GetHWND();
    }

    bool Saw(UINT message) const { return std::find(seen.begin(), seen.end(), message) != seen.end(); }

    std::vector<UINT> seen;
    bool ownerEnabled = true;
    HWND destroyedWindow = nullptr;
    // Starts as something other than null, so a null found later proves that OnWindowDestroyed ran
    // and read the handle.
    HWND handleWhenDestroyed = reinterpret_cast<HWND>(1);
};

// Registers a class built on the system's Edit: messages pass through the object first, and those
// it does not handle end in the edit control's own procedure.
class EditWindow : public ProbeWindow {
public:
    const wchar_t* GetWindowClassName() const override { return L"QelixEditWindow"; }
    const wchar_t* GetSuperClassName() const override { return L"Edit"; }
};

TEST(WindowBase, TwoWindowsOfOneClassAndTheObjectsLifeWithThem) {
    ProbeWindow first;
    ProbeWindow second;
    HWND one = first.Create(nullptr, L"one", WS_OVERLAPPEDWINDOW, 0, 10, 10, 200, 100);
    // The second window uses a class name that the first has already registered; this must not
    // make its creation fail.
    HWND two = second.Create(nullptr, L"two", WS_OVERLAPPEDWINDOW, 0, 30, 30, 200, 100);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(first.GetHWND(), one);
    // Windows sends an overlapped window WM_GETMINMAXINFO even before WM_NCCREATE. The object is
    // not tied to the window until WM_NCCREATE, so that is the first message it sees.
    EXPECT_EQ(first.seen.front(), static_cast<UINT>(WM_NCCREATE));
    EXPECT_TRUE(first.Saw(WM_CREATE));
    EXPECT_EQ(first.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"renamed")), TRUE);
    wchar_t title[32] = {};
    GetWindowTextW(one, title, 32);
    EXPECT_STREQ(title, L"renamed");

    DestroyWindow(one);
    EXPECT_EQ(first.destroyedWindow, one);
    EXPECT_EQ(first.handleWhenDestroyed, nullptr);
    EXPECT_EQ(first.GetHWND(), nullptr);
    EXPECT_FALSE(first.Saw(WM_NCDESTROY));  // the class's own procedure had it
    first.Close();  // harmless on a closed window
    first.ShowWindow();
    // The end of one window must leave the other window of the class alone.
    EXPECT_TRUE(IsWindow(two));
    DestroyWindow(two);
}

// A window that owns its object and refuses to be created. The object lives
// in a buffer of its own, so the memory it leaves can be watched: deleting
// it fills the buffer with a mark that nothing may overwrite afterwards.
class RefusingWindow : public Wui::CWindowWnd {
public:
    static constexpr unsigned char kFreedMark = 0xDD;

    // With both operators in the class, the plain new in the test and the "delete this" below work
    // on the static buffer and not on the heap.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    const wchar_t* GetWindowClassName() const override { return L"QelixRefusingWindow"; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        // An answer of -1 makes Windows destroy the window and return null from its creation.
        // OnWindowDestroyed runs on the way, so the object is deleted while Create is still on the
        // stack.
        if (message == WM_CREATE) return -1;
        return CWindowWnd::HandleMessage(message, wParam, lParam);
    }
    void OnWindowDestroyed(HWND) override { delete this; }
};

// Room for one object, so only one RefusingWindow may exist at a time. Being static, the buffer
// can still be read after the delete.
alignas(RefusingWindow) unsigned char g_refusingStorage[sizeof(RefusingWindow)];
bool g_refusingDeleted = false;

void* RefusingWindow::operator new(size_t size) {
    EXPECT_LE(size, sizeof g_refusingStorage);
    g_refusingDeleted = false;
    return g_refusingStorage;
}

void RefusingWindow::operator delete(void* memory) {
    // Runs after the destructor, so the mark covers the whole object, its members included.
    std::fill_n(static_cast<unsigned char*>(memory), sizeof g_refusingStorage, kFreedMark);
    g_refusingDeleted = true;
}

TEST(WindowBase, AWindowThatDeletesItselfWhenItsCreationFailsIsLeftAlone) {
    auto* window = new RefusingWindow();
    EXPECT_EQ(window->Create(nullptr, L"refused", WS_POPUP, 0, 10, 10, 100, 50), nullptr);
    // Stops here if nothing was deleted, since the buffer would then hold a live object and the
    // byte check would mean nothing.
    ASSERT_TRUE(g_refusingDeleted) << "the failed creation did not end the window's object";
    // One byte other than 0xDD means that Create still wrote to the object, for example to store a
    // handle, after the object had deleted itself.
    EXPECT_TRUE(std::all_of(std::begin(g_refusingStorage), std::end(g_refusingStorage),
                            [](unsigned char byte) { return byte == RefusingWindow::kFreedMark; }))
        << "the object was written after it was deleted";
}

TEST(WindowBase, ASuperclassKeepsTheSystemClassBehaviour) {
    QelixTest::TestWindow parent(200, 100);
    EditWindow edit;
    // The rectangle gives edges, not a size: 5 to 105 has to become a width of 100, which is
    // checked below.
    HWND window = edit.CreateInRect(parent.Handle(), L"", WS_CHILD | WS_VISIBLE, 0, RECT{5, 5, 105, 25});
    ASSERT_NE(window, nullptr);
    // The window carries its object's address in the property "WndX", as a pointer to the base
    // class. It has to be gone again once the window is destroyed.
    EXPECT_EQ(GetPropW(window, L"WndX"), static_cast<Wui::CWindowWnd*>(&edit));
    RECT place{};
    GetWindowRect(window, &place);
    EXPECT_EQ(place.right - place.left, 100);
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));
    EXPECT_EQ(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), 5);
    EXPECT_TRUE(edit.Saw(WM_SETTEXT));
    EXPECT_GT(SendMessageW(window, EM_GETLIMITTEXT, 0, 0), 0);  // an edit answers
    DestroyWindow(window);
    EXPECT_EQ(edit.destroyedWindow, window);
    EXPECT_EQ(GetPropW(window, L"WndX"), nullptr);
}

// Whether the handle is still a live icon.
bool IsIcon(HICON icon) {
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info)) return false;
    // GetIconInfo creates both bitmaps for the caller, who has to delete them; otherwise each
    // check would leak two.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}

// The program's icon, which every executable of the build carries.
constexpr UINT kProgramIcon = 107;

TEST(WindowBase, IconsAreFreedWhenReplacedAndWhenTheWindowGoes) {
    ProbeWindow window;
    HWND handle = window.Create(nullptr, L"icons", WS_OVERLAPPEDWINDOW, 0, 10, 10, 200, 100);
    ASSERT_NE(handle, nullptr);
    // Asks the window for its current icons, the big one at index 0 and the small one at index 1,
    // as the loops below count them.
    auto held = [&] {
        return std::vector<HICON>{reinterpret_cast<HICON>(window.SendMessage(WM_GETICON, ICON_BIG)),
                                  reinterpret_cast<HICON>(window.SendMessage(WM_GETICON, ICON_SMALL))};
    };
    window.SetIcon(kProgramIcon);
    const std::vector<HICON> first = held();
    window.SetIcon(kProgramIcon);  // the settings window does so each time it opens
    const std::vector<HICON> second = held();
    for (size_t kind = 0; kind < 2; ++kind) {
        EXPECT_TRUE(IsIcon(second[kind])) << kind;
        // Were both the same handle, the next check would ask about the live icon and say nothing
        // about the replaced one.
        EXPECT_NE(second[kind], first[kind]) << kind;
        EXPECT_FALSE(IsIcon(first[kind])) << kind << ": a replaced icon was kept";
    }
    DestroyWindow(handle);
    for (size_t kind = 0; kind < 2; ++kind) {
        // Windows does not free an icon that was set on a window, so the object has to do it when
        // the window goes.
        EXPECT_FALSE(IsIcon(second[kind])) << kind << ": the window's icon was kept";
    }
}

TEST(WindowBase, ShowModalAnswersTheCloseResultWithTheOwnerDisabled) {
    ProbeWindow owner;
    owner.Create(nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 10, 10, 300, 200);
    ProbeWindow dialog;
    dialog.Create(owner.GetHWND(), L"dialog", WS_POPUPWINDOW | WS_CAPTION, 0, 50, 50, 150, 100);
    // Posted, not sent, so it waits for the modal loop. Sent, it would be handled at once, before
    // ShowModal has disabled the owner.
    dialog.PostMessage(WM_USER);
    dialog.Close(7);
    EXPECT_EQ(dialog.ShowModal(), 7u);
    EXPECT_FALSE(dialog.ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner.GetHWND()));
    EXPECT_EQ(dialog.GetHWND(), nullptr);
    DestroyWindow(owner.GetHWND());
}

TEST(WindowBase, AQuitDuringAModalLoopEndsItAndIsPostedAgain) {
    ProbeWindow dialog;
    dialog.Create(nullptr, L"dialog", WS_POPUPWINDOW, 0, 50, 50, 150, 100);
    PostQuitMessage(5);
    EXPECT_EQ(dialog.ShowModal(), 0u);
    MSG message{};
    // The quit is meant for the loop outside, so ShowModal passes it on with its exit code 5.
    // Taking it off the queue here keeps it from ending the next loop that runs on this thread.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 5u);
    DestroyWindow(dialog.GetHWND());
}

TEST(WindowBase, CentringKeepsTheWindowInsideTheWorkArea) {
    // The first member is the structure's size, without which GetMonitorInfoW fails.
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromPoint(POINT{1, 1}, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    ProbeWindow huge;
    // This is 200 pixels wider than the work area, so plain centring in it would start 100 pixels
    // before its left edge. The window is held at that edge instead.
    huge.Create(nullptr, L"huge", WS_POPUP, 0, 300, 300, work.right - work.left + 200, 100);
    huge.CenterWindow();
    RECT frame{};
    GetWindowRect(huge.GetHWND(), &frame);
    EXPECT_EQ(frame.left, work.left);

    ProbeWindow owner;
    owner.Create(nullptr, L"owner", WS_POPUP, 0, 100, 100, 400, 300);
    ProbeWindow child;
    child.Create(owner.GetHWND(), L"child", WS_POPUP, 0, 0, 0, 100, 50);
    child.CenterWindow();
    GetWindowRect(child.GetHWND(), &frame);
    // Centred over the owner: 100 + (400 - 100) / 2 = 250 across and 100 + (300 - 50) / 2 = 225
    // down.
    EXPECT_EQ(frame.left, 250);
    EXPECT_EQ(frame.top, 225);
    // The child goes first, because destroying the owner would take its owned window along.
    for (ProbeWindow* window : {&child, &owner, &huge}) DestroyWindow(window->GetHWND());
}

// A pump with rows for "click" (any control, then okbtn, then any again
// for cancel's type) and a parameter row.
class Pump : public Wui::CNotifyPump {
public:
    const Wui::UIMessageMap* GetMessageMap() const override { return &messageMap; }
    static const Wui::UIMessageMap messageMap;

    void OnAnyClick(UINotifyRecord&) { calls += L"A"; }
    void OnOkClick(UINotifyRecord&) { calls += L"B"; }
    void OnFirstAnyClose(UINotifyRecord&) { calls += L"C1"; }
    void OnLastAnyClose(UINotifyRecord&) { calls += L"C2"; }
    // A handler of a parameter row decides the outcome itself: its result becomes the answer of
    // DispatchNotification, so a wParam of 0 reads as not handled although the handler ran.
    LRESULT OnValue(WPARAM wParam, LPARAM) {
        calls += L"V";
        return static_cast<LRESULT>(wParam);
    }

    std::wstring calls;
};

// A row that names the sender wins over one for any control, and of two equal rows the later wins:
// a click from okbtn gives "B", a close gives "C2". The table carries no count, so the end row
// must stay last.
const Wui::UIMessageMapEntry kPumpEntries[] = {
    Wui::OnNotify(L"click", L"", &Pump::OnAnyClick),
    Wui::OnNotify(L"click", L"okbtn", &Pump::OnOkClick),
    Wui::OnNotify(L"close", L"", &Pump::OnFirstAnyClose),
    Wui::OnNotify(L"close", L"", &Pump::OnLastAnyClose),
    Wui::OnNotifyParams(L"valuechanged", L"", &Pump::OnValue),
    Wui::kEndOfMessageMap,
};
const Wui::UIMessageMap Pump::messageMap{&Wui::CNotifyPump::messageMap, kPumpEntries};

// Adds a row of its own and falls back to the rows of Pump.
class DerivedPump : public Pump {
public:
    const Wui::UIMessageMap* GetMessageMap() const override { return &messageMap; }
    static const Wui::UIMessageMap messageMap;
    void OnSelect(UINotifyRecord&) { calls += L"S"; }
};

const Wui::UIMessageMapEntry kDerivedEntries[] = {
    Wui::OnNotify(L"itemselect", L"list", &DerivedPump::OnSelect),
    Wui::kEndOfMessageMap,
};
// The lookup starts with the derived rows and follows the base pointer: a click finds nothing in
// kDerivedEntries and is answered one step down, by Pump's rows.
const Wui::UIMessageMap DerivedPump::messageMap{&Pump::messageMap, kDerivedEntries};

TEST(MessageMaps, RowsAreFoundByTypeAndSenderNameDownTheBaseChain) {
    CControlUI ok;
    ok.SetName(L"okbtn");
    CControlUI other;
    other.SetName(L"other");
    CControlUI list;
    list.SetName(L"list");
    struct Case {
        const wchar_t* type;
        CControlUI* sender;
        WPARAM wParam;
        bool handled;
        const wchar_t* calls;
    };
    const Case cases[] = {
        {L"click", &ok, 0, true, L"B"},
        {L"click", &other, 0, true, L"A"},
        {L"click", nullptr, 0, true, L"A"},  // the sender went away meanwhile
        {L"Click", &ok, 0, false, L""},      // types are compared with case
        {L"close", &other, 0, true, L"C2"},  // the later row for any control
        {L"valuechanged", &other, 1, true, L"V"},
        {L"valuechanged", &other, 0, false, L"V"},  // the handler's own answer
        {L"itemselect", &list, 0, true, L"S"},
        {L"itemselect", &other, 0, false, L""},
    };
    // A new pump for each case, since calls only ever grows.
    for (const Case& c : cases) {
        DerivedPump pump;
        UINotifyRecord record;
        record.type.Assign(c.type);
        record.sender = c.sender;
        record.wParam = c.wParam;
        EXPECT_EQ(pump.DispatchNotification(record), c.handled) << c.type;
        EXPECT_EQ(pump.calls, c.calls) << c.type;
    }
}

TEST(MessageMaps, VirtualWindowsHearTheirNotificationsFirst) {
    Pump page;
    DerivedPump window;
    EXPECT_TRUE(window.AddVirtualWindow(L"Page", &page));
    EXPECT_FALSE(window.AddVirtualWindow(L"Page", &page));
    CControlUI ok;
    ok.SetName(L"okbtn");
    UINotifyRecord record;
    record.type.Assign(L"click");
    record.sender = &ok;
    // Registered as "Page" and named "page" here: unlike notification types, the names of virtual
    // windows are compared without regard to case.
    record.virtualWindow.Assign(L"page");
    EXPECT_TRUE(window.DispatchNotification(record));
    EXPECT_EQ(page.calls, L"B");
    EXPECT_EQ(window.calls, L"");

    record.type.Assign(L"itemselect");  // no row in the page: the window's own maps
    // ok is still the record's sender, so its new name is what makes the "list" row of DerivedPump
    // match.
    ok.SetName(L"list");
    EXPECT_TRUE(window.DispatchNotification(record));
    EXPECT_EQ(window.calls, L"S");
    EXPECT_TRUE(window.RemoveVirtualWindow(L"Page"));
}

}  // namespace
