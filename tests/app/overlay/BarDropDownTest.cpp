// The drop-down lists of the overlay's bars used with the real pointer
// (xdotool on the X side): the list opens over the topmost overlay, the
// item under the pointer lights up, and a click on it chooses it without
// reaching the canvas under the list. Screenshot:
// build/artifacts/overlay-font-list-open.png.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "annotate/PaletteBarUI.h"
#include "annotate/WatermarkBarUI.h"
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

}  // namespace
}  // namespace OverlayTest
