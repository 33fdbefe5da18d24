/*
 * Checks screen capture, dimming, copying, blurring, pixelating and saving of bitmaps by comparing
 * their output with pixels computed in the test. A typical test fills a source bitmap from a
 * function of x and y, runs one operation, reads the result back as Pixels and counts the pixels
 * that differ, so a failure gives one number instead of thousands of messages. The save tests go
 * the other way round: they write a file and have it decoded by an outside check, by LoadImageFile
 * or by stb_image. Sizes are asserted before pixel loops that index by fixed bounds.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>

#include "app/shell/BitmapUtils.h"
#include "app/shell/GaussianBlur.h"
#include "app/shell/WebPImage.h"
#include "framework/core/UIDpi.h"
#include "framework/core/UIRenderer.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/support/TestWindow.h"

namespace {

using ShellTest::Pixels;

// The client area is two quadrants each way, 120 by 80 pixels. The painter, the expected colours
// and the crop rectangle all use these two values, so they stay in step when one is changed.
constexpr int kQuadrantWidth = 60;
constexpr int kQuadrantHeight = 40;
// Top left, top right, bottom left, bottom right, as 0xRRGGBB.
constexpr uint32_t kQuadrantColors[4] = {0xE03010, 0x20C040, 0x3050F0, 0xF0F0F0};

// The right half adds 1 to the index and the lower half adds 2, which matches the order of the
// table: (60, 39) gives 1, (59, 40) gives 2 and (60, 40) gives 3.
uint32_t QuadrantColor(int x, int y) {
    return kQuadrantColors[(x >= kQuadrantWidth ? 1 : 0) + (y >= kQuadrantHeight ? 2 : 0)];
}

LRESULT CALLBACK QuadrantProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A nonzero result tells Windows the background is dealt with. The four quadrants cover the
    // whole client area, so nothing needs erasing first.
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the column and the next bit the row, the same order QuadrantColor
        // uses: i = 2 starts at (0, 40).
        const int left = (i % 2) * kQuadrantWidth, top = (i / 2) * kQuadrantHeight;
        RECT quadrant{left, top, left + kQuadrantWidth, top + kQuadrantHeight};
        const uint32_t color = kQuadrantColors[i];
        // RGB stores red in the low byte, the reverse of the table's 0xRRGGBB, so the channels are
        // taken apart and passed one by one: 0xE03010 becomes RGB(0xE0, 0x30, 0x10).
        Wui::UIBrushHandle brush(CreateSolidBrush(RGB(color >> 16, (color >> 8) & 0xFF, color & 0xFF)));
        FillRect(dc, &quadrant, brush.Get());
    }
    EndPaint(window, &paint);
    return 0;
}

TEST(BitmapUtils, ScreenGrabHoldsAWindowsPixelsAndCropsThem) {
    QelixTest::TestWindow window(2 * kQuadrantWidth, 2 * kQuadrantHeight, QuadrantProcedure);
    // On top, and away from where other tests' windows open.
    SetWindowPos(window.Handle(), HWND_TOPMOST, 1300, 620, 0, 0, SWP_NOSIZE);
    // Marks the whole client area for painting after the move; the actual painting waits until
    // messages are pumped.
    InvalidateRect(window.Handle(), nullptr, FALSE);
    // The quadrants reach the screen only once WM_PAINT has been dispatched, so this has to come
    // before the capture.
    QelixTest::PumpFor(300);

    Wui::UIBitmapHandle screen(CaptureVirtualScreen());
    ASSERT_TRUE(screen);
    ShellTest::KeepWindowScreenshot(window.Handle(), L"screen-grab-quadrants");
    const Pixels whole = ShellTest::ReadPixels(screen.Get());
    // The capture must span all monitors, not just the primary one, so it is measured against the
    // virtual screen.
    EXPECT_EQ(whole.width, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(whole.height, GetSystemMetrics(SM_CYVIRTUALSCREEN));

    POINT origin{0, 0};
    ClientToScreen(window.Handle(), &origin);
    // ClientToScreen counts from the primary monitor's corner, while the bitmap begins at the
    // corner of the virtual screen. With a 1920 pixel wide monitor to the left, the virtual screen
    // starts at -1920 and a client x of 1300 lies in bitmap column 3220.
    origin.x -= GetSystemMetrics(SM_XVIRTUALSCREEN);
    origin.y -= GetSystemMetrics(SM_YVIRTUALSCREEN);
    // Right and bottom are exclusive, so this is exactly 120 by 80 pixels and takes in no border.
    const RECT client{origin.x, origin.y, origin.x + 2 * kQuadrantWidth, origin.y + 2 * kQuadrantHeight};
    Wui::UIBitmapHandle crop(CropBitmap(screen.Get(), client));
    ASSERT_TRUE(crop);
    const Pixels pixels = ShellTest::ReadPixels(crop.Get());
    ASSERT_EQ(pixels.width, 2 * kQuadrantWidth);
    ASSERT_EQ(pixels.height, 2 * kQuadrantHeight);
    int differing = 0;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) differing += pixels.Rgb(x, y) != QuadrantColor(x, y);
    }
    EXPECT_EQ(differing, 0);

    // Left equals right here, so the rectangle has no width. An empty crop gives null and not an
    // empty bitmap.
    EXPECT_EQ(CropBitmap(screen.Get(), RECT{10, 10, 10, 20}), nullptr);
    EXPECT_EQ(CropBitmap(nullptr, client), nullptr);
}

TEST(BitmapUtils, DimMaskCoversTheVirtualScreen) {
    Wui::UIBitmapHandle mask(CreateDimMaskBitmap());
    ASSERT_TRUE(mask);
    const Pixels pixels = ShellTest::ReadPixels(mask.Get());
    EXPECT_EQ(pixels.width, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(pixels.height, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    // The first and the last pixel must both be black, which shows that the colour holds at either
    // end of the bitmap.
    EXPECT_EQ(pixels.Rgb(0, 0), 0u);
    EXPECT_EQ(pixels.Rgb(pixels.width - 1, pixels.height - 1), 0u);
}

// What the dim layer shows when it blends its mask as it paints, and what
// the dimmed copy holds, over pixels where every byte takes many values.
TEST(BitmapUtils, ADimmedCopyIsTheDimMaskBlendedOverThePicture) {
    const int width = 97, height = 11;
    // n is different for each pixel because 97 is also the width. The unsigned product wraps
    // modulo 2^32 and scatters n over all four bytes, the top one included: n = 1 gives 0x9E3779B1
    // ^ 0x80 = 0x9E377931.
    auto varied = [](int x, int y) {
        const uint32_t n = static_cast<uint32_t>(y * 97 + x);
        return (n * 2654435761u) ^ (n << 7);
    };
    auto picture = ShellTest::MakeBitmap(width, height, varied);
    // A second bitmap with the same pixels is needed because the blend below writes over its
    // target, while DimBitmapInto has to start from the untouched picture.
    auto blended = ShellTest::MakeBitmap(width, height, varied);
    Wui::UIBitmapHandle mask(CreateDimMaskBitmap());
    ASSERT_TRUE(picture && blended && mask);
    {
        // The scope ends the memory DC before the bitmap is read back: GDI does not let a bitmap
        // be read reliably or selected elsewhere while it is still selected into a DC.
        Wui::UIMemoryDc dc(nullptr);
        ASSERT_TRUE(dc.SelectBitmap(blended.Get()));
        const RECT all{0, 0, width, height};
        Wui::CUIRenderer::DrawBitmap(dc.Get(), mask.Get(), all, all, all, RECT{}, true, 255, false, false, false);
        // GDI may batch drawing calls, so they are forced to finish before the pixels are looked
        // at.
        GdiFlush();
    }
    // The target starts as all zeros, so a match with the blended picture can only come from what
    // DimBitmapInto writes.
    auto dimmed = ShellTest::MakeBitmap(width, height, [](int, int) { return 0u; });
    ASSERT_TRUE(DimBitmapInto(picture.Get(), dimmed.Get()));
    const Pixels expected = ShellTest::ReadPixels(blended.Get()), actual = ShellTest::ReadPixels(dimmed.Get());
    int differing = 0;
    // Whole 32-bit values are compared, so the top byte has to agree as well as the three colours.
    for (size_t i = 0; i < expected.values.size(); ++i) differing += actual.values[i] != expected.values[i];
    EXPECT_EQ(differing, 0);
}

TEST(BitmapUtils, ADimmedCopyIntoABitmapOfAnotherSizeChangesNothing) {
    auto picture = ShellTest::MakeBitmap(20, 10, ShellTest::TestColor);
    // One target is a column too wide and the other a row too short, so width and height are each
    // shown to be checked on their own.
    for (SIZE size : {SIZE{21, 10}, SIZE{20, 9}}) {
        // A fill with four different bytes makes even a partial write show up in the count below.
        auto target = ShellTest::MakeBitmap(size.cx, size.cy, [](int, int) { return 0x12345678u; });
        EXPECT_FALSE(DimBitmapInto(picture.Get(), target.Get()));
        const Pixels pixels = ShellTest::ReadPixels(target.Get());
        EXPECT_EQ(std::count(pixels.values.begin(), pixels.values.end(), 0x12345678u),
                  static_cast<long>(pixels.values.size()));
    }
    auto target = ShellTest::MakeBitmap(20, 10, [](int, int) { return 0u; });
    // A null bitmap on either side is refused with false, as a size mismatch is.
    EXPECT_FALSE(DimBitmapInto(nullptr, target.Get()));
    EXPECT_FALSE(DimBitmapInto(picture.Get(), nullptr));
}

TEST(BitmapUtils, HandleCopyIsANewBitmapWithTheSamePixels) {
    auto bitmap = ShellTest::MakeBitmap(37, 19, ShellTest::TestColor);
    Wui::UIBitmapHandle copy(CopyBitmapHandle(bitmap.Get()));
    ASSERT_TRUE(copy);
    // Handing back the same handle would pass the pixel check, yet deleting one would then destroy
    // the other.
    EXPECT_NE(copy.Get(), bitmap.Get());
    const Pixels source = ShellTest::ReadPixels(bitmap.Get()), copied = ShellTest::ReadPixels(copy.Get());
    ASSERT_EQ(copied.width, 37);
    ASSERT_EQ(copied.height, 19);
    int differing = 0;
    for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 37; ++x) differing += copied.Rgb(x, y) != source.Rgb(x, y);
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(CopyBitmapHandle(nullptr), nullptr);
}

TEST(BitmapUtils, GdiplusCopyIsOpaqueWithTheSameColors) {
    // Alpha 0 in the source: the copy must not turn it transparent.
    auto bitmap = ShellTest::MakeBitmap(23, 11, [](int x, int y) { return ShellTest::TestColor(x, y) & 0xFFFFFF; });
    auto copy = CreateGdiplusBitmapFromHandle(bitmap.Get());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetWidth(), 23u);
    ASSERT_EQ(copy->GetHeight(), 11u);
    // In this format the colours are premultiplied by alpha. At alpha 255 that leaves them
    // unchanged, which is why the exact comparison below is possible.
    EXPECT_EQ(copy->GetPixelFormat(), PixelFormat32bppPARGB);
    int differing = 0;
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 23; ++x) {
            Gdiplus::Color color;
            copy->GetPixel(x, y, &color);
            // GetValue is 0xAARRGGBB, so alpha is compared too. The source was filled with
            // TestColor without its top byte, and the copy must show the full value.
            differing += color.GetValue() != ShellTest::TestColor(x, y);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(CreateGdiplusBitmapFromHandle(nullptr));
}

// Where a blurred step from 0 to 255 crosses 16 % and 84 % of its height:
// one standard deviation either side of the edge.
double SpreadOfStep(const std::vector<uint8_t>& values) {
    // Finds the fractional index where the rising values reach the level, by a straight line
    // between the two samples around it. With 30 at index 99 and 50 at index 100, the level 40.8
    // is crossed at 99 + 10.8 / 20 = 99.54. The values have to start below the level.
    auto crossing = [&](double level) {
        for (size_t i = 1; i < values.size(); ++i) {
            if (values[i] >= level) return i - 1 + (level - values[i - 1]) / double(values[i] - values[i - 1]);
        }
        // Reached only when no sample after the first is high enough. It is written as a double
        // because both returns of the lambda must have the same type.
        return -1.0;
    };
    // The two crossings lie two standard deviations apart, hence the division by 2.
    return (crossing(0.84 * 255) - crossing(0.16 * 255)) / 2;
}

TEST(GaussianBlur, StepSpreadsByTheGivenSigmaAlongRowsAndColumns) {
    const int length = 200;
    for (double sigma : {2.0, 4.0, 9.0}) {
        // The same step once along a row and once down a column.
        std::vector<uint8_t> row(length * 4), column(length * 4);
        // All four bytes of a pixel get the same value, black for the first 100 pixels and white
        // for the rest.
        for (int i = 0; i < length; ++i) std::fill_n(&row[i * 4], 4, i < length / 2 ? 0 : 255);
        column = row;
        BlurPixels(row.data(), length, 1, length * 4, sigma);
        // The same 800 bytes are read as an image one pixel wide and 200 high, with a stride of 4
        // instead of 800. Both passes must then give identical bytes, which the next assertion
        // requires.
        BlurPixels(column.data(), 1, length, 4, sigma);
        ASSERT_EQ(row, column) << sigma;

        std::vector<uint8_t> blue;
        for (int i = 0; i < length; ++i) blue.push_back(row[i * 4]);
        // The tolerance grows with sigma and has a fixed part for rounding to whole bytes: 0.5 at
        // sigma 2 and 1.2 at sigma 9.
        EXPECT_NEAR(SpreadOfStep(blue), sigma, 0.1 * sigma + 0.3) << sigma;
        // A Gaussian has no negative weights, so the blurred step may only rise; a dip would mean
        // ringing or an error in the running result.
        EXPECT_TRUE(std::is_sorted(blue.begin(), blue.end())) << sigma;
        // The ends are about 100 pixels from the step, over ten times the largest sigma, so the
        // blur must leave them at full black and full white.
        EXPECT_EQ(blue.front(), 0) << sigma;
        EXPECT_EQ(blue.back(), 255) << sigma;
        EXPECT_NEAR(blue[length / 2 - 1] + blue[length / 2], 255, 3) << sigma;  // symmetric about the edge
    }
}

TEST(GaussianBlur, FlatPixelsStayAsTheyAre) {
    std::vector<uint8_t> flat(37 * 19 * 4);
    // The channels hold 40, 90, 140 and 190, all different, so mixing up two channels is noticed
    // as well as a gain or loss in brightness.
    for (size_t i = 0; i < flat.size(); ++i) flat[i] = static_cast<uint8_t>(40 + 50 * (i % 4));
    const std::vector<uint8_t> before = flat;
    // On flat input a blur must return the input exactly, also at the borders, where part of the
    // kernel lies outside the image.
    BlurPixels(flat.data(), 37, 19, 37 * 4, 5.0);
    EXPECT_EQ(flat, before);
}

// A bitmap, black on the left half and white on the right.
Wui::UIBitmapHandle EdgeBitmap(int width, int height) {
    return ShellTest::MakeBitmap(width, height, [width](int x, int) { return x < width / 2 ? 0xFF000000u : 0xFFFFFFFFu; });
}

// The width of the grey ramp across the middle row, in pixels.
int RampWidth(const Pixels& pixels) {
    int ramp = 0;
    for (int x = 0; x < pixels.width; ++x) {
        // The edge bitmap is grey throughout, so one channel speaks for all three.
        const uint32_t blue = pixels.At(x, pixels.height / 2) & 0xFF;
        // Values within 8 of black or white are left out, so that the faint tails of the blur do
        // not count as ramp. The comparison adds 1 or 0.
        ramp += blue > 8 && blue < 247;
    }
    return ramp;
}

TEST(BitmapUtils, BlurSmoothsAnEdgeMoreWithMoreStrength) {
    auto edge = EdgeBitmap(240, 60);
    Wui::UIBitmapHandle soft(BlurBitmap(edge.Get(), 4));
    Wui::UIBitmapHandle strong(BlurBitmap(edge.Get(), 20));
    Wui::UIBitmapHandle standard(BlurBitmap(edge.Get(), 0));
    ASSERT_TRUE(soft && strong && standard);
    const Pixels softPixels = ShellTest::ReadPixels(soft.Get());
    const Pixels strongPixels = ShellTest::ReadPixels(strong.Get());
    ASSERT_EQ(softPixels.width, 240);
    ASSERT_EQ(softPixels.height, 60);
    EXPECT_GT(RampWidth(softPixels), 2);
    // Strength is five times as high, but only more than twice the ramp is required, which leaves
    // room for how strength maps to blur width.
    EXPECT_GT(RampWidth(strongPixels), 2 * RampWidth(softPixels));
    // Strength 0 is the default (10).
    EXPECT_GT(RampWidth(ShellTest::ReadPixels(standard.Get())), RampWidth(softPixels));
    EXPECT_LT(RampWidth(ShellTest::ReadPixels(standard.Get())), RampWidth(strongPixels));
    // Far from the edge nothing changes.
    EXPECT_LE(softPixels.Rgb(3, 30), 0x040404u);
    // Column 236 mirrors column 3 in a bitmap 240 wide. For grey pixels, comparing the packed
    // values is the same as comparing one channel, so each may be off by 4 at most.
    EXPECT_GE(softPixels.Rgb(236, 30), 0xFBFBFBu);

    // Bitmaps too narrow to halve are blurred too.
    auto narrow = EdgeBitmap(15, 100);
    // With a width of 15 the edge falls at column 7, leaving only a few pixels on either side for
    // the ramp.
    Wui::UIBitmapHandle narrowBlur(BlurBitmap(narrow.Get(), 10));
    ASSERT_TRUE(narrowBlur);
    EXPECT_GT(RampWidth(ShellTest::ReadPixels(narrowBlur.Get())), 2);
    EXPECT_EQ(BlurBitmap(nullptr, 5), nullptr);
}

TEST(BitmapUtils, PixelateMakesUniformCellsOfTheSourceColors) {
    // The cell size divides both sides, giving 8 by 6 whole cells. The loops below rely on that: a
    // partial cell would make them read past the border.
    const int width = 64, height = 48, cell = 8;
    auto source = ShellTest::MakeBitmap(width, height, ShellTest::TestColor);
    Wui::UIBitmapHandle cells(PixelateBitmap(source.Get(), cell));
    ASSERT_TRUE(cells);
    const Pixels pixels = ShellTest::ReadPixels(cells.Get());
    ASSERT_EQ(pixels.width, width);
    ASSERT_EQ(pixels.height, height);
    for (int top = 0; top < height; top += cell) {
        for (int left = 0; left < width; left += cell) {
            const uint32_t color = pixels.Rgb(left, top);
            for (int y = top; y < top + cell; ++y) {
                for (int x = left; x < left + cell; ++x) ASSERT_EQ(pixels.Rgb(x, y), color) << x << "," << y;
            }
            // Each channel lies within what the source cell holds.
            for (int shift : {0, 8, 16}) {
                const int channel = (color >> shift) & 0xFF;
                // Two opposite corners stand for the range of the whole cell, which holds as long
                // as TestColor only rises or only falls across it. Taking min and max allows for
                // either direction.
                const int low = (ShellTest::TestColor(left, top) >> shift) & 0xFF;
                const int high = (ShellTest::TestColor(left + cell - 1, top + cell - 1) >> shift) & 0xFF;
                EXPECT_GE(channel, std::min(low, high)) << left << "," << top;
                EXPECT_LE(channel, std::max(low, high)) << left << "," << top;
            }
        }
    }
    // A cell of 65 is larger than the bitmap in both directions, and a cell of 0 has no pixels;
    // both give null.
    EXPECT_EQ(PixelateBitmap(source.Get(), width + 1), nullptr);
    EXPECT_EQ(PixelateBitmap(source.Get(), 0), nullptr);
}

TEST(BitmapUtils, SavesInTheFormatOfTheExtension) {
    const int width = 61, height = 37;
    // Smooth ramps (the PDF check renders the page with smoothing), and
    // alpha 0 in the bitmap: every file must still be opaque.
    auto color = [](int x, int y) { return static_cast<uint32_t>(x * 4 << 16 | y * 6 << 8 | (x + y) * 2); };
    // The largest channel values are 240, 216 and 192, so none spills into its neighbour.
    auto bitmap = ShellTest::MakeBitmap(width, height, color);
    // The expected bytes come from the bitmap itself, with each alpha byte, the fourth of its
    // pixel, then set to 255.
    std::vector<uint8_t> opaque = ShellTest::RgbaBytes(ShellTest::ReadPixels(bitmap.Get()));
    for (size_t alpha = 3; alpha < opaque.size(); alpha += 4) opaque[alpha] = 255;
    // The result is ignored because the folder may exist already. Its dots matter for the case
    // named bare: an extension must be looked for in the file name alone, not in the whole path.
    CreateDirectoryW(QelixTest::OutputPath(L"folder.with.dots").c_str(), nullptr);

    struct Case {
        const wchar_t* name;
        const char* check;  // check_image.py mode and its extra arguments
        bool lossless;
    };
    const std::string dpi = std::to_string(Wui::CUIDpi::GetMainMonitorDpi());
    // The extensions vary in case and length on purpose. An unknown extension and a missing one
    // are both expected to give a BMP.
    const Case cases[] = {
        {L"保存_\u0416.png", "format PNG", true},    {L"upper.JPG", "format JPEG 4", false},
        {L"long.jpeg", "format JPEG 4", false},      {L"plain.bmp", "format BMP", true},
        {L"tagged.tiff", "format BMP", true},        {L"folder.with.dots\\bare", "format BMP", true},
        {L"lossless.WebP", "webp", true},            {L"page.pdf", "pdf", false},
    };
    for (const Case& c : cases) {
        const std::wstring path = ShellTest::FreshPath(c.name);
        ASSERT_TRUE(SaveBitmapToFile(path, bitmap.Get(), 0)) << c.check;
        const std::string check(c.check);
        // Splits at the first blank: "format JPEG 4" gives the mode "format" and the extra "JPEG
        // 4". "webp" has no blank, so substr takes all of it and the extra stays empty.
        const size_t blank = check.find(' ');
        const std::string mode = check.substr(0, blank);
        // The PDF case takes the monitor's DPI as its extra argument, which is known only at run
        // time and so cannot stand in the table.
        const std::string extra = mode == "pdf" ? dpi : blank == std::string::npos ? "" : check.substr(blank + 1);
        const auto result = ShellTest::CheckImage(mode, path, opaque, width, height, extra);
        EXPECT_EQ(result.exitCode, 0) << c.check << ": " << result.output;
        // JPEG files do not give back exact colours and a PDF is not read as an image here, so the
        // exact comparison below is left to the other formats.
        if (!c.lossless) continue;
        // Found again and read back under its UTF-16 name.
        auto loaded = LoadImageFile(path);
        ASSERT_TRUE(loaded) << c.check;
        Gdiplus::Color loadedColor;
        loaded->GetPixel(17, 29, &loadedColor);
        // The pixel (17, 29) holds 68, 174 and 92, so the loaded value must be 0xFF44AE5C.
        EXPECT_EQ(loadedColor.GetValue(), 0xFF000000u | color(17, 29)) << c.check;
    }
}

TEST(BitmapUtils, TallPngHoldsEveryRowInOrderAndIsOpaque) {
    // Taller than several bands of rows, the last one short; alpha 0 in the
    // bitmap.
    const int width = 53, height = 203;
    auto noise = ShellTest::MakeNoise(width, height);
    auto bitmap = ShellTest::MakeBitmap(width, height, [&](int x, int y) {
        // Four bytes per pixel, row after row; the fourth is not used. Noise makes each row
        // different, so a swapped, repeated or lost row cannot go unnoticed.
        const uint8_t* p = &noise[(static_cast<size_t>(y) * width + x) * 4];
        return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
    });
    std::vector<uint8_t> expected = ShellTest::RgbaBytes(ShellTest::ReadPixels(bitmap.Get()));
    for (size_t alpha = 3; alpha < expected.size(); alpha += 4) expected[alpha] = 255;
    const std::wstring path = ShellTest::FreshPath(L"tall.png");
    ASSERT_TRUE(SaveBitmapToFile(path, bitmap.Get(), 0));
    const auto result = ShellTest::CheckImage("format", path, expected, width, height, "PNG");
    EXPECT_EQ(result.exitCode, 0) << result.output;

    const std::string file = ShellTest::ReadFileBytes(path);
    int decodedWidth = 0, decodedHeight = 0, channels = 0;
    // The final 4 asks for RGBA output whatever the file holds, so the bytes line up with
    // expected, while channels still reports the count stored in the file.
    stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), static_cast<int>(file.size()),
                                             &decodedWidth, &decodedHeight, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(channels, 3);   // no alpha channel at all
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoded));
    // The pixels were allocated by stb_image and have to be released through it.
    stbi_image_free(decoded);
}

// An opaque picture is stored without alpha, as a palette when it has few
// colours; a picture with clear parts keeps its alpha. PIL reads the colours
// of each back exactly.
TEST(BitmapUtils, PngKeepsOnlyTheChannelsThePictureNeeds) {
    const int width = 61, height = 37;
    // There are 8 steps across and 5 down, so 40 colours in all, well within the 256 entries a
    // palette can have.
    auto fewColors = [](int x, int y) { return static_cast<uint32_t>((x / 8 * 40) << 16 | (y / 8 * 50) << 8 | 0x33); };
    // Red depends only on x and green only on y, so all 2257 pixels differ and no palette can hold
    // them. The remainder by 251 keeps blue within a byte.
    auto manyColors = [](int x, int y) { return static_cast<uint32_t>(x * 4 << 16 | y * 6 << 8 | (x * y) % 251); };
    // A clear band on the left, opaque colours beside it.
    auto translucent = [](int x, int y) { return x < 20 ? 0u : 0xFF000000u | (y * 6) << 8 | x * 3; };
    struct Case {
        const wchar_t* name;
        std::function<uint32_t(int, int)> color;
        BitmapAlpha alpha;
        int colorType;   // of the file's header: 3 palette, 2 RGB, 6 RGBA
    };
    const Case cases[] = {
        {L"few-colours.png", fewColors, BitmapAlpha::kIgnored, 3},
        {L"many-colours.png", manyColors, BitmapAlpha::kIgnored, 2},
        {L"clear-parts.png", translucent, BitmapAlpha::kPremultiplied, 6},
    };
    for (const Case& c : cases) {
        auto bitmap = ShellTest::MakeBitmap(width, height, c.color);
        std::vector<uint8_t> expected(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t value = c.color(x, y);
                uint8_t* p = &expected[(static_cast<size_t>(y) * width + x) * 4];
                // The file check expects red first, while the value has red in bits 16 to 23, so
                // the shifts run 16, 8, 0.
                for (int channel = 0; channel < 3; ++channel) p[channel] = static_cast<uint8_t>(value >> (16 - 8 * channel));
                p[3] = 255;
            }
        }
        const std::wstring path = ShellTest::FreshPath(c.name);
        ASSERT_TRUE(SaveBitmapToFile(path, bitmap.Get(), 0, nullptr, c.alpha)) << path;
        const std::string file = ShellTest::ReadFileBytes(path);
        // A PNG starts with 8 signature bytes, then 4 for the length and 4 for the type of its
        // header chunk, 4 each for width and height, and 1 for the bit depth. The colour type is
        // therefore at offset 25, and the file must be longer than that.
        ASSERT_GT(file.size(), 25u);
        EXPECT_EQ(file[25], c.colorType) << path;
        const auto result = ShellTest::CheckImage("format", path, expected, width, height, "PNG");
        EXPECT_EQ(result.exitCode, 0) << path << ": " << result.output;
    }
}

TEST(BitmapUtils, JpegQualityFollowsTheCaller) {
    auto bitmap = ShellTest::MakeBitmap(120, 90, [](int x, int y) { return ShellTest::TestColor(x * 7, y * 11); });
    const std::wstring low = ShellTest::FreshPath(L"low.jpg"), high = ShellTest::FreshPath(L"high.jpg"),
                       standard = ShellTest::FreshPath(L"standard.jpg"), fifty = ShellTest::FreshPath(L"fifty.jpg");
    ASSERT_TRUE(SaveBitmapToFile(low, bitmap.Get(), 10));
    ASSERT_TRUE(SaveBitmapToFile(high, bitmap.Get(), 95));
    ASSERT_TRUE(SaveBitmapToFile(standard, bitmap.Get(), 0));
    ASSERT_TRUE(SaveBitmapToFile(fifty, bitmap.Get(), 50));
    EXPECT_LT(ShellTest::ReadFileBytes(low).size(), ShellTest::ReadFileBytes(high).size());
    // Quality 0 stands for the default of 50. Equal bytes prove it, since the same pixels at the
    // same quality encode the same way.
    EXPECT_EQ(ShellTest::ReadFileBytes(standard), ShellTest::ReadFileBytes(fifty));
}

TEST(BitmapUtils, FailedSaveReportsFalseAndLeavesNoFile) {
    auto noise = ShellTest::MakeNoise(160, 160);
    auto bitmap = ShellTest::MakeBitmap(160, 160, [&](int x, int y) {
        const uint8_t* p = &noise[(static_cast<size_t>(y) * 160 + x) * 4];
        return 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
    });
    EXPECT_FALSE(SaveBitmapToFile(QelixTest::OutputPath(L"no-such-folder\\a.png"), bitmap.Get(), 0));
    const std::wstring nothing = ShellTest::FreshPath(L"nothing.png");
    EXPECT_FALSE(SaveBitmapToFile(nothing, nullptr, 0));
    // A null bitmap has to be refused before a file is created, not just reported afterwards.
    EXPECT_FALSE(ShellTest::FileExists(nothing));
    EXPECT_FALSE(SaveBitmapToFile(L"", bitmap.Get(), 0));

    ShellTest::SmallDisk disk;
    // The checks above need no small disk and have already run by the time the test is skipped.
    if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill";
    // The noise comes to 76800 bytes of colour and hardly compresses, and quality 95 keeps the
    // lossy formats large, so each save runs out of space.
    for (const wchar_t* name : {L"full.png", L"full.jpg", L"full.bmp", L"full.webp", L"full.pdf"}) {
        const std::wstring path = disk.Path(name);
        EXPECT_FALSE(SaveBitmapToFile(path, bitmap.Get(), 95)) << path.c_str();
        EXPECT_FALSE(ShellTest::FileExists(path)) << path.c_str();
    }
}

// Saving over an image on a disk that fills up part way: every format keeps
// the old image byte for byte and leaves no other file.
TEST(BitmapUtils, FailedSaveOverAnImageKeepsTheOldImage) {
    ShellTest::SmallDisk disk(64);
    if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill";
    auto small = ShellTest::MakeBitmap(8, 8, [](int x, int y) { return 0xFF000000u | (x * 30) << 16 | y * 30; });
    // Noise hardly compresses: in any format it needs more than the disk.
    auto noise = ShellTest::MakeNoise(256, 256);
    auto noisy = ShellTest::MakeBitmap(256, 256, [&](int x, int y) {
        const uint8_t* p = &noise[(static_cast<size_t>(y) * 256 + x) * 4];
        return 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
    });
    for (const std::string name : {"kept.png", "kept.jpg", "kept.bmp", "kept.webp", "kept.pdf"}) {
        // Widening character by character is enough because these names are plain ASCII.
        const std::wstring path = disk.Path(std::wstring(name.begin(), name.end()));
        // The small image has to fit, as it is the old content that the failing save must leave
        // alone.
        ASSERT_TRUE(SaveBitmapToFile(path, small.Get(), 95)) << path.c_str();
        const std::string old = ShellTest::ReadFileBytes(path);
        EXPECT_FALSE(SaveBitmapToFile(path, noisy.Get(), 95)) << path.c_str();
        EXPECT_TRUE(ShellTest::ReadFileBytes(path) == old) << path.c_str() << ": the old image changed";
        // Listing puts each name on its own line, so this also proves that no temporary file
        // remains.
        EXPECT_EQ(ShellTest::Listing(disk.Path(L"")), name + "\n");
        // Frees the space and empties the disk, so the next format starts from the same state and
        // its listing holds one name.
        DeleteFileW(path.c_str());
    }
}

}  // namespace
