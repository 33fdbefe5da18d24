// Fills, rectangle outlines and rounded outlines are composed off to the
// side and put onto the DC by GDI: they must land where GDI+ would draw
// them, whatever the DC's row order, origin and clip.
#include <gtest/gtest.h>

#include <functional>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIRenderer.h"
#include "tests/framework/render/RenderFixtures.h"
#include "tests/support/DesktopState.h"

namespace {

using RenderTest::Surface;
using Wui::CUIRenderer;

TEST(ComposedFill, LandsOnTheLogicalRectOfEitherRowOrder) {
    // A bottom-up surface next to the fixtures' top-down one.
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bottomUp(CUIRenderer::CreateDib32(nullptr, 20, 20, &bits));
    Wui::UIMemoryDc bottomUpDc(nullptr);
    bottomUpDc.SelectBitmap(bottomUp.Get());
    auto bottomUpAt = [bits](int x, int y) { return reinterpret_cast<uint32_t*>(bits)[(19 - y) * 20 + x]; };
    Surface topDown(20, 20);

    for (HDC dc : {bottomUpDc.Get(), topDown.Dc()}) {
        SetWindowOrgEx(dc, 5, 0, nullptr);  // logical x 5 is device x 0
        CUIRenderer::FillRect(dc, RECT{5, 0, 10, 3}, 0xFF00FF00);
        SetWindowOrgEx(dc, 0, 0, nullptr);
    }
    for (auto at : {std::function<uint32_t(int, int)>(bottomUpAt),
                    std::function<uint32_t(int, int)>([&topDown](int x, int y) { return topDown.At(x, y); })}) {
        EXPECT_EQ(at(0, 0), 0xFF00FF00u);
        EXPECT_EQ(at(4, 2), 0xFF00FF00u);
        EXPECT_EQ(at(5, 0), 0u);
        EXPECT_EQ(at(0, 3), 0u);
    }
}

// A fill larger than the pieces it is put on the DC in: every pixel of the
// rect once, up to its last partial row and column, and none beyond.
TEST(ComposedFill, ALargeFillCoversItsRectExactly) {
    const RECT rect{3, 2, 590, 299};
    for (const uint32_t color : {0xFF336699u, 0x80336699u}) {
        Surface surface(600, 300, 0xFFFFFFFF);
        CUIRenderer::FillRect(surface.Dc(), rect, color);
        const uint32_t inside = surface.At(rect.left, rect.top);
        EXPECT_EQ(inside == 0xFF336699u, color == 0xFF336699u) << std::hex << inside;
        int wrong = 0;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 600; ++x) {
                const POINT point{x, y};
                wrong += surface.At(x, y) != (PtInRect(&rect, point) ? inside : 0xFFFFFFFFu);
            }
        }
        EXPECT_EQ(wrong, 0) << std::hex << color;
    }
}

// A fill as large as a window leaves no memory of its size behind. Once
// large blocks have been given back to it, as in a program that has run a
// while, the platform's allocator keeps what it frees, so a blit that made
// it copy the whole rect would keep that copy.
TEST(ComposedFill, AWindowSizedFillLeavesNoMemoryBehind) {
    {
        Surface large(2000, 2000);
        Surface pixel(1, 1, 0xFF000000);
        StretchBlt(large.Dc(), 0, 0, 2000, 2000, pixel.Dc(), 0, 0, 1, 1, SRCCOPY);
    }
    Surface window(1600, 1000);
    const size_t before = QelixTest::WorkingSetBytes();
    CUIRenderer::FillRect(window.Dc(), RECT{0, 0, 1600, 1000}, 0xFF336699);
    CUIRenderer::FillRect(window.Dc(), RECT{0, 0, 1600, 1000}, 0x80FFFFFF);
    const size_t grown = QelixTest::WorkingSetBytes() - before;
    EXPECT_LT(grown, size_t{1} << 20) << grown / 1024 << " KB";
}

TEST(ComposedFill, OutlinesSitInsideTheRectAndBlendOnceAtCorners) {
    Surface surface(12, 12, 0xFFFFFFFF);
    CUIRenderer::DrawRect(surface.Dc(), RECT{1, 1, 11, 11}, 2, 0x80FF0000);
    const uint32_t edge = surface.At(5, 1);
    EXPECT_NE(edge, 0xFFFFFFFFu);
    EXPECT_EQ(surface.At(5, 2), edge);   // two pixels deep
    EXPECT_EQ(surface.At(1, 1), edge);   // corners are blended once
    EXPECT_EQ(surface.At(10, 10), edge);
    EXPECT_EQ(surface.At(5, 3), 0xFFFFFFFFu);
    EXPECT_EQ(surface.At(0, 5), 0xFFFFFFFFu);
    EXPECT_EQ(surface.At(11, 5), 0xFFFFFFFFu);
}

TEST(ComposedFill, RoundedOutlinesAreSmoothAndKeepToTheClip) {
    Surface surface(40, 40, 0xFFFFFFFF);
    HRGN clip = CreateRectRgn(0, 0, 40, 20);
    SelectClipRgn(surface.Dc(), clip);
    DeleteObject(clip);
    CUIRenderer::DrawRoundRect(surface.Dc(), RECT{0, 0, 40, 40}, 1, 16, 16, 0xFF0000FF);
    EXPECT_EQ(surface.At(20, 0), 0xFF0000FFu);  // straight edge: full colour
    EXPECT_EQ(surface.At(0, 0), 0xFFFFFFFFu);   // the corner is cut off
    EXPECT_EQ(surface.At(20, 20), 0xFFFFFFFFu);
    EXPECT_EQ(surface.At(0, 30), 0xFFFFFFFFu);  // outside the clip
    int partial = 0;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const uint32_t red = (surface.At(x, y) >> 16) & 0xFF;
            partial += red > 0x10 && red < 0xF0;
        }
    }
    EXPECT_GT(partial, 2);  // the arc is anti-aliased
}

}  // namespace
