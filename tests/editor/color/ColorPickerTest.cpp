// The colour picker window: its fields in step with the surface in every
// format (round trips of every field), typed texts that are no colour, the
// opacity field, confirming and closing, the eyedropper's messages, the
// outside click its hook sees, and where it opens.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/color/ColorFieldText.h"
#include "editor/color/ColorPickerPlacement.h"
#include "editor/color/ColorPickerWnd.h"
#include "editor/color/HsvColorUI.h"
#include "framework/controls/UICombo.h"
#include "framework/controls/UIEdit.h"
#include "framework/core/UIControl.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

// Keeps the picked colours in order and counts the closings, so a test can tell confirming from
// cancelling and see that closing is reported once.
struct Host : ColorPickerWnd::Host {
    std::vector<uint32_t> picked;
    int closed = 0;
    void OnColorPicked(uint32_t argb) override { picked.push_back(argb); }
    void OnPickerClosed() override { ++closed; }
};

// A global, because the window procedure is a plain function with no link to the fixture. SetUp
// sets it back to zero for each test.
int g_ownerPresses = 0;

LRESULT CALLBACK CountingOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) ++g_ownerPresses;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Opens a real picker over a real owner window for each test. Nothing here deletes the picker, and
// once its window has closed the tests look only at host and the press counter, so treat the
// pointer as gone together with the window.
class ColorPicker : public ::testing::Test {
protected:
    void SetUp() override {
        QelixTest::ParkCursor();
        QelixTest::UseEmbeddedSkin();
        g_ownerPresses = 0;
        picker = new ColorPickerWnd();
        picker->SetHost(&host);
        window = picker->Create(owner.Handle(), L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
        // A failure here skips the test body, but TearDown still runs; it copes because IsWindow
        // is false for a null handle.
        ASSERT_NE(window, nullptr);
        picker->SetInitialColor(0xFF336699);
        picker->ShowWindow(true, true);
        QelixTest::PumpFor(30);
    }
    void TearDown() override {
        if (IsWindow(window)) {
            // The host is detached first, so destroying the window here reports nothing to it. If
            // the test already closed the window, picker is not touched.
            picker->SetHost(nullptr);
            DestroyWindow(window);
        }
        QelixTest::PumpFor(10);
    }
    Wui::CControlUI* Find(const wchar_t* name) { return picker->GetManager().FindControlByName(name); }
    // The casts here and in Pallet are unchecked, so the name must belong to a control of that
    // kind.
    Wui::CEditUI* Edit(const wchar_t* name) { return static_cast<Wui::CEditUI*>(Find(name)->GetInterfaceByName(L"Edit")); }
    CHsvColorUI* Pallet() { return static_cast<CHsvColorUI*>(Find(L"pallet")->GetInterfaceByName(L"HsvColor")); }
    // An edit has a native window only while it is being edited, so focus is given first if there
    // is none. The text is then replaced as a whole and not key by key. A failed ASSERT leaves
    // only this helper, not the calling test.
    void Type(const wchar_t* name, const std::wstring& text) {
        Wui::CEditUI* edit = Edit(name);
        if (edit->GetNativeWindow() == nullptr) edit->SetFocus();
        ASSERT_NE(edit->GetNativeWindow(), nullptr) << name;
        SetWindowTextW(edit->GetNativeWindow(), text.c_str());
    }
    std::wstring Field(const wchar_t* name) { return Edit(name)->GetText().GetData(); }
    std::array<std::wstring, 3> Fields(const wchar_t* a, const wchar_t* b, const wchar_t* c) {
        return {Field(a), Field(b), Field(c)};
    }
    void Format(int format) {
        static_cast<Wui::CComboUI*>(Find(L"format_combo")->GetInterfaceByName(L"Combo"))->SelectItem(format);
    }
    // Sends the click straight to the window in client coordinates, at the middle of the control,
    // without moving the real cursor. The move comes before the press so that the window has seen
    // the pointer over the control. Each message is handled before the next is sent.
    void ClickOn(const wchar_t* name) {
        const RECT& place = Find(name)->GetPos();
        const LPARAM point = MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
        SendMessageW(window, WM_MOUSEMOVE, 0, point);
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(window, WM_LBUTTONUP, 0, point);
    }
    // Closing may need messages to be pumped, so this waits up to two seconds for the window to go
    // and returns false if it is still there.
    bool Closes() { return QelixTest::PumpUntil([&] { return !IsWindow(window); }, 2000); }
    void Key(WPARAM key) { SendMessageW(window, WM_KEYDOWN, key, 0); }

    QelixTest::TestWindow owner{400, 300, &CountingOwner};
    Host host;
    ColorPickerWnd* picker = nullptr;
    HWND window = nullptr;
};

// Listed in the order of the values from RgbFieldValues and HsvFieldValues, since the tests pair
// them by index.
const wchar_t* const kRgbFields[] = {L"rgb_r", L"rgb_g", L"rgb_b"};
const wchar_t* const kHsvFields[] = {L"hsv_h", L"hsv_s", L"hsv_v"};

std::array<std::wstring, 3> Texts(const std::array<int, 3>& values) {
    return {std::to_wstring(values[0]), std::to_wstring(values[1]), std::to_wstring(values[2])};
}

TEST_F(ColorPicker, OpensWithTheInitialColourOpaqueInEveryField) {
    // The alpha byte is 0, yet the field must show 100: an initial colour without alpha is taken
    // as opaque. 0x33, 0x66 and 0x99 are 51, 102 and 153. In HSV the largest channel gives 153 /
    // 255 = 60 %, the spread gives 102 / 153 = 67 %, and the hue is 240 - 30 = 210.
    picker->SetInitialColor(0x00336699);
    EXPECT_EQ(Field(L"hex_edit"), L"336699");
    EXPECT_EQ(Field(L"alpha_edit"), L"100");
    Format(ColorPickerWnd::kRgb);
    EXPECT_FALSE(Find(L"hex_edit")->IsVisible());
    EXPECT_TRUE(Find(L"rgb_row")->IsVisible());
    EXPECT_EQ(Fields(L"rgb_r", L"rgb_g", L"rgb_b"), (std::array<std::wstring, 3>{L"51", L"102", L"153"}));
    Format(ColorPickerWnd::kHsv);
    EXPECT_TRUE(Find(L"hsv_row")->IsVisible());
    EXPECT_EQ(Fields(L"hsv_h", L"hsv_s", L"hsv_v"), (std::array<std::wstring, 3>{L"210", L"67", L"60"}));
}

// Hex typed, read back as RGB, typed as RGB, read back as HSV, typed as HSV
// and read back as hex: every field ends where the others say.
TEST_F(ColorPicker, EveryFieldRoundTripsThroughTheOthers) {
    for (const uint32_t rgb : {0x336699u, 0xFF8800u, 0x00FF7Fu, 0x123456u, 0xFFFFFFu, 0x000000u, 0x808080u}) {
        Format(ColorPickerWnd::kHex);
        Type(L"hex_edit", FormatHexField(rgb));
        EXPECT_EQ(picker->GetCurrentColor(), 0xFF000000u | rgb) << std::hex << rgb;
        Format(ColorPickerWnd::kRgb);
        EXPECT_EQ(Fields(L"rgb_r", L"rgb_g", L"rgb_b"), Texts(RgbFieldValues(rgb))) << std::hex << rgb;
        // Other values are typed first, so that typing the colour's own values afterwards is a
        // real change and not a repeat of what the fields already hold.
        Type(L"rgb_r", L"1");
        Type(L"rgb_g", L"2");
        Type(L"rgb_b", L"3");
        EXPECT_EQ(picker->GetCurrentColor(), 0xFF010203u);
        const std::array<std::wstring, 3> rgbTexts = Texts(RgbFieldValues(rgb));
        // The colour is a mixture while the three fields are filled one after another, so it is
        // compared only after the last.
        for (int i = 0; i < 3; ++i) Type(kRgbFields[i], rgbTexts[i]);
        EXPECT_EQ(picker->GetCurrentColor(), 0xFF000000u | rgb) << std::hex << rgb;
        Format(ColorPickerWnd::kHsv);
        const std::array<std::wstring, 3> hsvTexts = Texts(HsvFieldValues(rgb));
        EXPECT_EQ(Fields(L"hsv_h", L"hsv_s", L"hsv_v"), hsvTexts) << std::hex << rgb;
        for (int i = 0; i < 3; ++i) Type(kHsvFields[i], hsvTexts[i]);
        // HSV fields hold whole numbers, so the way back is not exact: 210, 67, 60 gives a red of
        // about 50 where 0x336699 has 51. The picker must match the converted colour exactly,
        // while that colour may differ from the first by up to 3 a channel.
        uint32_t fromHsv = 0;
        ASSERT_TRUE(HsvFromFields(hsvTexts, &fromHsv));
        EXPECT_EQ(picker->GetCurrentColor(), 0xFF000000u | fromHsv) << std::hex << rgb;
        for (int shift : {16, 8, 0}) {
            EXPECT_NEAR(static_cast<int>((fromHsv >> shift) & 0xFF), static_cast<int>((rgb >> shift) & 0xFF), 3);
        }
        Format(ColorPickerWnd::kHex);
        EXPECT_EQ(Field(L"hex_edit"), FormatHexField(fromHsv)) << std::hex << rgb;
    }
}

TEST_F(ColorPicker, HexTextsSetTheColourAndTheOpacityTheyCarry) {
    struct Case {
        const wchar_t* text;
        uint32_t color;
        const wchar_t* opacity;
    };
    // The cases build on each other, as the picker is not reset between them. Three digits are
    // doubled, so 3af becomes 33AAFF. Eight digits start with the alpha, and 0x80 shows as 50 %.
    // An alpha of 00 in the text is ignored and the 0x80 before it stays. Texts with five digits
    // or a wrong letter change nothing, and spaces around the digits are allowed.
    const Case cases[] = {
        {L"#3af", 0xFF33AAFF, L"100"},   {L"80FF0000", 0x80FF0000, L"50"}, {L"00FF00FF", 0x80FF00FF, L"50"},
        {L"12345", 0x80FF00FF, L"50"},   {L"#12G456", 0x80FF00FF, L"50"},  {L" 00ff00 ", 0x8000FF00, L"50"},
    };
    for (const Case& c : cases) {
        Type(L"hex_edit", c.text);
        EXPECT_EQ(picker->GetCurrentColor(), c.color) << c.text;
        EXPECT_EQ(Field(L"hex_edit"), c.text);  // never rewritten while typed
        EXPECT_EQ(Field(L"alpha_edit"), c.opacity) << c.text;
    }
}

TEST_F(ColorPicker, TripletsThatAreNoColourChangeNothing) {
    // The green field is spoiled first, so at each step at least one of the three is unreadable
    // and the colour must hold, even though red and blue change too.
    Format(ColorPickerWnd::kRgb);
    Type(L"rgb_g", L"x");
    Type(L"rgb_b", L"");
    Type(L"rgb_r", L"1a");
    EXPECT_EQ(picker->GetCurrentColor(), 0xFF336699u);
    Format(ColorPickerWnd::kHsv);
    Type(L"hsv_s", L"");
    // A valid hue does nothing while the saturation is empty; it counts as soon as the other two
    // fields can be read.
    Type(L"hsv_h", L"300");
    EXPECT_EQ(picker->GetCurrentColor(), 0xFF336699u);
    Type(L"hsv_s", L"100");
    Type(L"hsv_v", L"100");
    EXPECT_EQ(picker->GetCurrentColor(), 0xFFFF00FFu);
    // A hue above the range stops at 360, which is red. Had it wrapped round to 40, the result
    // would be an orange.
    Type(L"hsv_h", L"400");
    EXPECT_EQ(picker->GetCurrentColor(), 0xFFFF0000u);
}

TEST_F(ColorPicker, TheOpacityFieldSetsTheAlpha) {
    struct Case {
        const wchar_t* text;
        uint32_t alpha;
        const wchar_t* shown;
    };
    // Each case starts from the alpha the last one left. 150 is cut to 100 and the field is
    // rewritten to say so; 50 % of 255 is 127.5 and rounds up to 0x80. Texts that are no number,
    // and negative ones, keep that alpha and stay in the field as typed.
    const Case cases[] = {{L"0", 0x00, L"0"}, {L"150", 0xFF, L"100"}, {L"50", 0x80, L"50"}, {L"abc", 0x80, L"abc"},
                          {L"", 0x80, L""}, {L"-3", 0x80, L"-3"}};
    for (const Case& c : cases) {
        Type(L"alpha_edit", c.text);
        EXPECT_EQ(picker->GetCurrentColor() >> 24, c.alpha) << c.text;
        EXPECT_EQ(Field(L"alpha_edit"), c.shown) << c.text;
    }
    EXPECT_EQ(picker->GetCurrentColor() & 0xFFFFFF, 0x336699u);
}

TEST_F(ColorPicker, ATransparentColourStaysTransparentWhileAHexTextIsTyped) {
    // Zero typed by the user is a real choice, unlike the zero alpha of an initial colour, so six
    // hex digits must not make the colour opaque again.
    Type(L"alpha_edit", L"0");
    Type(L"hex_edit", L"FF0000");
    EXPECT_EQ(picker->GetCurrentColor(), 0x00FF0000u);
    EXPECT_EQ(Field(L"alpha_edit"), L"0");
}

TEST_F(ColorPicker, OkHandsTheColourToTheHostAndCloses) {
    picker->SetInitialColor(0x00336699);
    ClickOn(L"ok_button");
    // The host gets the colour with full alpha, although the initial value had none.
    EXPECT_EQ(host.picked, (std::vector<uint32_t>{0xFF336699}));
    EXPECT_TRUE(Closes());
    EXPECT_EQ(host.closed, 1);
}

TEST_F(ColorPicker, CancelCloseAndEscOnlyClose) {
    ClickOn(L"cancel_button");
    EXPECT_TRUE(Closes());
    // The host hears of the closing but receives no colour.
    EXPECT_TRUE(host.picked.empty());
    EXPECT_EQ(host.closed, 1);
}

TEST_F(ColorPicker, EscClosesOutsideTheEyedropper) {
    Key(VK_ESCAPE);
    EXPECT_TRUE(Closes());
    EXPECT_EQ(host.closed, 1);
}

TEST_F(ColorPicker, TheEyedropperPreviewsPicksAndEndsByItsMessages) {
    // After the attribute changes, the window is painted at once, so that the button's rectangle
    // is up to date when it is read. An empty rectangle would send the clicks below to the wrong
    // place, hence the ASSERT.
    Pallet()->SetAttribute(L"barpadding", L"32");
    picker->GetManager().InvalidateWindow();
    UpdateWindow(window);
    const RECT button = Pallet()->GetEyedropperRect();
    ASSERT_FALSE(IsRectEmpty(&button));
    const LPARAM point = MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(window, WM_LBUTTONUP, 0, point);
    ASSERT_TRUE(picker->IsEyedropperActive());
    EXPECT_STREQ(Find(L"title_label")->GetText().GetData(), L"点击任意位置取色，右键取消");
    EXPECT_TRUE(Pallet()->IsEyedropperActive());

    // The hover message carries the pixel's colour in wParam. It goes into the current colour and
    // the fields at once, so cancelling has no older colour to return to.
    SendMessageW(window, ColorPickerWnd::kHoverMessage, 0xFF00FF00, 0);
    EXPECT_EQ(picker->GetCurrentColor(), 0xFF00FF00u);
    EXPECT_EQ(Field(L"hex_edit"), L"00FF00");
    SendMessageW(window, ColorPickerWnd::kCancelMessage, 0, 0);
    EXPECT_FALSE(picker->IsEyedropperActive());
    EXPECT_STREQ(Find(L"title_label")->GetText().GetData(), L"选择颜色");
    EXPECT_EQ(picker->GetCurrentColor(), 0xFF00FF00u);  // the last preview stays
    SendMessageW(window, ColorPickerWnd::kHoverMessage, 0xFF0000FF, 0);
    EXPECT_EQ(picker->GetCurrentColor(), 0xFF00FF00u);  // no preview outside the eyedropper

    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(window, WM_LBUTTONUP, 0, point);
    // Zero can stand for a failed reading because a real pixel arrives with full alpha: even black
    // would be 0xFF000000. The mode ends and the colour stays.
    SendMessageW(window, ColorPickerWnd::kPickedMessage, 0, 0);  // an unreadable pixel
    EXPECT_FALSE(picker->IsEyedropperActive());
    EXPECT_EQ(picker->GetCurrentColor(), 0xFF00FF00u);

    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(window, WM_LBUTTONUP, 0, point);
    SendMessageW(window, ColorPickerWnd::kPickedMessage, 0xFF123456, 0);
    EXPECT_EQ(picker->GetCurrentColor(), 0xFF123456u);

    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(window, WM_LBUTTONUP, 0, point);
    // The first Esc ends only the eyedropper. Pumping afterwards gives a close that was wrongly
    // queued time to happen before the window is checked; the second Esc then closes the picker.
    Key(VK_ESCAPE);
    EXPECT_FALSE(picker->IsEyedropperActive());
    QelixTest::PumpFor(30);
    EXPECT_TRUE(IsWindow(window));
    Key(VK_ESCAPE);
    EXPECT_TRUE(Closes());
}

TEST_F(ColorPicker, AClickOnTheOwnerClosesThePickerAndDoesNotReachTheOwner) {
    // The hook sees real mouse input only, so this test moves the cursor and uses SendInput where
    // the others send messages to the window. Without the hook the rest would prove nothing.
    ASSERT_TRUE(picker->HasMouseHook());
    RECT ownerFrame{};
    GetWindowRect(owner.Handle(), &ownerFrame);
    // The picker is put 20 pixels to the right of the owner, so that it does not cover the point
    // to be clicked.
    SetWindowPos(window, nullptr, ownerFrame.right + 20, ownerFrame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT client{};
    GetClientRect(owner.Handle(), &client);
    POINT inside{client.right / 2, client.bottom / 2};
    ClientToScreen(owner.Handle(), &inside);
    // The button events below carry no position and act wherever the cursor is, so it has to be in
    // place first.
    SetCursorPos(inside.x, inside.y);
    QelixTest::PumpFor(30);
    INPUT clicks[2] = {{INPUT_MOUSE}, {INPUT_MOUSE}};
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, clicks, sizeof(INPUT));
    EXPECT_TRUE(Closes());
    // A press that did get through to the owner may arrive late, so messages are pumped once more
    // before the counter is read.
    QelixTest::PumpFor(50);
    EXPECT_EQ(g_ownerPresses, 0);
    EXPECT_EQ(host.closed, 1);
}

TEST_F(ColorPicker, ActivatingAnotherWindowClosesIt) {
    QelixTest::TestWindow other(100, 100);
    // Windows may refuse to change the foreground window, so the other window is also made active
    // within this thread.
    SetForegroundWindow(other.Handle());
    SetActiveWindow(other.Handle());
    EXPECT_TRUE(Closes());
}

TEST(EyedropperCursor, IsMadeOnceWithItsTipAsTheHotSpot) {
    HCURSOR cursor = GetEyedropperCursor();
    ASSERT_NE(cursor, nullptr);
    // The same handle comes back on each call, so it is shared and a caller must not destroy it.
    EXPECT_EQ(GetEyedropperCursor(), cursor);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    // The shape is laid out on a grid of 32 and scaled to the system's cursor width, kept between
    // 24 and 64. At 32 the tip is at (5, 25); at 48 the unit is 1.5 and rounding gives (8, 38).
    const float unit = static_cast<float>(std::clamp(GetSystemMetrics(SM_CXCURSOR), 24, 64)) / 32;
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, static_cast<DWORD>(5 * unit + 0.5f));
    EXPECT_EQ(info.yHotspot, static_cast<DWORD>(25 * unit + 0.5f));
    // GetIconInfo hands out copies of both bitmaps, which the caller has to delete.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST(ColorPickerPlacement, BesideTheAnchorInsideTheWorkArea) {
    const RECT work{0, 0, 1000, 800};
    const SIZE size{272, 364};
    struct Case {
        RECT anchor;
        POINT expected;
    };
    // The gap to the anchor is 6 pixels: below gives 124 + 6 = 130, above gives 700 - 6 - 364 =
    // 330. If the left edges cannot line up, the right ones do, 924 - 272 = 652, and if that still
    // sticks out the corner is 1000 - 272 = 728. For the tall anchor below ends at 820 and above
    // starts at -70, so the top becomes 0.
    const Case cases[] = {
        {{100, 100, 124, 124}, {100, 130}},    // below, left-aligned
        {{100, 700, 124, 724}, {100, 330}},    // above: no room below
        {{900, 100, 924, 124}, {652, 130}},    // right-aligned: no room to the right
        {{990, 100, 1014, 124}, {728, 130}},   // still no room: against the right edge
        {{-50, 100, -26, 124}, {0, 130}},      // kept inside the left edge
        {{100, 300, 124, 450}, {100, 0}},      // tall anchor near nothing: kept inside the top
    };
    for (const Case& c : cases) {
        const POINT corner = PlacePickerNearAnchor(c.anchor, size, work);
        EXPECT_EQ(corner.x, c.expected.x) << c.anchor.left << "," << c.anchor.top;
        EXPECT_EQ(corner.y, c.expected.y) << c.anchor.left << "," << c.anchor.top;
    }
}

}  // namespace
