// Every extra control from one layout in one window, shown under Xvfb and
// kept as build/artifacts/extra-gallery.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "framework/core/UIPaintManager.h"
#include "framework/extra/UIAnimationTabLayout.h"
#include "framework/extra/UIComboBox.h"
#include "framework/extra/UIHotKey.h"
#include "framework/extra/UIIPAddressEx.h"
#include "framework/extra/UIRollText.h"
#include "framework/extra/UITreeView.h"
#include "tests/framework/extra/ExtraKit.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"

namespace {

using ExtraTest::ExtraWindow;

constexpr double kPi = 3.14159265358979;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBackground = 0xF4F6F8;  // the gallery's

// Mixes each channel on its own, dropping fractions: t 0 gives from, t 1 gives to, and red 0x4A
// towards 0x2A at t 0.5 gives 0x3A. t must stay within 0 to 1, or a channel could spill into its
// neighbour.
uint32_t Blend(uint32_t from, uint32_t to, double t) {
    const auto channel = [&](int shift) {
        const double a = (from >> shift) & 0xFF;
        const double b = (to >> shift) & 0xFF;
        return static_cast<uint32_t>(a + (b - a) * t) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// Writes a single frame with delay 0; an empty path from WriteGif means failure.
bool WriteImage(const wchar_t* name, int width, int height, const ExtraTest::PixelColor& color) {
    return !ExtraTest::WriteGif(name, width, height, {{color, 0}}).empty();
}

// The images the gallery's layout names, each on the colour it lies on.
bool WriteGalleryImages() {
    // The edge test comes first, so the frame wins over the marks. At size 10 the minus is row 5
    // from x 2 to 7, and plus together with minus makes a cross. At size 12 the tick is a block
    // from 2 to 9, with a white ring one pixel wide inside the frame.
    const auto square = [](int size, bool plus, bool minus, bool ticked) {
        return [=](int x, int y) -> uint32_t {
            const bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            const int middle = size / 2;
            if (edge) return 0x7A8A99;
            if (minus && y == middle && x >= 2 && x <= size - 3) return 0x1F2D3A;
            if (plus && x == middle && y >= 2 && y <= size - 3) return 0x1F2D3A;
            if (ticked && x >= 2 && y >= 2 && x <= size - 3 && y <= size - 3) return 0x3B7DD8;
            return kWhite;
        };
    };
    const auto button = [](uint32_t top, uint32_t bottom) {
        return [=](int x, int y) -> uint32_t {
            // Rounded corners of radius 4 on a 120 by 30 face.
            const int cx = x < 4 ? 4 : x > 115 ? 115 : x;
            // Clamping finds the nearest corner centre; along the straight sides the distance
            // stays within 4. Pixel (0, 0) clamps to (4, 4), about 5.7 away, and takes the
            // background; (1, 2) is about 3.6 away and belongs to the face.
            const int cy = y < 4 ? 4 : y > 25 ? 25 : y;
            if (std::hypot(x - cx, y - cy) > 4.0) return kBackground;
            return Blend(top, bottom, y / 29.0);
        };
    };
    const uint32_t cells[] = {0x7A8A99, 0x3B7DD8, 0x1F4F9A, 0x2060B0, 0xC8CFD6};
    // The colours are captured by reference, which holds because the strip is written before this
    // function returns. Width 100 keeps x / 20 within 0 to 4.
    const auto strip = [&cells](int x, int y) -> uint32_t {
        // A chevron pointing down in the middle of each 20 by 20 cell.
        const int cx = x % 20 - 10;
        const int cy = y - 8;
        // The arms start 4 pixels either side of the middle at row 8 and meet at row 12.
        const bool chevron = cy >= 0 && cy <= 4 && std::abs(std::abs(cx) - (4 - cy)) <= 0;
        return chevron ? cells[x / 20] : kWhite;
    };
    const auto ring = [](int x, int y) -> uint32_t {
        const double dx = x - 23.5, dy = y - 23.5;
        const double distance = std::hypot(dx, dy);
        // Zero lies at the left and the angle grows clockwise on screen, as y points down. The
        // first 60 degrees stay blank and the other 300 run from light to dark.
        const double angle = std::atan2(dy, dx) + kPi;  // 0 .. 2 pi
        if (distance < 15 || distance > 22 || angle < kPi / 3) return kBackground;
        return Blend(0xDCE8F7, 0x1F4F9A, (angle - kPi / 3) / (2 * kPi - kPi / 3));
    };
    std::vector<ExtraTest::GifFrameSpec> frames;
    for (int frame = 0; frame < 6; ++frame) {
        frames.push_back({[frame](int x, int y) -> uint32_t {
                              // The bar moves 14 pixels a frame; in frame 5 it covers x 70 to 89,
                              // ending at the right edge of the 90 pixel image.
                              const bool bar = x >= frame * 14 && x < frame * 14 + 20 && y >= 18 && y < 38;
                              return bar ? 0xF0A202u : (y + x) % 16 < 8 ? 0xDCE8F7u : 0xC9DAF0u;
                          },
                          12});
    }
    return WriteImage(L"minus.gif", 10, 10, square(10, false, true, false)) &&
           WriteImage(L"plus.gif", 10, 10, square(10, true, true, false)) &&
           WriteImage(L"box.gif", 12, 12, square(12, false, false, false)) &&
           WriteImage(L"ticked.gif", 12, 12, square(12, false, false, true)) &&
           WriteImage(L"button.gif", 120, 30, button(0x4A8BE0, 0x2A62B8)) &&
           WriteImage(L"button-hot.gif", 120, 30, button(0x6FA6EE, 0x3B7DD8)) &&
           WriteImage(L"strip.gif", 100, 20, strip) && WriteImage(L"ring.gif", 48, 48, ring) &&
           !ExtraTest::WriteGif(L"gallery.gif", 90, 56, frames).empty();
}

// The images must exist before the layout that names them is loaded. After that the test checks
// the classes, brings the controls into a lively state, and takes the picture last.
TEST(Gallery, EveryExtraControlShowsInOneWindow) {
    ASSERT_TRUE(WriteGalleryImages());
    ExtraWindow window(880, 400, WS_POPUP);
    ASSERT_TRUE(window.Load(L"gallery.xml")) << window.error;

    // Each tag made its class through the factory.
    const struct {
        const wchar_t* name;
        const wchar_t* className;
    } made[] = {
        {L"group", L"GroupBoxUI"},   {L"roll", L"RollTextUI"},       {L"links", L"TextUI"},
        {L"tree", L"TreeViewUI"},    {L"png1", L"TreeNodeUI"},       {L"tabs", L"AnimationTabLayoutUI"},
        {L"fade", L"FadeButtonUI"},  {L"combo", L"ComboBoxUI"},      {L"gifanim", L"GifAnimUI"},
        {L"ring", L"RingUI"},        {L"loading", L"Loading"},       {L"datetime", L"DateTimeUI"},
        {L"ip", L"IPAddressUI"},     {L"ipex", L"IPAddressExUI"},    {L"hotkey", L"HotKeyUI"},
    };
    for (const auto& m : made) {
        Wui::CControlUI* control = window.Find(m.name);
        // A missing control ends the test here, before its class name is asked for.
        ASSERT_NE(control, nullptr) << m.name;
        EXPECT_EQ(std::wstring(control->GetClassName()), m.className) << m.name;
    }

    // Some life in it: a checked branch, an address, a combination, the
    // second tab page, a few ticks of the animations.
    EXPECT_EQ(window.Get<Wui::CComboBoxUI>(L"combo")->GetSelectedIndex(), 0);
    auto* root = Wui::AsTreeNode(window.Find(L"root"));
    root->GetChildNodeAt(0)->GetCheckBox()->Selected(true);
    Wui::CPaintManagerUI& manager = window.Manager();
    const RECT& address = window.Find(L"ipex")->GetPos();
    window.Click(address.left + 10, (address.top + address.bottom) / 2);
    // Three digits fill a field and typing goes on in the next, so 192 and 168 need no separator;
    // the single 0 needs the right arrow before the final 1.
    for (WORD key : {WORD{'1'}, WORD{'9'}, WORD{'2'}, WORD{'1'}, WORD{'6'}, WORD{'8'}, WORD{'0'}, WORD{VK_RIGHT},
                     WORD{'1'}}) {
        window.Key(key);
    }
    // The 50 ms never matter, because the window drops real timer messages. The timer only has to
    // be running when Tick posts its id.
    manager.SetTimer(window.Find(L"roll"), Wui::CRollTextUI::kRepaintTimerId, 50);
    // Selected before the ticks, so that they carry the page change to its end.
    window.Get<Wui::CAnimationTabLayoutUI>(L"tabs")->SelectItem(1);
    window.Repaint();
    window.Tick(20);
    auto* hotKey = window.Get<Wui::CHotKeyUI>(L"hotkey");
    hotKey->SetFocus();
    for (WORD key : {WORD{VK_CONTROL}, WORD{VK_MENU}, WORD{'Q'}}) {
        // The keys go to the control's native window. lParam holds the scan code from bit 16 up
        // and a repeat count of 1: scan code 0x10 gives 0x00100001.
        PostMessageW(hotKey->GetNativeWindow(), WM_KEYDOWN, key, static_cast<LPARAM>(MapVirtualKeyW(key, 0) << 16 | 1));
    }
    window.Drain();
    EXPECT_EQ(hotKey->GetVirtualKey(), 'Q');
    // The date-time picker is open in the picture.
    window.Find(L"datetime")->SetFocus();
    window.Repaint();
    // Fields count from 1 here: 168 is the second number typed.
    EXPECT_EQ(window.Get<Wui::CIPAddressExUI>(L"ipex")->GetField(2), 168);
    EXPECT_TRUE(window.Get<Wui::CAnimationTabLayoutUI>(L"tabs")->GetItemAt(1)->IsVisible());
    EXPECT_TRUE(IsWindowVisible(window.Handle()));
    EXPECT_TRUE(QelixTest::SaveWindowPng(window.Handle(), QelixTest::ArtifactPath(L"extra-gallery.png")));
}

}  // namespace
