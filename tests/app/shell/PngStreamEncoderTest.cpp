// The row-by-row PNG writer, read back by an independent decoder: exact
// pixels (alpha included) for odd sizes and for rows that call for every
// filter, and failures that are never reported as success.
#include "app/shell/PngStreamEncoder.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <zlib.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;
};

// Rows of noise, flat colour, a repeated row, ramps across and down, and a
// diagonal blend: each suits a different filter best.
Image Varied(int width, int height) {
    Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = &image.bgra[(static_cast<size_t>(y) * width + x) * 4];
            for (int channel = 0; channel < 4; ++channel) {
                seed = seed * 1103515245u + 12345u;
                const uint8_t noise = static_cast<uint8_t>(seed >> 16);
                switch (y % 6) {
                    case 0: pixel[channel] = noise; break;
                    case 1: pixel[channel] = static_cast<uint8_t>(40 * channel + 7); break;
                    case 2: pixel[channel] = image.bgra[(static_cast<size_t>(y - 1) * width + x) * 4 + channel]; break;
                    case 3: pixel[channel] = static_cast<uint8_t>(x * 3 + channel); break;
                    case 4: pixel[channel] = static_cast<uint8_t>(y * 5 + x * (channel + 1)); break;
                    default: pixel[channel] = static_cast<uint8_t>((x * x + y * 3) / 4 + channel * 9); break;
                }
            }
        }
    }
    return image;
}

std::vector<uint8_t> Encode(const Image& image) {
    std::vector<uint8_t> file;
    PngStreamEncoder encoder(image.width, image.height, [&](const void* data, size_t size) {
        file.insert(file.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        return true;
    });
    for (int y = 0; y < image.height; ++y) {
        EXPECT_TRUE(encoder.AddRow(&image.bgra[static_cast<size_t>(y) * image.width * 4])) << y;
    }
    EXPECT_TRUE(encoder.Finish());
    return file;
}

std::vector<uint8_t> AsRgba(const Image& image) {
    std::vector<uint8_t> rgba = image.bgra;
    for (size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
    return rgba;
}

// The filter byte of every row, from the file's joined and inflated IDAT data.
std::set<int> FiltersUsed(const std::vector<uint8_t>& file, const Image& image) {
    std::vector<uint8_t> deflated;
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = uint32_t{file[at]} << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
            deflated.insert(deflated.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
        }
        at += 12 + length;
    }
    const size_t rowBytes = static_cast<size_t>(image.width) * 4 + 1;
    std::vector<uint8_t> raw(rowBytes * image.height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &rawSize, deflated.data(), static_cast<uLong>(deflated.size())), Z_OK);
    std::set<int> filters;
    for (int y = 0; y < image.height; ++y) filters.insert(raw[rowBytes * y]);
    return filters;
}

TEST(PngStreamEncoder, DecodesToTheSamePixels) {
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {3, 2}, {1, 40}, {37, 70}, {257, 13}};
    for (const auto& size : sizes) {
        const Image image = Varied(size.width, size.height);
        const std::vector<uint8_t> file = Encode(image);
        int width = 0, height = 0, channels = 0;
        stbi_uc* decoded = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4);
        ASSERT_NE(decoded, nullptr) << size.width << "x" << size.height << ": " << stbi_failure_reason();
        EXPECT_EQ(width, size.width);
        EXPECT_EQ(height, size.height);
        EXPECT_EQ(channels, 4);
        const std::vector<uint8_t> expected = AsRgba(image);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoded)) << size.width << "x" << size.height;
        stbi_image_free(decoded);
    }
}

TEST(PngStreamEncoder, EveryFilterIsChosenWhereItFits) {
    const Image image = Varied(64, 60);
    EXPECT_EQ(FiltersUsed(Encode(image), image), (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(PngStreamEncoder, FailuresAreNeverSuccess) {
    const Image image = Varied(20, 3);
    const uint8_t* row = image.bgra.data();
    auto keep = [](const void*, size_t) { return true; };

    PngStreamEncoder tooFew(20, 3, keep);
    EXPECT_TRUE(tooFew.AddRow(row));
    EXPECT_FALSE(tooFew.Finish());

    PngStreamEncoder tooMany(20, 1, keep);
    EXPECT_TRUE(tooMany.AddRow(row));
    EXPECT_FALSE(tooMany.AddRow(row));
    EXPECT_FALSE(tooMany.Finish());

    size_t written = 0;
    PngStreamEncoder twice(20, 1, [&](const void*, size_t size) {
        written += size;
        return true;
    });
    EXPECT_TRUE(twice.AddRow(row));
    EXPECT_TRUE(twice.Finish());
    const size_t once = written;
    EXPECT_FALSE(twice.Finish());
    EXPECT_EQ(written, once);

    PngStreamEncoder empty(0, 3, keep);
    EXPECT_FALSE(empty.AddRow(row));
    EXPECT_FALSE(empty.Finish());

    // A sink that stops taking bytes at any point fails the image.
    const size_t whole = Encode(image).size();
    for (size_t limit : {size_t{0}, size_t{8}, size_t{40}, whole - 1}) {
        size_t taken = 0;
        PngStreamEncoder encoder(20, 3, [&](const void*, size_t size) {
            taken += size;
            return taken <= limit;
        });
        bool ok = true;
        for (int y = 0; y < 3; ++y) ok = encoder.AddRow(row + y * 80) && ok;
        ok = encoder.Finish() && ok;
        EXPECT_FALSE(ok) << limit;
    }
}

}  // namespace
