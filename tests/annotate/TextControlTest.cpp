// What the text and tag annotations share: their text services, the
// messages they take from the window, the Enter rule and the attributes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "annotate/OrderToolUI.h"
#include "annotate/TextToolHost.h"
#include "annotate/TextToolUI.h"
#include "annotate/ToolFactory.h"
#include "framework/core/UIPaintManager.h"
#include "tests/annotate/TextKit.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/TestWindow.h"

namespace {

using AnnotateTest::TextCanvas;
using WuiText::CTextControlUI;

CTextControlUI* ClickNew(TextCanvas& window, int toolType, POINT at) {
    window.UseTextTool(toolType, 0xFFE53935, 2);
    window.Click(at.x, at.y);
    return window.Editing();
}

TEST(TextControl, WithoutAWindowThereAreNoTextServices) {
    for (int toolType : {kToolText, kToolTag}) {
        std::unique_ptr<Wui::CControlUI> shape(CreateToolByType(toolType, 0xFF000000, 2));
        auto* text = static_cast<CTextControlUI*>(shape.get());
        EXPECT_EQ(text->GetTextHost(), nullptr);
        LRESULT result = 7;
        EXPECT_EQ(text->SendTextServicesMessage(WM_CHAR, L'a', 0, &result), S_FALSE);
        EXPECT_EQ(result, 7);
        text->SetText(L"kept");
        EXPECT_STREQ(text->GetText().GetData(), L"");
        EXPECT_STREQ(text->GetClassName(), L"TextTool");
        EXPECT_EQ(text->GetInterfaceByName(L"TextTool"), text);
        EXPECT_EQ(text->GetInterfaceByName(L"RichEdit"), nullptr) << "not a rich edit";
    }
}

TEST(TextControl, EnterFollowsTheWantReturnRule) {
    struct Case {
        const wchar_t* wantReturn;
        bool returnSent;
    };
    for (const Case& c : {Case{L"true", false}, Case{L"false", true}}) {
        TextCanvas window;
        CTextControlUI* text = ClickNew(window, kToolText, POINT{100, 100});
        ASSERT_NE(text, nullptr);
        text->SetAttribute(L"wantreturn", c.wantReturn);
        QelixTest::NotifyLines notes;
        window.Manager().AddNotifier(&notes);
        window.PostChars(L"ab");
        ASSERT_TRUE(window.WaitForText(text, L"ab"));
        window.PostKey(VK_RETURN);
        QelixTest::PumpFor(50);
        EXPECT_EQ(notes.Only(L"return").size(), c.returnSent ? 1u : 0u) << c.wantReturn;
        EXPECT_EQ(text->GetText().Equals(L"ab"), c.returnSent) << c.wantReturn;
        window.Manager().RemoveNotifier(&notes);
    }
}

TEST(TextControl, OnlyPressesInTheTextAreaAreTheTextServices) {
    TextCanvas window;
    CTextControlUI* text = ClickNew(window, kToolText, POINT{100, 100});
    ASSERT_NE(text, nullptr);
    window.PostChars(L"press");
    ASSERT_TRUE(window.WaitForText(text, L"press"));
    const RECT area = text->GetTextHost()->GetClientRect();
    const RECT box = text->GetPos();
    const auto filtered = [&](UINT message, POINT at, WPARAM wParam = 0) {
        bool handled = false;
        text->FilterMessage(message, wParam, MAKELPARAM(at.x, at.y), handled);
        return handled;
    };
    EXPECT_TRUE(filtered(WM_LBUTTONDOWN, POINT{area.left + 2, area.top + 2}, MK_LBUTTON));
    filtered(WM_LBUTTONUP, POINT{area.left + 2, area.top + 2});
    EXPECT_FALSE(filtered(WM_LBUTTONDOWN, POINT{box.left + 1, box.top + 1}, MK_LBUTTON)) << "in the padding";
    EXPECT_FALSE(filtered(WM_LBUTTONDOWN, POINT{box.right + 5, area.top + 2}, MK_LBUTTON)) << "beside it";
    const POINT screen = window.ToScreen(area.left + 2, area.top + 2);
    EXPECT_FALSE(filtered(WM_MOUSEWHEEL, screen, MAKEWPARAM(0, WHEEL_DELTA))) << "a plain wheel is the window's";
    // Keys are the text services' only while it has the focus.
    EXPECT_TRUE(filtered(WM_CHAR, POINT{}, L'x'));
    window.Manager().SetFocus(nullptr);
    EXPECT_FALSE(filtered(WM_CHAR, POINT{}, L'y'));
    EXPECT_STREQ(text->GetText().GetData(), L"xpress");
}

// Tab is the window's: it moves the focus on to the next annotation.
TEST(TextControl, TabLeavesTheAnnotation) {
    TextCanvas window;
    CTextControlUI* first = ClickNew(window, kToolText, POINT{100, 100});
    ASSERT_NE(first, nullptr);
    window.PostChars(L"one");
    ASSERT_TRUE(window.WaitForText(first, L"one"));
    window.Click(500, 350);
    CTextControlUI* second = ClickNew(window, kToolTag, POINT{100, 250});
    ASSERT_NE(second, nullptr);
    window.PostChars(L"two");
    ASSERT_TRUE(window.WaitForText(second, L"two"));
    window.PostKey(VK_TAB);
    QelixTest::PumpFor(50);
    EXPECT_STREQ(second->GetText().GetData(), L"two") << "no tab typed";
    EXPECT_EQ(second->GetState(), kShapeNormal) << "the focus moved on";
    EXPECT_EQ(window.Editing(), first);
}

TEST(TextControl, AttributesSetTheTextServices) {
    TextCanvas window;
    CTextControlUI* text = ClickNew(window, kToolText, POINT{100, 100});
    ASSERT_NE(text, nullptr);
    WuiText::CTxtWinHost* host = text->GetTextHost();
    const auto bits = [&] {
        DWORD answer = 0;
        host->TxGetPropertyBits(0xFFFFFFFF, &answer);
        return answer;
    };
    EXPECT_EQ(bits() & TXTBIT_RICHTEXT, 0u) << "plain text";
    EXPECT_NE(bits() & TXTBIT_WORDWRAP, 0u);
    DWORD length = 0;
    host->TxGetMaxLength(&length);
    EXPECT_EQ(length, 150u);
    TXTBACKSTYLE back = TXTBACK_OPAQUE;
    host->TxGetBackStyle(&back);
    EXPECT_EQ(back, TXTBACK_TRANSPARENT);
    EXPECT_NE(host->TxGetSysColor(COLOR_WINDOWTEXT), 0u) << "never the transparent black";

    text->SetAttribute(L"maxchar", L"4");
    window.PostChars(L"123456");
    QelixTest::PumpFor(50);
    EXPECT_STREQ(text->GetText().GetData(), L"1234");
    text->SetAttribute(L"rich", L"true");
    EXPECT_NE(bits() & TXTBIT_RICHTEXT, 0u);
    text->SetAttribute(L"textpadding", L"10,0,0,0");
    EXPECT_EQ(host->GetClientRect().left, text->GetPos().left + 1 + 10);
    text->SetAttribute(L"readonly", L"true");
    EXPECT_TRUE(text->IsReadOnly());
}

// An annotation that is not edited moves as a whole; an edited one shows
// the text cursor over its text.
TEST(TextControl, TheCursorTellsMovingFromEditing) {
    TextCanvas window;
    CTextControlUI* text = ClickNew(window, kToolText, POINT{100, 100});
    ASSERT_NE(text, nullptr);
    window.PostChars(L"cursor");
    ASSERT_TRUE(window.WaitForText(text, L"cursor"));
    const RECT area = text->GetTextHost()->GetClientRect();
    const POINT inside{area.left + 5, (area.top + area.bottom) / 2};
    const auto cursorAt = [&](POINT at) {
        SetCursor(nullptr);
        window.Hover(at.x, at.y);
        return GetCursor();
    };
    EXPECT_EQ(cursorAt(inside), LoadCursorW(nullptr, IDC_IBEAM));
    window.Click(500, 350);  // ends the edit
    EXPECT_EQ(cursorAt(inside), LoadCursorW(nullptr, IDC_SIZEALL));
    QelixTest::ParkCursor();
}

}  // namespace
