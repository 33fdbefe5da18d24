// What an edit stores as its text: exactly what was set or typed. The mark
// "{\n}" that other controls turn into a line break is four characters of
// an edit's text, and comes back unchanged when the edit opens again.
#include <gtest/gtest.h>

#include <string>

#include "framework/controls/UIEdit.h"
#include "framework/core/UIPaintManager.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/TestWindow.h"

namespace {

using Wui::CEditUI;

const std::wstring kMarked = L"a{\\n}b";

std::wstring NativeText(const CEditUI* edit) {
    wchar_t text[64] = {};
    GetWindowTextW(edit->GetNativeWindow(), text, 64);
    return text;
}

// The native window closes once the focus leaves the edit.
void Close(QelixTest::ControlWindow& window, CEditUI* edit) {
    window.Manager().SetFocus(nullptr);
    QelixTest::PumpUntil([&] { return edit->GetNativeWindow() == nullptr; });
}

TEST(EditText, TheLineBreakMarkStaysFourCharactersSetOrTyped) {
    struct Case {
        const wchar_t* how;
        void (*enter)(CEditUI* edit);
    };
    const Case cases[] = {
        {L"set while closed", [](CEditUI* edit) { edit->SetText(kMarked.c_str()); }},
        {L"set while open",
         [](CEditUI* edit) {
             edit->SetFocus();
             edit->SetText(kMarked.c_str());
         }},
        {L"typed",
         [](CEditUI* edit) {
             edit->SetFocus();
             for (wchar_t character : kMarked) SendMessageW(edit->GetNativeWindow(), WM_CHAR, character, 1);
         }},
    };
    for (const Case& c : cases) {
        QelixTest::ControlWindow window;
        auto* edit = window.Add(new CEditUI(), L"edit", 10, 10, 200, 30);
        window.Show();
        Close(window, edit);  // the first paint gave it the focus
        c.enter(edit);
        EXPECT_EQ(std::wstring(edit->GetText().GetData()), kMarked) << c.how;
        Close(window, edit);
        edit->SetFocus();
        ASSERT_NE(edit->GetNativeWindow(), nullptr) << c.how;
        EXPECT_EQ(NativeText(edit), kMarked) << c.how;
    }
}

}  // namespace
