/*
 * Checks two separate things: an event source that calls delegates, and the conversion of lengths
 * by a screen's dpi. Listeners append to a shared log, so one string shows who was called, in what
 * order and where firing stopped. A counting delegate tracks the lifetime of copies. The dpi tests
 * set a scale on a local object and compare the scaled numbers; only the last one asks the real
 * system.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/UIDelegate.h"
#include "framework/core/UIDpi.h"

using Wui::CDelegate;
using Wui::CUIDpi;
using Wui::CUIEventSource;

namespace {

struct Listener {
    std::string* log;
    char name;
    bool answer;
    // Logs the name and the character behind the argument, so listener 'a' fired with '1' adds
    // "a1". The answer decides whether firing goes on.
    bool OnEvent(void* argument) {
        *log += name;
        *log += *static_cast<const char*>(argument);
        return answer;
    }
    bool OnOther(void*) {
        *log += '!';
        return true;
    }
};

using ListenerDelegate = CDelegate<Listener, Listener>;

TEST(UIEventSource, FiresInOrderOnceEachAndStopsAtTheFirstFalse) {
    std::string log;
    Listener first{&log, 'a', true}, second{&log, 'b', false}, third{&log, 'c', true};
    CUIEventSource source;
    char argument = '1';
    EXPECT_TRUE(source.Fire(&argument));  // empty source
    EXPECT_FALSE(source.IsNotEmpty());

    source.Add(ListenerDelegate(&first, &Listener::OnEvent));
    source.Add(ListenerDelegate(&first, &Listener::OnEvent));  // same pair: kept once
    source.Add(ListenerDelegate(&first, &Listener::OnOther));  // other function: kept
    EXPECT_TRUE(source.IsNotEmpty());
    EXPECT_TRUE(source.Fire(&argument));
    EXPECT_EQ(log, "a1!");

    source.Add(ListenerDelegate(&second, &Listener::OnEvent));
    source.Add(ListenerDelegate(&third, &Listener::OnEvent));
    log.clear();
    // The second listener logs "b1" and returns false, so the third is never called and no "c1"
    // appears.
    EXPECT_FALSE(source.Fire(&argument));
    EXPECT_EQ(log, "a1!b1");
}

// The source owns the copies it made and nothing else: a counting delegate
// shows every copy deleted once and the caller's own left alone.
struct CountingDelegate : Wui::CDelegateBase {
    int* alive;
    CountingDelegate(void* object, int* counter) : CDelegateBase(object, nullptr), alive(counter) { ++*alive; }
    // Copies must count themselves too, or their destructors would take the counter below the real
    // number.
    CountingDelegate(const CountingDelegate& other) : CDelegateBase(other), alive(other.alive) { ++*alive; }
    ~CountingDelegate() override { --*alive; }
    CDelegateBase* Copy() const override { return new CountingDelegate(*this); }
    bool Invoke(void*) override { return true; }
};

TEST(UIEventSource, DeletesItsCopiesOnly) {
    int alive = 0;
    int objects[2];
    CountingDelegate mine(&objects[0], &alive);
    {
        CUIEventSource source;
        source.Add(mine);
        // The temporary is gone after this statement, so the 3 are the local delegate and the
        // source's two copies.
        source.Add(CountingDelegate(&objects[1], &alive));
        EXPECT_EQ(alive, 3);
    }
    EXPECT_EQ(alive, 1);
}

TEST(UIDpi, ScalesByPercentAndNeverToZero) {
    struct Case {
        int dpi;
        int percent;
        int value;
        int scaled;
    };
    // The percent is rounded: 38 * 100 / 96 = 39.6 gives 40. Halves round away from zero, so 1 at
    // 150% is 1.5 and becomes 2, and -1 becomes -2. At 40%, 1 would round to 0 but is held at 1;
    // only 0 itself gives 0.
    const Case cases[] = {
        {144, 150, 1, 2}, {144, 150, -1, -2}, {144, 150, 0, 0},  {120, 125, 1, 1},   {120, 125, 3, 4},
        {120, 125, 2, 3}, {38, 40, 1, 1},     {38, 40, -1, -1},  {38, 40, 0, 0},     {96, 100, 7, 7},
        {192, 200, -5, -10},
    };
    for (const auto& c : cases) {
        CUIDpi dpi;
        EXPECT_EQ(dpi.SetScaleFromDpi(c.dpi), c.percent);
        EXPECT_EQ(dpi.Scale(c.value), c.scaled) << c.dpi << " dpi, value " << c.value;
    }
}

TEST(UIDpi, RectangleSizeDoesNotDependOnPosition) {
    CUIDpi dpi;
    dpi.SetScaleFromDpi(144);
    // Both rectangles are 2 wide at different positions, and both must come out 3 wide.
    RECT rect = dpi.GetScaledRect(RECT{1, 1, 3, 3});
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 2);
    EXPECT_EQ(rect.right, 5);
    EXPECT_EQ(rect.bottom, 5);
    Wui::CUIRect moved(3, 3, 5, 5);
    dpi.ScaleUIRect(moved);
    EXPECT_EQ(moved.GetWidth(), 3);
    SIZE size = dpi.GetScaledSize(SIZE{10, 0});
    EXPECT_EQ(size.cx, 15);
    EXPECT_EQ(size.cy, 0);
}

TEST(UIDpi, AwarenessChoosesThePercent) {
    CUIDpi dpi;
    EXPECT_EQ(dpi.GetScale(), 100);
    EXPECT_EQ(dpi.GetDpi(), 96);
    dpi.SetScaleFromDpi(144);
    dpi.SetScaleFromDpi(192);  // the system percent was set already: it stays
    EXPECT_EQ(dpi.GetScale(), 200);
    EXPECT_EQ(dpi.GetDpi(), 192);
    // Changing the awareness alone brings the scale from 200 back to 100.
    dpi.SetAwareness(CUIDpi::kSystemAware);
    EXPECT_EQ(dpi.GetScale(), 100);
    dpi.SetAwareness(CUIDpi::kUnaware);
    EXPECT_EQ(dpi.Scale(10), 10);
    EXPECT_EQ(dpi.GetDpi(), 96);
}

TEST(UIDpi, MonitorQueryAnswersAPlausibleDpi) {
    // The value depends on the machine, so only a range is checked: 96 is 100% and 480 is 500%.
    int dpi = CUIDpi::GetMainMonitorDpi();
    EXPECT_GE(dpi, 96);
    EXPECT_LE(dpi, 480);
}

}  // namespace
