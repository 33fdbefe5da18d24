// Labels: the alignment words, measuring their own size, and painting in
// the window's default colours.
#include <gtest/gtest.h>

#include "framework/controls/UILabel.h"
#include "framework/controls/UITextStyleWords.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/ControlWindow.h"

namespace {

using QelixTest::ControlWindow;
using Wui::CLabelUI;

// Each case runs a value's words over a starting style and compares all the bits, so it also shows
// which bits a table leaves alone.
TEST(TextStyleWords, EachTableAppliesItsWordsInOrder) {
    struct Case {
        const Wui::UIStyleWordRules* rules;
        const wchar_t* value;
        UINT before;
        UINT after;
    };
    const UINT wrapped = DT_WORDBREAK | DT_EDITCONTROL;
    // DT_LEFT and DT_TOP are 0 in Windows, so "left" and "top" show only in the bits they clear.
    // "left right" ends as right because the later word wins, and "middle" is no horizontal word
    // and changes nothing. The combo's "left" and "right" also clear DT_SINGLELINE, while its
    // "center" keeps it.
    const Case cases[] = {
        {&Wui::kHorizontalAlignWords, L"left right", DT_CENTER, DT_RIGHT},
        {&Wui::kHorizontalAlignWords, L"middle", DT_CENTER | DT_VCENTER, DT_CENTER | DT_VCENTER},
        {&Wui::kHorizontalAlignWords, L"center", DT_RIGHT | DT_SINGLELINE, DT_CENTER | DT_SINGLELINE},
        {&Wui::kLabelVerticalAlignWords, L"bottom", wrapped, DT_BOTTOM | DT_SINGLELINE | DT_EDITCONTROL},
        {&Wui::kLabelVerticalAlignWords, L"vcenter", DT_BOTTOM, DT_VCENTER | DT_SINGLELINE},
        {&Wui::kComboHorizontalAlignWords, L"left", DT_CENTER | DT_SINGLELINE, 0},
        {&Wui::kComboHorizontalAlignWords, L"center", DT_SINGLELINE, DT_CENTER | DT_SINGLELINE},
        {&Wui::kComboHorizontalAlignWords, L"right", DT_SINGLELINE, DT_RIGHT},
        {&Wui::kComboVerticalAlignWords, L"top", DT_WORDBREAK | DT_VCENTER, DT_WORDBREAK | DT_SINGLELINE},
        {&Wui::kItemVerticalAlignWords, L"top", DT_VCENTER | DT_SINGLELINE, DT_SINGLELINE},
        {&Wui::kItemVerticalAlignWords, L"vcenter", DT_WORDBREAK | DT_BOTTOM, DT_VCENTER | DT_SINGLELINE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wui::ApplyStyleWords(c.value, c.before, *c.rules), c.after) << c.value;
    }
    // Word breaking and a single line exclude each other: switching one on takes the other out,
    // and DT_EDITCONTROL comes and goes with word breaking.
    EXPECT_EQ(Wui::ApplyWordBreak(DT_VCENTER | DT_SINGLELINE, true), DT_VCENTER | wrapped);
    EXPECT_EQ(Wui::ApplyWordBreak(DT_VCENTER | wrapped, false), DT_VCENTER | DT_SINGLELINE);
}

TEST(LabelAttributes, VerticalWordsEndWordBreakingAndWordBreakKeepsTheVerticalBits) {
    CLabelUI label;
    // Attributes act in the order written. Here valign comes last and ends the wrapping, though
    // DT_EDITCONTROL stays behind; in the reverse order below, the wrapping replaces the single
    // line and DT_BOTTOM survives.
    label.ApplyAttributeString(L"wordbreak=\"true\" valign=\"bottom\"");
    EXPECT_EQ(label.GetTextStyle(), static_cast<UINT>(DT_BOTTOM | DT_SINGLELINE | DT_EDITCONTROL));
    CLabelUI other;
    other.ApplyAttributeString(L"valign=\"bottom\" wordbreak=\"true\" endellipsis=\"true\" noprefix=\"true\"");
    EXPECT_EQ(other.GetTextStyle(),
              static_cast<UINT>(DT_BOTTOM | DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS | DT_NOPREFIX));
    other.ApplyAttributeString(L"textpadding=\"1,2,3,4\" textcolor=\"#FF102030\" font=\"3\" showhtml=\"true\"");
    EXPECT_EQ(other.GetTextPadding().right, 3);
    EXPECT_EQ(other.GetTextColor(), 0xFF102030u);
    EXPECT_EQ(other.GetFont(), 3);
    EXPECT_TRUE(other.IsShowHtml());
    EXPECT_EQ(other.GetInterfaceByName(L"label"), &other);
    EXPECT_EQ(other.GetInputFlags(), static_cast<UINT>(Wui::kInputSetCursor));
}

// A label at (10, 10) in a shown window.
class LabelSizes : public ::testing::Test {
protected:
    LabelSizes() {
        // Width and height are 0, so the label has no fixed size and GetDesiredSize has to work
        // out its own answer.
        label = window.Add(new CLabelUI(), L"label", 10, 10, 0, 0);
        window.Show();
        fontHeight = window.Manager().GetDefaultFontInfo()->metrics.tmHeight;
    }

    int TextWidth(const wchar_t* text) {
        // Font -1 is the default font, the same that a label without a font of its own is measured
        // in.
        return Wui::CUIRenderer::MeasureText(window.Manager().GetPaintContext(), &window.Manager(), text, -1).cx;
    }

    ControlWindow window;
    CLabelUI* label;
    // Read once from the default font, so a test that changes that font can no longer compare with
    // it.
    int fontHeight;
};

TEST_F(LabelSizes, ASingleLineLabelAsksForItsFontHeightAndPadding) {
    label->SetAttribute(L"textpadding", L"2,3,4,5");
    // A width of 0 means that the label asks for none. The height is the font's plus the paddings
    // 3 and 5 and a further 8 that the label adds; fixed sizes replace both.
    EXPECT_EQ(label->GetDesiredSize(SIZE{300, 100}).cx, 0);
    EXPECT_EQ(label->GetDesiredSize(SIZE{300, 100}).cy, fontHeight + 3 + 5 + 8);
    label->SetFixedWidth(50);
    label->SetFixedHeight(20);
    EXPECT_EQ(label->GetDesiredSize(SIZE{300, 100}).cx, 50);
    EXPECT_EQ(label->GetDesiredSize(SIZE{300, 100}).cy, 20);
}

TEST_F(LabelSizes, AutoWidthFollowsTheTextAndTheFont) {
    label->SetAttribute(L"autocalcwidth", L"true");
    label->SetAttribute(L"textpadding", L"2,0,4,0");
    label->SetText(L"Hi");
    EXPECT_EQ(label->GetDesiredSize(SIZE{300, 100}).cx, TextWidth(L"Hi") + 6);
    label->SetText(L"A longer text, 中文也行");
    EXPECT_EQ(label->GetDesiredSize(SIZE{300, 100}).cx, TextWidth(L"A longer text, 中文也行") + 6);
    // TextWidth still measures in the default font, so the label must now ask for more than that.
    window.Manager().AddFont(1, L"Arial", 40, true, false, false);
    label->SetFont(1);
    EXPECT_GT(label->GetDesiredSize(SIZE{300, 100}).cx, TextWidth(L"A longer text, 中文也行") + 6);
}

TEST_F(LabelSizes, AutoHeightWithoutAWidthWrapsWithinTheWidthOffered) {
    label->ApplyAttributeString(L"wordbreak=\"true\" autocalcheight=\"true\" textpadding=\"4,2,4,2\"");
    label->SetText(L"one two three four five six seven eight nine ten");
    // At 2000 the text fits on one line: the font's height plus the paddings 2 and 2, without the
    // 8 of a plain label. At 80 the side paddings leave 72 for the text, which takes at least four
    // lines.
    const int wide = label->GetDesiredSize(SIZE{2000, 100}).cy;
    const int narrow = label->GetDesiredSize(SIZE{80, 100}).cy;
    EXPECT_EQ(wide, fontHeight + 4);
    EXPECT_GE(narrow, 4 * fontHeight + 4);
    EXPECT_EQ(label->GetDesiredSize(SIZE{80, 100}).cx, 0);
    // A fixed width wins over the width offered.
    label->SetFixedWidth(2000);
    EXPECT_EQ(label->GetDesiredSize(SIZE{80, 100}).cy, fontHeight + 4);
}

TEST_F(LabelSizes, PaintingTakesTheWindowsDefaultColoursForGood) {
    // Full blocks give solid areas of the exact text colour, which smoothed letters might not.
    label->SetText(L"█████");
    label->SetFixedWidth(200);
    label->SetFixedHeight(30);
    window.Manager().SetDefaultFontColor(0xFF0000FF);
    window.Manager().SetDefaultDisabledColor(0xFF00FF00);
    // This first painting copies the window's defaults into the label, which is why its getters
    // return them afterwards.
    window.Repaint();
    EXPECT_EQ(label->GetTextColor(), 0xFF0000FFu);
    EXPECT_EQ(label->GetDisabledTextColor(), 0xFF00FF00u);
    EXPECT_GT(window.Count(RECT{10, 10, 210, 40}, 0x0000FF), 20);

    // The new default comes too late for a label that has already taken one: its text colour stays
    // blue, and once disabled it is drawn in the stored green.
    window.Manager().SetDefaultFontColor(0xFFFF0000);
    label->SetEnabled(false);
    window.Repaint();
    EXPECT_EQ(label->GetTextColor(), 0xFF0000FFu);
    EXPECT_EQ(window.Count(RECT{10, 10, 210, 40}, 0x0000FF), 0);
    EXPECT_GT(window.Count(RECT{10, 10, 210, 40}, 0x00FF00), 20);
}

TEST_F(LabelSizes, ParentsRelayOutOnlyForLabelsSizingThemselves) {
    label->SetText(L"x");
    // Painting settles any layout still pending, so a flag seen later comes from the changes
    // below.
    window.Repaint();
    EXPECT_FALSE(window.Root()->IsLayoutPending());
    label->SetText(L"changed");
    EXPECT_FALSE(window.Root()->IsLayoutPending());
    label->SetAutoCalcWidth(true);
    // Now the text decides the width, so the parent has to lay out again; before, a new text could
    // not move anything.
    label->SetText(L"changed again");
    EXPECT_TRUE(window.Root()->IsLayoutPending());
}

}  // namespace
