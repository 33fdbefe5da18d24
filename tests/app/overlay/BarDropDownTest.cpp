// The drop-down lists of the overlay's bars used with the real pointer
// (xdotool on the X side): the list opens over the topmost overlay, the
// item under the pointer lights up, and a click on it chooses it without
// reaching the canvas under the list. A list opened that way takes the
// arrow keys, Home, End, Return and Escape from the X keyboard, and a text
// being typed keeps the keyboard once the list is closed. Screenshots:
// build/artifacts/overlay-font-list-open.png and
// build/artifacts/overlay-line-style-keyboard.png.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "annotate/PaletteBarUI.h"
#include "annotate/TextControlUI.h"
#include "annotate/WatermarkBarUI.h"
#include "app/shell/TextConversion.h"
#include "framework/controls/UICombo.h"
#include "framework/controls/UIListElements.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

std::string MoveWords(POINT screen) {
    return "mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y) + " sleep 0.05";
}

// The whole screen is the selection: a list dropping from a bar lies over
// the canvas, where a click that got through would draw or type.
RECT WholeScreen() { return RECT{0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)}; }

CPaletteBarUI& Palette(const Canvas& canvas) { return *static_cast<CPaletteBarUI*>(canvas.Control(L"palette_bar")); }

// What the screen shows of the palette and of a list open beside it.
Picture AroundPaletteAndList(const Canvas& canvas, HWND list) {
    RECT bar = canvas.PosOf(L"palette_bar");
    MapWindowPoints(canvas.Handle(), nullptr, reinterpret_cast<POINT*>(&bar), 2);
    RECT shown{};
    GetWindowRect(list, &shown);
    UnionRect(&shown, &shown, &bar);
    InflateRect(&shown, 24, 24);
    const Picture screen = GrabScreen();
    RECT inside{0, 0, screen.width, screen.height};
    IntersectRect(&shown, &shown, &inside);
    return Crop(screen, shown);
}

struct ListCase {
    const char* what;
    std::function<void(Canvas&)> showBar;
    const wchar_t* combo;
    int item;
    // The value the bar reports to the overlay.
    std::function<int(Canvas&)> chosen;
    const wchar_t* screenshot;
};

TEST(BarDropDown, AnItemClickedOnScreenIsChosenAndTheClickStaysInTheList) {
    const ListCase cases[] = {
        {"text tool's font size", [](Canvas& c) { c.UseTool(L"text_button", 0, -1); }, L"font_size_combo", 0,
         [](Canvas& c) { return Palette(c).GetFontSizeIndex(); }, L"overlay-font-list-open.png"},
        {"pen's line style",
         [](Canvas& c) {
             c.UseTool(L"brush_button", 0, 1);
             c.Click(L"pen_tune_toggle_option");
         },
         L"line_style_combo", 2, [](Canvas& c) { return Palette(c).GetLineStyle(); }, nullptr},
        {"watermark position", [](Canvas& c) { c.Click(L"watermark_button"); }, L"watermark_position_combo", 3,
         [](Canvas& c) { return static_cast<CWatermarkBarUI*>(c.Control(L"watermark_bar"))->GetPosition(); },
         nullptr},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSettingsFile();
        Canvas canvas(WholeScreen());
        ASSERT_TRUE(canvas.IsOpen());
        c.showBar(canvas);
        ASSERT_TRUE(canvas.IsShown(c.combo));
        auto* combo = static_cast<Wui::CComboUI*>(canvas.Control(c.combo)->GetInterfaceByName(L"Combo"));
        ASSERT_NE(c.chosen(canvas), c.item);
        const int shapes = canvas.Tools().GetShapeCount();

        ASSERT_TRUE(XInput(MoveWords(canvas.ToScreen(Centre(canvas.PosOf(c.combo)))) + " click 1",
                           [&] { return combo->GetDropWindow() != nullptr; }));
        const HWND list = combo->GetDropWindow()->GetHWND();
        ASSERT_TRUE(QelixTest::PumpUntil([&] { return IsWindowVisible(list) != FALSE; }, 2000));
        auto* item = static_cast<Wui::CListElementUI*>(combo->GetItemAt(c.item));
        ASSERT_TRUE(QelixTest::PumpUntil([&] { return IsRectEmpty(&item->GetPos()) == FALSE; }, 2000));
        POINT onItem = Centre(item->GetPos());
        ClientToScreen(list, &onItem);

        EXPECT_TRUE(XInput(MoveWords(onItem), [&] { return item->IsHot(); }, 2000)) << "the hovered item lights up";
        if (c.screenshot != nullptr) {
            QelixTest::PumpFor(100);
            SavePicture(AroundPaletteAndList(canvas, list), c.screenshot);
        }
        EXPECT_TRUE(XInput("click 1", [&] { return combo->GetDropWindow() == nullptr; }));
        EXPECT_EQ(c.chosen(canvas), c.item);
        EXPECT_EQ(combo->GetSelectedIndex(), c.item);
        EXPECT_EQ(canvas.Tools().GetShapeCount(), shapes);
        EXPECT_EQ(canvas->GetCurrentAnnotation(), nullptr);
    }
}

// A list of the palette opened by a real click, then keys of the X
// keyboard: the keys that leave it open move its highlight, the last one
// closes it.
struct KeyCase {
    const char* what;
    bool typing;  // a text is being typed when the list opens
    const wchar_t* combo;
    const char* openKeys;  // xdotool key names
    int highlighted;       // the item lit up after them
    const char* closingKey;
    int chosen;
    const wchar_t* screenshot;  // taken after the open keys
};

Wui::CComboUI* ComboOf(Canvas& canvas, const wchar_t* name) {
    return static_cast<Wui::CComboUI*>(canvas.Control(name)->GetInterfaceByName(L"Combo"));
}

int ValueOf(Canvas& canvas, const wchar_t* combo) {
    CPaletteBarUI& palette = Palette(canvas);
    return std::wstring(combo) == L"line_style_combo" ? palette.GetLineStyle() : palette.GetFontSizeIndex();
}

bool IsLit(Wui::CComboUI* combo, int index) {
    auto* item = static_cast<Wui::IListItemUI*>(combo->GetItemAt(index)->GetInterfaceByName(L"ListItem"));
    return item != nullptr && item->IsSelected();
}

TEST(BarDropDown, AnOpenListTakesTheKeysAndTheTypedTextKeepsTheKeyboard) {
    // The pen's line style opens on solid (0) of three, the text's font
    // size on 24 pt (2) of eight.
    const KeyCase cases[] = {
        {"line style, Down then Return", false, L"line_style_combo", "Down", 1, "Return", 1,
         L"overlay-line-style-keyboard.png"},
        {"line style, End then Up then Escape", false, L"line_style_combo", "End Up", 1, "Escape", 0, nullptr},
        {"font size while typing, Down Down then Return", true, L"font_size_combo", "Down Down", 4, "Return", 4,
         nullptr},
        {"font size while typing, End then Return", true, L"font_size_combo", "End", 7, "Return", 7, nullptr},
        {"font size while typing, Home then Return", true, L"font_size_combo", "Home", 0, "Return", 0, nullptr},
        {"font size while typing, Up then Escape", true, L"font_size_combo", "Up", 1, "Escape", 2, nullptr},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSettingsFile();
        Canvas canvas(WholeScreen());
        ASSERT_TRUE(canvas.IsOpen());
        WuiText::CTextControlUI* text = nullptr;
        if (c.typing) {
            canvas.UseTextTool(L"text_button", 0, 2);
            canvas.Click(POINT{200, 200});
            text = canvas.Editing();
            ASSERT_NE(text, nullptr);
            ASSERT_TRUE(canvas.Type(text, L"ab"));
        } else {
            canvas.UseTool(L"brush_button", 0, 1);
            canvas.Click(L"pen_tune_toggle_option");
        }
        ASSERT_TRUE(canvas.IsShown(c.combo));
        Wui::CComboUI* combo = ComboOf(canvas, c.combo);
        const int opening = combo->GetSelectedIndex();

        ASSERT_TRUE(XInput(MoveWords(canvas.ToScreen(Centre(canvas.PosOf(c.combo)))) + " click 1",
                           [&] { return combo->GetDropWindow() != nullptr; }));
        const HWND list = combo->GetDropWindow()->GetHWND();
        ASSERT_TRUE(QelixTest::PumpUntil([&] { return IsWindowVisible(list) != FALSE; }, 2000));
        EXPECT_TRUE(XInput(std::string("key --delay 60 ") + c.openKeys, [&] { return IsLit(combo, c.highlighted); },
                           2000))
            << "the highlight moved from " << opening << " to " << c.highlighted;
        EXPECT_NE(combo->GetDropWindow(), nullptr) << "the list stays open";
        if (c.screenshot != nullptr && combo->GetDropWindow() != nullptr) {
            QelixTest::PumpFor(100);
            SavePicture(AroundPaletteAndList(canvas, list), c.screenshot);
        }
        EXPECT_TRUE(XInput(std::string("key ") + c.closingKey, [&] { return combo->GetDropWindow() == nullptr; }));
        EXPECT_EQ(combo->GetSelectedIndex(), c.chosen);
        EXPECT_TRUE(QelixTest::PumpUntil([&] { return ValueOf(canvas, c.combo) == c.chosen; }, 1000))
            << "the bar reports " << ValueOf(canvas, c.combo);
        if (text == nullptr) continue;
        EXPECT_EQ(canvas.Editing(), text) << "the text keeps the keyboard";
        EXPECT_TRUE(XInput("key c", [&] { return text->GetText().GetData() == std::wstring(L"abc"); }, 2000))
            << "typed on at the end of the text: " << WideToUtf8(text->GetText().GetData());
    }
}

// A size chosen with the real pointer while a text or a tag is typed: the
// annotation shows it at once, and keeps the keyboard.
TEST(BarDropDown, AFontSizeChosenWhileTypingReachesTheTextOrTag) {
    const struct {
        const char* what;
        const wchar_t* tool;
    } cases[] = {{"text", L"text_button"}, {"tag", L"order_button"}};
    constexpr int k60pt = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSettingsFile();
        Canvas canvas(WholeScreen());
        ASSERT_TRUE(canvas.IsOpen());
        canvas.UseTextTool(c.tool, 0, 2);
        canvas.Click(POINT{200, 200});
        WuiText::CTextControlUI* text = canvas.Editing();
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(canvas.Type(text, L"12"));
        const int typedHeight = text->GetPos().bottom - text->GetPos().top;
        const int typedPixels = text->GetFontPixelSize();
        Wui::CComboUI* combo = ComboOf(canvas, L"font_size_combo");

        ASSERT_TRUE(XInput(MoveWords(canvas.ToScreen(Centre(canvas.PosOf(L"font_size_combo")))) + " click 1",
                           [&] { return combo->GetDropWindow() != nullptr; }));
        const HWND list = combo->GetDropWindow()->GetHWND();
        Wui::CControlUI* item = combo->GetItemAt(k60pt);
        ASSERT_TRUE(QelixTest::PumpUntil([&] { return IsWindowVisible(list) && !IsRectEmpty(&item->GetPos()); }, 2000));
        POINT onItem = Centre(item->GetPos());
        ClientToScreen(list, &onItem);
        ASSERT_TRUE(XInput(MoveWords(onItem) + " click 1", [&] { return combo->GetDropWindow() == nullptr; }));
        ASSERT_EQ(Palette(canvas).GetFontSizeIndex(), k60pt);

        EXPECT_GT(text->GetFontPixelSize(), typedPixels * 2);
        canvas.FinishRepaint();
        const int shownHeight = text->GetPos().bottom - text->GetPos().top;
        EXPECT_GT(shownHeight, typedHeight * 3 / 2) << "from " << typedHeight;
        EXPECT_EQ(canvas.Editing(), text) << "the annotation keeps the keyboard";
        EXPECT_TRUE(canvas.Type(text, L"3"));
    }
}

}  // namespace
}  // namespace OverlayTest
