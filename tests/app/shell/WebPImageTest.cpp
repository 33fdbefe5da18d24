/*
 * Checks the WebP encoder, its file writer and the image loaders against generated pixel patterns.
 * A typical round trip builds tightly packed R, G, B, A bytes, turns them into a WebP or PNG file,
 * loads that file as a GDI+ bitmap and reads the bitmap back through BitmapRgba for an exact
 * comparison. Files from the cwebp tool are decoded too, so the decoder is not judged on this
 * encoder's output alone. The remaining tests cover refused buffers, clamped options, file errors
 * and the choice of loader.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <webp/decode.h>

#include "app/shell/WebPImage.h"
#include "tests/app/shell/ShellTestFiles.h"

namespace {

// With lossless set, libwebp takes quality as compression effort, so 75 costs no pixel accuracy
// and exact comparisons hold.
WebPEncodeOptions Lossless() {
    WebPEncodeOptions options;
    options.lossless = true;
    options.quality = 75;
    options.method = 1;
    return options;
}

// The bitmap's pixels as R, G, B, A bytes.
std::vector<uint8_t> BitmapRgba(Gdiplus::Bitmap& bitmap) {
    const int width = static_cast<int>(bitmap.GetWidth());
    const int height = static_cast<int>(bitmap.GetHeight());
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData data;
    // A failed lock gives an empty vector, which cannot equal the expected pixels, so the caller's
    // comparison reports it.
    if (bitmap.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return {};
    for (int y = 0; y < height; ++y) {
        // Rows are addressed through Stride because it may exceed width * 4, and GDI+ makes it
        // negative for bottom-up bitmaps; the signed cast keeps that case right.
        const uint8_t* source = static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        uint8_t* target = &rgba[static_cast<size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x, source += 4, target += 4) {
            // 32bppARGB lies in memory as B, G, R, A, so red and blue change places while green
            // and alpha stay.
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
            target[3] = source[3];
        }
    }
    bitmap.UnlockBits(&data);
    return rgba;
}

// Callback for stb's PNG writer. It appends rather than assigns, so output delivered in several
// pieces still ends up whole; context must point to the receiving vector.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

TEST(WebPImage, LosslessFileDecodesToTheSamePixelsHereAndOnTheHost) {
    const int width = 97, height = 45;
    std::vector<uint8_t> pixels = ShellTest::MakePattern(width, height);
    // The encoder may change the colour of fully transparent pixels.
    for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] |= 1;
    // The name has characters outside ASCII, so the path has to stay wide all the way to the file
    // calls.
    const std::wstring path = ShellTest::FreshPath(L"截图_\u0416\u03A9.webp");
    std::string error;
    ASSERT_TRUE(WriteWebPFile(path, pixels.data(), width, height, width * 4, Lossless(), &error)) << error;

    const auto check = ShellTest::CheckImage("webp", path, pixels, width, height);
    EXPECT_EQ(check.exitCode, 0) << check.output;

    EXPECT_TRUE(IsWebPFile(path));
    auto bitmap = LoadImageFile(path);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(BitmapRgba(*bitmap), pixels);
}

TEST(WebPImage, FilesOfAnotherEncoderDecodeExactly) {
    // Larger, noisier content and the slowest method bring longer codes and
    // a colour cache into the stream.
    const int width = 160, height = 120;
    std::vector<uint8_t> pixels = ShellTest::MakePattern(width, height);
    uint32_t seed = 12345;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // The unsigned multiplication wraps by design. The noise comes from the top byte, since
        // the low bits of such a generator repeat after short periods, and the 0x3F mask lets it
        // change just the lower six bits of red.
        seed = seed * 1103515245u + 12345u;
        pixels[i] ^= static_cast<uint8_t>(seed >> 24) & 0x3F;
        // Opaque alpha keeps cwebp from altering colours, which it may do under fully transparent
        // pixels.
        pixels[i + 3] = 255;
    }
    std::vector<uint8_t> png;
    ASSERT_NE(stbi_write_png_to_func(AppendBytes, &png, width, height, 4, pixels.data(), width * 4), 0);
    const std::wstring pngPath = ShellTest::FreshPath(L"noise.png");
    ShellTest::WriteFileBytes(pngPath, png.data(), png.size());
    const std::wstring webpPath = ShellTest::FreshPath(L"noise.webp");
    // Both rounds write the same WebP file, so the exit code is asserted before decoding: after a
    // failed second run the first round's file would still be there and decode correctly.
    for (const char* method : {"0", "6"}) {
        const auto encoded = QelixTest::RunHost("cwebp -quiet -lossless -m " + std::string(method) + " " +
                                                QelixTest::ShellQuote(QelixTest::UnixPath(pngPath)) + " -o " +
                                                QelixTest::ShellQuote(QelixTest::UnixPath(webpPath)));
        ASSERT_EQ(encoded.exitCode, 0) << encoded.output;
        auto bitmap = LoadWebPFile(webpPath);
        ASSERT_TRUE(bitmap) << method;
        EXPECT_EQ(BitmapRgba(*bitmap), pixels) << method;
    }
}

TEST(WebPImage, EncoderChecksTheBuffer) {
    const std::vector<uint8_t> row = ShellTest::MakePattern(16384, 1);
    const std::vector<uint8_t> column = ShellTest::MakePattern(1, 16384);
    struct Case {
        const uint8_t* pixels;
        int width, height, stride;
        const char* error;  // empty: encodes
    };
    // 16383 is the longest side WebP allows, so 16384 is tried once as width and once as height.
    // Eight pixels need a stride of 8 * 4 = 32 bytes, which makes 31 one byte too short.
    const Case cases[] = {
        {row.data(), 16383, 1, 16383 * 4, ""},
        {row.data(), 16384, 1, 16384 * 4, "image too large for webp"},
        {column.data(), 1, 16384, 4, "image too large for webp"},
        {row.data(), 8, 1, 8 * 4 - 1, "bad image buffer"},
        {nullptr, 8, 1, 32, "bad image buffer"},
        {row.data(), 0, 1, 32, "bad image buffer"},
        {row.data(), 8, 0, 32, "bad image buffer"},
    };
    for (const Case& c : cases) {
        // The vector starts with one byte so that a refused call must visibly clear it; the check
        // below expects it to be empty exactly when encoding failed.
        std::vector<uint8_t> bytes{1};
        std::string error;
        const bool encoded = EncodeWebPToBuffer(c.pixels, c.width, c.height, c.stride, Lossless(), &bytes, &error);
        EXPECT_EQ(encoded, *c.error == 0) << c.width << "x" << c.height;
        EXPECT_EQ(error, c.error) << c.width << "x" << c.height;
        EXPECT_EQ(bytes.empty(), !encoded);
    }
    std::string error;
    EXPECT_FALSE(EncodeWebPToBuffer(row.data(), 8, 1, 32, Lossless(), nullptr, &error));
    EXPECT_EQ(error, "null output");
}

TEST(WebPImage, QualityAndMethodOutOfRangeAreClamped) {
    const std::vector<uint8_t> pixels = ShellTest::MakePattern(40, 30);
    WebPEncodeOptions outside;
    outside.quality = 150;
    outside.method = 9;
    WebPEncodeOptions limits;
    limits.quality = 100;
    limits.method = 6;
    std::vector<uint8_t> clamped, expected;
    std::string error;
    // Quality 150 must act as 100 and method 9 as 6. Comparing whole streams shows it, because
    // equal settings on equal pixels give equal bytes.
    ASSERT_TRUE(EncodeWebPToBuffer(pixels.data(), 40, 30, 160, outside, &clamped, &error)) << error;
    ASSERT_TRUE(EncodeWebPToBuffer(pixels.data(), 40, 30, 160, limits, &expected, &error)) << error;
    EXPECT_EQ(clamped, expected);
}

TEST(WebPImage, FileErrors) {
    const std::vector<uint8_t> pixels = ShellTest::MakePattern(8, 8);
    std::string error;
    EXPECT_FALSE(WriteWebPFile(L"", pixels.data(), 8, 8, 32, Lossless(), &error));
    EXPECT_EQ(error, "empty path");
    // The folder in this path does not exist, so creating the file fails before anything is
    // written.
    EXPECT_FALSE(WriteWebPFile(QelixTest::OutputPath(L"missing\\a.webp"), pixels.data(), 8, 8, 32, Lossless(), &error));
    EXPECT_EQ(error, "cannot create file");

    const std::wstring empty = ShellTest::FreshPath(L"empty.webp");
    ShellTest::WriteFileBytes(empty, "", 0);
    // Starts non-empty to show that a failed read also clears the caller's buffer.
    std::vector<uint8_t> bytes{1};
    EXPECT_FALSE(ReadWholeFile(empty, &bytes, &error));
    EXPECT_EQ(error, "bad file size");
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ReadWholeFile(QelixTest::OutputPath(L"missing.webp"), &bytes, &error));
    EXPECT_EQ(error, "cannot open file");
}

TEST(WebPImage, ShortWriteFailsAndLeavesNoPartialFile) {
    ShellTest::SmallDisk disk;
    if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill";
    // The raw noise takes 64 * 64 * 4 = 16384 bytes and barely compresses, so the encoded file has
    // to be larger than the room on the small disk.
    const std::vector<uint8_t> noise = ShellTest::MakeNoise(64, 64);
    const std::wstring path = disk.Path(L"noise.webp");
    std::string error;
    EXPECT_FALSE(WriteWebPFile(path, noise.data(), 64, 64, 256, Lossless(), &error));
    EXPECT_EQ(error, "cannot write file");
    EXPECT_FALSE(ShellTest::FileExists(path));
}

TEST(WebPImage, SignatureDecidesHowAFileIsLoaded) {
    const int width = 12, height = 7;
    const std::vector<uint8_t> pixels = ShellTest::MakePattern(width, height);
    std::vector<uint8_t> png;
    ASSERT_NE(stbi_write_png_to_func(AppendBytes, &png, width, height, 4, pixels.data(), width * 4), 0);
    const std::wstring pngNamedWebp = ShellTest::FreshPath(L"picture.webp");
    ShellTest::WriteFileBytes(pngNamedWebp, png.data(), png.size());

    const std::wstring damaged = ShellTest::FreshPath(L"damaged.webp");
    // The explicit length of 16 keeps the zero bytes that would otherwise end the literal. The
    // signature is valid, but the filler after VP8L reads as a chunk size far beyond the file, so
    // decoding must fail.
    const std::string damagedBytes = std::string("RIFF\x40\0\0\0WEBPVP8L", 16) + std::string(60, '\x5A');
    ShellTest::WriteFileBytes(damaged, damagedBytes.data(), damagedBytes.size());
    const std::wstring shortFile = ShellTest::FreshPath(L"short.webp");
    // Eleven bytes, one short of the twelve that hold RIFF, the size and WEBP.
    ShellTest::WriteFileBytes(shortFile, "RIFF\0\0\0\0WEB", 11);

    EXPECT_FALSE(IsWebPFile(pngNamedWebp));
    EXPECT_TRUE(IsWebPFile(damaged));
    EXPECT_FALSE(IsWebPFile(shortFile));
    EXPECT_FALSE(IsWebPFile(QelixTest::OutputPath(L"missing.webp")));

    // PNG content loads despite the .webp name, whereas the damaged file, which carries the
    // signature, yields no bitmap.
    auto fromPng = LoadImageFile(pngNamedWebp);
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->GetWidth(), 12u);
    EXPECT_EQ(fromPng->GetHeight(), 7u);
    EXPECT_FALSE(LoadImageFile(damaged));
    EXPECT_FALSE(LoadImageFile(L""));
    EXPECT_FALSE(DecodeWebPToBitmap(nullptr, 10));
    EXPECT_FALSE(DecodeWebPToBitmap(reinterpret_cast<const uint8_t*>(damagedBytes.data()), 0));
}

TEST(WebPImage, ALoadedImageLeavesItsFileFree) {
    const int width = 9, height = 5;
    const std::vector<uint8_t> pixels = ShellTest::MakePattern(width, height);
    std::vector<uint8_t> png;
    ASSERT_NE(stbi_write_png_to_func(AppendBytes, &png, width, height, 4, pixels.data(), width * 4), 0);
    const std::wstring path = ShellTest::FreshPath(L"打开的图片.png");
    ShellTest::WriteFileBytes(path, png.data(), png.size());

    auto bitmap = LoadImageFile(path);
    ASSERT_TRUE(bitmap);
    // A GDI+ bitmap opened straight from a file keeps that file locked while it lives. Deleting it
    // here and reading the pixels afterwards shows that the bitmap depends on neither the handle
    // nor the file.
    EXPECT_TRUE(DeleteFileW(path.c_str())) << GetLastError();
    EXPECT_EQ(BitmapRgba(*bitmap), pixels);
}

}  // namespace
