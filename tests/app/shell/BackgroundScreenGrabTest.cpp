// The grab on a worker thread: its picture goes to whoever takes it, and an
// owner gone before taking it still waits for the thread and deletes the
// picture.
#include <gtest/gtest.h>

#include <atomic>

#include "app/shell/BackgroundScreenGrab.h"
#include "app/shell/BackgroundWork.h"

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
