/*
 * Checks how the element under a screen point is found, in two halves. The first drives the UI
 * Automation walk and the choice among its rectangles with a hand-built tree: FakeWalker leads
 * from one FakeElement to the next and counts the references it hands out, so leaks show. The
 * second asks FindElementRectAt about real windows, where the answer comes through MSAA. Those
 * tests share a cache that lasts across calls, so each one in this process clears it before its
 * first query. Turning detection off lasts for the life of a process, so that case is run in a
 * child process.
 */
#include <gtest/gtest.h>

#include <objbase.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "app/capture/ElementDetector.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/support/TestWindow.h"

namespace {

// --- The UI Automation walk, over a tree of test doubles. ---

class FakeElement : public Uia::IElement {
public:
    explicit FakeElement(RECT rect, bool offscreen = false) : rect_(rect), offscreen_(offscreen) {}
    // The parent owns the child, and the pointer returned stays valid as long as the tree does:
    // the vector may move its unique_ptrs when it grows, but not the elements.
    FakeElement* Add(std::unique_ptr<FakeElement> child) {
        child->parent_ = this;
        children_.push_back(std::move(child));
        return children_.back().get();
    }
    LONG References() const { return references_; }
    FakeElement* Parent() const { return parent_; }
    FakeElement* FirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    // Searches the parent's list for this element. The loop stops one short of the end, so the
    // last child, like an element without a parent, has no next sibling.
    FakeElement* NextSibling() const {
        if (!parent_) return nullptr;
        for (size_t i = 0; i + 1 < parent_->children_.size(); ++i) {
            if (parent_->children_[i].get() == this) return parent_->children_[i + 1].get();
        }
        return nullptr;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // Nothing is deleted at zero, since the tree owns the elements. The count starts at 0, so a
    // walk that gives back what it took leaves it at 0 again.
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }
    HRESULT STDMETHODCALLTYPE get_CurrentIsOffscreen(BOOL* offscreen) override {
        *offscreen = offscreen_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_CurrentBoundingRectangle(RECT* rect) override {
        *rect = rect_;
        return S_OK;
    }

private:
    RECT rect_;
    bool offscreen_;
    FakeElement* parent_ = nullptr;
    std::vector<std::unique_ptr<FakeElement>> children_;
    LONG references_ = 0;
};

// Lives on the test's stack, so its own references are not counted. The casts below hold because
// the walk is only ever given elements of this tree.
class FakeWalker : public Uia::ITreeWalker {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetFirstChildElement(Uia::IElement* element, Uia::IElement** first) override {
        return Hand(static_cast<FakeElement*>(element)->FirstChild(), first);
    }
    HRESULT STDMETHODCALLTYPE GetNextSiblingElement(Uia::IElement* element, Uia::IElement** next) override {
        return Hand(static_cast<FakeElement*>(element)->NextSibling(), next);
    }

private:
    // Follows the COM rule that a returned pointer carries a reference the caller must release.
    // The end of a list is a null pointer with S_FALSE, which is still a success code, so the walk
    // has to look at the pointer too.
    static HRESULT Hand(FakeElement* element, Uia::IElement** out) {
        *out = element;
        if (!element) return S_FALSE;
        element->AddRef();
        return S_OK;
    }
};

std::unique_ptr<FakeElement> Element(LONG left, LONG top, LONG right, LONG bottom, bool offscreen = false) {
    return std::make_unique<FakeElement>(RECT{left, top, right, bottom}, offscreen);
}

// RECT has no comparison of its own, and as text a failed check shows all four sides.
std::string Text(const RECT& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

std::vector<std::string> Rects(const std::vector<AutomationEntry>& path) {
    std::vector<std::string> rects;
    for (const AutomationEntry& entry : path) rects.push_back(Text(entry.rect));
    return rects;
}

TEST(ElementDetector, AutomationWalkFollowsTheSmallestOnScreenChildUnderThePoint) {
    FakeElement window(RECT{0, 0, 400, 300});
    window.Add(Element(0, 0, 50, 50, true));              // off screen
    window.Add(Element(10, 10, 200, 200));
    FakeElement* small = window.Add(Element(20, 20, 100, 100));
    window.Add(Element(10, 30, 90, 110));                 // as small, but later
    window.Add(Element(300, 0, 400, 100));                // not under the point
    FakeElement* leaf = small->Add(Element(30, 30, 60, 60));
    small->Add(Element(25, 25, 25, 80));                  // empty
    FakeWalker walker;
    const POINT point{40, 40};
    {
        // On the first level 20,20,100,100 wins with 80 x 80 = 6400 over 190 x 190 = 36100. The
        // element at 10,30 also has 6400, but the first of equals is kept. The off-screen one is
        // never a candidate.
        const auto path = WalkAutomationDescendants(&walker, &window, point, 16);
        EXPECT_EQ(Rects(path), (std::vector<std::string>{"0,0,400,300", "20,20,100,100", "30,30,60,60"}));
        EXPECT_EQ(path[2].element.Get(), leaf);
        // The limit counts the starting window too, so 2 leaves room for one descendant. The
        // enclosing block ends before the counts are checked because both paths hold references
        // until they are destroyed.
        const auto limited = WalkAutomationDescendants(&walker, &window, point, 2);
        EXPECT_EQ(limited.size(), 2u);
    }
    // Every reference taken was given back.
    for (FakeElement* element : {&window, small, leaf}) EXPECT_EQ(element->References(), 0);

    // At most 400 children are looked at on a level.
    FakeElement crowded(RECT{0, 0, 400, 300});
    // None of these 400 contains the point 40,40. The next one does, but it is number 401 and is
    // not looked at, so the path holds the window alone.
    for (int i = 0; i < 400; ++i) crowded.Add(Element(0, 0, 10, 10));
    crowded.Add(Element(30, 30, 50, 50));
    EXPECT_EQ(WalkAutomationDescendants(&walker, &crowded, point, 16).size(), 1u);
}

TEST(ElementDetector, AutomationPrefersAContainerUpToEightTimesTheElement) {
    const RECT window{0, 0, 400, 300};  // half: 60000
    const POINT point{50, 20};
    struct Case {
        std::vector<RECT> path;
        bool found;
        RECT expected;
    };
    // The paths run from the window inwards, and the window itself is never the answer. The limit
    // of half the window works on containers and on the element alike: 300 x 250 = 75000 and 300 x
    // 210 = 63000 are both above 60000.
    const Case cases[] = {
        {{window, {0, 0, 200, 100}, {10, 10, 110, 40}}, true, {0, 0, 200, 100}},    // 20000 <= 8 x 3000
        {{window, {0, 0, 240, 100}, {10, 10, 110, 40}}, true, {0, 0, 240, 100}},    // exactly 8 x 3000
        {{window, {0, 0, 250, 100}, {10, 10, 110, 40}}, true, {10, 10, 110, 40}},   // 25000 > 24000
        {{window, {0, 0, 300, 250}, {10, 10, 110, 40}}, true, {10, 10, 110, 40}},   // half the window or more
        {{window, {0, 0, 300, 210}}, false, {}},                                    // the element itself too big
        {{window}, false, {}},
        {{window, {60, 10, 110, 40}}, false, {}},                                   // not under the point
        {{window, {-40, 10, 60, 40}}, true, {0, 10, 60, 40}},                       // clipped to the window
        {{window, {50, 10, 51, 40}}, false, {}},                                    // one pixel wide
    };
    for (const Case& c : cases) {
        RECT chosen{-1, -1, -1, -1};
        EXPECT_EQ(ChooseAutomationRect(c.path, window, point, &chosen), c.found) << c.path.size();
        if (c.found) {
            EXPECT_EQ(Text(chosen), Text(c.expected));
        }
    }
}

// --- Detection on real windows: MSAA works under Wine, UI Automation does not exist there. ---

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

POINT Center(HWND window) {
    const RECT rect = WindowRect(window);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The position is relative to the parent's client area. The button is a child window, so it goes
// when its parent is destroyed and no test has to remove it.
HWND MakeButton(HWND parent, int x, int y, int width, int height) {
    return CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, y, width, height, parent,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

// A captionless, borderless window: the accessible objects of the window
// itself are as large as the window, so they never count as an element.
class PopupWindow {
public:
    PopupWindow() {
        handle_ = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 620, 700, 240, 160, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        // Gives the new window a moment to handle its messages and paint before a test asks about
        // it.
        QelixTest::PumpFor(50);
    }
    ~PopupWindow() { DestroyWindow(handle_); }
    HWND Handle() const { return handle_; }

private:
    HWND handle_;
};

TEST(ElementDetector, FindsAButtonThroughMsaaAndReusesTheAnswer) {
    // Answers and misses outlive a call, so one left by an earlier test could be taken for this
    // window's.
    ClearAccessibleCache();
    QelixTest::TestWindow window(300, 200);
    // Kept on top so that no other window covers the point asked about. SWP_NOSIZE makes the two
    // zeros for the size count for nothing.
    SetWindowPos(window.Handle(), HWND_TOPMOST, 620, 680, 0, 0, SWP_NOSIZE);
    HWND button = MakeButton(window.Handle(), 40, 30, 120, 40);
    QelixTest::PumpFor(50);

    ShellTest::KeepWindowScreenshot(window.Handle(), L"element-detection-button");
    const RECT buttonRect = WindowRect(button);
    const POINT onButton = Center(button);
    RECT found{};
    ASSERT_TRUE(FindElementRectAt(window.Handle(), onButton, &found));
    EXPECT_EQ(Text(found), Text(buttonRect));

    // Inside the last answer nothing is asked again, however late.
    MoveWindow(button, 150, 120, 120, 40, TRUE);
    // Lets some time pass, so the reuse checked next cannot be put down to two calls in quick
    // succession.
    Sleep(60);
    // Inside the button's old place but outside its new one, so the old rectangle can only come
    // from the remembered answer.
    const POINT corner{buttonRect.left + 2, buttonRect.top + 2};
    RECT again{};
    ASSERT_TRUE(FindElementRectAt(window.Handle(), corner, &again));
    EXPECT_EQ(Text(again), Text(buttonRect));

    // A fresh query sees the button gone from there.
    RequestFreshElementQuery();
    RECT fresh{};
    // Both outcomes are accepted: nothing found, or some other element under the point. Only the
    // button's old rectangle would be wrong.
    if (FindElementRectAt(window.Handle(), corner, &fresh)) {
        EXPECT_NE(Text(fresh), Text(buttonRect));
    }
    // The client area found now holds the button's new place: ask afresh.
    RECT moved{};
    RequestFreshElementQuery();
    ASSERT_TRUE(FindElementRectAt(window.Handle(), Center(button), &moved));
    EXPECT_EQ(Text(moved), Text(WindowRect(button)));
}

TEST(ElementDetector, MissIsKeptForSmallMovesAndAskedAgainAfterLargerOnes) {
    ClearAccessibleCache();
    PopupWindow popup;
    const RECT area = WindowRect(popup.Handle());
    // 60,50 in the popup lies within the place the button takes later, 40 to 140 across and 30 to
    // 80 down, so it is the remembered miss that hides the button and not the position.
    const POINT point{area.left + 60, area.top + 50};
    RECT found{};
    // Nothing smaller than the window, and no UI Automation to ask instead.
    EXPECT_FALSE(FindElementRectAt(popup.Handle(), point, &found));

    HWND button = MakeButton(popup.Handle(), 40, 30, 100, 50);
    QelixTest::PumpFor(50);
    Sleep(60);
    // 8 pixels away on both axes is still a small move, and the miss is repeated although the
    // button is now under the point.
    EXPECT_FALSE(FindElementRectAt(popup.Handle(), POINT{point.x + 8, point.y - 8}, &found));
    Sleep(60);
    // 9 pixels from the first point is enough to ask again. From the second point it is only 1 and
    // 8 away, so the distance is measured from where the miss was found, not from the latest
    // query.
    ASSERT_TRUE(FindElementRectAt(popup.Handle(), POINT{point.x + 9, point.y}, &found));
    EXPECT_EQ(Text(found), Text(WindowRect(button)));
}

TEST(ElementDetector, ElementAsLargeAsTheWindowIsNotOffered) {
    ClearAccessibleCache();
    PopupWindow popup;
    // The button fills the popup of 240 x 160 completely, so its rectangle says no more than the
    // window's own.
    MakeButton(popup.Handle(), 0, 0, 240, 160);
    QelixTest::PumpFor(50);
    RECT found{};
    EXPECT_FALSE(FindElementRectAt(popup.Handle(), Center(popup.Handle()), &found));
    EXPECT_FALSE(FindElementRectAt(nullptr, Center(popup.Handle()), &found));
}

TEST(ElementDetector, HungWindowIsNotAsked) {
    ClearAccessibleCache();
    // A window whose thread stops taking messages until it is released (or,
    // should the detector wait for it, until a long time has passed).
    HANDLE created = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Both events are manual-reset and stay set, so it does not matter which thread reaches its
    // wait or its signal first.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<HWND> hung{nullptr};
    std::atomic<bool> waitedOut{false};
    // A window's messages are taken only by the thread that created it. It has to be made in this
    // thread, which can then stop answering while the test goes on.
    std::thread owner([&] {
        HWND window = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 620, 700, 240, 160,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        MakeButton(window, 40, 30, 100, 50);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        // The handle is stored before the event is set, so it is there once the main thread's wait
        // is over.
        hung = window;
        SetEvent(created);
        // The limit of 30 seconds keeps the test from blocking for good. If the detector waited
        // for the window, release would come too late and waitedOut would be true.
        waitedOut = WaitForSingleObject(release, 30000) == WAIT_TIMEOUT;
        DestroyWindow(window);
    });
    WaitForSingleObject(created, 10000);
    // The system calls a window hung after five seconds without messages.
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return IsHungAppWindow(hung) != FALSE; }, 15000));
    RECT found{};
    const RECT area = WindowRect(hung);
    EXPECT_FALSE(FindElementRectAt(hung, POINT{area.left + 60, area.top + 50}, &found));
    // Must come before the join, which would otherwise sit out the rest of the 30 seconds and make
    // waitedOut true.
    SetEvent(release);
    owner.join();
    EXPECT_FALSE(waitedOut);
    CloseHandle(created);
    CloseHandle(release);
}

// Run in a process of its own by the test below: the first query of the
// process comes from a thread in the multithreaded apartment.
TEST(ElementDetectorInOwnProcess, DISABLED_MultithreadedApartmentTurnsDetectionOff) {
    QelixTest::TestWindow window(300, 200);
    HWND button = MakeButton(window.Handle(), 40, 30, 120, 40);
    QelixTest::PumpFor(50);
    // Starts as true, so that the false expected below has to come from the worker's query.
    bool foundOnWorker = true;
    std::thread worker([&] {
        // The apartment has to be chosen before the query, because it is the first query of the
        // process that decides whether detection stays on.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        RECT rect{};
        foundOnWorker = FindElementRectAt(window.Handle(), Center(button), &rect);
        CoUninitialize();
    });
    worker.join();
    EXPECT_FALSE(foundOnWorker);
    RECT rect{};
    EXPECT_FALSE(FindElementRectAt(window.Handle(), Center(button), &rect));  // off for the rest of the process
}

TEST(ElementDetector, MultithreadedApartmentTurnsDetectionOff) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The DISABLED_ prefix keeps the test out of a normal run, where it would switch detection off
    // for the tests around it. The two flags make the child run that test and no other.
    std::wstring command = std::wstring(L"\"") + self +
                           L"\" --gtest_also_run_disabled_tests "
                           L"--gtest_filter=ElementDetectorInOwnProcess.DISABLED_MultithreadedApartmentTurnsDetectionOff";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it is given the string's own buffer and
    // not a constant.
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    // A child that hangs is ended after the 60 seconds, so it does not outlive the test.
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    // Starts as a failure, so an exit code that could not be read does not pass. Google Test
    // programs by custom return 0 when their tests passed and 1 otherwise.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u);
}

}  // namespace
