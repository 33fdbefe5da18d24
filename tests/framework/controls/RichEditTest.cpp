// The rich edit control and its text host over the system's windowless text
// services: what the host reports to them, typing through the window's
// messages, the Enter rules, the context menu, scrolling and painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/controls/UIRichEdit.h"
#include "framework/controls/UITxtWinHost.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIScrollBar.h"
#include "tests/support/ControlKit.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::PumpFor;
using QelixTest::PumpUntil;
using Wui::CRichEditUI;
using Wui::CTxtWinHost;

// A window with one rich edit at (10, 10) and a plain tab stop below it.
class EditWindow {
public:
    // Builds and shows the window in one step. A layered window uses the plain popup style, and
    // the manager is told about it before the window is shown.
    explicit EditWindow(const wchar_t* attributes = L"", SIZE editSize = SIZE{180, 80}, SIZE client = SIZE{200, 140},
                        bool layered = false)
        : window_(client.cx, client.cy, layered ? WS_POPUP : WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN) {
        edit = new CRichEditUI();
        // The attributes are applied before the edit joins the window, so they are already in
        // place when the text host is made. A font named here may not be registered yet, which is
        // why the font tests call SetFont again.
        edit->ApplyAttributeString(attributes);
        window_.Add(edit, L"edit", 10, 10, editSize.cx, editSize.cy);
        // With the default sizes this control covers x 10 to 50 and y 95 to 115. Tests use it to
        // take the focus away from the edit and as a place that is not the edit.
        other = window_.Add(new QelixTest::ProbeControl(L"other", nullptr, Wui::kInputTabStop), L"other", 10,
                            10 + editSize.cy + 5, 40, 20);
        window_.Root()->SetAttribute(L"bkcolor", L"#FFFFFFFF");
        window_.Manager().SetLayered(layered);
        window_.Show();
    }

    HWND Handle() const { return window_.Handle(); }
    Wui::CPaintManagerUI& Manager() { return window_.Manager(); }
    // Null while the edit has no text services.
    CTxtWinHost* Host() const { return edit->GetTextHost(); }
    void Repaint() { window_.Repaint(); }
    LRESULT Mouse(UINT message, int x, int y, WPARAM wParam = 0) { return window_.Mouse(message, x, y, wParam); }
    // Wheel, context menu and cursor tests need this, because those messages or the real pointer
    // work in screen coordinates, while the tests think in client coordinates.
    POINT ToScreen(int x, int y) const {
        POINT point{x, y};
        ClientToScreen(Handle(), &point);
        return point;
    }
    // A wheel turn towards the user at a client point, with the given MK_ keys.
    void WheelDown(int x, int y, WORD keys) {
        const POINT screen = ToScreen(x, y);
        // The high word carries the turn as a signed number, negative towards the user, and the
        // low word carries the keys.
        SendMessageW(Handle(), WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(-WHEEL_DELTA)),
                     MAKELPARAM(screen.x, screen.y));
    }
    uint32_t Pixel(int x, int y) { return window_.Pixel(x, y); }
    uint32_t Rgb(int x, int y) { return window_.Rgb(x, y); }
    size_t Notes(const wchar_t* type) const { return window_.notes.Only(type).size(); }

    // Pumps messages for a moment after moving the focus, so that whatever the change has queued
    // is handled before the test goes on.
    void Focus() {
        edit->SetFocus();
        PumpFor(20);
    }
    // Posts a key down and up, as the keyboard would; the message loop
    // translates it into characters.
    void PostKey(WORD key) {
        // The scan code sits in bits 16 to 23 of the message's lParam and the low word is the
        // repeat count of 1. The key up also sets the top two bits, which mark a key that was down
        // and is now released.
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(Handle(), WM_KEYDOWN, key, scan | 1);
        PostMessageW(Handle(), WM_KEYUP, key, scan | 0xC0000001);
    }
    // Posted input is handled only while messages are pumped, so this pumps until the text matches
    // and gives up after 2000 milliseconds. The comparison is by content, because one side is a
    // std::wstring.
    bool WaitForText(const std::wstring& text) {
        return PumpUntil([&] { return edit->GetText().GetData() == text; }, 2000);
    }
    // Pixels of the edit's rectangle for which `test` holds.
    template <typename Test>
    int CountInEdit(Test test) {
        // The right and bottom edges are exclusive, as usual for a RECT. The count covers the
        // whole edit, including padding and any scroll bar.
        const RECT& area = edit->GetPos();
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) count += test(Rgb(x, y)) ? 1 : 0;
        }
        return count;
    }

    CRichEditUI* edit;
    Wui::CControlUI* other;

private:
    QelixTest::ControlWindow window_;
};

// Holds Ctrl down in the thread's key state for its lifetime.
class CtrlHeld {
public:
    // The top bit of a key's byte means that it is down. With held false the bit is cleared, so a
    // Ctrl key that happens to be down cannot change the result. The posted key must be pumped
    // within this object's lifetime.
    explicit CtrlHeld(bool held) {
        GetKeyboardState(saved_);
        BYTE state[256];
        GetKeyboardState(state);
        state[VK_CONTROL] = held ? 0x80 : 0;
        SetKeyboardState(state);
    }
    ~CtrlHeld() { SetKeyboardState(saved_); }

private:
    BYTE saved_[256];
};

// The mask of all ones asks the host for its complete set of bits, not just some of them.
DWORD PropertyBits(CTxtWinHost* host) {
    DWORD bits = 0;
    host->TxGetPropertyBits(0xFFFFFFFF, &bits);
    return bits;
}

// The interface speaks of the short CHARFORMATW, but the host fills in the longer CHARFORMAT2W, as
// the cbSize of 116 checked below confirms. The reference leads into what the host handed out, so
// use it only while the window lives.
const CHARFORMAT2W& CharFormat(CTxtWinHost* host) {
    const CHARFORMATW* format = nullptr;
    host->TxGetCharFormat(&format);
    return *reinterpret_cast<const CHARFORMAT2W*>(format);
}

// PARAFORMAT2 derives from PARAFORMAT in C++, so a static_cast is enough here. The same lifetime
// rule applies as for the character format.
const PARAFORMAT2& ParaFormat(CTxtWinHost* host) {
    const PARAFORMAT* format = nullptr;
    host->TxGetParaFormat(&format);
    return *static_cast<const PARAFORMAT2*>(format);
}

// Returns 0 when there are no text services, because TxSendMessage then leaves the result
// untouched.
LRESULT Send(CRichEditUI* edit, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    LRESULT result = 0;
    edit->TxSendMessage(message, wParam, lParam, &result);
    return result;
}

// A range from -1 to -1 collapses the selection at the end of the text. A range from 0 to -1 would
// select everything instead.
void PlaceCaretAtEnd(CRichEditUI* edit) {
    CHARRANGE end{-1, -1};
    Send(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
}

// The host.

TEST(RichEditHost, PropertyBitsFollowTheStyleAttributes) {
    constexpr DWORD kDefaults = TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_HIDESELECTION | TXTBIT_WORDWRAP;
    struct Case {
        const wchar_t* attributes;
        DWORD bits;
    };
    // Each row differs from the defaults only in the bits its attributes touch. Values are
    // compared exactly: "True" does not count as true, so the edit stays writable. Either
    // horizontal attribute switches word wrap off.
    const Case cases[] = {
        {L"", kDefaults},
        {L"readonly=\"true\" password=\"true\"", kDefaults | TXTBIT_READONLY | TXTBIT_USEPASSWORD},
        {L"readonly=\"True\"", kDefaults},
        {L"rich=\"false\"", kDefaults & ~TXTBIT_RICHTEXT},
        {L"multiline=\"false\"", kDefaults & ~TXTBIT_MULTILINE},
        {L"hscrollbar=\"true\"", kDefaults & ~TXTBIT_WORDWRAP},
        {L"autohscroll=\"true\"", kDefaults & ~TXTBIT_WORDWRAP},
    };
    for (const Case& c : cases) {
        EditWindow window(c.attributes);
        // Stops the test here, since the next line would follow a null pointer.
        ASSERT_NE(window.Host(), nullptr) << "no text services";
        EXPECT_EQ(PropertyBits(window.Host()), c.bits) << c.attributes;
    }
}

// The attributes have two effects, checked separately: the style bits that the host reports to the
// text services, and the scroll bar control that the edit creates. Without attributes there is
// neither.
TEST(RichEditHost, ScrollBarAttributesSetTheStyleAndMakeTheBars) {
    EditWindow window(L"vscrollbar=\"true\" autovscroll=\"true\"");
    DWORD bars = 0;
    window.Host()->TxGetScrollBars(&bars);
    EXPECT_EQ(bars, static_cast<DWORD>(WS_VSCROLL | ES_DISABLENOSCROLL | ES_AUTOVSCROLL));
    EXPECT_NE(window.edit->GetVerticalScrollBar(), nullptr);
    EXPECT_EQ(window.edit->GetHorizontalScrollBar(), nullptr);

    EditWindow plain;
    plain.Host()->TxGetScrollBars(&bars);
    EXPECT_EQ(bars, 0u);
    EXPECT_EQ(plain.edit->GetVerticalScrollBar(), nullptr);
}

TEST(RichEditHost, FormatsComeFromTheFontColourAndAlignment) {
    EditWindow window(L"font=\"1\" textcolor=\"#FF112233\" align=\"center\"");
    // The font is registered only now, so the edit has to be given its number again. The middle
    // flag is the underline: the result is bold and italic but not underlined.
    window.Manager().AddFont(1, L"Arial", 16, true, false, true);
    window.edit->SetFont(1);

    const CHARFORMAT2W& format = CharFormat(window.Host());
    EXPECT_EQ(format.cbSize, 116u);
    EXPECT_EQ(format.dwMask, 0xF8000007u);
    // The height is in twips, 1440 to the inch: 16 * 1440 / 96 = 240.
    EXPECT_EQ(format.yHeight, 240);  // 16 pixels at 96 DPI
    EXPECT_EQ(format.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE), static_cast<DWORD>(CFE_BOLD | CFE_ITALIC));
    EXPECT_EQ(format.crTextColor, RGB(0x11, 0x22, 0x33));
    EXPECT_STREQ(format.szFaceName, L"Arial");

    const PARAFORMAT2& paragraph = ParaFormat(window.Host());
    EXPECT_EQ(paragraph.cbSize, 188u);
    EXPECT_EQ(paragraph.dwMask, 0x8001003Fu);
    EXPECT_EQ(paragraph.wAlignment, PFA_CENTER);
    EXPECT_EQ(paragraph.cTabCount, 1);
    EXPECT_EQ(paragraph.rgxTabs[0], 720);

    // A font change reaches the text that is already there.
    window.edit->SetText(L"Text");
    window.Manager().AddFont(2, L"Arial", 32, false, false, false);
    window.edit->SetFont(2);
    CHARFORMAT2W shown{};
    shown.cbSize = sizeof(shown);
    // Asks the text services themselves and not the host, which shows that the new font was passed
    // on. The expected height is 32 * 1440 / 96 = 480.
    Send(window.edit, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(shown.yHeight, 480);
}

// The order of the words in the attribute does not matter. Right wins wherever it stands, as in
// "right,left", and center wins over left.
TEST(RichEditHost, AlignmentWordsApplyInTheirOwnOrder) {
    struct Case {
        const wchar_t* align;
        WORD alignment;
    };
    const Case cases[] = {
        {L"left", PFA_LEFT},
        {L"right", PFA_RIGHT},
        {L"center,right", PFA_RIGHT},
        {L"right,left", PFA_RIGHT},
        {L"left,center", PFA_CENTER},
    };
    for (const Case& c : cases) {
        EditWindow window((std::wstring(L"align=\"") + c.align + L"\"").c_str());
        EXPECT_EQ(ParaFormat(window.Host()).wAlignment, c.alignment) << c.align;
    }
}

// The edit covers x 10 to 114 and y 10 to 62. The padding leaves 14 to 110 and 12 to 60, which is
// 96 by 48 pixels. HIMETRIC counts hundredths of a millimetre, 2540 to the inch, so 48 pixels give
// 1270.
TEST(RichEditHost, ExtentIsTheTextAreaInHimetric) {
    EditWindow window(L"textpadding=\"4,2,4,2\"", SIZE{104, 52});
    const RECT expected{14, 12, 110, 60};
    EXPECT_TRUE(EqualRect(&window.Host()->GetClientRect(), &expected));
    SIZEL extent{};
    window.Host()->TxGetExtent(&extent);
    EXPECT_EQ(extent.cx, 2540);  // 96 pixels at 96 DPI are one inch
    EXPECT_EQ(extent.cy, 1270);
}

// Zero and negative numbers do not mean an edit that takes nothing: both fall back to the default
// of 32767.
TEST(RichEditHost, MaximumLengthComesFromMaxChar) {
    struct Case {
        const wchar_t* attributes;
        DWORD length;
    };
    const Case cases[] = {
        {L"", 32767},
        {L"maxchar=\"5\"", 5},
        {L"MaxChar=\"0\"", 32767},
        {L"maxchar=\"-3\"", 32767},
    };
    for (const Case& c : cases) {
        EditWindow window(c.attributes);
        DWORD length = 0;
        window.Host()->TxGetMaxLength(&length);
        EXPECT_EQ(length, c.length) << c.attributes;
    }
}

TEST(RichEditHost, TypingStopsAtTheMaximumLength) {
    EditWindow window(L"maxchar=\"5\"");
    window.Focus();
    for (wchar_t c : std::wstring(L"1234567")) PostMessageW(window.Handle(), WM_CHAR, c, 1);
    PumpFor(100);
    EXPECT_STREQ(window.edit->GetText().GetData(), L"12345");

    // Raising the limit by one lets exactly one more character in: the 8 is taken and the 9 is
    // dropped.
    window.edit->SetLimitText(6);
    PostMessageW(window.Handle(), WM_CHAR, L'8', 1);
    PostMessageW(window.Handle(), WM_CHAR, L'9', 1);
    PumpFor(50);
    EXPECT_STREQ(window.edit->GetText().GetData(), L"123458");
}

TEST(RichEditHost, AnswersOnlyForItsOwnInterfaces) {
    EditWindow window;
    CTxtWinHost* host = window.Host();
    struct Case {
        IID id;
        HRESULT answer;
    };
    const Case cases[] = {
        {IID_IUnknown, S_OK},
        {Wui::kIidTextHost, S_OK},
        {Wui::kIidTextServices, E_NOINTERFACE},
        {IID_IDispatch, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        // Starts with a value that is not null, so the check below proves that a refused request
        // really writes null.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(host->QueryInterface(c.id, &object), c.answer);
        if (c.answer == S_OK) {
            EXPECT_EQ(object, static_cast<Wui::ITextHost*>(host));
            // A successful QueryInterface adds a reference, which has to be given back or the host
            // would outlive its edit.
            host->Release();
        } else {
            EXPECT_EQ(object, nullptr);
        }
    }
}

TEST(RichEditHost, ScrollRangeShowsTheBarOnlyForContentTallerThanTheTextArea) {
    struct Case {
        INT maximum;
        bool shown;
        int range;
    };
    // The range is the content's height less the text area's height: 600 - 500 = 100. Content that
    // fits exactly, at 500, needs no bar, and a single pixel more shows it.
    const Case cases[] = {{500, false, 0}, {501, true, 1}, {600, true, 100}};
    for (const Case& c : cases) {
        EditWindow window(L"vscrollbar=\"true\"", SIZE{200, 500}, SIZE{220, 540});
        // The expected ranges hold only for a text area of exactly 500 pixels, so the test stops
        // if padding or borders took some of it.
        ASSERT_EQ(window.Host()->GetClientRect().GetHeight(), 500);
        window.Host()->TxSetScrollRange(SB_VERT, 0, c.maximum, TRUE);
        Wui::CScrollBarUI* bar = window.edit->GetVerticalScrollBar();
        EXPECT_EQ(bar->IsVisible(), c.shown) << c.maximum;
        if (c.shown) {
            EXPECT_EQ(bar->GetScrollRange(), c.range) << c.maximum;
        }
    }
}

// Text.

TEST(RichEditText, TextSetBeforeAndAfterInitialisationIsReadBack) {
    // This edit never joins a window, so it has no text services to hold its text and reads back
    // empty. Nothing else owns it, so the test deletes it.
    auto* early = new CRichEditUI();
    early->SetText(L"Before 之前");
    EXPECT_STREQ(early->GetText().GetData(), L"") << "no text services yet";
    delete early;

    EditWindow window;
    window.edit->SetText(L"Latin and 中文\rsecond line");
    EXPECT_STREQ(window.edit->GetText().GetData(), L"Latin and 中文\rsecond line");
    EXPECT_FALSE(window.edit->CanUndo()) << "SetText is not undoable";
}

TEST(RichEditText, AnEditInitialisedBeforeItHasAWindowStartsWithTheWindow) {
    QelixTest::ControlWindow window(200, 100);
    auto* edit = new CRichEditUI();
    Wui::CControlUI parent;
    // With a null manager there is no window to serve, so making the text host is put off. Adding
    // the edit to a real window later must make up for it, including the delivery of the window's
    // messages.
    edit->SetManager(nullptr, &parent, true);
    EXPECT_EQ(edit->GetTextHost(), nullptr);
    window.Add(edit, L"edit", 10, 10, 180, 80);
    window.Show();
    ASSERT_NE(edit->GetTextHost(), nullptr);
    edit->SetFocus();
    PostMessageW(window.Handle(), WM_CHAR, L'k', 1);
    EXPECT_TRUE(PumpUntil([&] { return edit->GetText().Equals(L"k"); }, 2000)) << "the window's messages reach it";
}

TEST(RichEditText, WithoutTextServicesNothingIsSent) {
    CRichEditUI edit;
    // The odd starting value shows that the result is not written when nothing could be sent.
    // Callers have to look at S_FALSE or set their own default.
    LRESULT result = 77;
    EXPECT_EQ(edit.TxSendMessage(WM_CHAR, L'a', 0, &result), S_FALSE);
    EXPECT_EQ(result, 77);
    EXPECT_FALSE(edit.CanUndo());
    EXPECT_FALSE(edit.Undo());
    PARAFORMAT2 format{};
    EXPECT_FALSE(edit.SetParaFormat(format));
}

TEST(RichEditText, SetParaFormatReachesTheTextAndTheHost) {
    EditWindow window;
    PARAFORMAT2 format{};
    format.dwMask = PFM_ALIGNMENT;
    format.wAlignment = PFA_RIGHT;
    EXPECT_TRUE(window.edit->SetParaFormat(format));
    // SetParaFormat fills in the size in the caller's own structure, so the caller can leave it at
    // zero. The host's copy changes as well, so the text services get the same alignment when they
    // ask the host again.
    EXPECT_EQ(format.cbSize, 188u);
    EXPECT_EQ(ParaFormat(window.Host()).wAlignment, PFA_RIGHT);
}

// Typing.

TEST(RichEditTyping, PostedKeysAndCharactersAreTypedAndReported) {
    EditWindow window;
    window.Focus();
    for (WORD key : {'H', 'E', 'L', 'L', 'O'}) window.PostKey(key);
    // The loop posts the characters of the keys behind what is queued.
    ASSERT_TRUE(window.WaitForText(L"hello"));
    PostMessageW(window.Handle(), WM_CHAR, 0x4E2D, 1);  // 中
    PostMessageW(window.Handle(), WM_CHAR, 0x6587, 1);  // 文
    PostMessageW(window.Handle(), WM_IME_CHAR, 0x5B57, 1);  // 字, as an input method gives it
    EXPECT_TRUE(window.WaitForText(L"hello中文字")) << window.edit->GetText().GetData();
    // One note for each character: five from the keys and three posted directly.
    EXPECT_EQ(window.Notes(L"textchanged"), 8u);
    EXPECT_TRUE(window.edit->CanUndo());
}

// The window receives the character in either case. It must not reach the edit while another
// control has the focus.
TEST(RichEditTyping, KeysReachOnlyTheFocusedEdit) {
    EditWindow window;
    window.other->SetFocus();
    PostMessageW(window.Handle(), WM_CHAR, L'x', 1);
    PumpFor(50);
    EXPECT_STREQ(window.edit->GetText().GetData(), L"");
}

TEST(RichEditTyping, EnterAndCtrlEnterFollowTheWantRules) {
    struct Case {
        const wchar_t* attributes;
        bool ctrl;
        bool returnSent;
    };
    // Refusing Return sends the note with or without Ctrl, while refusing Ctrl+Return matters only
    // when Ctrl is down. As with the other flags, "True" does not count as true, so it refuses
    // Return.
    const Case cases[] = {
        {L"", false, false},
        {L"", true, false},
        {L"wantreturn=\"false\"", false, true},
        {L"wantreturn=\"false\"", true, true},
        {L"wantreturn=\"True\"", false, true},
        {L"wantctrlreturn=\"false\"", false, false},
        {L"wantctrlreturn=\"false\"", true, true},
    };
    for (const Case& c : cases) {
        EditWindow window(c.attributes);
        window.Focus();
        window.edit->SetText(L"ab");
        PlaceCaretAtEnd(window.edit);
        {
            // The key state must last while the posted key is being handled, so the pumping
            // happens inside this block.
            CtrlHeld ctrl(c.ctrl);
            PostMessageW(window.Handle(), WM_KEYDOWN, VK_RETURN, 1);
            PumpFor(50);
        }
        const std::wstring text = window.edit->GetText().GetData();
        const std::wstring what = std::wstring(c.attributes) + (c.ctrl ? L" with Ctrl" : L"");
        EXPECT_EQ(window.Notes(L"return"), c.returnSent ? 1u : 0u) << what;
        // The two outcomes exclude each other: either the key changes the text or the return note
        // is sent.
        EXPECT_EQ(text != L"ab", !c.returnSent) << what << ": " << text;
    }
}

TEST(RichEditTyping, TabTypesATabOnlyWhenTheEditWantsIt) {
    EditWindow wants;
    wants.Focus();
    wants.PostKey(VK_TAB);
    EXPECT_TRUE(wants.WaitForText(L"\t"));
    EXPECT_TRUE(wants.edit->IsFocused());

    // Without the wish for tabs the key keeps its usual job and moves the focus to the next tab
    // stop, leaving the text empty.
    EditWindow refuses(L"wanttab=\"false\"");
    refuses.Focus();
    refuses.PostKey(VK_TAB);
    PumpFor(50);
    EXPECT_STREQ(refuses.edit->GetText().GetData(), L"");
    EXPECT_EQ(refuses.Manager().GetFocusControl(), refuses.other);
}

// The context menu.

struct MenuSpy {
    // A window procedure gets no pointer of its own, so it finds the spy through this static
    // member.
    static MenuSpy* active;
    WNDPROC original = nullptr;
    bool shown = false;
    std::vector<std::pair<UINT, bool>> items;  // id, greyed

    // Puts its own procedure in front of the window's. The static pointer is set first, because
    // the new procedure reads it on each message.
    explicit MenuSpy(HWND window) {
        active = this;
        original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
        window_ = window;
    }
    ~MenuSpy() {
        // Restores the window's procedure before clearing the pointer, since a message in between
        // would otherwise find no spy. A spy is declared after its window, so it goes while the
        // window still exists.
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        active = nullptr;
    }
    bool Greyed(UINT id) const {
        for (const auto& item : items) {
            if (item.first == id) return item.second;
        }
        ADD_FAILURE() << "no item " << id;
        return false;
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        MenuSpy* spy = active;
        // Sent just before the menu appears, when the item states are already set. The menu comes
        // in wParam.
        if (message == WM_INITMENUPOPUP) {
            spy->shown = true;
            auto menu = reinterpret_cast<HMENU>(wParam);
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                const UINT id = GetMenuItemID(menu, i);
                // Separators have the id 0 and are left out.
                if (id != 0) spy->items.emplace_back(id, (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0);
            }
        } else if (message == WM_ENTERIDLE) {
            // The menu runs its own message loop and reports here once it waits for input. Closing
            // it at that moment lets the test go on without a user.
            EndMenu();
        }
        // The spy only watches: the window's own procedure still handles each message.
        return CallWindowProcW(spy->original, window, message, wParam, lParam);
    }

private:
    HWND window_ = nullptr;
};
MenuSpy* MenuSpy::active = nullptr;

void RightClick(EditWindow& window, int x, int y) {
    const POINT screen = window.ToScreen(x, y);
    // Returns only after the menu, if one opened, has been closed again, so the spy's findings can
    // be read straight away.
    SendMessageW(window.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window.Handle()),
                 MAKELPARAM(screen.x, screen.y));
}

TEST(RichEditMenu, ItemStatesFollowTheSelectionAndReadOnly) {
    using E = CRichEditUI;
    struct Case {
        const wchar_t* attributes;
        bool typed;  // a character typed, then everything selected
        std::vector<UINT> greyed;
    };
    // Select all is never expected to be greyed. An empty writable edit offers only that and
    // paste, and read-only takes paste away too. After typing and selecting, only redo has nothing
    // to work on.
    const Case cases[] = {
        {L"menu=\"true\" readonly=\"true\"", false,
         {E::kCommandUndo, E::kCommandRedo, E::kCommandCut, E::kCommandCopy, E::kCommandPaste, E::kCommandClear}},
        {L"menu=\"true\"", false, {E::kCommandUndo, E::kCommandRedo, E::kCommandCut, E::kCommandCopy, E::kCommandClear}},
        {L"menu=\"true\"", true, {E::kCommandRedo}},
    };
    for (const Case& c : cases) {
        EditWindow window(c.attributes);
        window.Focus();
        if (c.typed) {
            PostMessageW(window.Handle(), WM_CHAR, L'z', 1);
            ASSERT_TRUE(window.WaitForText(L"z"));
            // Cut, copy and clear need a selection, so without this line they would stay greyed
            // even though there is text.
            window.edit->SetSelAll();
        }
        MenuSpy spy(window.Handle());
        RightClick(window, 50, 40);
        ASSERT_TRUE(spy.shown) << c.attributes;
        // The seven items are the six commands listed above and select all; the separators have
        // been left out.
        ASSERT_EQ(spy.items.size(), 7u);
        for (const auto& item : spy.items) {
            const bool expected = std::find(c.greyed.begin(), c.greyed.end(), item.first) != c.greyed.end();
            EXPECT_EQ(item.second, expected) << c.attributes << " item " << item.first;
        }
    }
}

TEST(RichEditMenu, OnlyAClickOnTheEditWithItsMenuFlagOpensTheMenu) {
    EditWindow window(L"menu=\"true\"");
    MenuSpy spy(window.Handle());
    // The other control covers y 95 to 115, so this point is inside the window but not on the
    // edit.
    RightClick(window, 20, 110);  // on the other control
    EXPECT_FALSE(spy.shown);

    EditWindow noMenu;
    MenuSpy noMenuSpy(noMenu.Handle());
    RightClick(noMenu, 50, 40);
    EXPECT_FALSE(noMenuSpy.shown);
}

TEST(RichEditMenu, CommandsRunTheirEdits) {
    EditWindow window;
    window.Focus();
    PostMessageW(window.Handle(), WM_CHAR, L'q', 1);
    ASSERT_TRUE(window.WaitForText(L"q"));
    const auto command = [&](UINT id) {
        // Sends the command as a menu would, with the id in the low word and a high word of 0, so
        // no menu has to open. Each step builds on the one before: select, clear, undo, redo.
        PostMessageW(window.Handle(), WM_COMMAND, id, 0);
        PumpFor(30);
    };
    command(CRichEditUI::kCommandSelectAll);
    EXPECT_NE(window.edit->GetSelectionType() & SEL_TEXT, 0);
    command(CRichEditUI::kCommandClear);
    EXPECT_STREQ(window.edit->GetText().GetData(), L"");
    command(CRichEditUI::kCommandUndo);
    EXPECT_STREQ(window.edit->GetText().GetData(), L"q");
    command(CRichEditUI::kCommandRedo);
    EXPECT_STREQ(window.edit->GetText().GetData(), L"");
}

// The mouse.

TEST(RichEditMouse, AClickFocusesTheEditAndPlacesTheCaret) {
    // The window is wider than usual because the edit is moved later and then reaches from x 70 to
    // x 250.
    EditWindow window(L"", SIZE{180, 80}, SIZE{260, 140});
    window.other->SetFocus();
    window.edit->SetText(L"abcdef");
    const auto click = [&](int x, int y) {
        window.Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        window.Mouse(WM_LBUTTONUP, x, y);
        // Starts at -2, so an unanswered message cannot pass for a caret position.
        CHARRANGE selection{-2, -2};
        Send(window.edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
        return selection.cpMin;
    };
    // A click far to the right of the last letter puts the caret behind it, at 6.
    EXPECT_EQ(click(180, 14), 6);
    EXPECT_TRUE(window.edit->IsFocused());
    EXPECT_EQ(click(11, 14), 0);
    EXPECT_FALSE(window.Manager().IsCaptured()) << "the text services let the mouse go";

    // Moved right, the text is hit where it is drawn now.
    window.edit->SetFloatPosition(70, 10);
    // The new position takes effect only with the next layout, which the repaint brings about.
    // Then x 71 is one pixel into the edit and hits the start of the text.
    window.edit->RequestParentLayout();
    window.Repaint();
    EXPECT_EQ(click(71, 14), 0);
}

TEST(RichEditMouse, TheTextServicesSetTheCursorOverTheText) {
    EditWindow window;
    // The window asks the real pointer where it is.
    const auto cursorAt = [&](int x, int y) {
        const POINT screen = window.ToScreen(x, y);
        SetCursorPos(screen.x, screen.y);
        window.Mouse(WM_MOUSEMOVE, x, y);
        // Clears the cursor first, so the one found afterwards must come from the handling of
        // WM_SETCURSOR.
        SetCursor(nullptr);
        SendMessageW(window.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window.Handle()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    EXPECT_EQ(cursorAt(50, 40), LoadCursorW(nullptr, IDC_IBEAM));
    EXPECT_EQ(cursorAt(20, 100), LoadCursorW(nullptr, IDC_ARROW));  // the other control
    QelixTest::ParkCursor();
}

// Layout.

TEST(RichEditLayout, TextIsWrappedAgainWhenTheEditChangesWidth) {
    // The number of lines at 60 pixels depends on the font, so the test only needs more than three
    // and later compares with this first count. At 400 pixels the text fits on one line.
    EditWindow window(L"text=\"one two three four five six seven eight nine ten\"", SIZE{60, 80}, SIZE{440, 140});
    const auto lines = [&] { return Send(window.edit, EM_GETLINECOUNT); };
    const LRESULT narrow = lines();
    EXPECT_GT(narrow, 3);
    window.edit->SetFixedWidth(400);
    window.Repaint();
    EXPECT_EQ(lines(), 1);
    window.edit->SetFixedWidth(60);
    window.Repaint();
    EXPECT_EQ(lines(), narrow);
}

// At 60 by 40 the wrapped text is too tall and needs the bar. At 400 it is one line, so the bar
// has to go again without any change to the text.
TEST(RichEditLayout, TheBarFollowsTheTextAfterTheEditChangesWidth) {
    EditWindow window(L"vscrollbar=\"true\"", SIZE{60, 40}, SIZE{440, 140});
    window.edit->SetText(L"one two three four five six seven eight nine ten");
    window.Repaint();
    Wui::CScrollBarUI* bar = window.edit->GetVerticalScrollBar();
    ASSERT_TRUE(bar->IsVisible());
    window.edit->SetFixedWidth(400);
    window.Repaint();
    EXPECT_FALSE(bar->IsVisible());
}

// The caret.

TEST(RichEditCaret, TheSystemCaretBlinksWhileTheEditHasTheFocus) {
    EditWindow window;
    window.Focus();
    ASSERT_EQ(GetFocus(), window.Handle());
    CTxtWinHost* host = window.Host();
    // The blink may be in either phase at this point. The test therefore waits for a change and
    // then for the change back.
    const bool shown = host->HasFlag(CTxtWinHost::kCaretShown);
    EXPECT_TRUE(PumpUntil([&] { return host->HasFlag(CTxtWinHost::kCaretShown) != shown; }, 3000));
    EXPECT_TRUE(PumpUntil([&] { return host->HasFlag(CTxtWinHost::kCaretShown) == shown; }, 3000));
}

// A layered window shows no system caret: the edit draws one, also in
// black, which a layered window would otherwise make transparent.
TEST(RichEditCaret, OnALayeredWindowTheEditDrawsItsOwnBlinkingCaret) {
    struct Case {
        const wchar_t* attributes;
        uint32_t rgb;
    };
    // Black text gets a caret one step away from black, 0x000001, which cannot be told apart by
    // eye but stays visible.
    for (const Case& c : {Case{L"textcolor=\"#FF0000FF\"", 0x0000FF}, Case{L"", 0x000001}}) {
        EditWindow window(c.attributes, SIZE{180, 80}, SIZE{200, 140}, true);
        window.Focus();
        PostMessageW(window.Handle(), WM_CHAR, L'x', 1);
        ASSERT_TRUE(window.WaitForText(L"x"));
        ASSERT_TRUE(window.Host()->HasFlag(CTxtWinHost::kCaretShown));
        // The caret's position tells the test which pixel to read, so nothing here depends on the
        // width of the letter.
        POINT caret{};
        GetCaretPos(&caret);
        // Above the letter, the line's pixel is the caret's alone.
        const auto caretDrawn = [&] {
            window.Repaint();
            // Compares the alpha as well: the caret has to be fully opaque, not just the right
            // colour.
            return window.Pixel(caret.x, caret.y + 1) == (0xFF000000 | c.rgb);
        };
        EXPECT_TRUE(caretDrawn()) << c.attributes;
        EXPECT_TRUE(PumpUntil([&] { return !caretDrawn(); }, 3000)) << "the blink hides it";
        EXPECT_TRUE(PumpUntil(caretDrawn, 3000)) << "and shows it again";
    }
}

// Scrolling.

std::wstring Lines(int count) {
    std::wstring text;
    for (int i = 0; i < count; ++i) text += L"line " + std::to_wstring(i) + L" 第" + std::to_wstring(i) + L"行\r";
    return text;
}

TEST(RichEditScroll, LongTextScrollsThroughTheBar) {
    EditWindow window(L"vscrollbar=\"true\" autovscroll=\"true\"");
    window.edit->SetText(Lines(40).c_str());
    window.Repaint();
    Wui::CScrollBarUI* bar = window.edit->GetVerticalScrollBar();
    ASSERT_TRUE(bar->IsVisible());
    const int range = bar->GetScrollRange();
    EXPECT_GT(range, 300);
    EXPECT_LT(bar->GetPos().right, window.edit->GetPos().right + 1);
    EXPECT_EQ(window.Host()->GetClientRect().right, bar->GetPos().left) << "the bar takes its width off the text";

    // Asks the text services where they have scrolled to. Comparing this with the bar shows that
    // the two stay in step.
    const auto shownTop = [&] {
        POINT position{};
        Send(window.edit, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&position));
        return static_cast<int>(position.y);
    };
    window.edit->ScrollToBottom();
    EXPECT_EQ(bar->GetScrollPos(), range);
    EXPECT_EQ(shownTop(), range);
    // The size of a line step depends on the font, so only its direction is checked.
    window.edit->LineUp();
    EXPECT_LT(bar->GetScrollPos(), range);
    window.edit->SetScrollPos(SIZE{0, 30});
    EXPECT_EQ(bar->GetScrollPos(), 30);
    EXPECT_EQ(shownTop(), 30);
    window.edit->ScrollToTop();
    EXPECT_EQ(bar->GetScrollPos(), 0);

    // Short text needs no bar.
    window.edit->SetText(L"short");
    window.Repaint();
    EXPECT_FALSE(bar->IsVisible());
}

// A plain wheel turn reaches the edit as an event and moves the bar. With Ctrl the text services
// get the message earlier, so no event follows and the counter stays at 1.
TEST(RichEditScroll, APlainWheelScrollsThroughTheContainerAndCtrlWheelGoesToTheText) {
    EditWindow window(L"vscrollbar=\"true\"");
    window.edit->SetText(Lines(40).c_str());
    window.Repaint();
    int wheelEvents = 0;
    struct Counter {
        int* count;
        bool Count(void* argument) {
            if (static_cast<Wui::UIEventRecord*>(argument)->type == Wui::UIEventType::ScrollWheel) ++*count;
            return true;
        }
    } counter{&wheelEvents};
    // The counter sees the edit's events beside the normal handling, so the bar still moves.
    window.edit->eventSource.Add(Wui::CDelegate<Counter, Counter>(&counter, &Counter::Count));

    Wui::CScrollBarUI* bar = window.edit->GetVerticalScrollBar();
    window.WheelDown(50, 40, 0);
    EXPECT_EQ(wheelEvents, 1);
    const int afterPlain = bar->GetScrollPos();
    EXPECT_GT(afterPlain, 0);

    window.WheelDown(50, 40, MK_CONTROL);
    EXPECT_EQ(wheelEvents, 1) << "the message filter took it";
}

// Painting.

bool IsReddish(uint32_t rgb) { return (rgb >> 16) > 0xC0 && ((rgb >> 8) & 0xFF) < 0x80 && (rgb & 0xFF) < 0x80; }
// Limits are used instead of exact colours because smoothed letters blend into the white behind
// them. White itself fails the test, as its red part is too high.
bool IsBluish(uint32_t rgb) { return (rgb & 0xFF) > 0xC0 && (rgb >> 16) < 0x80; }

// The tip is red and the text blue, so counting each colour tells which of them was drawn. Either
// the focus or some text is enough to hide the tip.
TEST(RichEditPaint, TheTipShowsWhileEmptyAndUnfocused) {
    EditWindow window(L"tipvalue=\"Type here 输入\" tipvaluecolor=\"#FFFF0000\" textcolor=\"#FF0000FF\"");
    window.other->SetFocus();  // the window gave the first tab stop the focus
    window.Repaint();
    EXPECT_GT(window.CountInEdit(IsReddish), 10);

    window.Focus();
    window.Repaint();
    EXPECT_EQ(window.CountInEdit(IsReddish), 0) << "focused";

    window.other->SetFocus();
    window.edit->SetText(L"Text 文字");
    window.Repaint();
    EXPECT_EQ(window.CountInEdit(IsReddish), 0) << "with text";
    EXPECT_GT(window.CountInEdit(IsBluish), 10) << "the text itself";
}

TEST(RichEditPaint, StateImagesFollowHoverFocusAndEnabling) {
    EditWindow window;
    const std::pair<const wchar_t*, uint32_t> images[] = {
        {L"normal", 0xFF0000}, {L"hot", 0xFFFF00}, {L"focused", 0x00FF00}, {L"disabled", 0x0000FF}};
    for (const auto& [name, rgb] : images) {
        QelixTest::AddSolidImage(window.Manager(), name, 8, 8, 0xFF000000 | rgb);
        // The attribute is the state's name with "image" added, such as hotimage, and its value is
        // the registered image of the same name.
        window.edit->SetAttribute((std::wstring(name) + L"image").c_str(), name);
    }
    const auto shown = [&] {
        window.Repaint();
        // The edit covers x 10 to 190 and y 10 to 90, so this point is in its lower left corner.
        return window.Rgb(12, 85);  // a corner of the edit without text
    };
    window.other->SetFocus();
    EXPECT_EQ(shown(), 0xFF0000u);
    window.Mouse(WM_MOUSEMOVE, 50, 40);
    EXPECT_EQ(shown(), 0xFFFF00u) << "hot";
    // The mouse stays over the edit from here on and the focus stays when it is disabled, so each
    // step adds a state and shows which one wins.
    window.edit->SetFocus();
    EXPECT_EQ(shown(), 0x00FF00u) << "focused wins over hot";
    window.edit->SetEnabled(false);
    EXPECT_EQ(shown(), 0x0000FFu) << "disabled wins over all";
}

// The edit ends at y 80 and its text area at y 68. Ten lines are too many for that height, so one
// of them is cut at the border, and no blue may appear in the 12 rows below.
TEST(RichEditPaint, TextCutByTheTextAreaStaysOutOfThePadding) {
    EditWindow window(L"textcolor=\"#FF0000FF\" textpadding=\"0,0,0,12\"", SIZE{180, 70});
    window.other->SetFocus();
    window.edit->SetText(Lines(10).c_str());
    window.Repaint();
    const RECT& pos = window.edit->GetPos();
    int inPadding = 0;
    for (int y = pos.bottom - 12; y < pos.bottom; ++y) {
        for (int x = pos.left; x < pos.right; ++x) inPadding += IsBluish(window.Rgb(x, y)) ? 1 : 0;
    }
    EXPECT_EQ(inPadding, 0);
    // Makes sure that text was drawn at all, since an empty edit would pass the check above.
    EXPECT_GT(window.CountInEdit(IsBluish), 10);
}

TEST(RichEditPaint, ADisabledEditTakesTheDisabledColour) {
    EditWindow window(L"textcolor=\"#FF0000FF\"");
    const DWORD disabled = window.Manager().GetDefaultDisabledColor();
    window.edit->SetEnabled(false);
    // The manager's colour has red in the higher bits and the format wants it in the lowest byte,
    // so the parts are taken out one by one.
    EXPECT_EQ(CharFormat(window.Host()).crTextColor, RGB((disabled >> 16) & 0xFF, (disabled >> 8) & 0xFF, disabled & 0xFF));
    window.edit->SetEnabled(true);
    EXPECT_EQ(CharFormat(window.Host()).crTextColor, RGB(0, 0, 0xFF));
}

TEST(RichEditPaint, BlackTextOnALayeredWindowIsNeverTheTransparentColour) {
    EditWindow window(L"", SIZE{180, 80}, SIZE{200, 140}, true);
    EXPECT_EQ(CharFormat(window.Host()).crTextColor, RGB(0, 0, 1));
    // Goes through another colour and back, so that the rule is also checked for colours set later
    // and not only for the one the edit starts with.
    window.edit->SetTextColor(0xFF00FF00);
    window.edit->SetTextColor(0xFF000000);
    EXPECT_EQ(CharFormat(window.Host()).crTextColor, RGB(0, 0, 1));
}

TEST(RichEditPaint, FontsAreHandedOverAgainWhenTheDpiChanges) {
    EditWindow window(L"font=\"1\"");
    window.Manager().AddFont(1, L"Arial", 16, false, false, false);
    window.edit->SetFont(1);
    ASSERT_EQ(CharFormat(window.Host()).yHeight, 240);
    // At 144 DPI the font grows by half, from 16 to 24 pixels, and 24 * 1440 / 96 = 360. The edit
    // gets no new SetFont call: the change of DPI alone has to bring the new height.
    window.Manager().SetDpi(144);
    EXPECT_EQ(CharFormat(window.Host()).yHeight, 360);  // 24 pixels on a 96-DPI device context
}

}  // namespace
