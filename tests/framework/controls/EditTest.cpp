// Edits: the native edit window opened by the focus, typing into it and
// reading the text back, its options, closing it, and the closed look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controls/UIEdit.h"
#include "framework/controls/UILabel.h"
#include "framework/controls/UIPatternBrush.h"
#include "framework/core/UIPaintManager.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::ControlWindow;
using Wui::CEditUI;
using Strings = std::vector<std::wstring>;

// The buffer starts out zeroed, so a failed call reads as empty text. Anything beyond 511
// characters is cut off.
std::wstring WindowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// A window with an edit at (10, 10), 200 by 30, that has the focus and so
// its native window.
struct OpenEdit {
    // Leaves the edit focused, its native window freshly opened and no notes recorded, so that
    // tests count only what they cause themselves.
    explicit OpenEdit(const wchar_t* attributes = L"") {
        edit = window.Add(new CEditUI(), L"edit", 10, 10, 200, 30);
        edit->ApplyAttributeString(attributes);
        window.Show();
        // The focus given at the first paint opened a native window; it
        // closes once the focus leaves.
        window.Manager().SetFocus(nullptr);
        // The native window closes through messages, not within SetFocus, so they have to be
        // pumped before the focus is given again.
        QelixTest::PumpUntil([&] { return edit->GetNativeWindow() == nullptr; });
        window.notes.seen.clear();
        edit->SetFocus();
        // Opening, unlike closing, is finished when SetFocus returns. The handle is a copy: after
        // a close it is stale, and a test that opens the edit again must fetch it anew.
        native = edit->GetNativeWindow();
    }
    // Characters go straight to the native window without key presses, one message per UTF-16
    // unit. The last argument is the repeat count.
    void Type(const std::wstring& text) {
        for (wchar_t character : text) SendMessageW(native, WM_CHAR, character, 1);
    }
    // EM_GETSEL returns the start in the low word and the end in the high word, so MAKELONG(2, 5)
    // would mean characters 2 to 5, and two equal halves mean a bare caret.
    DWORD Selection() { return static_cast<DWORD>(SendMessageW(native, EM_GETSEL, 0, 0)); }
    std::wstring Text() { return edit->GetText().GetData(); }

    ControlWindow window;
    CEditUI* edit = nullptr;
    HWND native = nullptr;
};

TEST(Edits, TypingReachesTheControlTextAtOnceChineseIncluded) {
    OpenEdit open;
    ASSERT_NE(open.native, nullptr);
    EXPECT_EQ(GetFocus(), open.native);
    EXPECT_TRUE(IsWindowVisible(open.native));
    open.Type(L"ab");
    EXPECT_EQ(open.Text(), L"ab");
    open.Type(L"中文");
    EXPECT_EQ(open.Text(), L"ab中文");
    // A native edit deletes on the backspace character, so WM_CHAR is enough and no key press is
    // needed.
    SendMessageW(open.native, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(open.Text(), L"ab中");
    // One note for each change: four characters typed and one deleted.
    EXPECT_EQ(open.window.notes.Only(L"textchanged").size(), 5u);
    SendMessageW(open.native, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(open.window.notes.Only(L"return"), (Strings{L"return:edit"}));
    // Return is reported but does not close the edit.
    EXPECT_EQ(open.edit->GetNativeWindow(), open.native);
}

TEST(Edits, TextSetWhileOpenGoesIntoTheNativeWindow) {
    OpenEdit open(L"text=\"before\"");
    EXPECT_EQ(WindowText(open.native), L"before");
    EXPECT_EQ(open.Selection(), MAKELONG(6, 6));  // the caret at the end
    open.edit->SetText(L"之后");
    EXPECT_EQ(WindowText(open.native), L"之后");
    // Text set from outside is written to the native window as well, yet it is reported once, not
    // a second time for the native window's own change.
    EXPECT_EQ(open.window.notes.Only(L"textchanged"), (Strings{L"textchanged:edit"}));
}

TEST(Edits, TheLimitAndDigitsOnlyHoldInTheNativeWindow) {
    struct Case {
        const wchar_t* attributes;
        const wchar_t* typed;
        const wchar_t* kept;
    };
    // With a limit of 8 the first eight of ten digits stay and the rest are refused. The case
    // without attributes shows that it is the limit that cuts them. Digits only means letters are
    // dropped one by one, so "1a2b" becomes "12".
    const Case cases[] = {
        {L"maxchar=\"8\"", L"0123456789", L"01234567"},
        {L"", L"0123456789", L"0123456789"},
        {L"numberonly=\"true\"", L"1a2b", L"12"},
    };
    for (const Case& c : cases) {
        OpenEdit open(c.attributes);
        open.Type(c.typed);
        EXPECT_EQ(open.Text(), c.kept) << c.attributes;
    }
    EXPECT_EQ(CEditUI().GetMaxChar(), 255u);
}

TEST(Edits, SelectAllOnFocusSelectsEverythingOnOpeningAndOnClicks) {
    OpenEdit open(L"text=\"hello\" autoselall=\"true\"");
    EXPECT_EQ(open.Selection(), MAKELONG(0, 5));
    // The caret is put at 2 so that the click has something to change; otherwise the selection
    // from opening would still be there and the check would prove nothing.
    SendMessageW(open.native, EM_SETSEL, 2, 2);
    open.window.Mouse(WM_LBUTTONDOWN, 20, 25, MK_LBUTTON);
    open.window.Mouse(WM_LBUTTONUP, 20, 25);
    EXPECT_EQ(open.Selection(), MAKELONG(0, 5));
}

TEST(Edits, WithoutSelectAllAClickPutsTheCaretUnderTheMouse) {
    // A click just right of a character's left edge puts the caret before
    // that character; the edge is where the native window draws it, and the
    // native window starts at the edit's left text padding (4).
    for (int character : {0, 4, 7}) {
        OpenEdit open(L"text=\"abcdefghijkl\"");
        // Each round starts with the caret at the end, after 12 characters, so a click that did
        // nothing could not pass for a right answer.
        EXPECT_EQ(open.Selection(), MAKELONG(12, 12));
        // EM_POSFROMCHAR gives the character's x in the low word, counted from the native window's
        // own left edge.
        const int edge = LOWORD(SendMessageW(open.native, EM_POSFROMCHAR, character, 0));
        // The control's left, its padding, the edge and one pixel more. For an edge at 28 that is
        // 10 + 4 + 28 + 1 = 43 in the outer window and 29 in the native one.
        const int x = 10 + 4 + edge + 1;
        open.window.Mouse(WM_LBUTTONDOWN, x, 25, MK_LBUTTON);
        // The native window gets a release of its own, at the same point in its own coordinates,
        // before the outer window gets one.
        SendMessageW(open.native, WM_LBUTTONUP, 0, MAKELPARAM(edge + 1, 5));
        open.window.Mouse(WM_LBUTTONUP, x, 25);
        EXPECT_EQ(open.Selection(), MAKELONG(character, character)) << "click at " << x;
    }
}

TEST(EditAttributes, SelectAllAndNoImeCountOnlyInLowerCase) {
    struct Case {
        const wchar_t* attributes;
        bool selectAll;
        bool noIme;
    };
    // Both the name and the value have to be in lower case: "True" counts as false, and
    // "AutoSelAll" is not taken as the attribute.
    const Case cases[] = {
        {L"autoselall=\"true\" noime=\"true\"", true, true},
        {L"autoselall=\"True\" noime=\"TRUE\"", false, false},
        {L"AutoSelAll=\"true\" NoIme=\"true\"", false, false},
    };
    for (const Case& c : cases) {
        CEditUI edit;
        edit.ApplyAttributeString(c.attributes);
        EXPECT_EQ(edit.IsAutoSelectAll(), c.selectAll) << c.attributes;
        EXPECT_EQ(edit.IsNoIme(), c.noIme) << c.attributes;
    }
    CEditUI edit;
    edit.ApplyAttributeString(L"readonly=\"TRUE\" password=\"true\" passwordchar=\"#\" tipvalue=\"tip\" "
                              L"tipvaluecolor=\"#FF010203\" nativebkcolor=\"#80FFFFFF\"");
    // Unlike the two attributes above, this one accepts "TRUE" in capitals.
    EXPECT_TRUE(edit.IsReadOnly());
    EXPECT_TRUE(edit.IsPassword());
    EXPECT_EQ(edit.GetPasswordChar(), L'#');
    EXPECT_EQ(std::wstring(edit.GetTipValue().GetData()), L"tip");
    EXPECT_EQ(edit.GetTipValueColor(), 0xFF010203u);
    // The native window's colour keeps its alpha and is separate from the control's own
    // background, which stays opaque white.
    EXPECT_EQ(edit.GetNativeBkColor(), 0x80FFFFFFu);
    EXPECT_EQ(edit.GetBackgroundColor(), 0xFFFFFFFFu);
    EXPECT_EQ(edit.GetTextPadding().left, 4);
    EXPECT_EQ(edit.GetInputFlags(), static_cast<UINT>(Wui::kInputTabStop | Wui::kInputSetCursor));
    // A disabled edit can neither be reached with Tab nor set the cursor.
    edit.SetEnabled(false);
    EXPECT_EQ(edit.GetInputFlags(), 0u);
}

TEST(Edits, TheNativeWindowCoversTheTextAreaAtTheFontsHeight) {
    OpenEdit open;
    RECT place{};
    open.window.Manager().GetWindowRectInClient(place, open.native);
    const int fontHeight = open.window.Manager().GetDefaultFontInfo()->metrics.tmHeight;
    // The control spans 10 to 210 across, and a padding of 4 on both sides gives 14 to 206.
    EXPECT_EQ(place.left, 14);
    EXPECT_EQ(place.right, 206);
    EXPECT_EQ(place.bottom - place.top, fontHeight);
    // Padding of 3 above and below leaves 24 of the 30 pixels, and the window is centred in them.
    // With a font 16 high, its top is 13 + 4 = 17.
    EXPECT_EQ(place.top, 13 + (24 - fontHeight) / 2);
    // It follows the control.
    open.window.Root()->SetPos(RECT{0, 5, 400, 305});
    open.window.Manager().GetWindowRectInClient(place, open.native);
    EXPECT_EQ(place.top, 18 + (24 - fontHeight) / 2);
}

TEST(Edits, LosingTheFocusOrBeingHiddenClosesTheNativeWindow) {
    OpenEdit open(L"text=\"kept\"");
    open.window.Manager().SetFocus(nullptr);
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return !IsWindow(open.native); }));
    EXPECT_EQ(open.edit->GetNativeWindow(), nullptr);
    // The text belongs to the control and outlives the native window.
    EXPECT_EQ(open.Text(), L"kept");

    open.edit->SetFocus();
    open.native = open.edit->GetNativeWindow();
    ASSERT_NE(open.native, nullptr);
    // Hiding alone is enough to close it; the focus is not taken away here.
    open.edit->SetVisible(false);
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return !IsWindow(open.native); }));
}

TEST(Edits, DeletingTheEditDestroysItsOpenNativeWindow) {
    OpenEdit open;
    ASSERT_TRUE(IsWindow(open.native));
    open.window.Root()->Remove(open.edit);
    delete open.edit;
    // The fixture lives on until the end of the test, so its pointer must not go on naming the
    // deleted edit.
    open.edit = nullptr;
    EXPECT_FALSE(IsWindow(open.native));
    QelixTest::PumpFor(50);  // the posted close finds nothing to close
}

TEST(Edits, ATranslucentNativeBackgroundShowsTheWindowUnderIt) {
    OpenEdit open(L"nativebkcolor=\"#00000000\"");
    open.window.Root()->SetBackgroundColor(0xFF00FF00);
    open.window.Repaint();
    HDC dc = GetDC(open.native);
    // A native edit asks its parent for its background brush with this message, passing its device
    // context and its handle. Sending it by hand gives the test the brush itself.
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(open.window.Handle(), WM_CTLCOLOREDIT,
                                                             reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(open.native)));
    ReleaseDC(open.native, dc);
    ASSERT_NE(brush, nullptr);
    LOGBRUSH style{};
    GetObjectW(brush, sizeof style, &style);
    // A pattern brush is made from a bitmap and can carry the green beneath the edit, where a
    // solid brush has a single colour.
    EXPECT_EQ(style.lbStyle, static_cast<UINT>(BS_PATTERN));
}

TEST(PatternBrush, TheBitmapGoesWithItsBrush) {
    HBITMAP first = CreateBitmap(8, 8, 1, 32, nullptr);
    HBITMAP second = CreateBitmap(8, 8, 1, 32, nullptr);
    HBRUSH brush = nullptr;
    {
        Wui::UIPatternBrush pattern;
        // Reset takes the bitmap over: the test never deletes either of them.
        brush = pattern.Reset(first);
        EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
        pattern.Reset(second);
        // GetObjectType returns 0 for a handle that is no longer valid. The second Reset has freed
        // the first bitmap and its brush, while the second bitmap has to live as long as the brush
        // made from it.
        EXPECT_EQ(GetObjectType(first), 0u);
        EXPECT_EQ(GetObjectType(brush), 0u);
        EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_BITMAP));
    }
    // Leaving the block destroyed the pattern, and its last bitmap went with it.
    EXPECT_EQ(GetObjectType(second), 0u);
}

TEST(EditPainting, TipsPasswordsAndDisabledTexts) {
    ControlWindow window;
    auto* tip = window.Add(new CEditUI(), L"tip", 10, 10, 200, 30);
    auto* equal = window.Add(new CEditUI(), L"equal", 10, 50, 200, 30);
    auto* coloured = window.Add(new CEditUI(), L"coloured", 10, 90, 200, 30);
    auto* password = window.Add(new CEditUI(), L"password", 10, 130, 200, 30);
    // A label with three stars and the edit's padding serves as the model for how the password
    // "abc" should look.
    auto* stars = window.Add(new Wui::CLabelUI(), L"stars", 10, 170, 200, 30);
    // Full blocks fill large areas with the exact text colour; thin letters might be mostly
    // smoothed edges, which a count of one colour would miss.
    tip->ApplyAttributeString(L"tipvalue=\"██\" textcolor=\"#FF000000\"");
    equal->ApplyAttributeString(L"tipvalue=\"██\" text=\"██\" textcolor=\"#FF000000\"");
    coloured->ApplyAttributeString(L"tipvalue=\"██\" tipvaluecolor=\"#FF00FF00\" text=\"██\" enabled=\"false\" "
                                   L"disabledtextcolor=\"#FFFF0000\"");
    password->ApplyAttributeString(L"password=\"true\" text=\"abc\" textcolor=\"#FF000000\"");
    stars->ApplyAttributeString(
        L"text=\"***\" textcolor=\"#FF000000\" textpadding=\"4,3,4,3\" bkcolor=\"#FFFFFFFF\"");
    window.Show();
    // Without the focus no native window covers an edit, so the counts see what the controls paint
    // themselves.
    window.Manager().SetFocus(nullptr);
    window.Repaint();
    EXPECT_GT(window.Count(RECT{10, 10, 210, 40}, 0xBAC0C5), 20);
    // Text equal to the tip is painted in the tip's colour, although it was really set and the
    // text colour is black.
    EXPECT_GT(window.Count(RECT{10, 50, 210, 80}, 0xBAC0C5), 20);
    EXPECT_GT(window.Count(RECT{10, 90, 210, 120}, 0xFF0000), 20);
    // For a disabled edit the disabled colour wins, even where the text equals the tip and the tip
    // has a colour of its own.
    EXPECT_EQ(window.Count(RECT{10, 90, 210, 120}, 0x00FF00), 0);
    const int masked = window.Count(RECT{10, 130, 210, 160}, 0x000000);
    // Rules out two empty pictures, whose counts would also be equal.
    EXPECT_GT(masked, 0);
    EXPECT_EQ(masked, window.Count(RECT{10, 170, 210, 200}, 0x000000));
}

}  // namespace
