// How the recorder tells that the screen where one of the overlay's parts
// lay shows the windows below it: a small part (a half-transparent dark bar
// with white text and transparent corners) against polls of its rectangle.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/overlay/PartUncovering.h"

namespace {

constexpr int kPixels = 200;
// Premultiplied, as the overlay paints it; the screen shows it so.
constexpr uint32_t kBar = 0xCC262626;
constexpr uint32_t kText = 0xFFFFFFFF;
constexpr uint32_t kBelow = 0x0020405A;

bool IsCorner(int i) { return i % 20 < 2; }
bool IsText(int i) { return !IsCorner(i) && i % 7 == 0; }

// 180 covered pixels, 26 of them text.
std::vector<uint32_t> Part() {
    std::vector<uint32_t> pixels(kPixels);
    for (int i = 0; i < kPixels; ++i) pixels[i] = IsCorner(i) ? 0 : IsText(i) ? kText : kBar;
    return pixels;
}

std::vector<uint32_t> Poll(const std::function<uint32_t(int)>& at) {
    std::vector<uint32_t> pixels(kPixels);
    for (int i = 0; i < kPixels; ++i) pixels[i] = at(i);
    return pixels;
}

// The screen still holding the part, alpha as the screen gives it (none).
uint32_t Stale(int i) { return IsCorner(i) ? kBelow : Part()[i] & 0x00FFFFFF; }

TEST(PartUncovering, APollShowsThePartWhileMoreThanOneInAHundredOfTheTellingPixelsHaveItsColour) {
    struct Case {
        const char* what;
        std::vector<uint32_t> frameBefore;
        std::function<uint32_t(int)> screen;
        bool showsPart;
    };
    const std::vector<uint32_t> none, plain(kPixels, kBelow), grey(kPixels, kBar & 0x00FFFFFF);
    const Case cases[] = {
        {"the part as painted", none, Stale, true},
        {"the part as painted, over the same grey before", grey, Stale, true},
        {"the part on a screen of fewer colours", plain, [](int i) { return Stale(i) ^ 0x00040404; }, true},
        {"the windows below", plain, [](int) { return kBelow; }, false},
        {"the windows below, the part's grey in one pixel", plain, [](int i) { return i == 30 ? kBar : kBelow; },
         false},
        {"the windows below, the part's grey in two pixels", plain,
         [](int i) { return i == 30 || i == 31 ? kBar : kBelow; }, true},
        {"the windows below but for the part's text", plain, [](int i) { return IsText(i) ? kText : kBelow; },
         true},
        {"the windows below repainted in the upper half", none,
         [](int i) { return i < kPixels / 2 ? kBelow : Stale(i); }, true},
        {"the windows below, anything in the part's transparent corners", none,
         [](int i) { return IsCorner(i) ? kBar : kBelow; }, false},
        {"the windows below as grey as the part, nothing before", none, [](int) { return kBar; }, true},
        {"the windows below as grey as the part, as before", grey, [](int) { return kBar; }, false},
        {"the part's text over the grey as before", grey, [](int i) { return IsText(i) ? kText : kBar; }, true},
    };
    const std::vector<uint32_t> part = Part();
    for (const Case& c : cases) {
        EXPECT_EQ(StillShowsPart(part, c.frameBefore, Poll(c.screen).data()), c.showsPart) << c.what;
    }
    const std::vector<uint32_t> seeThrough(kPixels, 0), halfTransparent(kPixels, kBar);
    EXPECT_FALSE(StillShowsPart(seeThrough, none, Poll(Stale).data())) << "a part that covers nothing";
    EXPECT_TRUE(StillShowsPart(halfTransparent, plain, grey.data())) << "a part with no opaque pixel, as painted";
}

// Polls: P the part, B the windows below, M the windows below moved on
// (another colour); the answer after each poll.
TEST(PartUncovering, TheRectangleIsUncoveredAfterTwoPollsInARowWithoutThePart) {
    struct Case {
        const char* polls;
        const char* uncovered;
    };
    const Case cases[] = {
        {"BB", "-U"},
        {"PPBB", "---U"},
        {"BPBB", "---U"},
        {"PBPBPBB", "------U"},
        {"BM", "-U"},
        {"P", "-"},
    };
    for (const Case& c : cases) {
        PartUncovering uncovering(Part(), {});
        std::string answers;
        for (const char* poll = c.polls; *poll != '\0'; ++poll) {
            const std::vector<uint32_t> screen =
                *poll == 'P' ? Poll(Stale) : Poll([&](int) { return *poll == 'B' ? kBelow : 0x00C0C0C0; });
            answers += uncovering.Poll(screen.data()) ? 'U' : '-';
        }
        EXPECT_EQ(answers, c.uncovered) << c.polls;
        EXPECT_EQ(uncovering.IsUncovered(), answers.back() == 'U') << c.polls;
    }
}

}  // namespace
