// Text with links, the group box and the rolling text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIStackLayout.h"
#include "framework/extra/UIGroupBox.h"
#include "framework/extra/UIRollText.h"
#include "framework/extra/UIText.h"
#include "tests/framework/extra/ExtraKit.h"

namespace {

using ExtraTest::ExtraWindow;
using Strings = std::vector<std::wstring>;

// The first x in the band of rows where a pixel is dark; -1 for none.
int FirstDarkColumn(ExtraWindow& window, const RECT& band) {
    // Columns form the outer loop, so the first hit is the leftmost one whatever its row. The
    // right and bottom edges of the band are left out.
    for (int x = band.left; x < band.right; ++x) {
        for (int y = band.top; y < band.bottom; ++y) {
            const uint32_t rgb = window.Rgb(x, y);
            // All three channels have to be low, so a pure red frame line, with its red at 0xFF,
            // is not taken for text.
            if (((rgb >> 16) & 0xFF) < 0x80 && ((rgb >> 8) & 0xFF) < 0x80 && (rgb & 0xFF) < 0x80) return x;
        }
    }
    return -1;
}

// One control named "it" in a window, at (10, 10) inside a white root,
// from a layout file.
template <typename Control>
class OneControl : public ::testing::Test {
protected:
    // A failed load returns from here with the control still null. The SetUp methods call this as
    // their only step, so nothing else runs after such a failure and the test body is skipped.
    void Open(const wchar_t* layout) {
        ASSERT_TRUE(window.Load(layout)) << window.error;
        control = window.Get<Control>(L"it");
        window.notes.withParams = true;
    }

    ExtraWindow window;
    Control* control = nullptr;
};

class LinkTexts : public OneControl<Wui::CTextUI> {
protected:
    void SetUp() override { Open(L"text.xml"); }

    // The rectangle is in the window's coordinates, since the centre goes to SendMouse as it is.
    // It must be asked for while the link exists.
    POINT LinkCentre(int index) {
        const RECT& rect = control->GetLinkRect(index);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // Plays a whole click, with the move first so that the control under the mouse and its hovered
    // link are known before the button goes down.
    void Release(POINT at) {
        window.SendMouse(WM_MOUSEMOVE, at.x, at.y);
        window.SendMouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
        window.SendMouse(WM_LBUTTONUP, at.x, at.y);
    }
};

TEST_F(LinkTexts, AReleaseOverALinkReportsWhichOne) {
    ASSERT_EQ(control->GetLinkCount(), 2);
    EXPECT_EQ(std::wstring(control->GetLinkTarget(1).GetData()), L"two");
    EXPECT_EQ(control->GetInputFlags(), static_cast<UINT>(Wui::kInputSetCursor));
    // Halfway from the right edge of the first link to the left edge of the second, at the height
    // of the first. This hits the gap only while both links stand on the same row.
    const POINT between{(control->GetLinkRect(0).right + control->GetLinkRect(1).left) / 2, LinkCentre(0).y};
    struct Case {
        const char* name;
        POINT at;
        Strings links;
    };
    // The first number in a note is the index of the link, counted from 0; the second is 0 in
    // both. A release beside the links must send nothing, even though it falls on the same row or
    // in the same column as one.
    const Case cases[] = {
        {"the second link", LinkCentre(1), {L"link:it:1:0"}},
        {"the first link", LinkCentre(0), {L"link:it:0:0"}},
        {"between the links", between, {}},
        {"below the text", POINT{LinkCentre(1).x, 48}, {}},
    };
    for (const Case& c : cases) {
        window.notes.seen.clear();
        Release(c.at);
        EXPECT_EQ(window.notes.Only(L"link"), c.links) << c.name;
    }
}

TEST_F(LinkTexts, MovingBetweenLinksTracksTheOneUnderTheMouse) {
    const POINT first = LinkCentre(0);
    window.SendMouse(WM_MOUSEMOVE, first.x, first.y);
    EXPECT_EQ(control->GetHoverLink(), 0);
    const POINT second = LinkCentre(1);
    window.SendMouse(WM_MOUSEMOVE, second.x, second.y);
    EXPECT_EQ(control->GetHoverLink(), 1);
    // The control starts at (10, 10), so x 5 lies to the left of it, and leaving it sets the
    // hovered link back to -1.
    window.SendMouse(WM_MOUSEMOVE, 5, 290);  // out of the control
    EXPECT_EQ(control->GetHoverLink(), -1);
}

TEST_F(LinkTexts, ADisabledTextNeitherReportsNorTracksLinks) {
    control->SetEnabled(false);
    window.Repaint();
    Release(LinkCentre(1));
    EXPECT_TRUE(window.notes.Only(L"link").empty());
    // The release began with a move onto the second link, so -1 shows that the move was ignored
    // and not just the click.
    EXPECT_EQ(control->GetHoverLink(), -1);
    EXPECT_EQ(control->GetInputFlags(), 0u);
}

TEST_F(LinkTexts, AnEmptyTextForgetsItsLinks) {
    // Taken before the text is emptied, because afterwards there is no second link to ask for. The
    // release then goes to the spot where it used to be.
    const POINT second = LinkCentre(1);
    control->SetText(L"");
    window.Repaint();
    EXPECT_EQ(control->GetLinkCount(), 0);
    Release(second);
    EXPECT_TRUE(window.notes.Only(L"link").empty());
}

TEST_F(LinkTexts, WithoutMarkupTheTagsAreTextAndNoLinkIsTracked) {
    control->SetShowHtml(false);
    window.Repaint();
    EXPECT_EQ(control->GetLinkCount(), 0);
    // The flag for setting the cursor goes away together with the links, just as it does for a
    // disabled text.
    EXPECT_EQ(control->GetInputFlags(), 0u);
}

TEST_F(LinkTexts, OnlyEightLinksAreTracked) {
    std::wstring text;
    // Each link's target is its own number, so the target of index 7 tells that the first eight
    // were kept in order and that 8 and 9 were dropped.
    for (int i = 0; i < 10; ++i) text += L"<a " + std::to_wstring(i) + L">L" + std::to_wstring(i) + L"</a> ";
    control->SetText(text.c_str());
    window.Repaint();
    EXPECT_EQ(control->GetLinkCount(), 8);
    EXPECT_EQ(std::wstring(control->GetLinkTarget(7).GetData()), L"7");
}

TEST(LinkTextLook, TheTextWrapsWithinASmallPadding) {
    Wui::CTextUI text;
    EXPECT_EQ(text.GetTextStyle(), static_cast<UINT>(DT_WORDBREAK));
    EXPECT_EQ(text.GetTextPadding().left, 2);
    EXPECT_EQ(text.GetTextPadding().right, 2);
    EXPECT_EQ(text.GetTextPadding().top, 0);
    // The name "TEXT" leads to the object itself, and the control still answers to "Label" as
    // well.
    EXPECT_EQ(text.GetInterfaceByName(L"TEXT"), &text);
    EXPECT_NE(text.GetInterfaceByName(L"Label"), nullptr);
}

class MeasuredTexts : public OneControl<Wui::CTextUI> {
protected:
    void SetUp() override { Open(L"measured-text.xml"); }
};

// The width follows the text and, once measured, asks for no further layout.
TEST_F(MeasuredTexts, TheWidthFollowsTheTextAndSettles) {
    window.Repaint();
    const int width = control->GetFixedWidth();
    EXPECT_GT(width, 40);
    EXPECT_EQ(control->GetPos().right - control->GetPos().left, width);
    // GetUpdateRect answers FALSE when no part of the window waits to be painted. A control that
    // set its width anew in every paint would keep invalidating itself and fail here.
    EXPECT_FALSE(GetUpdateRect(window.Handle(), nullptr, FALSE));
    control->SetText(L"wide enough, and then some");
    // Two paints, because measuring the new text in the first one can change the width and so call
    // for another layout and paint. After the second the window must be at rest.
    window.Repaint();
    window.Repaint();
    EXPECT_GT(control->GetFixedWidth(), width);
    EXPECT_FALSE(GetUpdateRect(window.Handle(), nullptr, FALSE));
}

class GroupBoxes : public OneControl<Wui::CGroupBoxUI> {
protected:
    void SetUp() override { Open(L"groupbox.xml"); }
    // Takes coordinates relative to the control, which starts at (10, 10) in the window, and wants
    // the exact colour of the frame.
    bool Red(int x, int y) { return window.Rgb(10 + x, 10 + y) == 0xFF0000; }
};

TEST_F(GroupBoxes, TheFrameLiesFiveInsideAndTheCaptionCoversItsTopLine) {
    window.Repaint();
    struct Case {
        int x;
        int y;
        bool red;
    };
    // The control is 200 wide, so a frame 5 inside runs from column 5 to 200 - 5 - 1 = 194. Each
    // edge is checked with the pixel just outside it. At (22, 5) the top line would pass, but the
    // caption, which starts at 20, covers it.
    const Case cases[] = {
        {5, 50, true}, {4, 50, false}, {194, 50, true}, {195, 50, false}, {100, 94, true}, {100, 95, false},
        {180, 5, true}, {22, 5, false},  // under the caption
    };
    for (const Case& c : cases) EXPECT_EQ(Red(c.x, c.y), c.red) << c.x << "," << c.y;
    const int captionLeft = FirstDarkColumn(window, RECT{10, 10, 110, 26});
    EXPECT_GE(captionLeft, 30);
    // The caption rectangle starts at 10 + 20 = 30. The few pixels of slack are for the blank
    // space a glyph may have before its first dark column.
    EXPECT_LE(captionLeft, 33);
    const RECT caption = control->GetCaptionRect(window.Manager().GetPaintContext());
    EXPECT_EQ(caption.left, 30);
    EXPECT_EQ(caption.top, 10);
}

TEST_F(GroupBoxes, WithoutTextOnlyTheFrameWithoutBorderOnlyTheCaption) {
    control->SetText(L"");
    window.Repaint();
    // The same pixel that the caption covered in the test above, now part of an unbroken top line.
    EXPECT_TRUE(Red(22, 5));
    control->SetText(L"Group");
    control->SetBorderSize(0);
    window.Repaint();
    EXPECT_FALSE(Red(5, 50));
    EXPECT_FALSE(Red(180, 5));
    EXPECT_GE(FirstDarkColumn(window, RECT{10, 10, 110, 26}), 30);
}

TEST_F(GroupBoxes, ChildrenKeepClearOfTheFrameAndCaption) {
    auto* child = new Wui::CControlUI();
    control->Add(child);
    window.Repaint();
    // The insets are 20 at the left and right and 25 at the top, where the caption needs more
    // room. With no width of its own the child fills what is left, from 30 to 190.
    EXPECT_EQ(child->GetPos().left, 10 + 20);
    EXPECT_EQ(child->GetPos().top, 10 + 25);
    EXPECT_EQ(child->GetPos().right, 10 + 200 - 20);
    control->ApplyAttributeString(L"disabledtextcolor=\"#FF808080\" font=\"3\"");
    EXPECT_EQ(control->GetDisabledTextColor(), 0xFF808080u);
    EXPECT_EQ(control->GetFont(), 3);
    // The colour for disabled text is kept apart from the normal one, which stays opaque black.
    EXPECT_EQ(control->GetTextColor(), 0xFF000000u);
    EXPECT_EQ(control->GetInterfaceByName(L"groupbox"), control);
}

class RollingTexts : public OneControl<Wui::CRollTextUI> {
protected:
    void SetUp() override { Open(L"rolltext.xml"); }
    int FirstInk() { return FirstDarkColumn(window, RECT{0, 10, 400, 40}); }
};

// A paint draws the text with its left edge at the right edge (x 210) less
// the distance travelled so far, then moves it on by 5.
TEST_F(RollingTexts, EachPaintMovesTheTextFiveToTheLeftUntilItStartsAgain) {
    window.Repaint();
    const int extent = control->GetTextExtent();
    ASSERT_GT(extent, 10);
    // The whole way is the control's width of 200 plus the text's own width: from just outside the
    // right edge until the last of the text has left at the left.
    const int range = extent + 200;
    int travelled = control->GetScrollPosition();
    while (travelled < 100) {
        window.Repaint();
        EXPECT_EQ(control->GetScrollPosition(), travelled + 5);
        travelled = control->GetScrollPosition();
    }
    // The position was moved on after the last paint, so that paint used a value 5 smaller. At 100
    // travelled the text was drawn at 210 - 95 = 115.
    const int drawnAt = 210 - (travelled - 5);
    const int ink = FirstInk();
    EXPECT_GE(ink, drawnAt);
    EXPECT_LE(ink, drawnAt + 3);
    // Runs until the position is back at 0 and keeps the last value before that. With an extent of
    // 60 the range is 260: 260 itself is still reached, and the next step, 265, would pass it and
    // starts over.
    while (control->GetScrollPosition() != 0) {
        travelled = control->GetScrollPosition();
        window.Repaint();
    }
    EXPECT_LE(travelled, range);
    EXPECT_GT(travelled + 5, range);
}

TEST_F(RollingTexts, TheRollEndTimerReportsOnceAndTheRepaintTimerRepaints) {
    window.Repaint();
    Wui::CPaintManagerUI& manager = window.Manager();
    ASSERT_TRUE(manager.SetTimer(control, Wui::CRollTextUI::kRepaintTimerId, 50));
    ASSERT_TRUE(manager.SetTimer(control, Wui::CRollTextUI::kRollEndTimerId, 5000));
    const int travelled = control->GetScrollPosition();
    window.Tick(3);
    EXPECT_EQ(window.notes.Only(L"textrollend"), (Strings{L"textrollend:it:0:0"}));
    // Three paints of 5 each, so each tick repainted the text once.
    EXPECT_EQ(control->GetScrollPosition(), travelled + 15);
    // FALSE means there was no such timer left to stop: it was removed when it reported, which is
    // why only one note came.
    EXPECT_FALSE(manager.KillTimer(control, Wui::CRollTextUI::kRollEndTimerId));
}

TEST_F(RollingTexts, ANewTextOrPlaceIsMeasuredAgain) {
    window.Repaint();
    window.Repaint();
    EXPECT_GT(control->GetTextExtent(), 0);
    control->SetText(L"a longer rolling text");
    // An extent of 0 stands for "not measured yet"; the next paint fills it in.
    EXPECT_EQ(control->GetTextExtent(), 0);
    window.Repaint();
    const int longer = control->GetTextExtent();
    EXPECT_GT(longer, 0);
    // The rectangle is the one the control already has, so it is the call itself and not a change
    // of place that throws the measurement away.
    control->SetPosAndRemeasure(control->GetPos());
    EXPECT_EQ(control->GetTextExtent(), 0);
    EXPECT_EQ(control->GetInterfaceByName(L"rolltext"), control);
}

}  // namespace
