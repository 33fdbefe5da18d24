// The watermark: placement at the seven places and tiled, colours and
// opacity, clipping, the font that is always found, and the overlay that
// draws it over the whole control tree.
#include <gtest/gtest.h>
#include <windows.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "annotate/WatermarkDrawing.h"
#include "annotate/WatermarkOverlayUI.h"
#include "app/shell/ToolColors.h"
#include "framework/core/UIPaintManager.h"
#include "tests/support/ControlWindow.h"

namespace {

// The expected top left corner of the text.
struct Point {
    float x, y;
};

TEST(WatermarkPlacement, SevenPlacesInsideTheArea) {
    const RECT area{10, 20, 210, 120};
    struct Case {
        int position;
        float width, height;
        Point expected;
    };
    // The last argument of the call below, 16, is the distance kept from the edges. Place 1 puts a
    // text of 50 x 20 at x = 210 - 50 - 16 = 144 and y = 120 - 20 - 16 = 84; place 2 starts at x =
    // 10 + 16 = 26. Centred, x is 10 + (200 - 50) / 2 = 85. Place 9 is unknown and is treated as
    // 7, the centre.
    const Case cases[] = {
        {1, 50, 20, {144, 84}},  {2, 50, 20, {26, 84}},  {3, 50, 20, {144, 36}}, {4, 50, 20, {26, 36}},
        {5, 50, 20, {85, 36}},   {6, 50, 20, {85, 84}},  {7, 50, 20, {85, 60}},  {9, 50, 20, {85, 60}},
        {1, 300, 20, {10, 84}},  // wider than the area: the left edge
        {1, 50, 150, {144, 20}}, // taller: the top edge
        {4, 190, 20, {20, 36}},  // would cross the right edge: moved back in
        {7, 200, 100, {10, 20}},
    };
    for (const Case& c : cases) {
        const WatermarkPoint point = PlaceWatermarkText(c.position, area, c.width, c.height, 16);
        EXPECT_FLOAT_EQ(point.x, c.expected.x) << c.position << " " << c.width;
        EXPECT_FLOAT_EQ(point.y, c.expected.y) << c.position << " " << c.height;
    }
}

TEST(WatermarkPlacement, TilesReachOneAreaBeyondEverySide) {
    // The text is 20 wide and 10 high. The rows start one area height above the top, at -100, and
    // go on in steps of 40 while they stay below 200, one area height under the bottom, so the
    // last one is at 180.
    const std::vector<WatermarkPoint> origins = TileWatermarkOrigins(RECT{0, 0, 100, 100}, 20, 10);
    ASSERT_FALSE(origins.empty());
    EXPECT_FLOAT_EQ(origins.front().x, -100);
    EXPECT_FLOAT_EQ(origins.front().y, -100);
    std::vector<float> rows;
    for (const WatermarkPoint& p : origins) {
        // A new row is noted when y differs from the one before, which gives the list below just
        // if the origins come row by row, from top to bottom.
        if (rows.empty() || rows.back() != p.y) rows.push_back(p.y);
        EXPECT_LT(p.x, 200);
    }
    EXPECT_EQ(rows, (std::vector<float>{-100, -60, -20, 20, 60, 100, 140, 180}));
    // The y passed in must belong to a row of the list, because the result of the search is
    // dereferenced without a test for the end. Comparing floats for equality works here since the
    // row positions are whole numbers.
    const auto firstOfRow = [&](float y) {
        return std::find_if(origins.begin(), origins.end(), [y](const WatermarkPoint& p) { return p.y == y; })->x;
    };
    EXPECT_FLOAT_EQ(firstOfRow(-60), -115);  // odd rows shifted left by 0.75 widths
    EXPECT_FLOAT_EQ(firstOfRow(-20), -100);
    // A text without width gives no origins at all, so a caller has to cope with an empty list.
    EXPECT_TRUE(TileWatermarkOrigins(RECT{0, 0, 100, 100}, 0, 10).empty());
}

TEST(WatermarkColors, IndexesAndTheCustomColour) {
    // 0 to 6 are the fixed colours. Indexes outside the known ones, here 9 and -1, give red; 7 is
    // the custom colour and is tested apart, below.
    const std::pair<int, PaletteColor> cases[] = {
        {0, PaletteColor::Red},   {1, PaletteColor::Yellow}, {2, PaletteColor::Green}, {3, PaletteColor::Blue},
        {4, PaletteColor::Black}, {5, PaletteColor::Gray},   {6, PaletteColor::White}, {9, PaletteColor::Red},
        {-1, PaletteColor::Red}};
    for (const auto& [index, color] : cases) EXPECT_EQ(GetWatermarkColor(index), GetPaletteColor(color)) << index;
    const uint32_t before = GetCustomWatermarkColor();
    // The alpha passed in is 0 and comes back as FF, so a custom colour is opaque however it was
    // set. The value is shared by the whole process and is restored afterwards.
    SetCustomWatermarkColor(0x0012AB34);
    EXPECT_EQ(GetWatermarkColor(7), 0xFF12AB34u);
    SetCustomWatermarkColor(before);
}

TEST(WatermarkFont, AMissingFaceFallsBackToAnInstalledOne) {
    for (const wchar_t* face : {L"Microsoft YaHei", L"No Such Face Qelix"}) {
        // The answer may be another face than the one asked for. What counts is that it is not
        // empty and that GDI+ can open a family by that name.
        const std::wstring found = FindInstalledFace(face);
        ASSERT_FALSE(found.empty()) << face;
        Gdiplus::FontFamily family(found.c_str());
        EXPECT_TRUE(family.IsAvailable()) << face << " -> " << found;
    }
}

// A 32-bit ARGB picture to draw into, starting as `background`.
class Picture {
public:
    Picture(int width, int height, uint32_t background)
        : width_(width), height_(height), bitmap_(width, height, PixelFormat32bppARGB) {
        Gdiplus::Graphics graphics(&bitmap_);
        graphics.Clear(Gdiplus::Color(background));
    }
    // Draws with the whole picture as the clip. Drawings add up in the same bitmap, so a test that
    // needs a clean ground makes a new Picture.
    void Draw(const std::wstring& text, int color, int opacity, int position) {
        DrawClipped(text, color, opacity, position, All());
    }
    void DrawClipped(const std::wstring& text, int color, int opacity, int position, const RECT& clip) {
        const RECT area = All();
        Gdiplus::Graphics graphics(&bitmap_);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        // Grey antialiasing is set explicitly, so the result does not hang on the font smoothing
        // chosen in the system. ClearType would tint the edges of the letters and upset the tests
        // that read single colour channels.
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        // The font size is fixed at 16 here, and the tests below also expect it as the distance
        // from the edges.
        DrawWatermark(graphics, area, clip, text, color, opacity, 16, position);
    }
    // The status of GetPixel is not looked at, so x and y have to lie inside the picture.
    uint32_t At(int x, int y) {
        Gdiplus::Color color;
        bitmap_.GetPixel(x, y, &color);
        return color.GetValue();
    }
    // The pixels inside the rectangle that differ from `background`.
    std::vector<POINT> Changed(const RECT& area, uint32_t background) {
        // Right and bottom are exclusive, as usual for a RECT, so All() covers every pixel once
        // and two areas that share an edge have no pixel in common.
        std::vector<POINT> changed;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (At(x, y) != background) changed.push_back(POINT{x, y});
            }
        }
        return changed;
    }
    RECT All() const { return RECT{0, 0, width_, height_}; }

private:
    LONG width_;
    LONG height_;
    Gdiplus::Bitmap bitmap_;
};

constexpr uint32_t kWhite = 0xFFFFFFFF;

TEST(DrawWatermark, EachPlaceLandsInItsPartOfThePicture) {
    struct Case {
        int position;
        int column, row;  // thirds of the picture: 0 left/top, 1 middle, 2 right/bottom
    };
    // 12 is not a known place and must land in the middle, like 7.
    const Case cases[] = {{1, 2, 2}, {2, 0, 2}, {3, 2, 0}, {4, 0, 0}, {5, 1, 0}, {6, 1, 2}, {7, 1, 1}, {12, 1, 1}};
    for (const Case& c : cases) {
        Picture picture(420, 210, kWhite);
        picture.Draw(L"qelix 水印", 3, 100, c.position);
        const std::vector<POINT> changed = picture.Changed(picture.All(), kWhite);
        ASSERT_FALSE(changed.empty()) << c.position;
        // The box starts inside out, so the first changed pixel sets all four sides. One is added
        // to the pixel's x and y to keep right and bottom exclusive.
        RECT box{10000, 10000, -1, -1};
        for (const POINT& p : changed) {
            box = RECT{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x + 1),
                       std::max(box.bottom, p.y + 1)};
        }
        // A third of the picture is 420 / 3 = 140 wide and 210 / 3 = 70 high. A box centred on x =
        // 350 gives 350 / 140 = 2, the right column.
        EXPECT_EQ((box.left + box.right) / 2 / 140, c.column) << c.position;
        EXPECT_EQ((box.top + box.bottom) / 2 / 70, c.row) << c.position;
        if (c.position == 1) {
            // The box may end at 405 at most, which is the edge distance of 16 with one pixel of
            // tolerance.
            EXPECT_LE(box.right, 420 - 16 + 1);  // one font size from the edges
            EXPECT_LE(box.bottom, 210 - 16 + 1);
        }
    }
}

TEST(DrawWatermark, OpacityBecomesTheAlphaOfTheColour) {
    struct Case {
        int opacity;
        int lowest, highest;  // of the strongest pixel's alpha
    };
    // An opacity of 50 gives an alpha of about 255 x 50 / 100 = 127, and 1 gives about 2. 150 is
    // held to 100. The lower limits leave room for antialiasing, where even the strongest pixel
    // may not be fully covered.
    for (const Case& c : {Case{1, 1, 2}, Case{50, 120, 127}, Case{100, 250, 255}, Case{150, 250, 255}}) {
        // On a fully transparent ground the alpha of a pixel comes from the text alone. With black
        // text the other channels stay 0, so a pixel counts as changed by its alpha.
        Picture picture(200, 60, 0x00000000);
        picture.Draw(L"HHHH", 4, c.opacity, 7);
        int strongest = 0;
        for (const POINT& p : picture.Changed(picture.All(), 0)) {
            strongest = std::max(strongest, static_cast<int>(picture.At(p.x, p.y) >> 24));
        }
        EXPECT_GE(strongest, c.lowest) << c.opacity;
        EXPECT_LE(strongest, c.highest) << c.opacity;
    }
}

TEST(DrawWatermark, NothingForNoOpacityNoTextOrAnEmptyClip) {
    Picture picture(200, 60, kWhite);
    picture.Draw(L"HHHH", 0, 0, 7);
    picture.Draw(L"", 0, 100, 7);
    // This clip has no width, from 50 to 50, and the next one lies wholly to the right of the 200
    // pixels of the picture. All four drawings go into one picture, so the single check at the end
    // covers them together.
    picture.DrawClipped(L"HHHH", 0, 100, 7, RECT{50, 10, 50, 40});
    picture.DrawClipped(L"HHHH", 0, 100, 7, RECT{300, 0, 400, 60});
    EXPECT_TRUE(picture.Changed(picture.All(), kWhite).empty());
}

TEST(DrawWatermark, AnUnknownColourIndexIsRed) {
    Picture picture(200, 60, kWhite);
    picture.Draw(L"HHHH", 9, 100, 7);
    uint32_t darkest = kWhite;
    for (const POINT& p : picture.Changed(picture.All(), kWhite)) {
        const uint32_t pixel = picture.At(p.x, p.y);
        // White has a blue of FF and red text lowers it, so the pixel with the least blue is the
        // one most covered by a letter. If nothing is drawn, darkest stays white and the check of
        // its blue fails.
        if ((pixel & 0xFF) < (darkest & 0xFF)) darkest = pixel;
    }
    EXPECT_GE((darkest >> 16) & 0xFF, 0xF0u) << std::hex << darkest;
    EXPECT_LE(darkest & 0xFF, 0x50u) << std::hex << darkest;
}

TEST(DrawWatermark, TiledTextCoversEveryCornerAndKeepsToTheClip) {
    Picture picture(400, 400, kWhite);
    // Place 0 is the tiled one, the only place where a single call can reach all four corners.
    picture.Draw(L"qelix", 3, 100, 0);
    for (const RECT& corner : {RECT{0, 0, 100, 100}, RECT{300, 0, 400, 100}, RECT{0, 300, 100, 400},
                               RECT{300, 300, 400, 400}}) {
        EXPECT_FALSE(picture.Changed(corner, kWhite).empty()) << corner.left << "," << corner.top;
    }
    Picture clipped(400, 400, kWhite);
    clipped.DrawClipped(L"qelix", 3, 100, 0, RECT{0, 0, 200, 400});
    // This check comes first for a reason: without it, a clip that suppressed the whole drawing
    // would pass the next one.
    EXPECT_FALSE(clipped.Changed(RECT{0, 0, 200, 400}, kWhite).empty());
    EXPECT_TRUE(clipped.Changed(RECT{200, 0, 400, 400}, kWhite).empty());
}

// The overlay is painted after the whole tree: a control above it in the
// tree does not cover the watermark.
class WatermarkOverlay : public ::testing::Test {
protected:
    // Has to run before overlay is used, which is null until then. The white cover is added after
    // the overlay and has the same size, so in tree order it would hide the watermark; registering
    // the overlay for painting after the tree is what makes it show.
    void Show() {
        overlay = window.Add(new CWatermarkOverlayUI(), L"watermark", 0, 0, 300, 200);
        auto* cover = window.Add(new Wui::CControlUI(), L"cover", 0, 0, 300, 200);
        cover->SetBackgroundColor(0xFFFFFFFF);
        window.Show();
        window.Manager().AddAfterPaintControl(overlay);
    }
    // Counts the pixels that are not white after a fresh paint. The cover makes the whole window
    // of 60000 pixels white, so whatever remains was drawn by the overlay.
    int Marked() {
        window.Repaint();
        return 300 * 200 - window.Count(RECT{0, 0, 300, 200}, 0xFFFFFF);
    }

    QelixTest::ControlWindow window{300, 200};
    CWatermarkOverlayUI* overlay = nullptr;
};

TEST_F(WatermarkOverlay, DrawsOverTheTreeOnlyWhenOnWithAText) {
    Show();
    EXPECT_EQ(Marked(), 0);
    overlay->SetWatermark(true, L"qelix", 80, 0, 0);
    EXPECT_GT(Marked(), 100);
    // Each call replaces the whole state, and the window is painted anew, so marks from the
    // earlier text must be gone as well.
    overlay->SetWatermark(true, L"", 80, 0, 0);
    EXPECT_EQ(Marked(), 0);
    overlay->SetWatermark(false, L"qelix", 80, 0, 0);
    EXPECT_EQ(Marked(), 0);
}

}  // namespace
