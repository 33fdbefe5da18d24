/*
 * Checks that images from the skin archive, plain files and numbered resources end up as 32-bit
 * pixel records with the right size, alpha and colour. Tests of the static CUIRenderer loaders own
 * the returned record through a unique_ptr, while records obtained from the manager stay with the
 * manager and are used as plain pointers. The fixture opens the skin before each test, since the
 * images/ names are looked up there. Other tests cover the refusals, the DPI fallback and the HSL
 * tint with its undo.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/framework/render/RenderFixtures.h"

namespace {

using Wui::CPaintManagerUI;
using Wui::CUIRenderer;
using Wui::UIImageRecord;

// Rows lie top-down without padding, so the offset is 4 * (y * width + x); in the 4-pixel-wide
// picture, (0, 1) starts at byte 16. The bytes are blue, green, red, alpha, which a little-endian
// read turns into 0xAARRGGBB. Coordinates are not checked, so they must lie inside the image.
uint32_t Pixel(const UIImageRecord* image, int x, int y) {
    uint32_t value;
    std::memcpy(&value, image->pixels + 4 * (static_cast<size_t>(y) * image->width + x), 4);
    return value;
}

class ImageLoad : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without its skin.
    void SetUp() override { ASSERT_TRUE(RenderTest::OpenFixtureSkin()); }
    CPaintManagerUI manager;
};

TEST_F(ImageLoad, EveryRasterFormatFromTheArchiveBecomesAPremultipliedDib) {
    struct Case {
        const wchar_t* name;
        int width, height;
        bool hasAlpha;
        uint32_t firstPixel;
        // Allowed difference per channel. JPEG is lossy, so its colours may be off by up to 3; the
        // other formats must match exactly.
        int tolerance;
    };
    const Case cases[] = {
        {L"images/pixels.png", 4, 2, true, 0xFFC86432, 0},
        {L"images/opaque.bmp", 8, 8, false, 0xFF1E3C5A, 0},
        {L"images/opaque.gif", 8, 8, false, 0xFF1E3C5A, 0},
        {L"images/opaque.jpg", 8, 8, false, 0xFF1E3C5A, 3},
        {L"IMAGES\\Opaque.BMP", 8, 8, false, 0xFF1E3C5A, 0},  // backslashes and letter case
    };
    for (const Case& c : cases) {
        std::unique_ptr<UIImageRecord> image(CUIRenderer::LoadImageScaled(c.name, nullptr, 0, nullptr, 100));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->width, c.width) << c.name;
        EXPECT_EQ(image->height, c.height) << c.name;
        EXPECT_EQ(image->hasAlpha, c.hasAlpha) << c.name;
        DIBSECTION section{};
        // GetObjectW fills a whole DIBSECTION only for a DIB section. For any other bitmap it
        // returns the smaller size of a BITMAP, so the return value itself proves the kind.
        ASSERT_EQ(GetObjectW(image->bitmap.Get(), sizeof section, &section), static_cast<int>(sizeof section));
        EXPECT_EQ(section.dsBm.bmBits, image->pixels) << "the pixels are the DIB's own";
        const uint32_t pixel = Pixel(image.get(), 0, 0);
        // Each channel is compared on its own: as one 32-bit number, a difference of 1 in red
        // would count as 65536 and the tolerance would mean nothing.
        for (int shift : {0, 8, 16, 24}) {
            EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), static_cast<int>((c.firstPixel >> shift) & 0xFF),
                        c.tolerance)
                << c.name;
        }
    }
}

TEST_F(ImageLoad, PremultipliesAlphaAndClearsTheMaskColour) {
    std::unique_ptr<UIImageRecord> image(CUIRenderer::LoadImageScaled(L"images/pixels.png", nullptr, 0xFFFF00FF,
                                                                       nullptr, 100));
    ASSERT_NE(image, nullptr);
    // Each colour is multiplied by 128/255: 200 becomes 100 (0x64), 100 becomes 50 (0x32) and 50
    // becomes 25 (0x19), with alpha 0x80 on top.
    EXPECT_EQ(Pixel(image.get(), 1, 0), 0x80643219u);  // RGBA 200,100,50,128 -> BGRA 25,50,100,128
    EXPECT_EQ(Pixel(image.get(), 2, 0), 0u);
    EXPECT_EQ(Pixel(image.get(), 3, 0), 0u);           // the magenta mask
    EXPECT_EQ(Pixel(image.get(), 0, 1), 0xFF0A0A0Au);
}

TEST_F(ImageLoad, SvgIsRasterisedAtTheScaleAndCheckedForSize) {
    struct Case {
        const wchar_t* name;
        int percent;
        int side;  // 0: refused
    };
    // The drawing is 20 units wide, so 150 percent gives 30 pixels. A percentage of 0 is treated
    // like 100 and does not give an empty picture.
    const Case cases[] = {
        {L"images/SQUARE.SVG", 100, 20},
        {L"images/square.svg", 150, 30},  // the archive lookup ignores letter case
        {L"images/square.svg", 0, 20},
        {L"images/square.svg", 50000, 0},  // 10000 pixels: too large
    };
    for (const Case& c : cases) {
        std::unique_ptr<UIImageRecord> image(CUIRenderer::LoadImageScaled(c.name, nullptr, 0, nullptr, c.percent));
        if (c.side == 0) {
            EXPECT_EQ(image, nullptr) << c.percent;
            continue;
        }
        ASSERT_NE(image, nullptr) << c.percent;
        EXPECT_EQ(image->width, c.side);
        EXPECT_EQ(image->height, c.side);
        // The centre is sampled because it lies well away from any blended edge.
        EXPECT_EQ(Pixel(image.get(), c.side / 2, c.side / 2), 0xFFFF0000u);
        EXPECT_FALSE(image->hasAlpha);
    }
    // Masking the SVG's red leaves nothing but transparency.
    std::unique_ptr<UIImageRecord> masked(CUIRenderer::LoadImageScaled(L"images/square.svg", nullptr, 0xFFFF0000,
                                                                        nullptr, 100));
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(Pixel(masked.get(), 10, 10), 0u);
    // The same drawing has no alpha when loaded without a mask; clearing pixels to the mask must
    // turn the flag on.
    EXPECT_TRUE(masked->hasAlpha);
}

TEST_F(ImageLoad, PlainPathsAndFailures) {
    const std::wstring file = RenderTest::FixtureFolder() + L"grid.png";
    std::unique_ptr<UIImageRecord> image(CUIRenderer::LoadImageScaled(file.c_str(), nullptr, 0, nullptr, 100));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 12);
    for (const wchar_t* missing : {L"images/none.png", L"", L"images/square.txt"}) {
        EXPECT_EQ(CUIRenderer::LoadImageScaled(missing, nullptr, 0, nullptr, 100), nullptr) << missing;
    }
    EXPECT_EQ(CUIRenderer::LoadImageScaled(nullptr, nullptr, 0, nullptr, 100), nullptr);
    // Bytes that are no image.
    const std::wstring script = RenderTest::FixtureFolder() + L"skin.zip";
    EXPECT_EQ(CUIRenderer::LoadImageScaled(script.c_str(), nullptr, 0, nullptr, 100), nullptr);
}

// A PNG whose header claims width x height pixels and holds no image data.
void WritePngHeader(const std::wstring& path, uint32_t width, uint32_t height) {
    unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                              0, 0, 0, 0, 0, 0, 0, 0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        // PNG stores numbers with the highest byte first. A width of 9000 is written as 0, 0,
        // 0x23, 0x28 at offsets 16 to 19, and the height follows at 20.
        header[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        header[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    FILE* file = _wfopen(path.c_str(), L"wb");
    // A fatal assertion in a helper leaves the helper only; the calling test carries on with its
    // next statement.
    ASSERT_NE(file, nullptr);
    std::fwrite(header, 1, sizeof header, file);
    std::fclose(file);
}

TEST_F(ImageLoad, HugeDimensionsAreRefusedBeforeDecoding) {
    const std::wstring path = RenderTest::FixtureFolder() + L"huge.png";
    // At 60000 a side the pixel count is 3.6 billion, more than a signed 32-bit integer holds. At
    // 9000 it is 81 million, which fits, so that case has to be caught by a size limit and not by
    // an overflow check. The second pass overwrites the first file.
    for (uint32_t side : {60000u, 9000u}) {
        WritePngHeader(path, side, side);
        EXPECT_EQ(CUIRenderer::LoadImageScaled(path.c_str(), nullptr, 0, nullptr, 100), nullptr) << side;
    }
}

TEST_F(ImageLoad, GdiplusLoaderGivesBothPictures) {
    // Unlike LoadImageScaled, this loader takes no percentage and fills the DIB and the GDI+ image
    // of the same record.
    std::unique_ptr<UIImageRecord> image(CUIRenderer::LoadImage(L"images/grid.png", nullptr, 0, nullptr));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->bitmap);
    ASSERT_TRUE(image->gdiplusImage);
}

TEST_F(ImageLoad, ManagerPicksTheDpiVariantAndFallsBackToThePlainName) {
    // 192 DPI is 200 percent, which matches the @2x names asked for below.
    manager.GetDpiScaler()->SetScaleFromDpi(192);
    // images/scaled@2x.png exists; images/plain@2x.png does not.
    EXPECT_NE(manager.GetDrawInfo(L"images/scaled.png", nullptr), nullptr);
    UIImageRecord* scaled = manager.FindOrLoadImage(L"images/scaled@2x.png", nullptr, 0, false, false);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->width, 8);
    UIImageRecord* plain = manager.FindOrLoadImage(L"images/plain@2x.png", nullptr, 0, false, false);
    ASSERT_NE(plain, nullptr);
    // Asking again for a name that was served by the fallback must return the same record.
    EXPECT_EQ(manager.FindOrLoadImage(L"images/plain@2x.png", nullptr, 0, false, false), plain);
    EXPECT_EQ(manager.FindOrLoadImage(L"images/absent@2x.png", nullptr, 0, false, false), nullptr);
}

TEST_F(ImageLoad, KeepHslCopiesTheDibPixelsAndTintsThem) {
    UIImageRecord* image = manager.AddImage(L"images/opaque.bmp", nullptr, 0, true, false);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->hslSource, nullptr);
    const size_t bytes = static_cast<size_t>(image->width) * image->height * 4;
    // The untouched copy has to equal the pixels at first, because it is what the tint is later
    // undone from.
    EXPECT_EQ(std::memcmp(image->hslSource.get(), image->pixels, bytes), 0);
    CUIRenderer::AdjustImageHsl(true, image, 180, 100, 50);
    // The picture is opaque, so premultiplying changes nothing and the pixel can be compared
    // directly with the tint of a single colour. The next check makes sure that the tint has a
    // visible effect at all.
    EXPECT_EQ(Pixel(image, 0, 0), CUIRenderer::AdjustColorHsl(0xFF1E3C5A, 180, 100, 50));
    EXPECT_NE(Pixel(image, 0, 0), 0xFF1E3C5Au);
    CUIRenderer::AdjustImageHsl(false, image, 180, 100, 50);
    EXPECT_EQ(Pixel(image, 0, 0), 0xFF1E3C5Au);  // the copy put back
}

TEST_F(ImageLoad, RecordsWithoutPixelsAreSafeToCopyAndFree) {
    // A GDI+-only record has no DIB and no pixel view: keep-HSL must not copy.
    std::unique_ptr<UIImageRecord> image(CUIRenderer::LoadImage(L"images/grid.png", nullptr, 0, nullptr));
    ASSERT_NE(image, nullptr);
    image->bitmap.Reset();
    // Resetting the bitmap frees the memory that pixels points into, so the pointer must be
    // cleared along with it.
    image->pixels = nullptr;
    image->keepHsl = true;
    CUIRenderer::AdjustImageHsl(true, image.get(), 90, 100, 100);
    // With false the record itself must survive: the unique_ptr still owns it, and the checks
    // below read its fields.
    CUIRenderer::FreeImage(image.get(), false);
    EXPECT_EQ(image->pixels, nullptr);
    EXPECT_FALSE(image->gdiplusImage);
    // Adding a caller's bitmap with keep-HSL requested copies nothing either.
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    Wui::UIImageRecord* added = manager.AddBitmapImage(L"callers", bitmap, 2, 2, false);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->hslSource, nullptr);
}

TEST_F(ImageLoad, BytesOfNumberedResources) {
    BYTE* bytes = nullptr;
    DWORD length = 0;
    ASSERT_TRUE(CUIRenderer::LoadRawBytes(MAKEINTRESOURCEW(134), L"ZIP", GetModuleHandleW(nullptr), &bytes, &length));
    // The bytes come back in an array that the caller must release. Keeping it in a separate owner
    // lets the failing call below overwrite the raw pointer without losing the buffer.
    std::unique_ptr<BYTE[]> owned(bytes);
    ASSERT_GT(length, 4u);
    EXPECT_EQ(std::memcmp(bytes, "PK", 2), 0);
    // A numbered resource that is missing is never looked for as a file.
    EXPECT_FALSE(CUIRenderer::LoadRawBytes(MAKEINTRESOURCEW(4711), L"ZIP", GetModuleHandleW(nullptr), &bytes, &length));
    EXPECT_EQ(bytes, nullptr);
}

TEST_F(ImageLoad, ResourceTypedNamesMustBeNumbers) {
    EXPECT_EQ(manager.AddImage(L"abc", L"PNG", 0, false, false), nullptr);
    EXPECT_EQ(manager.AddImage(L"4711", L"PNG", 0, false, false), nullptr);  // no such resource
}

}  // namespace
