// Pixel sizes read from the first bytes of image files, hostile sizes
// included.
#include <gtest/gtest.h>

#include <string>

#include "editor/ImageHeaderSize.h"
#include "tests/support/OrientedJpeg.h"

namespace {

// Builds the first bytes of PNG, GIF, BMP, WebP and JPEG pictures in memory and checks the size
// that ReadImageSizeFromHeader finds in them. The byte helpers write a number in the order a
// format stores it, the format builders put those bytes at the offsets a reader looks at, and one
// table runs the results through the reader. Two further tests cover a JPEG frame that lies past
// the bytes handed over, and photos on disk read through ReadImageFileSize.
std::string Le16(uint32_t v) { return {char(v), char(v >> 8)}; }
std::string Le24(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16)}; }
std::string Le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string Be16(uint32_t v) { return {char(v >> 8), char(v)}; }
std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// The literal contains zero bytes, so its length of 16 is passed along; without it the string
// would stop after the eighth byte. Width then starts at byte 16 and height at byte 20.
std::string Png(uint32_t width, uint32_t height) {
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + Be32(width) + Be32(height) + std::string(5, '\0');
}
std::string Gif(uint32_t width, uint32_t height) { return "GIF89a" + Le16(width) + Le16(height) + std::string(8, '\0'); }
// Width lands at byte 18 and height at byte 22. Both fields are signed in the format, so a caller
// passes a negative size as its wrapped unsigned value.
std::string Bmp(uint32_t width, uint32_t height) {
    return "BM" + std::string(16, '\0') + Le32(width) + Le32(height) + std::string(8, '\0');
}
// The chunk name has to be four characters long, which makes the body start at byte 20. Both
// length fields say 100 whatever the body holds.
std::string Riff(const char* chunk, const std::string& body) {
    return "RIFF" + Le32(100) + "WEBP" + chunk + Le32(100) + body + std::string(16, '\0');
}
// The fields hold the size less one, so 4000 is stored as 3999. A size of 0 would wrap around.
std::string Vp8x(uint32_t width, uint32_t height) { return Riff("VP8X", std::string(4, '\0') + Le24(width - 1) + Le24(height - 1)); }
std::string Vp8l(uint32_t width, uint32_t height) {
    // Each size takes 14 bits, less one: 16384 is stored as 16383, which fills the width bits
    // without reaching the height bits above them.
    return Riff("VP8L", "\x2f" + Le32((width - 1) | (height - 1) << 14));
}
// A key frame: 3 bytes of frame tag, the start code, then 16-bit sizes
// whose top two bits scale the picture.
std::string Vp8(uint16_t widthField, uint16_t heightField) {
    return Riff("VP8 ", std::string("\x10\x02\x00\x9d\x01\x2a", 6) + Le16(widthField) + Le16(heightField));
}
// The length counts its own two bytes and the body, but not the two marker bytes, so a body may
// have at most 65533 bytes.
std::string JpegSegment(uint8_t code, const std::string& body) { return std::string{'\xFF', char(code)} + Be16(body.size() + 2) + body; }
// The frame stores height ahead of width. Whatever is passed as before sits between the JFIF
// segment and the frame, so the reader has to step over it.
std::string Jpeg(uint8_t frameCode, uint32_t width, uint32_t height, const std::string& before = "") {
    return "\xFF\xD8" + JpegSegment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14)) + before +
           JpegSegment(frameCode, "\x08" + Be16(height) + Be16(width) + std::string("\x03\x01\x22\x00", 4)) +
           JpegSegment(0xDA, std::string(12, '\0'));
}

// When readable is false, width and height are 0, because the reader is expected to clear both on
// failure.
struct Case {
    const char* name;
    std::string bytes;
    bool readable;
    int width;
    int height;
};

TEST(ImageHeaderSize, ReadsEveryFormatAndRefusesSizesAnIntCannotHold) {
    // Some rows are close calls. The 0xC4 table is no frame although its code lies among the frame
    // codes; taken for one, its 'x' bytes would read as 30840 by 30840. The fifteen GIF bytes
    // contain both sizes and are still refused for being too short.
    const Case cases[] = {
        {"png", Png(1920, 1080), true, 1920, 1080},
        {"png of 2^31 - 1", Png(0x7FFFFFFF, 1), true, 0x7FFFFFFF, 1},
        {"png wider than an int", Png(0x80000000u, 10), false, 0, 0},
        {"png of zero height", Png(10, 0), false, 0, 0},
        {"png cut after 20 bytes", Png(10, 10).substr(0, 20) + "", false, 0, 0},
        {"gif", Gif(640, 480), true, 640, 480},
        {"bmp bottom-up", Bmp(300, 200), true, 300, 200},
        {"bmp top-down", Bmp(300, static_cast<uint32_t>(-200)), true, 300, 200},
        {"bmp of negative width", Bmp(static_cast<uint32_t>(-5), 7), true, 5, 7},
        {"bmp height INT_MIN", Bmp(10, 0x80000000u), false, 0, 0},
        {"webp VP8X", Vp8x(4000, 3000), true, 4000, 3000},
        {"webp VP8L", Vp8l(16384, 1), true, 16384, 1},
        {"webp VP8 drops scale bits", Vp8(0xC000 | 800, 0x4000 | 600), true, 800, 600},
        {"webp of another chunk", Riff("ALPH", std::string(10, '\0')), false, 0, 0},
        {"jpeg baseline", Jpeg(0xC0, 1024, 768), true, 1024, 768},
        {"jpeg progressive", Jpeg(0xC2, 33, 44), true, 33, 44},
        {"jpeg after a table and fill bytes", Jpeg(0xC1, 5, 6, "\xFF\xFF" + JpegSegment(0xC4, std::string(30, 'x'))),
         true, 5, 6},
        {"jpeg scan before any frame", "\xFF\xD8" + JpegSegment(0xDA, std::string(20, '\0')), false, 0, 0},
        {"jpeg segment length below 2", std::string("\xFF\xD8\xFF\xE0\x00\x01", 6) + std::string(20, '\0'), false, 0, 0},
        {"jpeg of zero width", Jpeg(0xC0, 0, 10), false, 0, 0},
        {"text", "just some text, not a picture", false, 0, 0},
        {"fifteen bytes", Gif(1, 1).substr(0, 15), false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a refused header really writes 0 to both, rather than
        // leaving them alone.
        int width = -1;
        int height = -1;
        const bool readable = ReadImageSizeFromHeader(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                                      &width, &height);
        EXPECT_EQ(readable, c.readable) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

TEST(ImageHeaderSize, JpegFrameBeyondTheBytesGivenIsNotFound) {
    // Each padding segment takes 65004 bytes, so with the 20 bytes ahead of them the frame starts
    // at byte 130028. The first 65536 bytes end inside the second segment.
    const std::string padding = JpegSegment(0xE1, std::string(65000, 'p'));
    const std::string jpeg = Jpeg(0xC0, 100, 50, padding + padding);
    int width = 0;
    int height = 0;
    EXPECT_FALSE(ReadImageSizeFromHeader(reinterpret_cast<const uint8_t*>(jpeg.data()), 65536, &width, &height));
    EXPECT_TRUE(ReadImageSizeFromHeader(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), &width, &height));
    EXPECT_EQ(width, 100);
}

// A photo whose EXIF orientation turns it a quarter is as wide as its
// stored frame is high.
TEST(ImageHeaderSize, PhotosCountUprightWhateverTheirOrientation) {
    // Orientations 5 to 8 include a quarter turn, which swaps width and height; 1 to 4 do not. All
    // eight have to report 640 by 400.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::wstring path =
            QelixTest::MakeOrientedJpeg(L"header-" + std::to_wstring(orientation) + L".jpg", 640, 400, orientation);
        ASSERT_FALSE(path.empty()) << "PIL could not make the photo";
        int width = 0;
        int height = 0;
        EXPECT_TRUE(ReadImageFileSize(path, &width, &height));
        EXPECT_EQ(std::make_pair(width, height), std::make_pair(640, 400)) << orientation;
    }
}

}  // namespace
