// Options and check boxes: groups kept by the window, the order of their
// notifications, group types, auto check, and the selected look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controls/UIOption.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIPtrArray.h"
#include "tests/support/ControlWindow.h"

namespace {

using QelixTest::ControlWindow;
using Wui::CCheckBoxUI;
using Wui::COptionUI;
using Strings = std::vector<std::wstring>;

// Three options a, b and c side by side, each 60 by 30, at y 10.
template <typename Option>
class Group : public ::testing::Test {
protected:
    // Slots are 70 pixels apart, so index 2 starts at 10 + 2 * 70 = 150 and ends at 210, with a
    // gap of 10 between neighbours. The attributes are applied after the option is in the window.
    Option* Make(const wchar_t* name, int index, const wchar_t* attributes) {
        auto* option = window.Add(new Option(), name, 10 + index * 70, 10, 60, 30);
        option->ApplyAttributeString(attributes);
        return option;
    }
    void ShowAll(const wchar_t* a, const wchar_t* b, const wchar_t* c) {
        first = Make(L"a", 0, a);
        second = Make(L"b", 1, b);
        third = Make(L"c", 2, c);
        window.Show();
        // Notes read type:name:number:number from here on, as in selectchanged:a:1:0. The expected
        // lists in the tests depend on that form.
        window.notes.withParams = true;
    }
    // Hits a point 10 pixels inside the option: x is 20, 90 or 160, and y 20 lies between 10 and
    // 40.
    void ClickOn(int index) { window.Click(20 + index * 70, 20); }
    std::vector<bool> Selection() const {
        return {first->IsSelected(), second->IsSelected(), third->IsSelected()};
    }

    ControlWindow window;
    // The fixture never deletes these pointers. A test that destroys an option must take it out of
    // the window first.
    Option* first = nullptr;
    Option* second = nullptr;
    Option* third = nullptr;
};

using Options = Group<COptionUI>;
using CheckBoxes = Group<CCheckBoxUI>;

// The second click gives three notes: the click on c, then a losing its selection, then c gaining
// it. Both changes carry 0:0, so a listener cannot read from an option's note whether it was
// selected or unselected.
TEST_F(Options, SelectingOneUnselectsTheOthersWhichReportFirst) {
    ShowAll(L"group=\"g\"", L"group=\"g\"", L"group=\"g\"");
    ClickOn(0);
    ClickOn(2);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(window.notes.seen, (Strings{L"click:a:0:0", L"selectchanged:a:0:0", L"click:c:0:0",
                                          L"selectchanged:a:0:0", L"selectchanged:c:0:0"}));
}

// The first click on b selects it and unselects a, which gives two notes. The second click gives
// one more and leaves the group with no selected member, which is possible only because b allows
// it.
TEST_F(Options, ClickingTheSelectedMemberKeepsItUnlessUncheckIsAllowed) {
    ShowAll(L"group=\"g\" selected=\"true\"", L"group=\"g\" allowuncheck=\"true\"", L"group=\"g\"");
    ClickOn(0);
    EXPECT_EQ(window.notes.seen, (Strings{L"click:a:0:0"}));
    EXPECT_TRUE(first->IsSelected());
    ClickOn(1);
    ClickOn(1);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(window.notes.Only(L"selectchanged"),
              (Strings{L"selectchanged:a:0:0", L"selectchanged:b:0:0", L"selectchanged:b:0:0"}));
}

// The two spellings of the type count as equal, so a and b do not unselect each other. The third
// option has no group type and therefore differs from both: selecting it clears them together.
TEST_F(Options, MembersOfTheSameGroupTypeStaySelectedTogether) {
    ShowAll(L"group=\"g\" grouptype=\"tool\"", L"group=\"g\" grouptype=\"TOOL\"", L"group=\"g\"");
    ClickOn(0);
    ClickOn(1);
    EXPECT_EQ(Selection(), (std::vector<bool>{true, true, false}));
    ClickOn(2);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, false, true}));
}

// Two clicks bring b back to unselected, and the later click on c leaves the others as they are.
TEST_F(Options, WithoutAGroupAnOptionToggles) {
    ShowAll(L"", L"", L"");
    ClickOn(1);
    ClickOn(1);
    ClickOn(2);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, false, true}));
}

// The manager keeps one array for each group name. SetGroup moves the option from the old array to
// the new one, and a null name only takes it out of its group.
TEST_F(Options, GroupsFollowTheNameAndTheOptionsLife) {
    ShowAll(L"group=\"g\"", L"group=\"g\"", L"group=\"h\"");
    Wui::CPaintManagerUI& manager = window.Manager();
    EXPECT_EQ(manager.GetOptionGroup(L"g")->GetSize(), 2);
    second->SetGroup(L"h");
    EXPECT_EQ(manager.GetOptionGroup(L"g")->GetSize(), 1);
    EXPECT_EQ(manager.GetOptionGroup(L"h")->GetSize(), 2);
    second->SetGroup(nullptr);
    EXPECT_EQ(manager.GetOptionGroup(L"h")->GetSize(), 1);
    // Remove takes the option out of the root without destroying it, so the test deletes it
    // itself, in that order. Group h must not keep the dead pointer.
    window.Root()->Remove(third);
    delete third;
    // Selection() reads through third, so it cannot be called after this point.
    third = nullptr;
    const Wui::CUIPtrArray* left = manager.GetOptionGroup(L"h");
    // Either answer is accepted for an emptied group: no array, or an array of size 0.
    EXPECT_TRUE(left == nullptr || left->GetSize() == 0);
    second->SetGroup(L"h");
    second->Selected(true);  // no member left to unselect
    EXPECT_TRUE(second->IsSelected());
}

// Neither option has been added to a window, so there is no manager holding a group through which
// one could unselect the other. Both keep the selected state from their attributes.
TEST(OptionsBeforeAWindow, SelectedInALayoutTheyAllStartSelectedAndSilent) {
    COptionUI a, b;
    a.ApplyAttributeString(L"group=\"g\" selected=\"true\"");
    b.ApplyAttributeString(L"group=\"g\" selected=\"true\"");
    EXPECT_TRUE(a.IsSelected());
    EXPECT_TRUE(b.IsSelected());
    EXPECT_EQ(a.GetButtonState() & Wui::kStateSelected, Wui::kStateSelected);
}

// Checking b unchecks a, yet no selectchanged:a:0:0 appears. The ungrouped c reports both
// directions, with 1 for checked and 0 for unchecked, unlike a plain option, which sends 0 either
// way.
TEST_F(CheckBoxes, AGroupedCheckBoxReportsOnlyBeingChecked) {
    ShowAll(L"group=\"g\"", L"group=\"g\"", L"");
    ClickOn(0);
    ClickOn(1);
    ClickOn(2);
    ClickOn(2);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(window.notes.Only(L"selectchanged"),
              (Strings{L"selectchanged:a:1:0", L"selectchanged:b:1:0", L"selectchanged:c:1:0",
                       L"selectchanged:c:0:0"}));
}

// With auto check on, a click gives selectchanged followed by checkclick and no click note. The
// second box has it switched off and sends an ordinary click. A disabled box keeps its state.
TEST_F(CheckBoxes, AutoCheckTogglesOnThePressWithoutAClick) {
    ShowAll(L"enableautocheck=\"true\"", L"EnableAutoCheck=\"false\"", L"");
    ClickOn(0);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_EQ(window.notes.seen, (Strings{L"selectchanged:a:1:0", L"checkclick:a:0:0"}));
    first->SetEnabled(false);
    ClickOn(0);
    EXPECT_TRUE(first->IsSelected());
    ClickOn(1);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_EQ(window.notes.Only(L"click"), (Strings{L"click:b:0:0"}));
    EXPECT_NE(first->GetCustomAttribute(L"enableautocheck"), nullptr);
    EXPECT_EQ(first->GetInterfaceByName(L"Option"), first);
}

// The plain option has no selected background, so selecting it drops the blue instead of falling
// back to it. Unselecting brings the blue back.
TEST(OptionPainting, TheSelectedLookReplacesTheNormalOne) {
    ControlWindow window;
    auto* plain = window.Add(new COptionUI(), L"plain", 10, 10, 60, 30);
    auto* coloured = window.Add(new COptionUI(), L"coloured", 80, 10, 60, 30);
    plain->ApplyAttributeString(L"bkcolor=\"#FF0000FF\" selected=\"true\"");
    coloured->ApplyAttributeString(L"bkcolor=\"#FF0000FF\" selectedbkcolor=\"#FF00FF00\" selected=\"true\" "
                                   L"textcolor=\"#FF000000\" selectedtextcolor=\"#FFFF0000\" text=\"██\"");
    window.Show();
    EXPECT_NE(window.Rgb(15, 15), 0x0000FFu);  // no background colour while selected
    EXPECT_EQ(window.Rgb(85, 15), 0x00FF00u);
    // The text consists of full block characters, whose insides carry the pure text colour. Red
    // pixels must therefore turn up, and one black pixel would mean that the normal colour was
    // used.
    EXPECT_GT(window.Count(RECT{80, 10, 140, 40}, 0xFF0000), 0);
    EXPECT_EQ(window.Count(RECT{80, 10, 140, 40}, 0x000000), 0);
    plain->Selected(false);
    window.Repaint();
    EXPECT_EQ(window.Rgb(15, 15), 0x0000FFu);
}

// The sprite is 90 wide with 3 states, so each state is 30 wide: selected takes 0 to 30, hot 30 to
// 60 and pushed 60 to 90. An option with its own selected image keeps it and gets no hot image
// from the sprite.
TEST(OptionPainting, ASelectedSpriteKeepsItsCornersAndNeverReplacesAnImage) {
    ControlWindow window;
    auto* cut = window.Add(new COptionUI(), L"cut", 10, 10, 60, 30);
    auto* own = window.Add(new COptionUI(), L"own", 80, 10, 60, 30);
    cut->ApplyAttributeString(L"selected=\"true\" selectedstatecount=\"3\" "
                              L"selectedstateimage=\"file='sprite' corner='2,2,2,2'\"");
    own->ApplyAttributeString(L"selected=\"true\" selectedimage=\"mine\" selectedstatecount=\"3\" "
                              L"selectedstateimage=\"sprite\"");
    // The image is registered after the attributes that name it, so the sprite can only be cut up
    // later, once its size is known.
    QelixTest::AddSolidImage(window.Manager(), L"sprite", 90, 30, 0xFF00FF00);
    window.Show();
    EXPECT_EQ(std::wstring(cut->GetSelectedImage()),
              L"res='sprite' restype='' dest='0,0,0,0' source='0,0,30,30' corner='2,2,2,2'");
    EXPECT_NE(std::wstring(cut->GetSelectedHotImage()).find(L"source='30,0,60,30'"), std::wstring::npos);
    EXPECT_NE(std::wstring(cut->GetSelectedPushedImage()).find(L"source='60,0,90,30'"), std::wstring::npos);
    EXPECT_EQ(window.Rgb(40, 25), 0x00FF00u);
    EXPECT_EQ(std::wstring(own->GetSelectedImage()), L"mine");
    EXPECT_EQ(std::wstring(own->GetSelectedHotImage()), L"");
}

}  // namespace
