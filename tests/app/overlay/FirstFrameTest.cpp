// The overlay shows its first frame before it builds what that frame does
// not show (the bars, the loupe's read-outs, the free-form texture). Input
// that comes before the first paint, right after the hot key, is answered
// exactly as it would be after it. Screenshots:
// build/artifacts/first-input-*.png.
#include <gtest/gtest.h>

#include <functional>

#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

// The overlay's picture after the input, with the first paint waited for
// or still to come when the input arrives.
Picture AnswerTo(const std::function<void(Overlay&)>& input, Overlay::FirstPaint firstPaint) {
    Overlay overlay(0, firstPaint);
    if (!overlay.IsOpen()) return Picture{};
    input(overlay);
    QelixTest::PumpFor(30);
    return overlay.Screenshot();
}

int CountDifferences(const Picture& a, const Picture& b) {
    int differences = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) differences += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
    return differences;
}

TEST(FirstFrame, InputBeforeTheFirstPaintIsAnsweredAsAfterIt) {
    ClearSettingsFile();
    // One window over the whole screen: both overlays freeze the same picture.
    const RECT screen{0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    PatternWindow known(screen);
    QelixTest::PumpFor(50);

    const POINT from{Scaled(300), Scaled(200)}, to{Scaled(700), Scaled(480)};
    const struct {
        const wchar_t* name;
        std::function<void(Overlay&)> input;
    } cases[] = {
        {L"hover", [](Overlay& overlay) { overlay.Hover(Scaled(420), Scaled(310)); }},
        {L"select", [&](Overlay& overlay) { overlay.Select(from, to); }},
        {L"outline", [&](Overlay& overlay) {
             overlay.RightDrag({from, POINT{to.x, from.y + Scaled(30)}, to, POINT{from.x + Scaled(20), to.y}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first input: " << c.name);
        const Picture afterFirstPaint = AnswerTo(c.input, Overlay::FirstPaint::kWait);
        const Picture beforeFirstPaint = AnswerTo(c.input, Overlay::FirstPaint::kPending);
        ASSERT_FALSE(afterFirstPaint.IsEmpty());
        ASSERT_EQ(beforeFirstPaint.width, afterFirstPaint.width);
        ASSERT_EQ(beforeFirstPaint.height, afterFirstPaint.height);
        SavePicture(beforeFirstPaint, std::wstring(L"first-input-") + c.name + L".png");
        EXPECT_EQ(CountDifferences(beforeFirstPaint, afterFirstPaint), 0);
    }
}

}  // namespace
}  // namespace OverlayTest
