// What a scroll bar does with its values, the pointer and its owner, and
// how it paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/UIContainer.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIScrollBar.h"
#include "tests/support/ControlKit.h"
#include "tests/support/LayoutKit.h"

namespace {

using Wui::CScrollBarUI;
using Wui::UIEventRecord;
using Wui::UIEventType;

// The tests send timer events with this id themselves, so they count ticks exactly and do not wait
// for a real timer.
constexpr WPARAM kRepeatTimer = 10;

// Fields without a parameter, such as key, keep their defaults; a test that needs one sets it on
// the returned record.
UIEventRecord Event(UIEventType type, POINT mouse = {}, WPARAM wParam = 0) {
    UIEventRecord event;
    event.type = type;
    event.mouse = mouse;
    event.wParam = wParam;
    return event;
}

// Hands the event straight to the control's HandleEvent, so no window, hit testing or message loop
// takes part. The point must already be in the coordinates of the bar's rectangles.
void Send(Wui::CControlUI& control, UIEventType type, POINT mouse = {}, WPARAM wParam = 0) {
    UIEventRecord event = Event(type, mouse, wParam);
    control.HandleEvent(event);
}

POINT MiddleOf(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// A container that counts the scroll steps its bars ask for.
class CountingContainer : public Wui::CContainerUI {
public:
    // The names of the steps in call order. The overrides record and do not call the base class,
    // so no step moves the content or the bar during a test.
    std::vector<std::string> steps;
    void LineUp() override { steps.push_back("LineUp"); }
    void LineDown() override { steps.push_back("LineDown"); }
    void PageUp() override { steps.push_back("PageUp"); }
    void PageDown() override { steps.push_back("PageDown"); }
};

TEST(ScrollBarValues, PositionStaysWithinTheRangeAndTheLineSizeAboveZero) {
    struct Case {
        const wchar_t* attributes;
        int position;
        int range;
        int lineSize;
    };
    // Attributes take effect from left to right, and each one restores the limits. A value of 150
    // is cut to the range of 100 set before it; a value of 60 is pulled down to 40 when the range
    // shrinks afterwards. A negative range becomes 0 and holds the position there. Line sizes
    // below 1 become 1, and 8 is the default.
    const Case cases[] = {
        {L"range=\"100\" value=\"150\"", 100, 100, 8},
        {L"range=\"100\" value=\"60\" range=\"40\"", 40, 40, 8},
        {L"range=\"-5\" value=\"-5\"", 0, 0, 8},
        {L"linesize=\"5\"", 0, 0, 5},
        {L"linesize=\"0\"", 0, 0, 1},
        {L"linesize=\"-3\"", 0, 0, 1},
    };
    for (const Case& c : cases) {
        CScrollBarUI bar;
        bar.ApplyAttributeString(c.attributes);
        EXPECT_EQ(bar.GetScrollPos(), c.position) << c.attributes;
        EXPECT_EQ(bar.GetScrollRange(), c.range) << c.attributes;
        EXPECT_EQ(bar.GetLineSize(), c.lineSize) << c.attributes;
    }
}

// The container's "scroll" notification counts lines of the bar's size.
TEST(ScrollBarValues, ANonPositiveLineSizeCountsLinesOfOnePixel) {
    auto* layout = new Wui::CContainerUI();
    QelixTest::LayoutScene scene(layout);
    QelixTest::NotifyLog log;
    scene.Manager().AddNotifier(&log);
    layout->SetAttribute(L"vscrollbarstyle", L"linesize=\"0\"");
    Wui::CScrollBarUI* bar = layout->GetVerticalScrollBar();
    bar->SetScrollRange(100);
    layout->SetScrollPos(SIZE{0, 16});
    // A position of 16 with lines of one pixel is 16 lines, and the notification gives one more,
    // 17.
    EXPECT_EQ(log.Of(L"scroll"), (std::vector<std::array<long long, 2>>{{17, 0}}));
}

TEST(ScrollBarPointer, AHeldButtonStepsTheOwnerAtOnceAndRepeatsFromTheSixthTick) {
    auto* owner = new CountingContainer();
    QelixTest::LayoutScene scene(owner);
    QelixTest::NotifyLog log;
    scene.Manager().AddNotifier(&log);
    owner->EnableScrollBar(true, false);
    CScrollBarUI* bar = owner->GetVerticalScrollBar();
    bar->SetScrollRange(100);
    // Places the bar by hand instead of through a layout pass; the button and thumb rectangles
    // used below follow from this call.
    bar->SetPos(RECT{0, 0, 16, 200});

    Send(*bar, UIEventType::ButtonDown, MiddleOf(bar->GetButton1Rect()));
    EXPECT_EQ(owner->steps, std::vector<std::string>{"LineUp"});
    // The first five ticks are a delay, so a short click gives one step and not several.
    for (int tick = 1; tick <= 5; ++tick) Send(*bar, UIEventType::Timer, {}, kRepeatTimer);
    EXPECT_EQ(owner->steps.size(), 1u);
    Send(*bar, UIEventType::Timer, {}, kRepeatTimer);
    EXPECT_EQ(owner->steps, (std::vector<std::string>{"LineUp", "LineUp"}));
    Send(*bar, UIEventType::ButtonUp);
    // Releasing must clear the pressed state, even though this event carries no position over the
    // button.
    EXPECT_EQ(bar->GetButton1State() & 0x10, 0u);
    // One notification per step, the immediate one and the repeated one. The recording overrides
    // send none, so these do not depend on the owner's own scrolling.
    EXPECT_EQ(log.Of(L"scroll").size(), 2u);

    // The track around the thumb pages; keys go to the owner's own handling.
    owner->steps.clear();
    // Five pixels past the thumb is still track, short of the second button, so the press asks for
    // a page towards the end.
    Send(*bar, UIEventType::ButtonDown, POINT{8, bar->GetThumbRect().bottom + 5});
    UIEventRecord key = Event(UIEventType::KeyDown);
    key.key = VK_DOWN;
    bar->SetVisible(false);  // the owner scrolls by key only with its bar shown
    bar->HandleEvent(key);
    bar->SetVisible(true);
    bar->HandleEvent(key);
    // The key was sent twice, but only the time with the bar shown may count, hence a single
    // LineDown.
    EXPECT_EQ(owner->steps, (std::vector<std::string>{"PageDown", "LineDown"}));
}

// Dragging moves the position by the pointer's share of the free track.
TEST(ScrollBarPointer, DraggingTheThumbFollowsThePointerOverTheFreeTrack) {
    struct Case {
        const char* shows;
        int dpi;
        const wchar_t* attributes;
        // Signed device pixels along the bar, measured from the point of the press.
        int drag;
        int position;
    };
    // The movement is scaled by range over free track: 10 * 200 / 100 = 20, and 51 * 100 / 51 =
    // 100. Moving back from position 0 stays at 0. With a range of 0 the thumb is as long as the
    // track, so there is no free track to divide by and the position must not change.
    const Case cases[] = {
        // 200 long, no buttons: thumb 100, free track 100.
        {"ten pixels of a range of 200", 96, L"showbutton1=\"false\" showbutton2=\"false\" range=\"200\"", 10, 20},
        {"back before the start", 96, L"showbutton1=\"false\" showbutton2=\"false\" range=\"200\"", -10, 0},
        // 150 %: buttons of 24, thumb 101 of a track of 152, free track 51.
        {"the whole free track at 150 %", 144, L"range=\"100\"", 51, 100},
        {"a thumb that fills the track stays", 96, L"range=\"0\"", 30, 0},
    };
    for (const Case& c : cases) {
        Wui::CPaintManagerUI manager;
        manager.SetDpi(c.dpi);
        CScrollBarUI bar;
        bar.SetManager(&manager, nullptr, false);
        bar.ApplyAttributeString(c.attributes);
        bar.SetPos(RECT{0, 0, bar.GetFixedWidth(), 200});
        const POINT press = MiddleOf(bar.GetThumbRect());
        Send(bar, UIEventType::ButtonDown, press);
        // A fatal check, since without a thumb that took the press the rest of the case would say
        // nothing about dragging.
        ASSERT_EQ(bar.GetThumbState() & 0x50, 0x50u) << c.shows;
        Send(bar, UIEventType::MouseMove, POINT{press.x, press.y + c.drag});
        // The position is read only after both the move and a tick, so the test does not fix which
        // of the two applies the drag.
        Send(bar, UIEventType::Timer, {}, kRepeatTimer);
        EXPECT_EQ(bar.GetScrollPos(), c.position) << c.shows;
        Send(bar, UIEventType::ButtonUp);
        EXPECT_EQ(bar.GetThumbState() & 0x50, 0u) << c.shows;
    }
}

TEST(ScrollBarPainting, PlainBarsFillOnlyTrackAndThumb) {
    struct Case {
        const wchar_t* attributes;
        bool enabled;
        uint32_t track;  // expected RGB beside the thumb
        uint32_t thumb;  // expected RGB inside it
    };
    // Black is what the picture shows where nothing was drawn: a plain bar without a track colour
    // leaves its track black, and a disabled one draws neither part.
    const Case cases[] = {
        {L"plain=\"true\" thumbcolor=\"#FF0000FF\"", true, 0x000000, 0x0000FF},
        {L"plain=\"true\" thumbcolor=\"#FF0000FF\" trackcolor=\"#FF00FF00\"", true, 0x00FF00, 0x0000FF},
        {L"plain=\"true\" thumbcolor=\"#FF0000FF\"", false, 0x000000, 0x000000},
        // No images at all: outlines around the buttons and the thumb.
        {L"", true, 0x000000, 0x85E4FF},
    };
    for (const Case& c : cases) {
        Wui::CPaintManagerUI manager;
        CScrollBarUI bar;
        bar.SetManager(&manager, nullptr, false);
        bar.ApplyAttributeString(c.attributes);
        // With a range of 0 the thumb would fill the track and leave no place beside it to sample.
        bar.SetScrollRange(100);
        bar.SetPos(RECT{0, 0, 16, 200});
        bar.SetEnabled(c.enabled);
        Wui::UIBitmapHandle picture(Wui::CUIRenderer::RenderRootToBitmap(&manager, &bar, RECT{0, 0, 16, 200}));
        ASSERT_TRUE(picture);
        const RECT thumb = bar.GetThumbRect();
        // The case without attributes draws only an outline, whose colour is found on the thumb's
        // first row and not in its middle. The plain cases are filled, so their middle is sampled.
        const int thumbY = c.attributes[0] == 0 ? thumb.top : (thumb.top + thumb.bottom) / 2;
        EXPECT_EQ(QelixTest::PixelAt(picture.Get(), 8, thumbY) & 0xFFFFFF, c.thumb) << c.attributes;
        // With buttons of 16 the thumb ends at 128, so the sample at 148 lies in the track, well
        // before the second button at 184. The mask drops the alpha byte and leaves RGB.
        EXPECT_EQ(QelixTest::PixelAt(picture.Get(), 8, thumb.bottom + 20) & 0xFFFFFF, c.track) << c.attributes;
    }
}

// A solid opaque 8 x 8 image under the name.
void AddSolidImage(Wui::CPaintManagerUI& manager, const wchar_t* name, uint32_t color) {
    BYTE* bits = nullptr;
    // The negative height asks for a top-down bitmap, with the first row first in memory; for a
    // single colour the order makes no difference.
    HBITMAP image = Wui::CUIRenderer::CreateDib32(nullptr, 8, -8, &bits);
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    // All 64 pixels, 8 by 8, get full alpha, so callers pass plain RGB.
    std::fill(pixels, pixels + 64, 0xFF000000 | color);
    manager.AddBitmapImage(name, image, 8, 8, false);
}

// Each part draws the image of its state, the normal one when that is
// missing, stretched over the part's place at any scale.
TEST(ScrollBarPainting, PartsDrawTheImageOfTheirState) {
    struct Case {
        const char* shows;
        int dpi;
        const wchar_t* attributes;
        bool hot;
        bool enabled;
        uint32_t thumb;  // RGB just inside the thumb's first row
    };
    // The image "gone" is never added to the manager, so the hot thumb has to fall back to the
    // normal one. The 150 % case checks that the state still picks the image when the thumb is
    // placed at another scale.
    const Case cases[] = {
        {"normal", 96, L"thumbnormalimage=\"blue\" thumbhotimage=\"green\"", false, true, 0x0000FF},
        {"hot", 96, L"thumbnormalimage=\"blue\" thumbhotimage=\"green\"", true, true, 0x00FF00},
        {"hot image missing", 96, L"thumbnormalimage=\"blue\" thumbhotimage=\"gone\"", true, true, 0x0000FF},
        {"disabled", 96, L"thumbnormalimage=\"blue\" thumbdisabledimage=\"grey\"", false, false, 0x808080},
        {"hot at 150 %", 144, L"thumbnormalimage=\"blue\" thumbhotimage=\"green\"", true, true, 0x00FF00},
    };
    for (const Case& c : cases) {
        Wui::CPaintManagerUI manager;
        manager.SetDpi(c.dpi);
        AddSolidImage(manager, L"blue", 0x0000FF);
        AddSolidImage(manager, L"green", 0x00FF00);
        AddSolidImage(manager, L"grey", 0x808080);
        CScrollBarUI bar;
        bar.SetManager(&manager, nullptr, false);
        bar.ApplyAttributeString(c.attributes);
        bar.SetScrollRange(100);
        bar.SetPos(RECT{0, 0, bar.GetFixedWidth(), 200});
        bar.SetEnabled(c.enabled);
        // Sent after SetPos, because the thumb has no place to enter before that.
        if (c.hot) Send(bar, UIEventType::MouseEnter, MiddleOf(bar.GetThumbRect()));
        Wui::UIBitmapHandle picture(Wui::CUIRenderer::RenderRootToBitmap(&manager, &bar, bar.GetPos()));
        ASSERT_TRUE(picture);
        const RECT thumb = bar.GetThumbRect();
        EXPECT_EQ(QelixTest::PixelAt(picture.Get(), 4, thumb.top) & 0xFFFFFF, c.thumb) << c.shows;
        // The last row must match the first as well: the image is 8 pixels high and the thumb far
        // longer, so an image drawn at its own size would miss this row.
        EXPECT_EQ(QelixTest::PixelAt(picture.Get(), 4, thumb.bottom - 1) & 0xFFFFFF, c.thumb) << c.shows;
        // Above the thumb lies the button, outlined for want of an image.
        EXPECT_NE(QelixTest::PixelAt(picture.Get(), 4, thumb.top - 1) & 0xFFFFFF, c.thumb) << c.shows;
    }
}

}  // namespace
