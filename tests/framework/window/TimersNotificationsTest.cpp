// Control timers on window timers, notifications at once and queued,
// deferred deletion, and the message loop's translate step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/UIControl.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIStackLayout.h"
#include "tests/support/ControlKit.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::Describe;
using QelixTest::EventLog;
using QelixTest::ProbeControl;
using Wui::CControlUI;
using Wui::UINotifyRecord;

// Writes "who:type:sender" for every notification it hears.
struct Recorder : Wui::INotifyUI {
    Recorder(const wchar_t* name, std::vector<std::wstring>* output) : who(name), lines(output) {}
    std::wstring who;
    std::vector<std::wstring>* lines;
    void Notify(UINotifyRecord& record) override {
        // A record whose control is already gone comes with a null sender. It is written as "-",
        // which the deletion test below relies on when it expects "r:bye:-".
        const Wui::CUIString sender = record.sender != nullptr ? record.sender->GetName() : Wui::CUIString(L"-");
        lines->push_back(who + L":" + record.type.GetData() + L":" + sender.GetData());
    }
};

// Also a delegate for a control's notification source.
struct SourceRecorder {
    std::vector<std::wstring>* lines;
    bool OnNotify(void* argument) {
        // The "source:" prefix tells these lines from a Recorder's. Both kinds go into one vector,
        // so a single comparison also checks the order between them.
        lines->push_back(std::wstring(L"source:") + static_cast<UINotifyRecord*>(argument)->type.GetData());
        return true;
    }
};

// A shown window whose root lays out two 10 x 10 probes that write the events they hear into one
// log. root, a and b are plain pointers into the tree handed to the window; once another root is
// attached and the queue has run, they must not be followed.
class WindowWithProbes : public ::testing::Test {
protected:
    WindowWithProbes() {
        root = new Wui::CHorizontalLayoutUI();
        a = new ProbeControl(L"a", &log);
        b = new ProbeControl(L"b", &log);
        for (CControlUI* probe : {static_cast<CControlUI*>(a), static_cast<CControlUI*>(b)}) {
            probe->ApplyAttributeString(L"width=\"10\" height=\"10\"");
            root->Add(probe);
        }
        window.Show(root);
        // The tests compare the whole log, so whatever the probes heard while the window was being
        // shown is dropped first.
        log.clear();
    }

    // Stands in for Windows firing a timer: it posts the WM_TIMER itself, so a test can use timers
    // that never run out. The message is posted, not sent, hence the short pump that delivers it.
    void PostTimer(UINT nativeId) {
        PostMessageW(window.Handle(), WM_TIMER, nativeId, 0);
        QelixTest::PumpFor(20);
    }

    QelixTest::ManagedWindow window{100, 60};
    EventLog log;
    Wui::CHorizontalLayoutUI* root;
    ProbeControl* a;
    ProbeControl* b;
};

TEST_F(WindowWithProbes, ControlTimersMapOntoWindowTimerIds) {
    Wui::CPaintManagerUI& manager = window.Manager();
    // Long enough that no such timer fires by itself during the test; the Timer events then come
    // from PostTimer alone.
    const UINT minute = 60000;
    EXPECT_TRUE(manager.SetTimer(a, 5, minute));   // window timer 17
    EXPECT_FALSE(manager.SetTimer(a, 5, minute));  // running already
    // The same id 5 on another control is a timer of its own. Only the pair of control and id has
    // to be unique, and each pair gets its own window timer id.
    EXPECT_TRUE(manager.SetTimer(b, 5, minute));   // 18
    PostTimer(17);
    PostTimer(18);
    ASSERT_EQ(Describe(log), (std::vector<std::wstring>{L"a:Timer", L"b:Timer"}));
    EXPECT_EQ(log[0].event.wParam, 5u);  // the control's own id
    EXPECT_EQ(log[1].event.sender, b);

    log.clear();
    EXPECT_TRUE(manager.KillTimer(a, 5));
    EXPECT_FALSE(manager.KillTimer(a, 5));
    // A message for a killed timer can still turn up in the queue. Posted by hand here, it must
    // reach nobody.
    PostTimer(17);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(manager.SetTimer(a, 5, minute));  // armed again under 17
    PostTimer(17);
    EXPECT_EQ(Describe(log), std::vector<std::wstring>{L"a:Timer"});

    log.clear();
    // With deferral off, Remove deletes b on the spot, and its timer has to go with it. Otherwise
    // the message for 18 would lead to a deleted control.
    root->SetDefersChildDeletion(false);
    root->Remove(b);  // deleted at once
    PostTimer(18);
    EXPECT_TRUE(log.empty());

    // This one is left to Windows, which shows that SetTimer arms a native timer and does not
    // merely note an id. The wait ends at the first event and gives up after three seconds.
    EXPECT_TRUE(manager.SetTimer(a, 6, 10));  // a real timer
    EXPECT_TRUE(QelixTest::PumpUntil([this] { return !log.empty(); }, 3000));
    EXPECT_EQ(log[0].event.wParam, 6u);
    EXPECT_FALSE(manager.SetTimer(nullptr, 1, 10));
}

TEST_F(WindowWithProbes, NotificationsReachTheSenderThenTheListenersInOrder) {
    std::vector<std::wstring> lines;
    Recorder first{L"first", &lines};
    Recorder second{L"second", &lines};
    SourceRecorder source{&lines};
    a->notifySource.Add(Wui::CDelegate<SourceRecorder, SourceRecorder>(&source, &SourceRecorder::OnNotify));
    Wui::CPaintManagerUI& manager = window.Manager();
    EXPECT_TRUE(manager.AddNotifier(&first));
    EXPECT_TRUE(manager.AddNotifier(&second));
    // A listener is held once. The refused second add leaves no extra entry, so "first" appears
    // once below and a single RemoveNotifier ends it.
    EXPECT_FALSE(manager.AddNotifier(&first));

    // Without the queueing argument every listener is called before SendNotify returns: the
    // sender's own notifySource, then the notifiers in the order they were added.
    manager.SendNotify(a, L"click", 1, 2);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"source:click", L"first:click:a", L"second:click:a"}));

    lines.clear();
    EXPECT_TRUE(manager.RemoveNotifier(&first));
    EXPECT_FALSE(manager.RemoveNotifier(&first));
    manager.SendNotify(b, L"click");
    EXPECT_EQ(lines, std::vector<std::wstring>{L"second:click:b"});
    manager.RemoveNotifier(&second);
}

TEST_F(WindowWithProbes, QueuedNotificationsShareOneFlushAndKeepTheirOrder) {
    std::vector<std::wstring> lines;
    Recorder recorder{L"r", &lines};
    window.Manager().AddNotifier(&recorder);
    window.Manager().SendNotify(a, L"one", 0, 0, true);
    window.Manager().SendNotify(b, L"two", 0, 0, true);
    window.Manager().SendNotify(a, L"three", 0, 0, true);
    EXPECT_TRUE(lines.empty());

    int flushes = 0;
    MSG message;
    // Takes only the flush message, WM_APP + 1, and counts it. A general pump would give the same
    // lines but could not tell one flush from three.
    while (PeekMessageW(&message, window.Handle(), WM_APP + 1, WM_APP + 1, PM_REMOVE)) {
        ++flushes;
        DispatchMessageW(&message);
    }
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"r:one:a", L"r:two:b", L"r:three:a"}));
    // The recorder lives on the test's stack while the window belongs to the fixture and outlives
    // it, so the manager must let go of it here.
    window.Manager().RemoveNotifier(&recorder);
}

TEST_F(WindowWithProbes, AQueuedControlIsDeletedBeforeItsQueuedNotifications) {
    std::vector<std::wstring> lines;
    Recorder recorder{L"r", &lines};
    struct Goodbye {
        std::vector<std::wstring>* lines;
        bool OnDestroy(void*) {
            lines->push_back(L"deleted");
            return true;
        }
    } goodbye{&lines};
    Wui::CPaintManagerUI& manager = window.Manager();
    manager.AddNotifier(&recorder);
    auto* lone = new CControlUI();
    lone->SetName(L"lone");
    // root is named as the parent although lone is never added to it, so no container would delete
    // lone; the deletion queue has to.
    lone->SetManager(&manager, root, false);
    lone->destroySource.Add(Wui::CDelegate<Goodbye, Goodbye>(&goodbye, &Goodbye::OnDestroy));
    manager.SendNotify(lone, L"bye", 0, 0, true);
    manager.QueueControlForDeletion(lone);
    manager.QueueControlForDeletion(lone);  // once is enough
    // Queueing cuts the link to the parent at once, while the deletion itself waits for the pump,
    // as the still empty lines show. The flush then deletes lone first and delivers "bye" without
    // a sender.
    EXPECT_EQ(lone->GetParent(), nullptr);
    EXPECT_TRUE(lines.empty());
    QelixTest::PumpFor(30);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"deleted", L"r:bye:-"}));
    manager.RemoveNotifier(&recorder);
}

TEST_F(WindowWithProbes, AttachingANewRootQueuesTheOldOneAndAgainKeepsIt) {
    struct Goodbye {
        int deleted = 0;
        bool OnDestroy(void*) {
            ++deleted;
            return true;
        }
    } goodbye;
    root->destroySource.Add(Wui::CDelegate<Goodbye, Goodbye>(&goodbye, &Goodbye::OnDestroy));
    // Attaching the root that is already in place must not queue it for deletion. The pump gives a
    // wrongly queued deletion the time to show up in the count.
    EXPECT_TRUE(window.Manager().AttachRoot(root));
    QelixTest::PumpFor(30);
    EXPECT_EQ(goodbye.deleted, 0);
    EXPECT_EQ(window.Manager().FindControlByName(L"a"), a);

    auto* other = new CControlUI();
    other->SetName(L"other");
    // The new root takes over at once, but the old tree is deleted only in the pump that follows,
    // so the count is still 0 right after this call. From then on a is looked up by name only.
    EXPECT_TRUE(window.Manager().AttachRoot(other));
    EXPECT_EQ(goodbye.deleted, 0);
    QelixTest::PumpFor(30);
    EXPECT_EQ(goodbye.deleted, 1);
    EXPECT_EQ(window.Manager().FindControlByName(L"a"), nullptr);
    EXPECT_EQ(window.Manager().FindControlByName(L"other"), other);
    EXPECT_FALSE(window.Manager().AttachRoot(nullptr));
}

// Translate-accelerator listeners and pre-message filters see each message
// before it is dispatched; one that takes it keeps it from the window.
// Only keyboard and hot-key messages are written down.
struct Watcher : Wui::ITranslateAccelerator, Wui::IMessageFilterUI {
    // The message to take, which also picks the stage that takes it: WM_HOTKEY is kept by the
    // accelerator, WM_KEYUP by the filter, and 0 lets everything through.
    UINT keep = 0;
    std::vector<UINT> accelerated;
    std::vector<UINT> filtered;
    // Paint, mouse and timer messages vary from run to run and would spoil exact comparisons.
    // WM_HOTKEY lies outside the range of the keyboard messages and needs its own test.
    static bool Watched(UINT message) {
        return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_HOTKEY;
    }
    LRESULT TranslateAccelerator(MSG* message) override {
        if (Watched(message->message)) accelerated.push_back(message->message);
        // 0 means taken, 1 lets the message go on. With keep at WM_KEYUP a key-up still gets 1
        // here and so reaches the filter.
        return message->message == keep && keep == WM_HOTKEY ? 0 : 1;
    }
    LRESULT FilterMessage(UINT message, WPARAM, LPARAM, bool& handled) override {
        if (Watched(message)) filtered.push_back(message);
        handled = message == keep && keep == WM_KEYUP;
        return 0;
    }
};

TEST_F(WindowWithProbes, TheLoopStepLetsAcceleratorsAndFiltersTakeMessages) {
    Watcher watcher;
    Wui::CPaintManagerUI& manager = window.Manager();
    manager.AddTranslateAccelerator(&watcher);
    manager.AddLoopMessageFilter(&watcher);
    // The focus makes a the receiver of the keys posted below. The log is cleared afterwards
    // because gaining the focus may itself be written down.
    manager.SetFocus(a);
    log.clear();

    for (UINT keep : {static_cast<UINT>(WM_HOTKEY), static_cast<UINT>(WM_KEYUP)}) {
        watcher.keep = keep;
        // Handed straight to the loop step and never dispatched, so a true answer is all that
        // shows it was taken, and neither message appears in the log.
        MSG message{window.Handle(), keep, 'A', 0};
        EXPECT_TRUE(Wui::CPaintManagerUI::TranslateLoopMessage(&message));
    }
    watcher.keep = 0;
    // This key-up has no key-down before it: the filter sees it, but a hears no KeyUp for it. The
    // one KeyUp expected below belongs to B.
    PostMessageW(window.Handle(), WM_KEYUP, 'A', 0);
    PostMessageW(window.Handle(), WM_KEYDOWN, 'B', 0);
    PostMessageW(window.Handle(), WM_KEYUP, 'B', 0);
    QelixTest::PumpFor(30);
    // The character that TranslateMessage makes of the key comes after the
    // messages already queued.
    EXPECT_EQ(Describe(log), (std::vector<std::wstring>{L"a:KeyDown", L"a:KeyUp", L"a:Char"}));
    // The hot key was taken by the accelerator, before any filter.
    EXPECT_EQ(watcher.filtered, (std::vector<UINT>{WM_KEYUP, WM_KEYUP, WM_KEYDOWN, WM_KEYUP, WM_CHAR}));
    manager.RemoveTranslateAccelerator(&watcher);
    manager.RemoveLoopMessageFilter(&watcher);
}

TEST_F(WindowWithProbes, KeysOfANativeChildPassTheAncestorsManagers) {
    Watcher watcher;
    window.Manager().AddTranslateAccelerator(&watcher);
    window.Manager().AddLoopMessageFilter(&watcher);
    // The edit is a plain system control without a manager, so the listeners asked are those of
    // the window it sits in.
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, window.Handle(), nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(edit, nullptr);
    watcher.keep = WM_KEYUP;  // a filter cannot keep a child's message
    MSG message{edit, WM_KEYUP, 'C', 0};
    EXPECT_FALSE(Wui::CPaintManagerUI::TranslateLoopMessage(&message));
    watcher.keep = WM_HOTKEY;
    // The same record, now a hot key: the accelerator takes it and the filter is not asked, which
    // leaves two entries in accelerated and one in filtered.
    message.message = WM_HOTKEY;
    EXPECT_TRUE(Wui::CPaintManagerUI::TranslateLoopMessage(&message));
    EXPECT_EQ(watcher.accelerated, (std::vector<UINT>{WM_KEYUP, WM_HOTKEY}));
    EXPECT_EQ(watcher.filtered, std::vector<UINT>{WM_KEYUP});
    DestroyWindow(edit);
    window.Manager().RemoveTranslateAccelerator(&watcher);
    window.Manager().RemoveLoopMessageFilter(&watcher);
}

// Writes down the keyboard and hot-key messages that reach the window.
struct Arrivals : Wui::IMessageFilterUI {
    std::vector<UINT> seen;
    LRESULT FilterMessage(UINT message, WPARAM, LPARAM, bool&) override {
        // handled is left alone, so the window goes on to treat the message as usual.
        if (Watcher::Watched(message)) seen.push_back(message);
        return 0;
    }
};

TEST(MessageLoop, RunsUntilQuitAndTranslatesOnTheWay) {
    QelixTest::ManagedWindow window(60, 40);
    Watcher watcher;
    watcher.keep = WM_HOTKEY;
    window.Manager().AddTranslateAccelerator(&watcher);
    Arrivals arrivals;
    window.Manager().AddMessageFilter(&arrivals);
    PostMessageW(window.Handle(), WM_HOTKEY, 1, 0);
    PostMessageW(window.Handle(), WM_KEYDOWN, 'B', 0);
    PostMessageW(window.Handle(), WM_NULL, 0, 0);
    // Windows hands out WM_QUIT only once the posted messages are used up. The WM_CHAR made from
    // the key-down is therefore still dispatched before the loop ends.
    PostQuitMessage(3);
    Wui::CPaintManagerUI::RunMessageLoop();
    EXPECT_NE(std::find(watcher.accelerated.begin(), watcher.accelerated.end(), static_cast<UINT>(WM_HOTKEY)),
              watcher.accelerated.end());
    // The hot key the accelerator took never reached the window; the key
    // that nobody took came with the character it was translated into.
    EXPECT_EQ(arrivals.seen, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
    window.Manager().RemoveMessageFilter(&arrivals);
    window.Manager().RemoveTranslateAccelerator(&watcher);
}

}  // namespace
