// The colour palette: its colour arithmetic, the pictures it paints, the
// colour picked by pressing and dragging, and controls of no size.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "framework/controls/UIColorPalette.h"
#include "tests/support/ControlWindow.h"

namespace {

using QelixTest::ControlWindow;
using Wui::CColorPaletteUI;
using Wui::PaletteHslToRgb;

TEST(ColorPalette, ConvertsHueSaturationAndLightnessInSinglePrecision) {
    struct Case {
        float hue;
        float saturation;
        float lightness;
        DWORD rgb;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.5f, 0xFF0000},  {120 / 360.0f, 1.0f, 0.5f, 0x00FF00}, {240 / 360.0f, 1.0f, 0.5f, 0x0000FF},
        {0.5f, 1.0f, 0.5f, 0x00FFFE},  // blue ends at 0.99999994 x 255
        {1.0f, 1.0f, 0.5f, 0xFF0000},  {0.3f, 0.0f, 0.5f, 0x7F7F7F},         {0.3f, 1.0f, 0.0f, 0x000000},
        {0.3f, 0.5f, 1.0f, 0xFFFFFF},  {0.25f, 1.0f, 0.75f, 0xBFFF7F},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PaletteHslToRgb(c.hue, c.saturation, c.lightness), c.rgb) << c.hue << " " << c.saturation;
    }
}

// A palette 360 wide at the window's origin: the field fills the top 200
// rows one pixel per hue column, the bar the bottom rows (by default 205 to
// 215).
struct PaletteWindow {
    ControlWindow window{400, 420};
    CColorPaletteUI* palette = new CColorPaletteUI();
    explicit PaletteWindow(const wchar_t* barHeight = L"10", int height = 215) {
        palette->SetAttribute(L"palletheight", L"200");
        palette->SetAttribute(L"barheight", barHeight);
        window.Add(palette, L"palette", 0, 0, 360, height);
        window.notes.withParams = true;
        window.Show();
    }
    // The colours "colorchanged" reported, as "colorchanged:palette:wParam:lParam".
    std::vector<std::wstring> Changes() const { return window.notes.Only(L"colorchanged"); }
};

std::wstring Change(DWORD color) { return L"colorchanged:palette:" + std::to_wstring(color) + L":0"; }

TEST(ColorPalette, PressingPicksTheColourAndReleasingReportsIt) {
    PaletteWindow scene;
    EXPECT_EQ(scene.palette->GetSelectColor(), 0xFF00FFFEu);
    struct Case {
        int x;
        int y;
        DWORD color;
    };
    const Case cases[] = {
        {0, 100, 0xFFFF0000},    // left edge: hue 0, middle: lightness 100
        {90, 50, 0xFFBFFF7F},    // hue 90, lightness 150
        {120, 199, 0xFF000200},  // near the bottom: nearly black
        {0, 210, 0xFF010101},    // the bar's left end: saturation 0, the same lightness
    };
    for (const Case& c : cases) {
        scene.window.notes.seen.clear();
        scene.window.Click(c.x, c.y);
        EXPECT_EQ(scene.Changes(), std::vector<std::wstring>{Change(c.color)}) << c.x << "," << c.y;
    }
}

TEST(ColorPalette, PaintsTheFieldAtTheCurrentSaturation) {
    PaletteWindow scene;
    scene.window.Repaint();
    // Row r of the field shows lightness (200 - r) / 200 at y = r - 1.
    const int x = 100;
    const int y = 50;
    EXPECT_EQ(scene.window.Rgb(x, y), PaletteHslToRgb(x / 360.0f, 1.0f, (200 - (y + 1)) / 200.0f));
    // Saturation 0 from the bar turns the field grey.
    scene.window.Click(0, 212);
    scene.window.Repaint();
    const uint32_t grey = scene.window.Rgb(300, 100);
    EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
    EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF);
}

TEST(ColorPalette, AFieldDragThatLeavesTheFieldKeepsTheLastPointInside) {
    PaletteWindow scene;
    scene.window.Mouse(WM_MOUSEMOVE, 60, 100);
    scene.window.Mouse(WM_LBUTTONDOWN, 60, 100, MK_LBUTTON);
    scene.window.Mouse(WM_MOUSEMOVE, 240, 100, MK_LBUTTON);  // hue 240: blue
    scene.window.Mouse(WM_MOUSEMOVE, 390, 150, MK_LBUTTON);  // outside: nothing changes
    scene.window.Mouse(WM_LBUTTONUP, 390, 150);
    EXPECT_EQ(scene.Changes(), std::vector<std::wstring>{Change(0xFF0000FF)});
}

TEST(ColorPalette, TheBarIsAtMostOneHundredAndFiftyHigh) {
    PaletteWindow scene(L"300", 400);
    // The bar is 250..400; a 300-pixel bar would also take this press.
    scene.window.Click(0, 150);
    EXPECT_EQ(scene.Changes(), std::vector<std::wstring>{Change(0xFF7F0000)});
    scene.palette->SetAttribute(L"ThumbImage", L"thumb.png");
    EXPECT_STREQ(scene.palette->GetCustomAttribute(L"ThumbImage"), L"thumb.png");
}

TEST(ColorPalette, ANullNameChangesNothingAndANullValueReadsAsEmpty) {
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
        const wchar_t* emptyName;  // the attribute given "" instead, or null for none
    };
    const Case cases[] = {
        {nullptr, L"20", nullptr},
        {nullptr, nullptr, nullptr},
        {L"palletheight", nullptr, L"palletheight"},
        {L"barheight", nullptr, L"barheight"},
        {L"thumbimage", nullptr, L"thumbimage"},
    };
    for (const Case& c : cases) {
        PaletteWindow given, expected;
        given.palette->SetAttribute(c.name, c.value);
        if (c.emptyName != nullptr) expected.palette->SetAttribute(c.emptyName, L"");
        for (PaletteWindow* scene : {&given, &expected}) {
            scene->window.Click(90, 50);    // the field
            scene->window.Click(100, 210);  // the bar
        }
        const std::wstring label = c.emptyName != nullptr ? c.emptyName : L"(no name)";
        EXPECT_EQ(given.Changes(), expected.Changes()) << label;
    }
}

Wui::UIEventRecord Event(Wui::UIEventType type, int x, int y) {
    Wui::UIEventRecord event;
    event.type = type;
    event.mouse = POINT{x, y};
    return event;
}

TEST(ColorPalette, AFieldOrControlOfNoSizeIsNoDivisor) {
    PaletteWindow scene;
    auto down = Event(Wui::UIEventType::ButtonDown, 10, 100);
    scene.palette->HandleEvent(down);
    scene.palette->SetAttribute(L"palletheight", L"0");
    auto move = Event(Wui::UIEventType::MouseMove, 0, 0);
    scene.palette->HandleEvent(move);

    auto bar = Event(Wui::UIEventType::ButtonDown, 10, 210);
    scene.palette->HandleEvent(bar);
    scene.palette->SetPos(RECT{0, 0, 0, 215});
    auto along = Event(Wui::UIEventType::MouseMove, 0, 210);
    scene.palette->HandleEvent(along);
    auto up = Event(Wui::UIEventType::ButtonUp, 0, 210);
    scene.palette->HandleEvent(up);
    EXPECT_EQ(scene.Changes().size(), 1u);
}

// Memory the process has committed (DIB sections commit theirs when made).
SIZE_T CommittedBytes() {
    SIZE_T committed = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const BYTE* address = nullptr; VirtualQuery(address, &region, sizeof region) == sizeof region;
         address = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT) committed += region.RegionSize;
    }
    return committed;
}

TEST(ColorPalette, InitialisingAgainFreesThePicturesItHeld) {
    PaletteWindow scene;
    scene.palette->OnInitialize();
    const SIZE_T before = CommittedBytes();
    // Each picture is 400 x 360 x 4 bytes: keeping them would take 115 MB.
    for (int i = 0; i < 200; ++i) scene.palette->OnInitialize();
    EXPECT_LT(CommittedBytes() - before, SIZE_T{20} << 20);
    scene.window.Click(0, 100);
    EXPECT_EQ(scene.Changes(), std::vector<std::wstring>{Change(0xFFFF0000)});
}

}  // namespace
