#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "framework/core/UIGradientBands.h"
#include "framework/core/UIRenderer.h"
#include "tests/framework/render/RenderFixtures.h"

namespace {

using Wui::CUIRenderer;
using Wui::UIClipRecord;
using RenderTest::Surface;

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

TEST(Surface, FillRectSkipsTransparentAndBlendsTranslucentColours) {
    Surface surface(10, 10, 0xFFFFFFFF);
    CUIRenderer::FillRect(surface.Dc(), RECT{0, 0, 10, 10}, 0x00FF0000);
    EXPECT_EQ(surface.Count(0xFFFFFF), 100);
    CUIRenderer::FillRect(surface.Dc(), RECT{2, 2, 5, 5}, 0xFF00FF00);
    EXPECT_EQ(surface.Count(0x00FF00), 9);
    CUIRenderer::FillRect(surface.Dc(), RECT{5, 5, 10, 10}, 0x80FF0000);
    const uint32_t blended = surface.At(7, 7);
    EXPECT_EQ(Channel(blended, 16), 255);
    EXPECT_NEAR(Channel(blended, 8), 127, 2);
}

TEST(Surface, GradientRunsFromTheFirstColourToTheSecond) {
    Surface surface(64, 8, 0xFFFFFFFF);
    CUIRenderer::GradientFill(surface.Dc(), RECT{0, 0, 64, 8}, 0xFFFF0000, 0xFF0000FF, false, 64);
    EXPECT_GT(Channel(surface.At(0, 4), 16), 240);
    EXPECT_GT(Channel(surface.At(63, 4), 0), 240);
    for (int x = 1; x < 64; ++x) EXPECT_LE(Channel(surface.At(x, 4), 16), Channel(surface.At(x - 1, 4), 16)) << x;

    Surface vertical(8, 64, 0xFFFFFFFF);
    CUIRenderer::GradientFill(vertical.Dc(), RECT{0, 0, 8, 64}, 0xFF000000, 0xFFFFFFFF, true, 64);
    EXPECT_LT(Channel(vertical.At(4, 0), 0), 16);
    EXPECT_GT(Channel(vertical.At(4, 63), 0), 240);
}

TEST(Surface, TranslucentGradientBlendsAndTransparentDrawsNothing) {
    Surface surface(32, 8, 0xFFFFFFFF);
    CUIRenderer::GradientFill(surface.Dc(), RECT{0, 0, 32, 8}, 0x00000000, 0x00000000, false, 64);
    EXPECT_EQ(surface.Count(0xFFFFFF), 32 * 8);
    // Alpha 0x80 and 0xFF average to 0xBF: black blended at three quarters.
    CUIRenderer::GradientFill(surface.Dc(), RECT{0, 0, 32, 8}, 0x80000000, 0xFF000000, false, 64);
    EXPECT_NEAR(Channel(surface.At(16, 4), 8), 255 - 0xBF, 3);
}

TEST(Surface, EmptyOrInvertedRectsDrawNothing) {
    const RECT rects[] = {{0, 8, 32, 0}, {32, 0, 0, 8}, {4, 4, 4, 8}};
    for (const RECT& rect : rects) {
        Surface surface(32, 8, 0xFFFFFFFF);
        CUIRenderer::GradientFill(surface.Dc(), rect, 0x80000000, 0xFF000000, true, 64);
        CUIRenderer::GradientFill(surface.Dc(), rect, 0xFF000000, 0xFF000000, false, 64);
        EXPECT_EQ(surface.Count(0xFFFFFF), 32 * 8) << rect.left << "," << rect.top << "," << rect.right << ","
                                                   << rect.bottom;
    }
}

TEST(Surface, GradientBandsWithoutTheSystemGradient) {
    struct Case {
        int extent, steps;
        size_t bands;
    };
    const Case cases[] = {{256, 3, 2}, {256, 8, 8}, {256, 100, 64}, {256, 1, 2}, {5, 64, 5}};
    for (const Case& c : cases) {
        const auto bands = Wui::LayoutGradientBands(c.extent, 0xFF000000, 0xFFFFFFFF, c.steps);
        EXPECT_EQ(bands.size(), c.bands) << c.extent << " " << c.steps;
        int covered = 0;
        for (const auto& band : bands) covered += band.nearOffset - band.farOffset;
        EXPECT_EQ(covered, c.extent);
    }
    const auto two = Wui::LayoutGradientBands(100, 0xFF000000, 0xFFFFFFFF, 2);
    EXPECT_EQ(two[0].color, 0xFFFFFFu);  // the far edge has the second colour
    EXPECT_EQ(two[1].color, 0x7F7F7Fu);
}

TEST(Surface, RectOutlineIsOnePixelSmallerThanTheRect) {
    Surface surface(12, 12, 0xFFFFFFFF);
    CUIRenderer::DrawRect(surface.Dc(), RECT{0, 0, 10, 10}, 1, 0xFF0000FF);
    EXPECT_EQ(surface.Rgb(0, 5), 0x0000FFu);
    EXPECT_EQ(surface.Rgb(9, 5), 0x0000FFu);
    EXPECT_EQ(surface.Rgb(5, 9), 0x0000FFu);
    EXPECT_EQ(surface.Rgb(10, 5), 0xFFFFFFu);
    EXPECT_EQ(surface.Rgb(5, 5), 0xFFFFFFu);
}

TEST(Surface, RoundRectLeavesTheCornersOut) {
    Surface surface(40, 40, 0xFFFFFFFF);
    CUIRenderer::DrawRoundRect(surface.Dc(), RECT{0, 0, 40, 40}, 1, 16, 16, 0xFFFF0000);
    EXPECT_EQ(surface.Rgb(0, 0), 0xFFFFFFu);
    EXPECT_EQ(surface.Rgb(20, 0), 0xFF0000u);
    EXPECT_EQ(surface.Rgb(0, 20), 0xFF0000u);
    Surface filled(40, 40, 0xFFFFFFFF);
    CUIRenderer::DrawRoundRectGdiPlus(filled.Dc(), 0, 0, 39, 39, 8, 1, 0xFF00FF00, true, 0);
    EXPECT_EQ(filled.Rgb(20, 20), 0x00FF00u);  // a transparent fill colour uses the pen's
    EXPECT_EQ(filled.Rgb(0, 0), 0xFFFFFFu);
}

// The outline is the same mirrored across either centre line: sides of odd
// and even length, corners that meet, pens of several widths, each drawn
// after a larger one.
TEST(Surface, RoundRectOutlinesAreSymmetric) {
    struct Case {
        int width, height, pen, round;
    };
    const Case cases[] = {
        {60, 50, 3, 30}, {40, 30, 1, 16}, {41, 31, 1, 16}, {12, 9, 2, 16}, {7, 40, 1, 20}, {33, 20, 4, 6},
    };
    for (const Case& c : cases) {
        constexpr int kMargin = 4;
        Surface surface(c.width + 2 * kMargin, c.height + 2 * kMargin, 0xFFFFFFFF);
        const RECT rect{kMargin, kMargin, kMargin + c.width, kMargin + c.height};
        CUIRenderer::DrawRoundRect(surface.Dc(), rect, c.pen, c.round, c.round, 0xFF204080);
        EXPECT_EQ(surface.Rgb(kMargin + c.width / 2, kMargin), 0x204080u) << c.width << "x" << c.height;
        // The path runs through the rect's left and top and one pixel inside its right and bottom.
        const int mirrorX = 2 * kMargin + c.width - 1, mirrorY = 2 * kMargin + c.height - 1;
        int asymmetric = 0;
        for (int y = 0; y <= mirrorY; ++y) {
            for (int x = 0; x <= mirrorX; ++x) {
                const uint32_t pixel = surface.At(x, y);
                asymmetric += pixel != surface.At(mirrorX - x, y) || pixel != surface.At(x, mirrorY - y);
            }
        }
        EXPECT_EQ(asymmetric, 0) << c.width << "x" << c.height << ", pen " << c.pen;
    }
}

// A rounded fill leaves the corners out and smooths them, each pixel by
// how much of it the shape covers; the straight edges and the inside take
// the colour whole, and the shape is the same mirrored across either centre
// line: odd and even sides, corners that meet (a stadium), a radius larger
// than the shape allows, none, and a shape wider than one scratch tile.
TEST(Surface, RoundFillsSmoothTheirCornersAlone) {
    struct Case {
        int width, height;
        float radius;
    };
    const Case cases[] = {{20, 10, 3}, {21, 9, 2.5f}, {30, 6, 3}, {8, 8, 20}, {12, 7, 0}, {300, 6, 3}};
    constexpr uint32_t kColour = 0xFF2E5BFF;
    for (const Case& c : cases) {
        constexpr int kMargin = 2;
        Surface surface(c.width + 2 * kMargin, c.height + 2 * kMargin, 0xFFFFFFFF);
        const RECT shape{kMargin, kMargin, kMargin + c.width, kMargin + c.height};
        ASSERT_TRUE(CUIRenderer::FillRoundRect(surface.Dc(), shape, c.radius, kColour, shape));
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        const float radius = std::min({c.radius, c.width / 2.0f, c.height / 2.0f});
        // The middles of straight edges, the centre, and the corner pixel.
        if (c.width > 2 * radius) {
            EXPECT_EQ(surface.Rgb(kMargin + c.width / 2, kMargin), 0x2E5BFFu) << name;
        }
        if (c.height > 2 * radius) {
            EXPECT_EQ(surface.Rgb(kMargin, kMargin + c.height / 2), 0x2E5BFFu) << name;
        }
        EXPECT_EQ(surface.Rgb(kMargin + c.width / 2, kMargin + c.height / 2), 0x2E5BFFu) << name;
        EXPECT_EQ(surface.Rgb(kMargin, kMargin) == 0x2E5BFFu, radius < 1) << name;
        EXPECT_EQ(surface.Rgb(kMargin - 1, kMargin + c.height / 2), 0xFFFFFFu) << name;
        int partial = 0, asymmetric = 0;
        const int mirrorX = 2 * kMargin + c.width - 1, mirrorY = 2 * kMargin + c.height - 1;
        for (int y = 0; y <= mirrorY; ++y) {
            for (int x = 0; x <= mirrorX; ++x) {
                const uint32_t pixel = surface.Rgb(x, y);
                partial += pixel != 0xFFFFFFu && pixel != 0x2E5BFFu;
                asymmetric += pixel != surface.Rgb(mirrorX - x, y) || pixel != surface.Rgb(x, mirrorY - y);
            }
        }
        EXPECT_EQ(asymmetric, 0) << name;
        if (radius >= 1) {
            EXPECT_GT(partial, 0) << name << ": corners not smoothed";
        } else {
            EXPECT_EQ(partial, 0) << name;
        }
    }
}

TEST(Surface, RoundFillsStayWithinTheirBoundsAndBlend) {
    Surface surface(40, 20, 0xFFFFFFFF);
    const RECT shape{0, 0, 40, 20};
    ASSERT_TRUE(CUIRenderer::FillRoundRect(surface.Dc(), shape, 6, 0xFF0000FF, RECT{10, 5, 25, 30}));
    EXPECT_EQ(surface.Count(0x0000FF), 15 * 15);
    EXPECT_EQ(surface.Rgb(9, 10), 0xFFFFFFu);
    EXPECT_EQ(surface.Rgb(25, 10), 0xFFFFFFu);
    ASSERT_TRUE(CUIRenderer::FillRoundRect(surface.Dc(), shape, 6, 0x80FF0000, shape));
    const uint32_t blended = surface.At(20, 2);   // over white
    EXPECT_EQ(Channel(blended, 16), 255);
    EXPECT_NEAR(Channel(blended, 8), 127, 2);
}

TEST(Surface, LineFromStartToEnd) {
    Surface surface(10, 10, 0xFFFFFFFF);
    CUIRenderer::DrawLine(surface.Dc(), RECT{1, 5, 9, 5}, 1, 0xFF00FF00);
    EXPECT_EQ(surface.Rgb(1, 5), 0x00FF00u);
    EXPECT_EQ(surface.Rgb(8, 5), 0x00FF00u);
    EXPECT_EQ(surface.Rgb(9, 5), 0xFFFFFFu);  // LineTo leaves out the end point
}

TEST(Surface, ClipsLimitDrawingAndEndRestoresTheOuterClip) {
    for (bool outerClip : {false, true}) {
        Surface surface(40, 40, 0xFFFFFFFF);
        HDC dc = surface.Dc();
        if (outerClip) {
            HRGN outer = CreateRectRgn(0, 0, 30, 30);
            SelectClipRgn(dc, outer);
            DeleteObject(outer);
        }
        {
            UIClipRecord clip;
            CUIRenderer::BeginRoundRectClip(dc, RECT{0, 0, 40, 40}, RECT{0, 0, 20, 20}, 10, 10, clip);
            CUIRenderer::FillRect(dc, RECT{0, 0, 40, 40}, 0xFFFF0000);
            EXPECT_EQ(surface.Rgb(0, 0), 0xFFFFFFu);  // rounded off
            EXPECT_EQ(surface.Rgb(10, 10), 0xFF0000u);
            EXPECT_EQ(surface.Rgb(25, 10), 0xFFFFFFu);
            CUIRenderer::UseSavedClip(dc, clip);
            CUIRenderer::FillRect(dc, RECT{22, 22, 24, 24}, 0xFF00FF00);
            EXPECT_EQ(surface.Rgb(23, 23), 0x00FF00u);
            CUIRenderer::UseOwnClip(dc, clip);
            CUIRenderer::EndClip(clip);
        }
        CUIRenderer::FillRect(dc, RECT{0, 0, 40, 40}, 0xFF0000FF);
        EXPECT_EQ(surface.Rgb(29, 29), 0x0000FFu);
        EXPECT_EQ(surface.Rgb(35, 35), outerClip ? 0xFFFFFFu : 0x0000FFu) << "outer clip " << outerClip;
    }
}

TEST(Surface, RoundClipKeepsToTheShapeAlsoWithSquareCorners) {
    Surface surface(40, 40, 0xFFFFFFFF);
    {
        UIClipRecord clip;
        CUIRenderer::BeginRoundRectClip(surface.Dc(), RECT{0, 0, 40, 40}, RECT{0, 0, 19, 19}, 0, 0, clip);
        CUIRenderer::FillRect(surface.Dc(), RECT{0, 0, 40, 40}, 0xFFFF0000);
        CUIRenderer::EndClip(clip);
    }
    EXPECT_EQ(surface.Rgb(10, 10), 0xFF0000u);
    EXPECT_EQ(surface.Rgb(25, 10), 0xFFFFFFu);
    EXPECT_EQ(surface.Rgb(10, 25), 0xFFFFFFu);
}

TEST(Surface, AlphaBlendFallbackMatchesTheBlendRule) {
    Surface source(4, 4, 0x80800000);  // premultiplied red at half alpha
    Surface dest(4, 4, 0xFF0000FF);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(CUIRenderer::AlphaBlendFallback(dest.Dc(), 0, 0, 4, 4, source.Dc(), 0, 0, 4, 4, blend));
    // As AlphaBlend: the premultiplied source is added to what it leaves of
    // the destination, not multiplied by its alpha a second time.
    const uint32_t pixel = dest.At(2, 2);
    EXPECT_NEAR(Channel(pixel, 16), 128, 1);
    EXPECT_NEAR(Channel(pixel, 0), 127, 1);
    EXPECT_NEAR(Channel(pixel, 24), 255, 1);
    // Half the constant alpha halves the source's share.
    Surface faded(4, 4, 0xFF000000);
    blend.SourceConstantAlpha = 128;
    ASSERT_TRUE(CUIRenderer::AlphaBlendFallback(faded.Dc(), 0, 0, 4, 4, source.Dc(), 0, 0, 4, 4, blend));
    EXPECT_NEAR(Channel(faded.At(1, 1), 16), 64, 1);
    // A source whose colour exceeds its alpha saturates instead of wrapping.
    Surface loud(4, 4, 0x40FF0000);
    Surface white(4, 4, 0xFFFFFFFF);
    blend.SourceConstantAlpha = 255;
    ASSERT_TRUE(CUIRenderer::AlphaBlendFallback(white.Dc(), 0, 0, 4, 4, loud.Dc(), 0, 0, 4, 4, blend));
    EXPECT_EQ(Channel(white.At(1, 1), 16), 255);
    // A negative size is refused, not turned into a top-down surface.
    EXPECT_FALSE(CUIRenderer::AlphaBlendFallback(white.Dc(), 0, 0, 4, -4, loud.Dc(), 0, 0, 4, 4, blend));
}

// Fresh memory is mapped on one thread while another writes every page of
// it, both from the first page on, as a decoder writes the bitmap whose
// pages a worker maps ahead: no value written is lost.
TEST(Surface, MappingPagesAheadKeepsWhatAnotherThreadWrites) {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    constexpr size_t kPages = 4096;
    const size_t size = kPages * system.dwPageSize;
    for (int round = 0; round < 8; ++round) {
        auto* memory = static_cast<BYTE*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        ASSERT_NE(memory, nullptr);
        std::atomic<bool> go{false};
        std::thread mapping([&] {
            while (!go) {
            }
            CUIRenderer::TouchPages(memory, size, [] { return true; });
        });
        go = true;
        for (size_t page = 0; page < kPages; ++page) memory[page * system.dwPageSize] = 0x5A;
        mapping.join();
        size_t lost = 0;
        for (size_t page = 0; page < kPages; ++page) lost += memory[page * system.dwPageSize] != 0x5A;
        VirtualFree(memory, 0, MEM_RELEASE);
        ASSERT_EQ(lost, 0u) << "round " << round;
    }
}

}  // namespace
