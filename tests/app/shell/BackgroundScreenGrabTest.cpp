// The grab on a worker thread: its picture goes to whoever takes it, and an
// owner gone before taking it still waits for the thread and deletes the
// picture. The same thread then dims the grab into the picture it is
// handed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "app/shell/BackgroundScreenGrab.h"
#include "app/shell/BackgroundWork.h"
#include "tests/app/shell/BitmapTestSupport.h"

namespace {

std::atomic<HBITMAP> grabbed{nullptr};
std::atomic<DWORD> grabbingThread{0};

// A slow grab of a small picture, remembered for the checks.
HBITMAP SlowGrab() {
    grabbingThread = GetCurrentThreadId();
    Sleep(200);
    grabbed = CreateBitmap(8, 8, 1, 32, nullptr);
    return grabbed;
}

bool ThreadHasEnded(DWORD id) {
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
    if (thread == nullptr) return true;
    const bool ended = WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return ended;
}

TEST(BackgroundScreenGrab, RunsOnAWorkerAndEndsWithItsOwner) {
    struct Case {
        const char* name;
        bool taken;
    };
    for (const Case& test : {Case{"taken", true}, Case{"dropped before the grab ends", false}}) {
        SCOPED_TRACE(test.name);
        grabbed = nullptr;
        grabbingThread = 0;
        HBITMAP taken = nullptr;
        {
            BackgroundScreenGrab grab(SlowGrab);
            if (test.taken) taken = grab.Take();
        }
        ASSERT_NE(grabbed.load(), nullptr);
        EXPECT_NE(grabbingThread.load(), GetCurrentThreadId());
        EXPECT_TRUE(ThreadHasEnded(grabbingThread));
        EXPECT_EQ(taken, test.taken ? grabbed.load() : nullptr);
        // A taken picture is the taker's; one nobody took is deleted.
        EXPECT_EQ(GetObjectType(grabbed) == OBJ_BITMAP, test.taken);
        if (taken != nullptr) DeleteObject(taken);
    }
}

HBITMAP PictureGrab() { return ShellTest::MakeBitmap(31, 7, ShellTest::TestColor).Release(); }
HBITMAP FailingGrab() { return nullptr; }

TEST(BackgroundScreenGrab, DimsTheGrabIntoThePictureItIsHanded) {
    struct Case {
        const char* name;
        BackgroundScreenGrab::Grabber grabber;
        bool dimmed;
    };
    const uint32_t untouched = 0x12345678u;
    for (const Case& test : {Case{"grabbed", PictureGrab, true}, Case{"failed", FailingGrab, false}}) {
        SCOPED_TRACE(test.name);
        auto target = ShellTest::MakeBitmap(31, 7, [untouched](int, int) { return untouched; });
        ASSERT_TRUE(target);
        BackgroundScreenGrab grab(test.grabber);
        grab.DimInto(target.Get());
        Wui::UIBitmapHandle picture(grab.Take());
        EXPECT_EQ(grab.TakeDimmed(), test.dimmed);
        const ShellTest::Pixels shown = ShellTest::ReadPixels(target.Get());
        if (!test.dimmed) {
            EXPECT_EQ(std::count(shown.values.begin(), shown.values.end(), untouched),
                      static_cast<long>(shown.values.size()));
            continue;
        }
        auto expected = ShellTest::MakeBitmap(31, 7, [](int, int) { return 0u; });
        ASSERT_TRUE(picture && expected && DimBitmapInto(picture.Get(), expected.Get()));
        EXPECT_EQ(shown.values, ShellTest::ReadPixels(expected.Get()).values);
    }
}

// Holds the end of the thread it belongs to until the test lets it go (or
// gives up waiting).
HANDLE threadEndLetGo = nullptr;
std::atomic<bool> threadEndWasLetGo{false};

struct HeldThreadEnd {
    ~HeldThreadEnd() { threadEndWasLetGo = WaitForSingleObject(threadEndLetGo, 5000) == WAIT_OBJECT_0; }
};

TEST(BackgroundWork, ItsResultIsTakenWithoutWaitingForItsThreadToEnd) {
    threadEndLetGo = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(threadEndLetGo, nullptr);
    {
        BackgroundWork<int> work([] {
            thread_local HeldThreadEnd held;
            (void)held;
            return 42;
        });
        EXPECT_FALSE(work.IsTaken());
        EXPECT_EQ(work.Take(), 42);
        EXPECT_TRUE(work.IsTaken());
        SetEvent(threadEndLetGo);
    }
    EXPECT_TRUE(threadEndWasLetGo);
    CloseHandle(threadEndLetGo);
}

}  // namespace
