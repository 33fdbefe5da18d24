// The texts of the settings window that need no window: colour texts of
// the appearance page and the hot-key names.
#include <gtest/gtest.h>

#include "editor/SetupWnd.h"

namespace {

// The parser takes six or eight hexadecimal digits in either case, skipping blanks and leading #
// signs. Six digits get alpha FF, so "ff0000" gives 0xFFFF0000; eight carry their own alpha in
// front, so "80FF0000" gives 0x80FF0000. A count such as 4, 7 or 9, or a sign or other letter,
// fails.
TEST(SetupTextTest, ParsesBorderColorTexts) {
    struct Case {
        const wchar_t* text;
        bool ok;
        uint32_t color;
    };
    const Case cases[] = {
        {L"#FF0000", true, 0xFFFF0000},
        {L"ff0000", true, 0xFFFF0000},
        {L"80FF0000", true, 0x80FF0000},
        {L"#80ff0000", true, 0x80FF0000},
        {L" # 00 a2\t00 ", true, 0xFF00A200},
        {L"##3370FF", true, 0xFF3370FF},
        {L"FF00", false, 0},
        {L"", false, 0},
        {L"#", false, 0},
        {L"FF00000", false, 0},
        {L"FF0000000", false, 0},
        {L"GG0000", false, 0},
        {L"0x1234", false, 0},
        {L"+FFFFF", false, 0},
        {L"-1", false, 0},
        {L"ＦＦ0000", false, 0},  // full-width digits are no hexadecimal digits
    };
    for (const Case& c : cases) {
        // A recognisable start value shows that a failed parse leaves the output untouched.
        uint32_t color = 0x12345678;
        EXPECT_EQ(ParseBorderColorText(c.text, &color), c.ok) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(color, c.ok ? c.color : 0x12345678u) << testing::PrintToString(std::wstring(c.text));
    }
    // Formatting drops the alpha, so a half-clear colour reads back from its text as opaque.
    EXPECT_EQ(FormatBorderColorText(0x80FF0000), L"#FF0000");
    EXPECT_EQ(FormatBorderColorText(0xFF00A200), L"#00A200");
    EXPECT_EQ(FormatBorderColorText(0x00000001), L"#000001");
}

// Modifier names come out as Ctrl, Shift, Alt, Win, and key 0 means no hot key whatever the
// modifiers. Keys without a name show their decimal code: 'a' is 97, the code of a numpad key, so
// it is not taken for the letter A.
TEST(SetupTextTest, NamesHotKeys) {
    struct Case {
        UINT modifiers;
        UINT key;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, 0, L"无"},
        {MOD_CONTROL | MOD_ALT, 0, L"无"},
        {MOD_ALT, 'X', L"Alt+X"},
        {MOD_CONTROL | MOD_ALT, 'D', L"Ctrl+Alt+D"},
        {MOD_CONTROL | MOD_SHIFT, '3', L"Ctrl+Shift+3"},
        {MOD_CONTROL, VK_NUMPAD5, L"Ctrl+VK101"},
        {MOD_ALT, VK_SPACE, L"Alt+Space"},
        {MOD_WIN | MOD_ALT, 'A', L"Alt+Win+A"},
        {MOD_WIN | MOD_ALT | MOD_SHIFT | MOD_CONTROL, 'Z', L"Ctrl+Shift+Alt+Win+Z"},
        {0, VK_F1, L"F1"},
        {0, VK_F5, L"F5"},
        {MOD_SHIFT, VK_F24, L"Shift+F24"},
        {0, VK_F24 + 1, L"VK136"},
        {MOD_CONTROL, '0', L"Ctrl+0"},
        {MOD_CONTROL, '9', L"Ctrl+9"},
        {MOD_CONTROL, VK_OEM_1, L"Ctrl+VK186"},
        {MOD_CONTROL, 'a', L"Ctrl+VK97"},
    };
    for (const Case& c : cases) EXPECT_EQ(SetupWnd::FormatHotKey(c.modifiers, c.key), c.text) << c.text;
}

}  // namespace
