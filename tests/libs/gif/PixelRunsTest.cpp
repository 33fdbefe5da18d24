// Kept pictures packed as runs come back pixel for pixel, and flat ones
// pack small.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libs/gif/PixelRuns.h"

namespace {

using Pixels = std::vector<std::uint32_t>;

Pixels Repeat(std::uint32_t pixel, size_t count) { return Pixels(count, pixel); }

Pixels Join(std::initializer_list<Pixels> parts) {
    Pixels all;
    for (const Pixels& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The pointer is to bytes but the count is in pixels of four bytes each.
std::vector<std::uint32_t> Pack(const Pixels& pixels) {
    return Gif::PackPixelRuns(reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size());
}

TEST(PixelRuns, PicturesComeBackPixelForPixel) {
    constexpr std::uint32_t kOpaqueBlack = 0xFF000000, kTransparent = 0, kWhite = 0xFFFFFFFF, kBlue = 0xFFFF0000;
    // Transparent and opaque black differ only in the top byte, so a packer that compared colour
    // without alpha would merge them.
    const struct {
        const char* name;
        Pixels pixels;
    } cases[] = {
        {"nothing", {}},
        {"one pixel", {kBlue}},
        {"one colour", Repeat(kWhite, 1000)},
        {"no two alike", {kWhite, kBlue, kOpaqueBlack, kWhite, kBlue, kOpaqueBlack, kWhite}},
        {"pairs, too short for runs", Join({Repeat(kWhite, 2), Repeat(kBlue, 2), Repeat(kWhite, 2)})},
        {"a run first, then single pixels", Join({Repeat(kBlue, 3), {kWhite, kOpaqueBlack}})},
        {"single pixels, then a run last", Join({{kWhite, kOpaqueBlack}, Repeat(kBlue, 3)})},
        {"runs between single pixels", Join({{kWhite}, Repeat(kBlue, 40), {kWhite, kOpaqueBlack}, Repeat(kBlue, 5)})},
        {"runs side by side", Join({Repeat(kWhite, 7), Repeat(kBlue, 3), Repeat(kWhite, 4)})},
        {"alpha alone tells transparent from black", Join({Repeat(kTransparent, 4), Repeat(kOpaqueBlack, 4), {kTransparent}})},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint32_t> runs = Pack(c.pixels);
        // One pixel more than packed, which unpacking must leave alone.
        Pixels unpacked(c.pixels.size() + 1, 0x12345678);
        // No length is passed, so the number of pixels written follows from the runs alone. An
        // overrun by one would land in the extra pixel, which is checked below.
        Gif::UnpackPixelRuns(runs, reinterpret_cast<std::uint8_t*>(unpacked.data()));
        // Leaves the extra pixel out of the comparison. For the empty case both sides are empty
        // and only the guard is left to check.
        EXPECT_EQ(Pixels(unpacked.begin(), unpacked.end() - 1), c.pixels) << c.name;
        EXPECT_EQ(unpacked.back(), 0x12345678u) << c.name;
    }
}

TEST(PixelRuns, FlatPicturesPackSmall) {
    // A white page with a dark line of words: two runs a row where it is blank.
    const int width = 800, height = 60;
    Pixels page(static_cast<size_t>(width) * height, 0xFFFFFFFF);
    for (int y = 20; y < 32; ++y) {
        // Dark where x % 48 is below 30, which gives 15 words of 30 pixels in each of 12 rows, the
        // first at x = 48 and the last at 720.
        for (int x = 40; x < 760; ++x) page[static_cast<size_t>(y) * width + x] = x % 48 < 30 ? 0xFF202020 : 0xFFFFFFFF;
    }
    // The page has 48000 pixels, so it must pack into fewer than 2400 words, under a twentieth of
    // the one word per pixel it takes unpacked.
    EXPECT_LT(Pack(page).size() * 20, page.size());
}

}  // namespace
