// Buttons: clicks from the mouse and the keyboard, state images cut from a
// sprite and chosen by state, state colours and fonts, attribute names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controls/UIButton.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIStackLayout.h"
#include "framework/core/UITabLayout.h"
#include "tests/support/ControlWindow.h"

namespace {

using QelixTest::ControlWindow;
using Wui::CButtonUI;

// One mouse message with its position in the window. A case is a row of these, sent in order.
struct Step {
    UINT message;
    int x;
    int y;
};

// A button at (10, 10), 100 by 40.
class Buttons : public ::testing::Test {
protected:
    // The button reaches from 10 to 110 across and from 10 to 50 down. In the tests below 20,20 is
    // therefore inside it and 300,200 outside.
    Buttons() {
        button = window.Add(new CButtonUI(), L"ok", 10, 10, 100, 40);
        button->SetText(L"OK");
    }

    ControlWindow window;
    CButtonUI* button;
};

TEST_F(Buttons, OnlyAReleaseInsideAfterAPressInsideClicks) {
    window.Show();
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int clicks;
    };
    // A press ties the mouse to the button, and the place of the release decides. Leaving and
    // coming back still clicks, and a double click message counts as a press of its own. A release
    // over the button does nothing if the press was elsewhere.
    const Case cases[] = {
        {"press, out, back in, release", {{WM_LBUTTONDOWN, 20, 20}, {WM_MOUSEMOVE, 300, 200}, {WM_MOUSEMOVE, 30, 20},
                                          {WM_LBUTTONUP, 30, 20}}, 1},
        {"release outside", {{WM_LBUTTONDOWN, 20, 20}, {WM_MOUSEMOVE, 300, 200}, {WM_LBUTTONUP, 300, 200}}, 0},
        {"double click", {{WM_LBUTTONDBLCLK, 20, 20}, {WM_LBUTTONUP, 20, 20}}, 1},
        {"press elsewhere, release on it", {{WM_LBUTTONDOWN, 300, 200}, {WM_LBUTTONUP, 20, 20}}, 0},
    };
    for (const Case& c : cases) {
        // The window is shared by all cases, so notifications from the previous one must not be
        // counted again.
        window.notes.seen.clear();
        for (const Step& step : c.steps) {
            // Windows reports the keys as they are after the event, so a release comes without the
            // left button flag.
            window.Mouse(step.message, step.x, step.y, step.message == WM_LBUTTONUP ? 0 : MK_LBUTTON);
        }
        EXPECT_EQ(window.notes.Only(L"click").size(), static_cast<size_t>(c.clicks)) << c.name;
        // Both flags must be gone however the press ended. A leftover capture would turn the next
        // case's release into a click.
        EXPECT_EQ(button->GetButtonState() & (Wui::kStatePushed | Wui::kStateCaptured), 0u) << c.name;
    }
}

TEST_F(Buttons, MovingOutWhilePressedShowsTheButtonReleased) {
    window.Show();
    window.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    EXPECT_EQ(button->GetButtonState() & Wui::kStatePushed, Wui::kStatePushed);
    window.Mouse(WM_MOUSEMOVE, 300, 200, MK_LBUTTON);
    // Masking both bits and comparing with one shows two things: pushed is off, and the capture is
    // still on. The kept capture is what lets the button be pushed again when the mouse returns.
    EXPECT_EQ(button->GetButtonState() & (Wui::kStatePushed | Wui::kStateCaptured), Wui::kStateCaptured);
    // This ends the capture, so that the window is not torn down in the middle of a press.
    window.Mouse(WM_LBUTTONUP, 300, 200);
}

// Space and Return each click once and Escape does not, which makes two. With the keyboard off
// another Space adds nothing and the count stays at two.
TEST_F(Buttons, SpaceAndReturnClickOnlyWithTheKeyboardOn) {
    window.Show();
    button->SetFocus();
    window.Key(VK_SPACE);
    window.Key(VK_RETURN);
    window.Key(VK_ESCAPE);
    EXPECT_EQ(window.notes.Only(L"click").size(), 2u);
    button->SetKeyboardEnabled(false);
    window.Key(VK_SPACE);
    EXPECT_EQ(window.notes.Only(L"click").size(), 2u);
    // Switching the keyboard off also takes its bit out of the input flags, leaving the one for
    // the cursor.
    EXPECT_EQ(button->GetInputFlags(), static_cast<UINT>(Wui::kInputSetCursor));
}

// A tool bar's button: the field being typed into keeps the focus.
TEST_F(Buttons, AButtonWithoutTheKeyboardLeavesTheFocusWhereItWas) {
    // Any control that can hold the focus will do as the field, so a second button plays the part.
    CButtonUI* field = window.Add(new CButtonUI(), L"field", 10, 100, 100, 40);
    window.Show();
    field->SetFocus();
    button->SetKeyboardEnabled(false);
    window.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    window.Mouse(WM_LBUTTONUP, 20, 20);
    EXPECT_EQ(window.notes.Only(L"click").size(), 1u);
    EXPECT_EQ(window.Manager().GetFocusControl(), field);
    // A direct request for the focus is turned down as well, not only the one a mouse press would
    // make.
    button->SetFocus();
    EXPECT_EQ(window.Manager().GetFocusControl(), field);
}

TEST_F(Buttons, RichEventsReportPressesAndHover) {
    button->SetRichEvent(true);
    window.Show();
    window.Mouse(WM_MOUSEMOVE, 20, 20);
    window.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    window.Mouse(WM_LBUTTONUP, 20, 20);
    window.Mouse(WM_MOUSEMOVE, 300, 200);
    // The comparison is of the whole list, so order counts: the press is reported before the
    // click, and leaving comes last. Nothing else may be sent in between.
    EXPECT_EQ(window.notes.seen,
              (std::vector<std::wstring>{L"mouseenter:ok", L"buttondown:ok", L"click:ok", L"mouseleave:ok"}));
}

TEST_F(Buttons, AStateSpriteIsCutIntoEqualColumns) {
    struct Case {
        int count;
        const wchar_t* normal;
        const wchar_t* hot;
        const wchar_t* pushed;
        const wchar_t* disabled;
    };
    // The column width is 200 divided by the count, rounded down: 3 columns give 66 each and the
    // last ends at 198, leaving two pixels unused. With two columns hot and pushed share the
    // second. Only the fourth column supplies a disabled image.
    const Case cases[] = {
        {4, L"0,0,50,20", L"50,0,100,20", L"100,0,150,20", L"150,0,200,20"},
        {2, L"0,0,100,20", L"100,0,200,20", L"100,0,200,20", nullptr},
        {3, L"0,0,66,20", L"66,0,132,20", L"132,0,198,20", nullptr},
    };
    window.Show();
    QelixTest::AddSolidImage(window.Manager(), L"sprite", 200, 20, 0xFF808080);
    // Takes the rectangle out of an image text by copying what stands between source=' and the
    // next quote. The 8 is the length of that opening, and a text without it gives an empty
    // string.
    auto source = [](const wchar_t* image) {
        const std::wstring text = image;
        const size_t at = text.find(L"source='");
        return at == std::wstring::npos ? std::wstring() : text.substr(at + 8, text.find(L'\'', at + 8) - at - 8);
    };
    for (const Case& c : cases) {
        // Each count needs a new button. One that was already cut has a normal image, and that
        // keeps a sprite from being cut again.
        auto* fresh = window.Add(new CButtonUI(), L"sprite", 120, 10, 100, 20);
        fresh->SetAttribute(L"statecount", std::to_wstring(c.count).c_str());
        fresh->SetAttribute(L"stateimage", L"sprite");
        // The sprite is cut while painting and not when the attribute is set, so the images can be
        // read only after this.
        window.Repaint();
        EXPECT_EQ(source(fresh->GetNormalImage()), c.normal) << c.count;
        EXPECT_EQ(source(fresh->GetHotImage()), c.hot) << c.count;
        EXPECT_EQ(source(fresh->GetPushedImage()), c.pushed) << c.count;
        EXPECT_EQ(source(fresh->GetDisabledImage()), c.disabled != nullptr ? c.disabled : L"") << c.count;
        EXPECT_EQ(fresh->GetFocusedImage(), std::wstring()) << c.count;
        // The next button takes the same place, so this one must no longer be painted there.
        fresh->SetVisible(false);
    }
    // A normal image of its own keeps the sprite from being cut.
    auto* own = window.Add(new CButtonUI(), L"own", 120, 40, 100, 20);
    own->SetAttribute(L"statecount", L"4");
    own->SetAttribute(L"stateimage", L"sprite");
    // The normal image is set after the sprite and still wins, because the cutting waits for the
    // next paint. The hot image then stays empty too.
    own->SetAttribute(L"normalimage", L"mine");
    window.Repaint();
    EXPECT_EQ(std::wstring(own->GetNormalImage()), L"mine");
    EXPECT_EQ(std::wstring(own->GetHotImage()), L"");
}

TEST_F(Buttons, TheHighestStateShowsItsImageOrElseTheNormalOne) {
    window.Show();
    QelixTest::AddSolidImage(window.Manager(), L"normal", 4, 4, 0xFF0000FF);
    QelixTest::AddSolidImage(window.Manager(), L"hot", 4, 4, 0xFF00FF00);
    QelixTest::AddSolidImage(window.Manager(), L"pushed", 4, 4, 0xFFFF0000);
    // Without text the pixel sampled at 50,30 shows nothing but the image.
    button->SetText(L"");
    button->SetNormalImage(L"normal");
    button->SetHotImage(L"hot");
    button->SetPushedImage(L"pushed");
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool enabled;
        uint32_t rgb;
    };
    // Pushed ranks above hot, as the pressed case has both. Disabled and focused have no image
    // here and fall back to the normal one. The focused case moves the mouse away first, since hot
    // would otherwise show green.
    const Case cases[] = {
        {"idle", {}, true, 0x0000FF},
        {"hovered", {{WM_MOUSEMOVE, 20, 20}}, true, 0x00FF00},
        {"pressed", {{WM_MOUSEMOVE, 20, 20}, {WM_LBUTTONDOWN, 20, 20}}, true, 0xFF0000},
        {"disabled without a disabled image", {}, false, 0x0000FF},
        {"focused without a focused image", {{WM_LBUTTONDOWN, 20, 20}, {WM_LBUTTONUP, 20, 20},
                                             {WM_MOUSEMOVE, 300, 200}}, true, 0x0000FF},
    };
    for (const Case& c : cases) {
        // Moving away first clears the hover that an earlier case left behind.
        window.Mouse(WM_MOUSEMOVE, 300, 200);
        button->SetEnabled(c.enabled);
        for (const Step& step : c.steps) window.Mouse(step.message, step.x, step.y, MK_LBUTTON);
        window.Repaint();
        EXPECT_EQ(window.Rgb(50, 30), c.rgb) << c.name;
        // Releasing outside ends the press of the pressed case without a click, so the next case
        // starts unpushed.
        window.Mouse(WM_LBUTTONUP, 300, 200);
    }
}

// A disabled window gets no more mouse messages, so neither the release nor the leaving would ever
// arrive. Painting the button is what notices this and drops the states.
TEST_F(Buttons, ButtonsOfADisabledWindowLoseHotAndPushed) {
    window.Show();
    window.Mouse(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(button->GetButtonState() & Wui::kStateHot, Wui::kStateHot);
    window.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    EnableWindow(window.Handle(), FALSE);
    window.Repaint();
    EXPECT_EQ(button->GetButtonState() & (Wui::kStateHot | Wui::kStatePushed | Wui::kStateCaptured), 0u);
    EnableWindow(window.Handle(), TRUE);
}

TEST_F(Buttons, StateColoursFillTheBackgroundAndDrawTheBorder) {
    button->ApplyAttributeString(
        L"bkcolor=\"#FF0000FF\" hotbkcolor=\"#FF00FF00\" bordersize=\"2\" bordercolor=\"#FF000000\" "
        L"hotbordercolor=\"#FFFF0000\"");
    button->SetText(L"");
    window.Show();
    // Point 50,30 lies in the middle of the button, and 10,30 in the first column of its two pixel
    // wide border. Together they show the fill and the border changing with the same state.
    EXPECT_EQ(window.Rgb(50, 30), 0x0000FFu);
    EXPECT_EQ(window.Rgb(10, 30), 0x000000u);
    window.Mouse(WM_MOUSEMOVE, 20, 20);
    window.Repaint();
    EXPECT_EQ(window.Rgb(50, 30), 0x00FF00u);
    EXPECT_EQ(window.Rgb(10, 30), 0xFF0000u);
}

TEST_F(Buttons, HotTextColourAndPushedFontFollowTheState) {
    window.Manager().AddFont(1, L"Arial", 30, true, false, false);
    // Block characters are solid areas, so many pixels have exactly the text colour and can be
    // counted. Thin letters would be mostly blended edge pixels.
    button->ApplyAttributeString(
        L"text=\"███\" textcolor=\"#FF0000FF\" hottextcolor=\"#FFFF0000\" pushedfont=\"1\"");
    window.Show();
    const RECT area{10, 10, 110, 50};
    const int normal = window.Count(area, 0x0000FF);
    EXPECT_GT(normal, 0);
    window.Mouse(WM_MOUSEMOVE, 20, 20);
    window.Repaint();
    EXPECT_EQ(window.Count(area, 0x0000FF), 0);
    // Hovering changes the colour but not the font, so the same number of pixels must turn from
    // blue to red.
    EXPECT_EQ(window.Count(area, 0xFF0000), normal);
    window.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    window.Repaint();
    // No pushed colour is set, so the text keeps the hot colour and only its size grows.
    EXPECT_GT(window.Count(area, 0xFF0000), normal);  // the bigger font
    window.Mouse(WM_LBUTTONUP, 20, 20);
}

TEST(ButtonTabs, AClickSelectsTheBoundPageAfterTheClickIsHandled) {
    ControlWindow window;
    auto* tabs = window.Add(new Wui::CTabLayoutUI(), L"pages", 10, 60, 200, 100);
    for (int i = 0; i < 3; ++i) tabs->Add(new Wui::CControlUI());
    auto* list = window.Add(new Wui::CVerticalLayoutUI(), L"column", 220, 60, 100, 100);
    list->Add(new Wui::CControlUI());
    auto* toTabs = window.Add(new CButtonUI(), L"totabs", 10, 10, 80, 30);
    auto* toColumn = window.Add(new CButtonUI(), L"tocolumn", 100, 10, 80, 30);
    // Index 2 is the last of the three pages and differs from the one shown at the start. The
    // second button names a vertical layout, which exists but has no pages to select.
    toTabs->ApplyAttributeString(L"bindtabindex=\"2\" bindtablayoutname=\"pages\"");
    toColumn->ApplyAttributeString(L"bindtabindex=\"0\" bindtablayoutname=\"column\"");
    // Notes which page is current while the click is still being reported. The start value of -2
    // is no page, so a click that was never seen fails the check.
    struct PageAtClick : Wui::INotifyUI {
        Wui::CTabLayoutUI* tabs;
        int page = -2;
        void Notify(Wui::UINotifyRecord& record) override {
            if (record.type.Equals(L"click")) page = tabs->GetCurrentIndex();
        }
    } atClick;
    atClick.tabs = tabs;
    window.Show();
    window.Manager().AddNotifier(&atClick);
    window.Click(20, 20);
    // The listener still sees page 0, and the page is 2 once the click is over. A handler can
    // therefore rely on the old page during the notification.
    EXPECT_EQ(atClick.page, 0);
    EXPECT_EQ(tabs->GetCurrentIndex(), 2);
    // A name that does not lead to a tab layout selects nothing.
    window.Click(110, 20);
    EXPECT_EQ(window.notes.Only(L"click"), (std::vector<std::wstring>{L"click:totabs", L"click:tocolumn"}));
    EXPECT_TRUE(list->GetItemAt(0)->IsVisible());
    EXPECT_EQ(tabs->GetCurrentIndex(), 2);
    // The listener is destroyed before the window because it was declared later, so the manager
    // must not keep a pointer to it.
    window.Manager().RemoveNotifier(&atClick);
}

TEST(ButtonAttributes, NamesAndValues) {
    CButtonUI button;
    // The same name twice shows that -1 is ignored and the 2 stays.
    button.ApplyAttributeString(L"bindtabindex=\"2\" bindtabindex=\"-1\" bindtablayoutname=\"pages\"");
    EXPECT_EQ(button.GetBindTabIndex(), 2);
    EXPECT_EQ(std::wstring(button.GetBindTabLayoutName().GetData()), L"pages");
    // The focused font is read from focuedfont, so that is the spelling to use. The name
    // focusedfont is not known to the button and ends up as a custom attribute, which leaves the
    // font at 4.
    button.ApplyAttributeString(L"HotTextColor=\"#FF010203\" focuedfont=\"4\" focusedfont=\"5\"");
    EXPECT_EQ(button.GetHotTextColor(), 0xFF010203u);
    EXPECT_EQ(button.GetFocusedFont(), 4);
    EXPECT_NE(button.GetCustomAttribute(L"focusedfont"), nullptr);
    // The border colours count only in lower case.
    button.ApplyAttributeString(L"hotbordercolor=\"#FF111111\" PushedBorderColor=\"#FF222222\"");
    // A null means that the button took the value itself. The name with capitals is not recognised
    // and is kept as a custom attribute.
    EXPECT_EQ(button.GetCustomAttribute(L"hotbordercolor"), nullptr);
    EXPECT_NE(button.GetCustomAttribute(L"PushedBorderColor"), nullptr);
    EXPECT_EQ(button.GetTextStyle(), static_cast<UINT>(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    EXPECT_EQ(button.GetInterfaceByName(L"BUTTON"), &button);
    // A button also answers to the name of a label, and both names match regardless of case.
    EXPECT_EQ(button.GetInterfaceByName(L"Label"), &button);
}

}  // namespace
