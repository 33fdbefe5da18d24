// The row-by-row PNG writer, read back by an independent decoder: exact
// pixels (alpha included) for odd sizes, with and without alpha and with a
// palette; the filter each kind of row gets; failures that are never
// reported as success, nor harm the next picture.
#include "app/shell/PngStreamEncoder.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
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

std::vector<uint8_t> Encode(const Image& image, PngColors colors = PngColors::WithAlpha()) {
    std::vector<uint8_t> file;
    PngStreamEncoder encoder(
        image.width, image.height,
        [&](const void* data, size_t size) {
            file.insert(file.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            return true;
        },
        std::move(colors));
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
std::vector<int> FiltersUsed(const std::vector<uint8_t>& file, const Image& image, size_t bytesPerPixel) {
    std::vector<uint8_t> deflated;
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = uint32_t{file[at]} << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
            deflated.insert(deflated.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
        }
        at += 12 + length;
    }
    const size_t rowBytes = static_cast<size_t>(image.width) * bytesPerPixel + 1;
    std::vector<uint8_t> raw(rowBytes * image.height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &rawSize, deflated.data(), static_cast<uLong>(deflated.size())), Z_OK)
        << image.width << "x" << image.height;
    EXPECT_EQ(rawSize, raw.size());
    std::vector<int> filters;
    for (int y = 0; y < image.height; ++y) filters.push_back(raw[rowBytes * y]);
    return filters;
}

// The image with every pixel opaque.
Image Opaque(Image image) {
    for (size_t i = 3; i < image.bgra.size(); i += 4) image.bgra[i] = 255;
    return image;
}

// The image's distinct colours (0xRRGGBB) when opaque.
std::vector<uint32_t> PaletteOf(const Image& image) {
    std::set<uint32_t> colors;
    for (size_t i = 0; i < image.bgra.size(); i += 4) {
        colors.insert(uint32_t{image.bgra[i + 2]} << 16 | uint32_t{image.bgra[i + 1]} << 8 | image.bgra[i]);
    }
    return std::vector<uint32_t>(colors.begin(), colors.end());
}

// The image with each channel cut to its top two bits: at most 64 colours.
Image FewColors(Image image) {
    for (uint8_t& value : image.bgra) value &= 0xC0;
    return Opaque(image);
}

// The image decoded, as RGBA; empty when it does not decode.
std::vector<uint8_t> Decoded(const std::vector<uint8_t>& file) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4);
    if (!decoded) return {};
    std::vector<uint8_t> rgba(decoded, decoded + static_cast<size_t>(width) * height * 4);
    stbi_image_free(decoded);
    return rgba;
}

// Odd sizes, and pictures whose rows are deflated in several parts joined
// into one stream: zlib reads it whole, its checksum included. Rows of 1024
// bytes (1023 indexes) fill the parts exactly, the last one with the last
// row; 2000 x 700 pixels hold more parts than the workers take at once.
TEST(PngStreamEncoder, DecodesToTheSamePixels) {
    const struct {
        int width, height;
    } sizes[] = {{1, 1},      {3, 2},      {1, 40},    {37, 70},   {257, 13},
                 {613, 1100}, {3001, 250}, {341, 512}, {1023, 512}, {2000, 700}};
    for (const auto& size : sizes) {
        const Image varied = Varied(size.width, size.height);
        const Image few = FewColors(varied);
        const struct {
            const char* kind;
            Image image;
            PngColors colors;
            int channels;
            size_t bytesPerPixel;
        } cases[] = {
            {"alpha", varied, PngColors::WithAlpha(), 4, 4},
            {"opaque", Opaque(varied), PngColors::Opaque(), 3, 3},
            {"palette", few, PngColors::Indexed(PaletteOf(few)), 3, 1},
        };
        for (const auto& c : cases) {
            const std::vector<uint8_t> file = Encode(c.image, c.colors);
            int width = 0, height = 0, channels = 0;
            stbi_uc* decoded = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4);
            ASSERT_NE(decoded, nullptr) << c.kind << " " << size.width << "x" << size.height << ": " << stbi_failure_reason();
            EXPECT_EQ(width, size.width);
            EXPECT_EQ(height, size.height);
            EXPECT_EQ(channels, c.channels) << c.kind;
            const std::vector<uint8_t> expected = AsRgba(c.image);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoded)) << c.kind << " " << size.width << "x" << size.height;
            stbi_image_free(decoded);
            EXPECT_EQ(FiltersUsed(file, c.image, c.bytesPerPixel).size(), static_cast<size_t>(size.height)) << c.kind;
        }
    }
}

// Rows of many colours each made to be predicted best by one filter, each
// below a row of noise; and rows of few colours, which are left
// as they are whatever a filter would make of them.
TEST(PngStreamEncoder, EachRowGetsTheFilterThatFitsIt) {
    const int width = 300;
    enum Row { kNoise, kSmall, kLeft, kAbove, kMean, kPaeth, kStripes, kFlat };
    const struct {
        Row row;
        int filter;   // -1: any
    } rows[] = {
        {kNoise, -1}, {kSmall, 0}, {kNoise, -1}, {kLeft, 1},    {kNoise, -1}, {kAbove, 2}, {kNoise, -1},
        {kMean, 3},   {kNoise, -1}, {kPaeth, 4}, {kNoise, -1}, {kStripes, 0}, {kFlat, 0},
    };
    const int height = static_cast<int>(sizeof rows / sizeof rows[0]);
    Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    uint32_t seed = 99;
    auto random = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &image.bgra[rowBytes * y];
        const uint8_t* above = y > 0 ? row - rowBytes : nullptr;
        for (size_t i = 0; i < rowBytes; ++i) {
            // The byte's neighbours as the filters see them, 0 outside.
            const int left = i >= 4 ? row[i - 4] : 0, up = above ? above[i] : 0;
            const int upLeft = above && i >= 4 ? above[i - 4] : 0;
            switch (rows[y].row) {
                case kNoise: row[i] = random(); break;
                case kSmall: row[i] = static_cast<uint8_t>(random() % 5 - 2); break;
                case kLeft: row[i] = static_cast<uint8_t>(i < 4 ? random() : left + random() % 2); break;
                case kAbove: row[i] = static_cast<uint8_t>(up); break;
                case kMean: row[i] = static_cast<uint8_t>((left + up) / 2); break;
                case kPaeth: {
                    // Every fourth pixel anew: else the row soon follows the one above.
                    if (i / 4 % 4 == 0) {
                        row[i] = random();
                        break;
                    }
                    const int estimate = left + up - upLeft;
                    const int toLeft = std::abs(estimate - left), toUp = std::abs(estimate - up);
                    const int toUpLeft = std::abs(estimate - upLeft);
                    row[i] = static_cast<uint8_t>(toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft);
                    break;
                }
                case kStripes: row[i] = static_cast<uint8_t>(i / 4 % 3 * 90 + i % 4); break;
                case kFlat: row[i] = 200; break;
            }
        }
    }
    for (const bool alpha : {true, false}) {
        const Image encoded = alpha ? image : Opaque(image);
        const std::vector<int> filters =
            FiltersUsed(Encode(encoded, alpha ? PngColors::WithAlpha() : PngColors::Opaque()), encoded, alpha ? 4 : 3);
        ASSERT_EQ(filters.size(), static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            if (rows[y].filter < 0) continue;
            EXPECT_EQ(filters[y], rows[y].filter) << "row " << y << (alpha ? " alpha" : " opaque");
        }
    }
    // Indexes are never filtered.
    const Image few = FewColors(Varied(64, 30));
    for (int filter : FiltersUsed(Encode(few, PngColors::Indexed(PaletteOf(few))), few, 1)) EXPECT_EQ(filter, 0);
}

// A picture given up while its bands are still being deflated (its file
// refused part way, or the writer dropped before the last row) leaves the
// workers sound for the next picture.
TEST(PngStreamEncoder, APictureGivenUpLeavesTheNextOneWhole) {
    const Image image = Varied(3001, 250);
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    const struct {
        const char* how;
        size_t refusedFrom;   // bytes the sink takes before it refuses
        int rowsAdded;        // all of them: then finished
    } cases[] = {
        {"file refused after its header", 100, image.height},
        {"file refused part way", 200000, image.height},
        {"dropped half way", SIZE_MAX, image.height / 2},
        {"dropped before its end", SIZE_MAX, image.height - 1},
    };
    for (const auto& c : cases) {
        for (int round = 0; round < 3; ++round) {
            size_t taken = 0;
            PngStreamEncoder dropped(image.width, image.height, [&](const void*, size_t size) {
                taken += size;
                return taken <= c.refusedFrom;
            });
            bool written = true;
            for (int y = 0; y < c.rowsAdded; ++y) written = dropped.AddRow(&image.bgra[rowBytes * y]) && written;
            if (c.rowsAdded == image.height) {
                EXPECT_FALSE(dropped.Finish() && written) << c.how;
            }
        }
        EXPECT_EQ(Decoded(Encode(image)), AsRgba(image)) << c.how;
    }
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

    // A palette that lacks a colour of the rows, one without colours and
    // one of more than 256.
    std::vector<uint32_t> lacking = PaletteOf(Opaque(image));
    lacking.pop_back();
    std::vector<uint32_t> overfull(257);
    for (uint32_t i = 0; i < overfull.size(); ++i) overfull[i] = i;
    for (const std::vector<uint32_t>& palette : {lacking, std::vector<uint32_t>{}, overfull}) {
        PngStreamEncoder indexed(20, 3, keep, PngColors::Indexed(palette));
        bool ok = true;
        for (int y = 0; y < 3; ++y) ok = indexed.AddRow(row + y * 80) && ok;
        EXPECT_FALSE(indexed.Finish() && ok) << palette.size();
    }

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
