// The control's state as attribute texts, styles and setters leave it.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIPaintManager.h"
#include "tests/support/ControlKit.h"

namespace {

using Wui::CControlUI;
using Wui::CPaintManagerUI;
using Wui::CUIString;

// ReadIntegers returns how many numbers it stored and leaves the slots after them alone. Both the
// end of the text and the capacity of four end the reading.
TEST(AttributeValues, NumberListsStopAtTheEndOfTheText) {
    struct Case {
        const wchar_t* text;
        int read;
        LONG values[4];
    };
    // The five-number text reads 4 because the array is full, not because the text ends. An empty
    // text reads nothing.
    const Case cases[] = {
        {L"4,2,4,2", 4, {4, 2, 4, 2}},
        {L"-3,7", 2, {-3, 7, 99, 99}},
        {L"1,2,3,4,5", 4, {1, 2, 3, 4}},
        {L"8", 1, {8, 99, 99, 99}},
        {L"", 0, {99, 99, 99, 99}},
        {L"5;6", 2, {5, 6, 99, 99}},  // any single character separates
    };
    for (const Case& c : cases) {
        // 99 occurs in none of the texts, so a slot still holding it was not written. The loop
        // below compares all four slots, which would catch a reader that zeroes the rest.
        LONG values[4] = {99, 99, 99, 99};
        EXPECT_EQ(Wui::ReadIntegers(c.text, values, 4), c.read) << c.text;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(values[i], c.values[i]) << c.text << " #" << i;
    }
}

// Each helper turns one kind of attribute text into a value: a colour, a yes/no, alignment bits or
// a cursor id.
TEST(AttributeValues, ColoursBooleansAndAlignmentWords) {
    EXPECT_EQ(Wui::ParseColorText(L"FF2A2A2A"), 0xFF2A2A2Au);
    // Blanks and a single # may stand before the eight hex digits. The first two digits are alpha,
    // so #80000000 is half transparent black and must come back with its top bit intact.
    EXPECT_EQ(Wui::ParseColorText(L" \t#FF112233"), 0xFF112233u);
    EXPECT_EQ(Wui::ParseColorText(L"#80000000"), 0x80000000u);
    EXPECT_TRUE(Wui::IsTrueText(L"TRUE"));
    EXPECT_FALSE(Wui::IsTrueText(L"yes"));
    // A null text counts as false, so a caller need not test for it first.
    EXPECT_FALSE(Wui::IsTrueText(nullptr));

    // The words change alignment bits that are already there, so each case gives the value before
    // and after.
    struct Case {
        UINT start;
        const wchar_t* words;
        UINT bits;
    };
    // center is 1, right 2, vcenter 4 and bottom 8, while left and top are the absence of bits on
    // their axis. From 15, null clears everything and right then sets 2. From 9, left drops the 1
    // and top drops the 8. An unknown word such as sideways leaves 5 as it was.
    const Case cases[] = {
        {0, L"center bottom", 9}, {0, L"null,right", 2}, {15, L"null right", 2}, {9, L"left top", 0},
        {2, L"Center", 1},        {8, L"vcenter", 4},    {5, L"sideways", 5},
    };
    for (const Case& c : cases) EXPECT_EQ(Wui::ApplyFloatAlignWords(c.words, c.start), c.bits) << c.words;
    EXPECT_EQ(Wui::CursorIdFromName(L"Hand"), 32649);
    // Zero means the name is unknown. SetAttribute relies on that to keep the cursor it has, as
    // ColoursSizesTextsAndFlags checks.
    EXPECT_EQ(Wui::CursorIdFromName(L"pointer"), 0);
}

// The reader hands out pairs until the text ends or breaks the form name="value". Pairs read
// before a fault still count, so a bad list is applied in part and not refused.
TEST(AttributeValues, AttributeListsEndAtTheirFirstFault) {
    struct Case {
        const wchar_t* list;
        const wchar_t* pairs;  // name=value; ...
    };
    // A space, a comma or a line break with a tab may part two pairs, but a semicolon ends the
    // list after a=1. Blanks around the equals sign fail at once, and a value without its closing
    // quote is dropped whole. An empty value is still a pair, and &quot; may stand for the quotes.
    const Case cases[] = {
        {L"a=\"1\" b=\"2\",c=\"3\"", L"a=1;b=2;c=3;"},
        {L"a=&quot;1&quot; b=&quot;x y&quot;", L"a=1;b=x y;"},
        {L"a=\"1\";b=\"2\"", L"a=1;"},
        {L"a=\"1\"\r\n\tb=\"2\"", L"a=1;b=2;"},
        {L"a = \"1\"", L""},
        {L"a=\"1\" b=\"unterminated", L"a=1;"},
        {L"  a=\"\"  ", L"a=;"},
    };
    for (const Case& c : cases) {
        Wui::UIAttributeListReader reader(c.list);
        std::wstring pairs;
        CUIString name, value;
        while (reader.Next(name, value)) pairs += std::wstring(name.GetData()) + L"=" + value.GetData() + L";";
        EXPECT_EQ(pairs, c.pairs) << c.list;
    }
}

// pos sets the floating position and the fixed size together, from two corners.
TEST(ControlAttributes, PositionFloatAndAlignment) {
    CControlUI control;
    control.SetAttribute(L"pos", L"10,20,110,70");
    EXPECT_EQ(control.GetFloatPosition().x, 10);
    EXPECT_EQ(control.GetFloatPosition().y, 20);
    EXPECT_EQ(control.GetFixedWidth(), 100);
    EXPECT_EQ(control.GetFixedHeight(), 50);
    // The corners may come in either order: the position is the first one as written, here 110,70,
    // and the size is the distance between them, 110 - 10 = 100 by 70 - 20 = 50. The upper case
    // name reaches the same attribute.
    control.SetAttribute(L"POS", L"110,70,10,20");
    EXPECT_EQ(control.GetFloatPosition().x, 110);
    EXPECT_EQ(control.GetFloatPosition().y, 70);
    EXPECT_EQ(control.GetFixedWidth(), 100);
    EXPECT_EQ(control.GetFixedHeight(), 50);
    // With a negative first corner the position is taken from the second one, 30,40.
    control.SetAttribute(L"pos", L"-1,-2,30,40");
    EXPECT_EQ(control.GetFloatPosition().x, 30);
    EXPECT_EQ(control.GetFloatPosition().y, 40);

    control.SetAttribute(L"float", L"true");
    EXPECT_TRUE(control.IsFloat());
    control.SetAttribute(L"float", L"no");
    EXPECT_FALSE(control.IsFloat());
    // Four numbers instead of a word give the float percentages and also switch floating back on
    // after the "no" above.
    control.SetAttribute(L"float", L"0.5,0,1,1");
    EXPECT_TRUE(control.IsFloat());
    EXPECT_DOUBLE_EQ(control.GetFloatPercent().left, 0.5);
    EXPECT_DOUBLE_EQ(control.GetFloatPercent().right, 1.0);
    control.SetAttribute(L"floatalign", L"center bottom");
    EXPECT_EQ(control.GetFloatAlign(), 9u);
}

TEST(ControlAttributes, ColoursSizesTextsAndFlags) {
    CControlUI control;
    // One list carries many attributes, so the checks below also show that an ignored or unknown
    // entry does not stop those after it.
    control.ApplyAttributeString(
        L"bkcolor=\"  #FF112233\" bordercolor=\"#80000000\" bordersize=\"3\" width=\"40\" height=\"-7\" "
        L"minwidth=\"5\" maxheight=\"60\" name=\"ok\" text=\"a{\\n}b\" tooltip=\"x<n>y\" userdata=\"u\" "
        L"enabled=\"false\" mouse=\"FALSE\" keyboard=\"false\" shortcut=\"Save\" menu=\"true\" cursor=\"hand\" "
        L"drag=\"true\" richevent=\"true\" colour=\"blue\" colour=\"red\"");
    EXPECT_EQ(control.GetBackgroundColor(), 0xFF112233u);
    EXPECT_EQ(control.GetBorderColor(), 0x80000000u);
    EXPECT_EQ(control.GetBorderSize(), 3);
    EXPECT_EQ(control.GetFixedWidth(), 40);
    EXPECT_EQ(control.GetFixedHeight(), 0);  // negative sizes are ignored
    EXPECT_EQ(control.GetMinWidth(), 5);
    EXPECT_EQ(control.GetMaxHeight(), 60);
    EXPECT_EQ(control.GetMaxWidth(), 9999);
    EXPECT_STREQ(control.GetName().GetData(), L"ok");
    // The markup {\n} in a text becomes a single line feed, while <n> in a tooltip becomes a
    // carriage return and a line feed.
    EXPECT_STREQ(control.GetText().GetData(), L"a\nb");
    EXPECT_STREQ(control.GetToolTip().GetData(), L"x\r\ny");
    EXPECT_STREQ(control.GetUserData().GetData(), L"u");
    EXPECT_FALSE(control.IsEnabled());
    EXPECT_FALSE(control.IsMouseEnabled());
    EXPECT_FALSE(control.IsKeyboardEnabled());
    // The shortcut is the first letter of the value, so "Save" gives S.
    EXPECT_EQ(control.GetShortcut(), L'S');
    EXPECT_TRUE(control.IsMenuEnabled());
    EXPECT_EQ(control.GetCursor(), 32649);
    EXPECT_TRUE(control.IsDragEnabled());
    EXPECT_TRUE(control.IsRichEvent());
    EXPECT_STREQ(control.GetCustomAttribute(L"colour"), L"blue");  // the first value of a name stays

    control.SetAttribute(L"cursor", L"pointer");
    EXPECT_EQ(control.GetCursor(), 32649);
    // The setters ignore negative values just as the attributes do: the maximum stays at its
    // default and the width at the 40 from the list.
    control.SetMaxWidth(-1);
    control.SetFixedWidth(-5);
    EXPECT_EQ(control.GetMaxWidth(), 9999);
    EXPECT_EQ(control.GetFixedWidth(), 40);
}

TEST(ControlAttributes, UnchangedMinimumRequestsNoLayout) {
    CPaintManagerUI manager;
    CControlUI control;
    control.SetManager(&manager, nullptr, false);
    control.SetMinHeight(12);
    // SetPos completes the layout that the first minimum asked for. Without it the flag could
    // still be set from before, and the next check would prove nothing.
    control.SetPos(RECT{0, 0, 10, 10});
    EXPECT_FALSE(control.IsLayoutPending());
    control.SetMinHeight(12);
    EXPECT_FALSE(control.IsLayoutPending());
    // Only a real change, 12 to 13, asks for a new layout.
    control.SetMinHeight(13);
    EXPECT_TRUE(control.IsLayoutPending());
}

TEST(ControlAttributes, LengthGettersScaleWithTheWindowOnly) {
    CPaintManagerUI manager;
    // 144 DPI is 1.5 times the base of 96, which is the factor in the expected values below.
    manager.SetDpi(144);
    CControlUI scaled;
    scaled.SetManager(&manager, nullptr, false);
    CControlUI plain;
    // Both controls get the same texts. The plain one has no manager, so its getters return the
    // numbers as written.
    for (CControlUI* control : {&scaled, &plain}) {
        control->ApplyAttributeString(
            L"width=\"100\" height=\"7\" padding=\"2,4,6,8\" pos=\"10,10,110,17\" bordersize=\"1\" borderround=\"4,6\"");
    }
    EXPECT_EQ(scaled.GetFixedWidth(), 150);
    EXPECT_EQ(scaled.GetFixedHeight(), 11);  // 10.5 rounds up
    EXPECT_EQ(scaled.GetPadding().right, 9);
    EXPECT_EQ(scaled.GetFloatPosition().x, 15);
    // Halves round up here as well: 1 * 1.5 = 1.5 gives 2.
    EXPECT_EQ(scaled.GetBorderSize(), 2);
    EXPECT_EQ(scaled.GetBorderRound().cy, 9);
    // No tooltip width was set, so the default of 300 is scaled too.
    EXPECT_EQ(scaled.GetToolTipWidth(), 450);
    EXPECT_EQ(plain.GetFixedWidth(), 100);
    EXPECT_EQ(plain.GetPadding().right, 6);
    EXPECT_EQ(plain.GetToolTipWidth(), 300);
}

TEST(ControlAttributes, StylesApplyTheirListsAndUnknownOnesStayCustom) {
    CPaintManagerUI manager;
    manager.AddStyle(L"red", L"bkcolor=\"#FFFF0000\" width=\"30\"");
    // A style may name another style. Applying outer takes the colour and the width of 30 from red
    // and adds its own height of 20.
    manager.AddStyle(L"outer", L"style=\"red\" height=\"20\"");
    CControlUI control;
    control.SetManager(&manager, nullptr, false);

    control.SetAttribute(L"style", L"outer");
    EXPECT_EQ(control.GetBackgroundColor(), 0xFFFF0000u);
    EXPECT_EQ(control.GetFixedWidth(), 30);
    EXPECT_EQ(control.GetFixedHeight(), 20);
    // A style that was found is used up, while an unknown name is kept as a custom attribute, so a
    // null here means that it was resolved.
    EXPECT_EQ(control.GetCustomAttribute(L"style"), nullptr);

    control.SetAttribute(L"style", L"missing");
    EXPECT_STREQ(control.GetCustomAttribute(L"style"), L"missing");

    CControlUI other;
    other.SetManager(&manager, nullptr, false);
    other.ApplyAttributeString(L"red");  // a whole list that names a style
    EXPECT_EQ(other.GetBackgroundColor(), 0xFFFF0000u);
    // An inner style is a list in itself with its quotes written as &quot;. Its width of 12
    // replaces the 30 that came from red.
    other.SetAttribute(L"innerstyle", L"width=&quot;12&quot;");
    EXPECT_EQ(other.GetFixedWidth(), 12);
}

// A style that leads back to itself must not recurse without end. The repeated name is passed over
// and the rest of each list still applies.
TEST(ControlAttributes, StylesNamingThemselvesStop) {
    CPaintManagerUI manager;
    manager.AddStyle(L"self", L"style=\"self\" bkcolor=\"#FF010203\"");
    manager.AddStyle(L"ping", L"style=\"pong\" width=\"11\"");
    manager.AddStyle(L"pong", L"style=\"ping\" height=\"13\"");
    manager.AddStyle(L"echo", L"echo");  // a list that is its own name
    CControlUI control;
    control.SetManager(&manager, nullptr, false);

    control.SetAttribute(L"style", L"self");
    EXPECT_EQ(control.GetBackgroundColor(), 0xFF010203u);
    // ping enters pong, which names ping again. That second ping is skipped, so pong goes on to
    // set the height of 13 and ping then sets the width of 11.
    control.SetAttribute(L"style", L"ping");
    EXPECT_EQ(control.GetFixedWidth(), 11);
    EXPECT_EQ(control.GetFixedHeight(), 13);
    // The loop can be entered through a whole list or through the style attribute, so both are
    // tried. The name is known, so it is not kept as a custom attribute either.
    control.ApplyAttributeString(L"echo");
    control.SetAttribute(L"style", L"echo");
    EXPECT_EQ(control.GetCustomAttribute(L"style"), nullptr);
}

// The name is looked up through the parents at the time of the call. A name set on outer after the
// tree was built therefore reaches leaf, and one set later on inner hides it.
TEST(ControlAttributes, VirtualWindowNamesComeFromTheNearestAncestor) {
    CPaintManagerUI manager;
    Wui::CContainerUI outer;
    outer.SetManager(&manager, nullptr, false);
    auto* inner = new Wui::CContainerUI();
    auto* leaf = new CControlUI();
    outer.Add(inner);
    inner->Add(leaf);
    EXPECT_STREQ(leaf->GetVirtualWindowName().GetData(), L"");
    outer.SetAttribute(L"virtualwnd", L"page");
    EXPECT_STREQ(leaf->GetVirtualWindowName().GetData(), L"page");
    inner->SetAttribute(L"virtualwnd", L"panel");
    EXPECT_STREQ(leaf->GetVirtualWindowName().GetData(), L"panel");
}

}  // namespace
