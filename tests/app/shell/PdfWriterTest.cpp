/*
 * Checks the one-page PDF that is built from 32-bit pixels, both in memory and as a file. The
 * first tests search the bytes of the page for its size, number format and object offsets. Later
 * ones write a file and have a separate checker compare it with the source pixels. The last ones
 * pass bad images, bad paths and a full disk, and check the error text and that no file stays
 * behind.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "app/shell/PdfWriter.h"
#include "tests/app/shell/ShellTestFiles.h"

namespace {

// Rows are passed without gaps, at width * 4 bytes each. A failure is recorded with EXPECT because
// ASSERT can't be used in a function that returns a value.
std::string BuildPage(int width, int height, int dpi) {
    const std::vector<uint8_t> pixels = ShellTest::MakePattern(width, height);
    std::vector<uint8_t> page;
    std::string error;
    EXPECT_TRUE(WritePdfPage(pixels.data(), width, height, width * 4, dpi, &page, &error)) << error;
    return std::string(page.begin(), page.end());
}

// A side in points is pixels * 72 / dpi: 1920 pixels give 1440 at 96 dpi and 960 at 144. A dpi of
// 0 counts as 96.
TEST(PdfWriter, PageShowsTheImageAtItsScreenSize) {
    struct Case {
        int width, height, dpi;
        const char* size;  // as printed in the MediaBox and the content stream
    };
    const Case cases[] = {
        {1920, 1080, 96, "1440.00 810.00"},
        {1920, 1080, 144, "960.00 540.00"},
        {1920, 1080, 0, "1440.00 810.00"},
        {1, 3, 96, "0.75 2.25"},
    };
    for (const Case& c : cases) {
        const std::string page = BuildPage(c.width, c.height, c.dpi);
        const std::string size = c.size;
        const std::string width = size.substr(0, size.find(' '));
        const std::string height = size.substr(size.find(' ') + 1);
        EXPECT_NE(page.find("/MediaBox [0 0 " + size + "]"), std::string::npos) << c.dpi;
        // PDF draws an image into a unit square, so the cm matrix has to scale it to the same
        // width and height as the MediaBox.
        EXPECT_NE(page.find("q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q"), std::string::npos) << c.dpi;
    }
}

// The longer side is held to 14400 points and the other shrinks by the same factor. 100 x 20000
// pixels would be 75 x 15000 points; the factor 0.96 makes it 72 x 14400.
TEST(PdfWriter, LargePagesAreScaledDownKeepingTheAspect) {
    const PdfPageSize wide = ComputePdfPageSize(19999, 4000, 96);
    EXPECT_DOUBLE_EQ(wide.width, 14400.0);
    EXPECT_NEAR(wide.height, 2880.14, 0.005);
    const PdfPageSize tall = ComputePdfPageSize(100, 20000, 96);
    EXPECT_DOUBLE_EQ(tall.height, 14400.0);
    EXPECT_DOUBLE_EQ(tall.width, 72.0);
}

TEST(PdfWriter, NumbersDoNotFollowTheLocale) {
    const char* chosen = nullptr;
    // Locale names differ between systems, and one may be accepted yet still print a point. Each
    // is tried with a sample, and chosen goes back to null unless the sample shows a comma.
    for (const char* name : {"de-DE", "German_Germany.1252", "German", "fr-FR"}) {
        char sample[16];
        if ((chosen = std::setlocale(LC_ALL, name)) == nullptr) continue;
        std::snprintf(sample, sizeof(sample), "%.2f", 1.5);
        if (std::string(sample) == "1,50") break;
        chosen = nullptr;
    }
    if (!chosen) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    const std::string page = BuildPage(1920, 1080, 96);
    // The locale belongs to the whole process, so it is put back before the result is checked and
    // later tests run.
    std::setlocale(LC_ALL, "C");
    EXPECT_NE(page.find("/MediaBox [0 0 1440.00 810.00]"), std::string::npos) << chosen;
}

TEST(PdfWriter, CrossReferenceTablePointsAtEveryObject) {
    const std::string page = BuildPage(33, 17, 96);
    // The four bytes above 127 in the second line mark the file as binary for programs that
    // transfer it.
    ASSERT_EQ(page.compare(0, 15, "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"), 0);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(page, match, std::regex("startxref\n(\\d+)\n%%EOF\n$")));
    const size_t xref = std::stoul(match[1]);
    ASSERT_EQ(page.compare(xref, 9, "xref\n0 7\n"), 0);
    // The table header is 9 bytes long, and each entry after it is exactly 20, line end included.
    // Readers find an entry by multiplying, so object n must stand at xref + 9 + 20 * n. The seven
    // entries are the free entry 0 and objects 1 to 6.
    size_t row = xref + 9;
    EXPECT_EQ(page.substr(row, 20), "0000000000 65535 f\r\n");
    for (int object = 1; object <= 6; ++object) {
        row += 20;
        const std::string entry = page.substr(row, 20);
        ASSERT_TRUE(std::regex_match(entry, std::regex("\\d{10} 00000 n\r\n"))) << entry;
        const size_t offset = std::stoul(entry.substr(0, 10));
        EXPECT_EQ(page.compare(offset, 8, std::to_string(object) + " 0 obj\n"), 0) << object;
    }
    EXPECT_EQ(page.compare(row + 20, 8, "trailer\n"), 0);

    // Each stream's /Length is the number of bytes between its keywords.
    const std::regex stream("/Length (\\d+) >>\nstream\n");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), stream); it != std::sregex_iterator(); ++it) {
        // The data starts right after the line feed that follows the stream keyword. The line feed
        // before endstream is not part of the length.
        const size_t start = it->position() + it->length();
        const size_t length = std::stoul((*it)[1]);
        EXPECT_EQ(page.compare(start + length, 11, "\nendstream\n"), 0);
    }
}

TEST(PdfWriter, RendersToTheImagePixelsWithoutAlpha) {
    const int width = 256, height = 192;
    const std::vector<uint8_t> pixels = ShellTest::MakeGradient(width, height);
    const std::wstring path = ShellTest::FreshPath(L"页面_\u0416.pdf");
    std::string error;
    ASSERT_TRUE(WritePdfFile(path, pixels.data(), width, height, width * 4, 96, &error)) << error;
    const auto check = ShellTest::CheckImage("pdf", path, pixels, width, height, "96");
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

// Each row carries 12 spare bytes, the size of three pixels. If they were copied, every following
// row would shift, and the file would no longer match the same gradient without gaps.
TEST(PdfWriter, StrideGapsAreSkipped) {
    const int width = 200, height = 150, stride = width * 4 + 12;
    const std::vector<uint8_t> padded = ShellTest::MakeGradient(width, height, stride);
    const std::vector<uint8_t> tight = ShellTest::MakeGradient(width, height);
    const std::wstring path = ShellTest::FreshPath(L"stride.pdf");
    ASSERT_TRUE(WritePdfFile(path, padded.data(), width, height, stride, 96, nullptr));
    const auto check = ShellTest::CheckImage("pdf", path, tight, width, height, "96");
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST(PdfWriter, BadImagesAreRefusedBeforeAnyFileExists) {
    // These 64 bytes are ample for the 2 x 2 cases, but 20000 x 20000 pixels would need 1.6 GB. A
    // check that came after the first reads would run past the buffer.
    const std::vector<uint8_t> pixels(64, 0);
    struct Case {
        const uint8_t* pixels;
        int width, height, stride;
        const char* error;
    };
    const Case cases[] = {
        {nullptr, 2, 2, 8, "invalid bitmap"},
        {pixels.data(), 0, 2, 8, "invalid bitmap"},
        {pixels.data(), 2, -1, 8, "invalid bitmap"},
        {pixels.data(), 20001, 1, 80004, "bitmap too large"},
        {pixels.data(), 2, 2, 7, "invalid stride"},
        // Each side is allowed, the pixel count is not; refused before any read.
        {pixels.data(), 20000, 20000, 80000, "bitmap too large"},
    };
    for (const Case& c : cases) {
        const std::wstring path = ShellTest::FreshPath(L"refused.pdf");
        std::string error;
        EXPECT_FALSE(WritePdfFile(path, c.pixels, c.width, c.height, c.stride, 96, &error));
        EXPECT_EQ(error, c.error) << c.width << "x" << c.height;
        EXPECT_FALSE(ShellTest::FileExists(path));
        // The vector starts with old bytes to show that a refusal empties it, so a caller can't
        // take them for a page. A null error pointer is accepted here.
        std::vector<uint8_t> page{1, 2, 3};
        EXPECT_FALSE(WritePdfPage(c.pixels, c.width, c.height, c.stride, 96, &page, nullptr));
        EXPECT_TRUE(page.empty());
    }
}

TEST(PdfWriter, FileErrors) {
    const std::vector<uint8_t> pixels = ShellTest::MakePattern(4, 4);
    std::string error;
    EXPECT_FALSE(WritePdfFile(L"", pixels.data(), 4, 4, 16, 96, &error));
    EXPECT_EQ(error, "empty path");
    // The parent folder doesn't exist, and the writer reports that instead of creating it.
    EXPECT_FALSE(WritePdfFile(QelixTest::OutputPath(L"missing\\a.pdf"), pixels.data(), 4, 4, 16, 96, &error));
    EXPECT_EQ(error, "cannot open file");

}

TEST(PdfWriter, ShortWriteFailsAndLeavesNoPartialFile) {
    ShellTest::SmallDisk disk;
    if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill";
    // Noise hardly compresses, so the page stays too big for the disk. Opening the file still
    // works, which is why the error is the one for writing, and the file begun there has to be
    // deleted.
    const std::vector<uint8_t> noise = ShellTest::MakeNoise(64, 64);
    const std::wstring path = disk.Path(L"noise.pdf");
    std::string error;
    EXPECT_FALSE(WritePdfFile(path, noise.data(), 64, 64, 256, 96, &error));
    EXPECT_EQ(error, "write failed");
    EXPECT_FALSE(ShellTest::FileExists(path));
}

}  // namespace
