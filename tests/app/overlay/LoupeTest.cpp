// The loupe at this screen's DPI (the folder dpi144 runs it at 150 %),
// following the real pointer over a dark window: its hint line shows
// whole, as tall as its text drawn with nothing to cut it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/controls/UILabel.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/LayoutKit.h"

namespace OverlayTest {
namespace {

// Whether a pixel is ink of a light text on the loupe's dark panel.
bool IsLightInk(uint32_t rgb) { return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) > 3 * 0x50; }

// The rows, from the first to the last, that hold ink of a light text
// within the columns of `area`.
int InkHeight(const std::function<uint32_t(int, int)>& rgb, const RECT& area) {
    int first = -1, last = -1;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (!IsLightInk(rgb(x, y))) continue;
            if (first < 0) first = y;
            last = y;
            break;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// The label's text drawn in its own font and colour on black, with room
// all round.
int UncutInkHeight(Wui::CLabelUI& label) {
    const RECT& pos = label.GetPos();
    const int width = pos.right - pos.left, height = 4 * (pos.bottom - pos.top);
    Wui::CPaintManagerUI* manager = label.GetManager();
    HDC screen = GetDC(nullptr);
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(screen, width, height, &bits));
    ReleaseDC(nullptr, screen);
    Wui::UIMemoryDc dc(nullptr);
    Wui::UISelection selectedBitmap(dc.Get(), bitmap.Get());
    Wui::UISelection selectedFont(dc.Get(), manager->GetFontById(label.GetFont()));
    SetBkMode(dc.Get(), TRANSPARENT);
    const DWORD color = label.GetTextColor();
    SetTextColor(dc.Get(), RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
    RECT room{0, 0, width, height};
    DrawTextW(dc.Get(), label.GetText().GetData(), -1, &room, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    const auto* pixels = reinterpret_cast<const uint32_t*>(bits);
    return InkHeight([&](int x, int y) { return pixels[(height - 1 - y) * width + x] & 0xFFFFFF; },
                     RECT{0, 0, width, height});
}

TEST(Loupe, ItsHintLineShowsWhole) {
    const RECT dark{Scaled(100), Scaled(100), Scaled(700), Scaled(600)};
    PatternWindow backdrop(dark, [](int, int) { return 0x000000u; });
    Overlay overlay;
    ASSERT_TRUE(overlay.IsOpen());
    auto* hint = static_cast<Wui::CLabelUI*>(overlay.Control(L"copy_hint_label"));
    ASSERT_NE(hint, nullptr);
    const POINT at = overlay.ToScreen(POINT{Scaled(300), Scaled(250)});
    ASSERT_TRUE(XInput("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y), [&] {
        return hint->IsVisible() && hint->GetPos().top > Scaled(250);
    }));
    UpdateWindow(overlay.Handle());
    const Picture shown = overlay.Screenshot();
    const RECT& line = hint->GetPos();
    const int expected = UncutInkHeight(*hint);
    ASSERT_GT(expected, Scaled(6));
    // The line and as much again below it: whatever shows of it.
    const RECT below{line.left, line.top, line.right, line.bottom + (line.bottom - line.top)};
    EXPECT_GE(InkHeight([&](int x, int y) { return shown.Rgb(x, y); }, below), expected - 1);
    overlay.SaveScreenshot(L"overlay-loupe-" + std::to_wstring(QelixTest::ScreenDpi() * 100 / 96) + L".png");
}

}  // namespace
}  // namespace OverlayTest
