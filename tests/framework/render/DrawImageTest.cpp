/*
 * Draws small fixture images through CUIRenderer::DrawImageSpec and reads pixels back to see which
 * part of the image landed where. The fixture builds the draw string from a file name and further
 * options, and passes it on with the control's rect, the paint rect and its manager. Surfaces
 * start filled with a known colour, so untouched pixels can be told from drawn ones. The alignment
 * arithmetic is also checked on its own, without drawing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/framework/render/RenderFixtures.h"

namespace {

using Wui::CPaintManagerUI;
using Wui::CUIRenderer;
using RenderTest::Surface;

// No alpha byte: these are compared with what Surface::Rgb and Surface::Count work on.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// GoogleTest builds a new fixture object for each test, so images loaded into one test's manager
// do not carry over to the next.
class DrawImage : public ::testing::Test {
protected:
    // A draw-info string naming a fixture file by its full path.
    std::wstring ImageString(const wchar_t* file, const wchar_t* more = L"") {
        return L"file='" + RenderTest::FixtureFolder() + file + L"'" + (more[0] != 0 ? L" " : L"") + more;
    }
    // The default paint rect is larger than the surfaces used here, so it cuts nothing unless a
    // test passes its own.
    bool Draw(Surface& surface, const std::wstring& image, RECT control, RECT paint = RECT{0, 0, 10000, 10000}) {
        return CUIRenderer::DrawImageSpec(surface.Dc(), &manager, control, paint, image.c_str());
    }

    CPaintManagerUI manager;
};

TEST_F(DrawImage, NineGridKeepsCornersAndStretchesEdges) {
    Surface surface(100, 20, 0xFFFFFFFF);
    ASSERT_TRUE(Draw(surface, ImageString(L"grid.png", L"corner='4,4,4,4'"), RECT{0, 0, 100, 20}));
    struct Case {
        int x, y;
        uint32_t rgb;
    };
    // Corners of 4 stay unscaled: red covers x 0 to 3 and 96 to 99, y 0 to 3 and 16 to 19. The
    // points at 4,0 and 95,3 are the first and last columns of the stretched top edge.
    const Case cases[] = {{0, 0, kRed},    {3, 3, kRed},    {4, 0, kGreen}, {95, 3, kGreen}, {96, 0, kRed},
                          {0, 10, kGreen}, {50, 10, kBlue}, {99, 19, kRed}, {50, 19, kGreen}};
    for (const Case& c : cases) EXPECT_EQ(surface.Rgb(c.x, c.y), c.rgb) << c.x << "," << c.y;
    // Exactly four corners of 4 x 4 pixels, 64 in all: stretching the edges must not smear red
    // into them.
    EXPECT_EQ(surface.Count(kRed), 4 * 16);
}

TEST_F(DrawImage, HoleLeavesTheCentreAlone) {
    Surface surface(100, 20, 0xFFFFFFFF);
    ASSERT_TRUE(Draw(surface, ImageString(L"grid.png", L"corner='4,4,4,4' hole='true'"), RECT{0, 0, 100, 20}));
    EXPECT_EQ(surface.Rgb(50, 10), kWhite);
    EXPECT_EQ(surface.Count(kBlue), 0);
    EXPECT_EQ(surface.Rgb(50, 1), kGreen);
}

TEST_F(DrawImage, SameSizeCopyDrawsOnlyInsideThePaintRect) {
    Surface surface(40, 40, 0xFFFFFFFF);
    // The control is 12 x 12 like the image, so pixels map one to one: 16,16 shows source pixel
    // 6,6 in the blue centre and 21,21 shows 11,11 in the last red corner. The paint rect cuts off
    // everything left of 16.
    ASSERT_TRUE(Draw(surface, ImageString(L"grid.png", L"hole='true' xtiled='true'"), RECT{10, 10, 22, 22},
                     RECT{16, 0, 40, 40}));
    EXPECT_EQ(surface.Rgb(15, 10), kWhite);  // left of the paint rect
    EXPECT_EQ(surface.Rgb(16, 16), kBlue);   // the centre, hole or not
    EXPECT_EQ(surface.Rgb(21, 21), kRed);
}

// Stretched opaque pieces look as a HALFTONE stretch makes them, whichever
// mode draws them: flat stretches may take the cheap one, detail may not.
TEST_F(DrawImage, StretchedOpaquePiecesLookHalftoned) {
    struct Case {
        const wchar_t* name;
        uint32_t pixels[4];  // 2 x 2, opaque BGRA
        int width, height;   // drawn size
    };
    // The rows change colour only downwards and the columns only across. So "rows-wide" and
    // "columns-tall" stretch along unchanging pixels, while "rows-tall" and "columns-wide" stretch
    // across the change, where the stretch mode shows. "checks" changes both ways.
    const Case cases[] = {
        {L"rows-wide", {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}, 8, 2},
        {L"rows-tall", {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}, 2, 8},
        {L"columns-wide", {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}, 8, 2},
        {L"columns-tall", {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}, 2, 8},
        {L"rows-both", {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}, 9, 7},
        {L"columns-both", {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}, 9, 7},
        {L"flat", {0xFF2040C0, 0xFF2040C0, 0xFF2040C0, 0xFF2040C0}, 9, 7},
        {L"checks", {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}, 9, 7},
    };
    for (const Case& c : cases) {
        BYTE* bits = nullptr;
        // The negative height makes the rows run from the top, so the first two values of a case
        // are its upper row.
        HBITMAP bitmap = CUIRenderer::CreateDib32(nullptr, 2, -2, &bits);
        std::memcpy(bits, c.pixels, sizeof c.pixels);
        // The case's name becomes the image's name in the manager, which is how the draw string
        // below finds it without a file.
        ASSERT_NE(manager.AddBitmapImage(c.name, bitmap, 2, 2, false), nullptr);
        // Both surfaces start in a red that no case contains, so a pixel reached by only one of
        // the two draws shows up as a difference.
        Surface drawn(c.width, c.height, 0xFFFF0000), halftoned(c.width, c.height, 0xFFFF0000);
        ASSERT_TRUE(Draw(drawn, std::wstring(L"file='") + c.name + L"'", RECT{0, 0, c.width, c.height}));
        Wui::UIMemoryDc source(halftoned.Dc());
        source.SelectBitmap(bitmap);
        // The stretch mode belongs to the destination DC, so it is set there and not on the
        // source.
        SetStretchBltMode(halftoned.Dc(), HALFTONE);
        StretchBlt(halftoned.Dc(), 0, 0, c.width, c.height, source.Get(), 0, 0, 2, 2, SRCCOPY);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                EXPECT_EQ(drawn.Rgb(x, y), halftoned.Rgb(x, y)) << c.name << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(DrawImage, TiledCentreRepeatsUnscaled) {
    Surface surface(30, 12, 0xFFFFFFFF);
    // Source centre of grid.png is 4 x 4 blue; frames.png gives visible tiles.
    ASSERT_TRUE(Draw(surface, ImageString(L"frames.png", L"source='0,0,20,10' xtiled='true'"), RECT{0, 0, 30, 10}));
    EXPECT_EQ(surface.Rgb(5, 5), kRed);
    EXPECT_EQ(surface.Rgb(15, 5), kGreen);
    EXPECT_EQ(surface.Rgb(25, 5), kRed);   // the third tile starts the source again
    EXPECT_EQ(surface.Rgb(25, 11), kWhite);
}

TEST_F(DrawImage, SourceRectsAreCutToTheImage) {
    Surface surface(40, 10, 0xFFFFFFFF);
    // A source of zeros is the whole 40 x 10 image; one wider than it is cut.
    ASSERT_TRUE(Draw(surface, ImageString(L"frames.png", L"source='30,0,90,10'"), RECT{0, 0, 40, 10}));
    EXPECT_EQ(surface.Rgb(0, 5), 0xFFFF00u);
    EXPECT_EQ(surface.Rgb(39, 5), 0xFFFF00u);  // stretched: only the yellow frame
    Surface whole(40, 10, 0xFFFFFFFF);
    ASSERT_TRUE(Draw(whole, ImageString(L"frames.png"), RECT{0, 0, 40, 10}));
    EXPECT_EQ(whole.Rgb(25, 5), kBlue);
}

TEST_F(DrawImage, FadeBlendsWithConstantAlpha) {
    Surface surface(12, 12, 0xFFFFFFFF);
    ASSERT_TRUE(Draw(surface, ImageString(L"grid.png", L"fade='128'"), RECT{0, 0, 12, 12}));
    const uint32_t centre = surface.Rgb(6, 6);  // blue over white at half strength
    // Blue has no red of its own, so what is left is white's share: 255 * (255 - 128) / 255 = 127.
    // Blue is 255 in both colours and cannot change.
    EXPECT_NEAR(static_cast<int>(centre >> 16), 127, 2);
    EXPECT_EQ(centre & 0xFF, 0xFFu);
}

TEST_F(DrawImage, PerPixelAlphaBlends) {
    Surface surface(4, 2, 0xFF000000);
    ASSERT_TRUE(Draw(surface, ImageString(L"pixels.png"), RECT{0, 0, 4, 2}));
    // The straight colour 200, 100, 50 at alpha 128 is 100, 50, 25 once premultiplied, or
    // 0x643219; black adds nothing to it.
    EXPECT_EQ(surface.Rgb(1, 0), 0x643219u);  // premultiplied half over black
    EXPECT_EQ(surface.Rgb(2, 0), 0u);         // transparent
    EXPECT_EQ(surface.Rgb(0, 0), 0xC86432u);
}

TEST_F(DrawImage, DestSizeAndAlignPlaceTheImage) {
    struct Case {
        const wchar_t* more;
        int x, y;          // a pixel inside the placed image
        int outsideX, outsideY;
    };
    // Each outside point lies just beyond the placed image. Aligned right and bottom, 12 x 12
    // starts at 100 - 12 = 88 and 50 - 12 = 38, so 87,37 stays white; centred, it starts at 88 / 2
    // = 44 and 38 / 2 = 19.
    const Case cases[] = {
        {L"dest='10,5,22,17'", 10, 5, 9, 5},
        {L"dest='90,0,200,12'", 99, 0, 89, 0},  // cut at the control's right edge
        {L"size='12,12' align='right bottom'", 99, 49, 87, 37},
        {L"size='12,12' align='hcenter vcenter'", 44, 19, 43, 18},
    };
    for (const Case& c : cases) {
        Surface surface(100, 50, 0xFFFFFFFF);
        ASSERT_TRUE(Draw(surface, ImageString(L"grid.png", c.more), RECT{0, 0, 100, 50})) << c.more;
        EXPECT_NE(surface.Rgb(c.x, c.y), kWhite) << c.more;
        EXPECT_EQ(surface.Rgb(c.outsideX, c.outsideY), kWhite) << c.more;
    }
}

TEST_F(DrawImage, AlignSizeInRect) {
    struct Case {
        const wchar_t* align;
        RECT padding;
        RECT expected;
    };
    // In a container of 100 x 50, a size of 16 aligned right starts at 84, and a right padding of
    // 4 moves it to 80. Left and top padding push the other way: at the bottom, 34 + 10 = 44 would
    // end at 60 and is cut to 50.
    const Case cases[] = {
        {L"right bottom", {0, 0, 0, 0}, {84, 34, 100, 50}},
        {L"hcenter vcenter", {0, 0, 0, 0}, {42, 17, 58, 33}},
        {L"left top", {2, 3, 0, 0}, {2, 3, 18, 19}},
        {L"right bottom", {0, 0, 4, 4}, {80, 30, 96, 46}},
        {L"left", {0, 0, 0, 0}, {0, 7, 16, 9}},          // no vertical word keeps top and bottom
        {L"left bottom", {10, 10, 0, 0}, {10, 44, 26, 50}}, // cut at the container
    };
    for (const Case& c : cases) {
        // The odd starting values show which sides are written: with "left" alone, top 7 and
        // bottom 9 must survive.
        RECT out{7, 7, 9, 9};
        CUIRenderer::AlignSizeInRect(RECT{0, 0, 100, 50}, SIZE{16, 16}, c.align, c.padding, out);
        EXPECT_EQ(out.left, c.expected.left) << c.align;
        EXPECT_EQ(out.top, c.expected.top) << c.align;
        EXPECT_EQ(out.right, c.expected.right) << c.align;
        EXPECT_EQ(out.bottom, c.expected.bottom) << c.align;
    }
}

TEST_F(DrawImage, MissingImagesDrawNothingAndSayFalse) {
    Surface surface(10, 10, 0xFFFFFFFF);
    EXPECT_FALSE(Draw(surface, L"file='images/absent.png'", RECT{0, 0, 10, 10}));
    EXPECT_FALSE(CUIRenderer::DrawImageSpec(surface.Dc(), nullptr, RECT{0, 0, 10, 10}, RECT{0, 0, 10, 10}, L"x.png"));
    // 100 is the whole 10 x 10 surface, so not one pixel was touched by either call.
    EXPECT_EQ(surface.Count(kWhite), 100);
    // Outside the paint rect: nothing drawn, yet answered true.
    EXPECT_TRUE(Draw(surface, ImageString(L"grid.png"), RECT{0, 0, 10, 10}, RECT{20, 20, 30, 30}));
    EXPECT_EQ(surface.Count(kWhite), 100);
}

TEST_F(DrawImage, GdiplusPathDrawsTheGdiplusPicture) {
    Surface surface(24, 24, 0xFFFFFFFF);
    ASSERT_TRUE(Draw(surface, ImageString(L"grid.png", L"gdiplus='true'"), RECT{0, 0, 24, 24}));
    // The image is doubled, so the centre covers 8 to 16 and the corner 0 to 8. Both points keep
    // away from the borders between colours, where smoothing may mix them.
    EXPECT_EQ(surface.Rgb(12, 12), kBlue);
    EXPECT_EQ(surface.Rgb(1, 1), kRed);
    Surface rotated(24, 24, 0xFFFFFFFF);
    // The four frames shrink to 6 pixels each within the 24 wide destination. Half a turn brings
    // the yellow last frame to x 0 to 6, where 1,3 is read.
    ASSERT_TRUE(Draw(rotated, ImageString(L"frames.png", L"rotate='180' dest='0,0,24,6'"), RECT{0, 0, 24, 24}));
    EXPECT_EQ(rotated.Rgb(1, 3), 0xFFFF00u);  // the last frame turned to the front
}

}  // namespace
