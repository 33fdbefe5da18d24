/*
 * Draws made-up scrolling pages into 32-bit pixel buffers, so that a view at a known offset can be
 * produced at will. The constructor paints the whole content, the header and the footer once; View
 * then joins the header, a slice of the content rows and the footer, and paints the overlays
 * (clock, button, badge, scroll bar) on that copy. Canvas does the drawing, and Random supplies
 * each varying choice from a fixed seed or from the layout's, so a layout draws the same page
 * again. Since the draw functions share one Random, an added or dropped draw changes what comes
 * after it.
 */
#include "tests/support/SyntheticPage.h"

#include <algorithm>
#include <array>

namespace QelixTest {

namespace {

constexpr uint32_t kPageBackground = 0xF5F6F8;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kInk = 0x202124;
constexpr uint32_t kGreyInk = 0x6B7280;
constexpr uint32_t kLine = 0xDADCE0;

// A xorshift generator: each number is the new state itself, so the seed alone fixes the whole
// sequence.
class Random {
public:
    // A state of zero would stay zero through every shift and xor, so seed 0 is replaced by 1 and
    // gives the same sequence as seed 1.
    explicit Random(uint32_t seed) : state_(seed ? seed : 1) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // The remainder is taken unsigned, which keeps the result in 0 .. n - 1; n must be above zero.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    // Both ends can come up: Between(2, 5) is 2 plus a number from 0 to 3. `high` must not be
    // below `low`.
    int Between(int low, int high) { return low + Below(high - low + 1); }

private:
    uint32_t state_;
};

// Glyphs of 5 x 7 dots, made up once: pseudo letters that read like text.
using Glyph = std::array<uint8_t, 7>;  // one byte of 5 bits per dot row

// Built on the first call and shared by all pages; the fixed seed gives the same 48 shapes
// whatever the layout's seed. The word tables below use indices up to 47, so a smaller set would
// make Letters read past the end.
const std::vector<Glyph>& Glyphs() {
    static const std::vector<Glyph> glyphs = [] {
        std::vector<Glyph> made;
        Random random(0xC0FFEE);
        for (int i = 0; i < 48; ++i) {
            Glyph glyph = {};
            int dots = 0;
            // The whole glyph is drawn again until at least 9 of its 35 dots are set, so that no
            // letter comes out blank or nearly so.
            while (dots < 9) {
                dots = 0;
                for (uint8_t& row : glyph) {
                    row = static_cast<uint8_t>(random.Next() & 0x1F);
                    dots += __builtin_popcount(row);
                }
            }
            made.push_back(glyph);
        }
        return made;
    }();
    return glyphs;
}

// A top-down pixel buffer, four bytes a pixel, painted with colours written 0xRRGGBB. Fill, and
// what is built on it, clips to the buffer, so the page functions may run past the last row or the
// edges.
class Canvas {
public:
    Canvas(int width, int rows, uint32_t background)
        : width_(width), rows_(rows), pixels_(static_cast<size_t>(width) * rows * 4) {
        Fill(0, 0, width, rows, background);
    }
    // Takes over finished pixels and derives the rows from their size: 160000 bytes at width 400
    // are 1600 bytes a row, so 100 rows. The width must not be zero.
    Canvas(int width, std::vector<uint8_t> pixels)
        : width_(width), rows_(static_cast<int>(pixels.size() / (static_cast<size_t>(width) * 4))),
          pixels_(std::move(pixels)) {}

    int Rows() const { return rows_; }
    // Moves the buffer out while the width and row count stay behind, so nothing may be drawn on
    // the canvas afterwards.
    std::vector<uint8_t> Take() { return std::move(pixels_); }

    // `right` and `bottom` are exclusive. An empty, reversed or wholly outside rectangle paints
    // nothing, because the clipped loops do not start.
    void Fill(int left, int top, int right, int bottom, uint32_t colour) {
        for (int y = std::max(0, top); y < std::min(rows_, bottom); ++y) {
            for (int x = std::max(0, left); x < std::min(width_, right); ++x) Put(x, y, colour);
        }
    }

    void Dot(int x, int y, uint32_t colour) { Fill(x, y, x + 1, y + 1, colour); }

    // `colour` laid over the pixel at `percent` % cover.
    void Blend(int x, int y, uint32_t colour, int percent) {
        // This method reads the pixel before writing it, so it needs its own bounds check ahead of
        // the access.
        if (x < 0 || x >= width_ || y < 0 || y >= rows_) return;
        const uint8_t* pixel = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
        // Weighs one channel in whole numbers, rounding down: 80 laid over 255 at 60 % is (80 * 60
        // + 255 * 40) / 100 = 150.
        auto mix = [&](int shift, int under) {
            return (static_cast<int>((colour >> shift) & 0xFF) * percent + under * (100 - percent)) / 100;
        };
        Put(x, y, Rgb(mix(16, pixel[2]), mix(8, pixel[1]), mix(0, pixel[0])));
    }

    // The one-pixel border lies inside the rectangle, so a frame with the same bounds as a Fill
    // covers that fill's outermost pixels.
    void Frame(int left, int top, int right, int bottom, uint32_t colour) {
        Fill(left, top, right, top + 1, colour);
        Fill(left, bottom - 1, right, bottom, colour);
        Fill(left, top, left + 1, bottom, colour);
        Fill(right - 1, top, right, bottom, colour);
    }

    // The centre pixel counts besides the radius on both sides: radius 11 spans 23 pixels.
    void Disc(int centreX, int centreY, int radius, uint32_t colour) {
        for (int y = -radius; y <= radius; ++y) {
            for (int x = -radius; x <= radius; ++x) {
                if (x * x + y * y <= radius * radius) Dot(centreX + x, centreY + y, colour);
            }
        }
    }

    // Words of pseudo letters in a line `size` rows high (dots of size / 8
    // pixels), from `left` until the words run out or reach `right`.
    void Text(int left, int top, int right, int size, int words, uint32_t colour, Random* random, bool bold = false) {
        // Size 12 gives dots of 1 pixel, 16 gives 2, 24 gives 3 and 40 gives 5; sizes below 8
        // still get 1.
        const int dot = std::max(1, size / 8);
        // This is the top row of the glyphs, which are 7 dots high and centred in the line: size
        // 16 has 14 rows of glyph, so they start 1 row down.
        const int baseline = top + (size - 7 * dot) / 2;
        int x = left;
        for (int word = 0; word < words; ++word) {
            const int letters = random->Between(2, 8);
            // A word that does not fit whole ends the text, even if a shorter one could follow.
            // Its length has already been drawn from `random`, so the room available also decides
            // where the generator stands for the next caller.
            if (x + letters * 6 * dot > right) return;
            for (int letter = 0; letter < letters; ++letter, x += 6 * dot) {
                const Glyph& glyph = Glyphs()[random->Below(static_cast<int>(Glyphs().size()))];
                for (int row = 0; row < 7; ++row) {
                    // Bit 0 is the leftmost dot; Letters reads the rows the same way.
                    for (int bit = 0; bit < 5; ++bit) {
                        if (!((glyph[row] >> bit) & 1)) continue;
                        const int px = x + bit * dot, py = baseline + row * dot;
                        // Bold widens each dot by one pixel to the right, whatever the dot size;
                        // the advance from letter to letter stays the same.
                        Fill(px, py, px + dot + (bold ? 1 : 0), py + dot, colour);
                    }
                }
            }
            // Each letter already ends in one blank column of dots, so these 4 more make a gap of
            // 5 between words.
            x += 4 * dot;
        }
    }

    // The glyphs side by side from `left`, with dots of `dot` pixels, from
    // row `top` down.
    void Letters(int left, int top, const std::vector<int>& glyphs, uint32_t colour, int dot = 1) {
        // Nothing is checked here: each entry must be a valid index into Glyphs(). A glyph takes 6
        // dots of width, the last of them blank, so 4 glyphs at dot 1 take 24 pixels.
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const Glyph& glyph = Glyphs()[glyphs[i]];
            const int x = left + static_cast<int>(i) * 6 * dot;
            for (int row = 0; row < 7; ++row) {
                for (int bit = 0; bit < 5; ++bit) {
                    if ((glyph[row] >> bit) & 1) Fill(x + bit * dot, top + row * dot, x + (bit + 1) * dot, top + (row + 1) * dot, colour);
                }
            }
        }
    }

    // A picture: a soft gradient with a few blocks on it.
    void Picture(int left, int top, int right, int bottom, Random* random) {
        const int red = random->Between(60, 200), green = random->Between(60, 200), blue = random->Between(60, 200);
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                // Grows by up to 40 from left to right and up to 50 from top to bottom; red gains
                // half of it and green a third, while blue loses a third.
                const int shade =
                    (x - left) * 40 / std::max(1, right - left) + (y - top) * 50 / std::max(1, bottom - top);
                Dot(x, y, Rgb(red + shade / 2, green + shade / 3, blue - shade / 3));
            }
        }
        for (int i = 0; i < 3; ++i) {
            // The margins of 20 and 16 are the largest block size, which keeps the blocks inside
            // the picture. They also set its least size: Between needs a range that is not
            // reversed, so the picture must be at least 20 wide and 16 high.
            const int x = random->Between(left, right - 20), y = random->Between(top, bottom - 16);
            const uint32_t colour = Rgb(random->Below(256), random->Below(256), 90);
            Fill(x, y, x + random->Between(8, 20), y + random->Between(6, 16), colour);
        }
    }

    static uint32_t Rgb(int red, int green, int blue) {
        // Callers add shades without watching the range, so a sum may fall below 0 or above 255;
        // unclamped, it would spill into the neighbouring channels once shifted.
        auto clamp = [](int value) { return static_cast<uint32_t>(std::min(255, std::max(0, value))); };
        return clamp(red) << 16 | clamp(green) << 8 | clamp(blue);
    }

private:
    // Has no bounds check: Fill and Blend clip before they call it. The bytes are stored blue,
    // green, red and then a constant 255.
    void Put(int x, int y, uint32_t colour) {
        uint8_t* pixel = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
        pixel[0] = static_cast<uint8_t>(colour);
        pixel[1] = static_cast<uint8_t>(colour >> 8);
        pixel[2] = static_cast<uint8_t>(colour >> 16);
        pixel[3] = 255;
    }

    // The order of these members matters: they are initialised as declared, so rows_ must come
    // before pixels_ for the second constructor to read the size before the vector is moved from.
    int width_;
    int rows_;
    std::vector<uint8_t> pixels_;
};

// Returns the next free row after the block drawn from row `y`.
int DrawCard(Canvas* page, int width, int y, Random* random) {
    const int bodyLines = random->Between(2, 5);
    const bool hasPicture = random->Below(3) == 0;
    // Padding, title, 18 rows a body line, the picture's share and padding again: 3 lines with a
    // picture make 12 + 22 + 54 + 96 + 12 = 196. The positions below repeat these figures, so both
    // must change together.
    const int height = 12 + 22 + bodyLines * 18 + (hasPicture ? 96 : 0) + 12;
    page->Fill(12, y, width - 12, y + height, kWhite);
    page->Frame(12, y, width - 12, y + height, kLine);
    page->Text(24, y + 12, width - 24, 16, 6, kInk, random, true);
    // 34 is the top padding of 12 plus the title's 22 rows.
    int line = y + 34;
    for (int i = 0; i < bodyLines; ++i, line += 18) page->Text(24, line, width - 24, 12, 12, kGreyInk, random);
    if (hasPicture) page->Picture(24, line + 4, width - 24, line + 92, random);
    // Leaves 16 rows of background before the next block.
    return y + height + 16;
}

int DrawShortList(Canvas* page, int width, int y, Random* random) {
    const int rows = random->Between(3, 7);
    // `y` itself moves on with the rows, so after the loop it is the first row below the list.
    for (int i = 0; i < rows; ++i, y += 36) {
        page->Fill(0, y, width, y + 36, i % 2 ? 0xEEF1F5 : kWhite);
        page->Disc(28, y + 18, 11, Canvas::Rgb(random->Below(200), 120, random->Below(200)));
        page->Text(48, y + 10, width - 16, 12, 8, kInk, random);
    }
    page->Fill(0, y, width, y + 1, kLine);
    // One row for the closing line and 16 of background.
    return y + 17;
}

void DrawFeed(Canvas* page, int width, Random* random) {
    int y = 16;
    while (y < page->Rows()) {
        // Cards hold two of the six cases and so come up twice as often as each other kind. Every
        // case moves `y` on, which ends the loop; the last block may be cut off by the canvas.
        switch (random->Below(6)) {
            case 0:  // section title over a separator
                page->Text(16, y, width - 16, 24, 4, kInk, random, true);
                page->Fill(16, y + 32, width - 16, y + 33, kLine);
                // The separator is row 32, so 12 blank rows follow it.
                y += 45;
                break;
            case 1:
            case 2:
                y = DrawCard(page, width, y, random);
                break;
            case 3:
                y = DrawShortList(page, width, y, random);
                break;
            case 4:  // a flat gap
                y += random->Between(24, 60);
                break;
            default:  // a caption
                page->Text(16, y, width - 16, 12, 10, kGreyInk, random);
                y += 26;
                break;
        }
    }
}

// Alike rows on alternating backgrounds with grid lines; every seventh row
// is a subtotal with its own text.
void DrawTable(Canvas* page, int width, Random* random) {
    const int rowHeight = 28;
    for (int row = 0, y = 0; y < page->Rows(); ++row, y += rowHeight) {
        // Rows 6, 13, 20 and so on, counted from 0.
        const bool subtotal = row % 7 == 6;
        page->Fill(0, y, width, y + rowHeight, subtotal ? 0xDCE6F2 : (row % 2 ? 0xEEF1F5 : kWhite));
        // Ordinary rows start from the same seed each time and so carry the same text; a subtotal
        // takes its seed from the page's generator. The generator is made per row, not per cell,
        // so the columns within a row still differ.
        Random cells(subtotal ? random->Next() : 0x7AB1E);
        for (int x = 0; x < width; x += 120) {
            page->Fill(x, y, x + 1, y + rowHeight, kLine);
            page->Text(x + 8, y + 8, x + 112, 12, 2, subtotal ? kInk : kGreyInk, &cells, subtotal);
        }
    }
}

// Alike rows of 48 pixels (avatar, title, subtitle, separator); some carry a
// label of their own.
void DrawLabelledList(Canvas* page, int width, Random* random) {
    const int rowHeight = 48;
    for (int row = 0, y = 0; y < page->Rows(); ++row, y += rowHeight) {
        // Starting over in each row makes every avatar row's title and subtitle the same; only the
        // labels below draw on the page's generator.
        Random alike(0x5EED);
        page->Disc(28, y + 24, 14, 0x7E57C2);
        page->Text(56, y + 8, width - 120, 12, 2, kInk, &alike, true);
        page->Text(56, y + 26, width - 120, 12, 4, kGreyInk, &alike);
        page->Fill(56, y + rowHeight - 1, width, y + rowHeight, kLine);
        // Rows 2, 4, 9, 14, 16, 19 and so on: two uneven rhythms, so the labels are not evenly
        // spaced. Row 9 meets both conditions and still gets one label.
        if (row % 7 == 2 || row % 5 == 4) {
            page->Fill(width - 104, y + 14, width - 16, y + 34, 0xFFE3E3);
            page->Text(width - 98, y + 16, width - 22, 16, 2, 0xC62828, random);
        }
    }
}

// Glyphs 0 .. 9 serve as digits; the words below are spelt with others.
std::vector<int> Digits(int number, int count) {
    // Fills from the last digit back, with leading zeros: Digits(7, 4) gives 0, 0, 0, 7. Digits
    // beyond `count` are lost, so 12345 in 4 places gives 2, 3, 4, 5. The number must not be
    // negative, as the results index glyphs.
    std::vector<int> digits(count);
    for (int i = count - 1; i >= 0; --i, number /= 10) digits[i] = number % 10;
    return digits;
}

// The number without leading zeros, its last digit ending at `right`.
void RightAlignedNumber(Canvas* page, int right, int top, int number, uint32_t colour) {
    // Zero still counts as one digit. With `right` at 34, the number 120 has 3 digits and starts
    // at 34 - 18 = 16.
    int count = 1;
    for (int rest = number / 10; rest > 0; rest /= 10) ++count;
    page->Letters(right - count * 6, top, Digits(number, count), colour);
}

// Lines of 16 pixels behind a gutter of line numbers; line n shows the
// words of line n + 12.
void DrawNumberedLines(Canvas* page, int width) {
    const int lineHeight = 16, gutter = 40;
    page->Fill(0, 0, width, page->Rows(), kWhite);
    page->Fill(0, 0, gutter, page->Rows(), 0xF0F0F0);
    for (int line = 0, y = 0; y < page->Rows(); ++line, y += lineHeight) {
        RightAlignedNumber(page, gutter - 6, y + 4, line + 1, 0x237893);
        // Only twelve seeds are in use, so the words repeat every 192 rows of pixels and the
        // number in the gutter is what tells the repeats apart.
        Random words(0x11AE + line % 12);
        // One line in twelve stays empty behind its number.
        if (line % 12 != 5) page->Text(gutter + 8, y + 2, width - 16, 12, words.Between(3, 10), kInk, &words);
    }
}

const std::vector<int> kItemWord = {10, 11, 12, 13};
const std::vector<int> kStatusWord = {14, 15, 16, 17, 15, 14, 18};
const std::vector<int> kOkWord = {19, 20};

// "Item NNNN status: OK" rows of 20 pixels on alternating backgrounds.
void DrawItemTable(Canvas* page, int width) {
    const int rowHeight = 20;
    for (int row = 0, y = 0; y < page->Rows(); ++row, y += rowHeight) {
        page->Fill(0, y, width, y + rowHeight, row % 2 ? 0xF4F6F9 : kWhite);
        page->Letters(8, y + 7, kItemWord, kInk);
        // The number, counted from 1, is the only thing that differs between rows of the same
        // background. Four places hold up to 9999; the row after that shows 0000.
        page->Letters(38, y + 7, Digits(row + 1, 4), kInk);
        page->Fill(72, y, 73, y + rowHeight, kLine);
        // Seven glyphs of 6 pixels end at 122, so the next word at 128 stands one glyph's width
        // apart.
        page->Letters(80, y + 7, kStatusWord, kGreyInk);
        page->Letters(128, y + 7, kOkWord, 0x2E7D32);
        page->Fill(0, y + rowHeight - 1, width, y + rowHeight, kLine);
    }
}

// Alike rows of 28 pixels, each with a label of two glyphs of its own in a
// box at the right.
void DrawTaggedList(Canvas* page, int width) {
    const int rowHeight = 28;
    const int glyphs = static_cast<int>(Glyphs().size());
    for (int row = 0, y = 0; y < page->Rows(); ++row, y += rowHeight) {
        // The same seed in each row keeps the text alike, so the tag is the only difference
        // between rows.
        Random alike(0x7A66);
        page->Disc(20, y + 14, 10, 0x26A69A);
        page->Text(40, y + 2, width - 80, 12, 3, kInk, &alike, true);
        page->Text(40, y + 14, width - 80, 12, 5, kGreyInk, &alike);
        page->Fill(width - 62, y + 5, width - 26, y + 23, 0xE3F2FD);
        // The row number written in base 48: row 50 gets glyphs 1 and 2. The pairs repeat only
        // after 48 * 48 = 2304 rows.
        page->Letters(width - 56, y + 7, {row / glyphs % glyphs, row % glyphs}, 0x1565C0, 2);
        page->Fill(40, y + rowHeight - 1, width, y + rowHeight, kLine);
    }
}

// Paragraphs of 3 to 8 lines of 20 pixels on white, 16 pixels apart.
void DrawText(Canvas* page, int width, Random* random) {
    page->Fill(0, 0, width, page->Rows(), kWhite);
    // The inner loop moves `y` past the lines, and the step here adds the gap between paragraphs.
    for (int y = 16; y < page->Rows(); y += 16) {
        const int lines = random->Between(3, 8);
        for (int line = 0; line < lines; ++line, y += 20) {
            // The last line may only reach the middle of the page, as the end of a paragraph does.
            const int right = line == lines - 1 ? width / 2 : width - 16;
            page->Text(16, y + 4, right, 12, 16, kInk, random);
        }
    }
}

// A banner: a gradient both ways between two colours of its own, a big
// bold title and a subtitle on it.
int DrawBanner(Canvas* page, int width, int y, Random* random) {
    const int height = random->Between(180, 280);
    const int red = random->Between(30, 220), green = random->Between(30, 220), blue = random->Between(30, 220);
    for (int row = y; row < y + height; ++row) {
        for (int x = 0; x < width; ++x) {
            // Rises by up to 120 down the banner and up to 40 across it, so neighbouring rows
            // differ slightly and the banner has no flat area.
            const int shade = (row - y) * 120 / height + x * 40 / width;
            // The sums can leave the range and rely on Rgb to clamp them: at shade 150 a red of
            // 220 becomes 290 and is held at 255, a green of 30 becomes -15 and is held at 0.
            page->Dot(x, row, Canvas::Rgb(red + shade - 80, green - shade / 2 + 30, blue + shade / 3 - 20));
        }
    }
    page->Text(32, y + height / 3, width - 32, 40, 3, kWhite, random, true);
    page->Text(32, y + height * 2 / 3, width * 2 / 3, 16, 6, 0xF0F0F0, random);
    // No gap is included, unlike in DrawCard; the callers add their own.
    return y + height;
}

void DrawBanners(Canvas* page, int width, Random* random) {
    page->Fill(0, 0, width, page->Rows(), kWhite);
    // `y` moves on only in the body: past the banner and its gap, then past each line of text,
    // then over 16 more rows.
    for (int y = 0; y < page->Rows();) {
        y = DrawBanner(page, width, y, random) + 16;
        const int lines = random->Between(1, 3);
        for (int line = 0; line < lines; ++line, y += 18) page->Text(24, y, width - 24, 12, 14, kGreyInk, random);
        y += 16;
    }
}

const std::vector<int> kInfoWord = {21, 22, 23, 24};
const std::vector<int> kWorkerWord = {25, 26, 27, 28, 29, 30};
const std::vector<int> kHeartbeatWord = {31, 32, 33, 34, 35, 36, 37, 38, 39};
const std::vector<int> kFineWord = {40, 41};

// Lines of 16 pixels in light grey on black: "INFO worker N heartbeat ok",
// N going round 1, 2, 3, and now and then a line of words of its own.
void DrawConsole(Canvas* page, int width, Random* random) {
    const uint32_t ink = 0xC0C0C0;
    page->Fill(0, 0, width, page->Rows(), 0x000000);
    for (int line = 0, y = 0; y < page->Rows(); ++line, y += 16) {
        if (line % 41 == 17 || line % 59 == 3) {
            page->Text(8, y + 2, width - 8, 12, random->Between(4, 9), ink, random);
            continue;
        }
        page->Letters(8, y + 4, kInfoWord, ink);
        page->Letters(40, y + 4, kWorkerWord, ink);
        page->Letters(80, y + 4, {1 + line % 3}, ink);
        page->Letters(92, y + 4, kHeartbeatWord, ink);
        page->Letters(150, y + 4, kFineWord, ink);
    }
}

// Blocks of 1 to 4 lines between white gaps of 60 to 400 pixels.
void DrawBlankGaps(Canvas* page, int width, Random* random) {
    page->Fill(0, 0, width, page->Rows(), kWhite);
    // The gap comes on top of the rows the block has used, because the loop below has already
    // moved `y` past its lines.
    for (int y = random->Between(40, 200); y < page->Rows(); y += random->Between(60, 400)) {
        const int lines = random->Between(1, 4);
        for (int line = 0; line < lines; ++line, y += 18) page->Text(16, y, width - 16, 12, 12, kInk, random);
    }
}

const std::vector<int> kMarkerWord = {42, 43, 44, 45, 46, 47};

// Alike lines of 20 pixels; every 50th is the label "== Marker N ==".
void DrawMarkedLines(Canvas* page, int width) {
    const int lineHeight = 20;
    page->Fill(0, 0, width, page->Rows(), kWhite);
    for (int line = 0, y = 0; y < page->Rows(); ++line, y += lineHeight) {
        if (line % 50 != 0) {
            Random alike(0xA11CE);
            page->Text(16, y + 4, width - 16, 12, 9, kInk, &alike);
            continue;
        }
        // The number stands apart from the rest of the label, as in a
        // centred title.
        page->Fill(16, y + 9, 40, y + 11, kInk);
        page->Letters(48, y + 6, kMarkerWord, kInk);
        int digits = 1;
        for (int rest = line / 50 / 10; rest > 0; rest /= 10) ++digits;
        // The place depends on the page's width: at 400 the number starts at 116, while the word
        // before it ends at 84.
        const int number = width / 4 + 16;
        page->Letters(number, y + 6, Digits(line / 50, digits), kInk);
        page->Fill(width / 2 + 16, y + 9, width / 2 + 40, y + 11, kInk);
    }
}

const std::vector<int> kCompanyWord = {21, 27, 33, 39, 45, 22, 28};
const std::vector<int> kAmountWord = {3, 1, 4, 1, 5};
const std::vector<int> kPaidWord = {19, 20, 26};

// Alike rows of 32 pixels; every tenth row carries its number in the first
// column.
void DrawSparseNumbers(Canvas* page, int width) {
    const int rowHeight = 32;
    page->Fill(0, 0, width, page->Rows(), kWhite);
    for (int row = 0, y = 0; y < page->Rows(); ++row, y += rowHeight) {
        // The same seed in each row; the number in the first column is the only thing that varies
        // from row to row.
        Random alike(0x7AB1E);
        // Rows count from 0, so the first one shows 0 and the next numbers are 10 and 20. The nine
        // rows between two numbers are identical.
        if (row % 10 == 0) RightAlignedNumber(page, 44, y + 12, row, kGreyInk);
        page->Fill(56, y, 57, y + rowHeight, kLine);
        page->Text(64, y + 10, width / 2 - 16, 12, 3, kInk, &alike);
        page->Letters(width / 2, y + 12, kCompanyWord, kInk);
        page->Letters(width - 200, y + 12, kAmountWord, kInk);
        page->Fill(width - 110, y + 8, width - 50, y + 24, 0xE6F4EA);
        page->Letters(width - 100, y + 12, kPaidWord, 0x2E7D32);
        page->Fill(0, y + rowHeight - 1, width, y + rowHeight, kLine);
    }
}

// A badge at the top right of a card that starts at `y`.
void DrawBadge(Canvas* page, int width, int y, Random* random) {
    page->Fill(width - 96, y + 10, width - 32, y + 28, 0xFDECEA);
    // The longest word has 8 letters of 6 pixels, 48 in all, and fits the 54 pixels given here, so
    // a badge is not left empty.
    page->Text(width - 90, y + 12, width - 36, 12, 1, 0xC62828, random);
}

void DrawArticle(Canvas* page, int width, Random* random) {
    page->Fill(0, 0, width, page->Rows(), kWhite);
    // One pass lays out a whole article: text, cards, headlines, a gap, text, banners and a list.
    // The end is tested only between passes, so the canvas cuts off whatever runs past the last
    // row.
    for (int y = 16; y < page->Rows();) {
        for (int line = 0; line < 5; ++line, y += 20) page->Text(16, y, width - 16, 12, 16, kInk, random);
        y += 16;
        for (int card = 0; card < 2; ++card) {
            // Kept because DrawCard returns the row after the card. The badge has to be painted
            // second, as the card's white fill would cover it.
            const int top = y;
            y = DrawCard(page, width, y, random);
            DrawBadge(page, width, top, random);
        }
        for (int line = 0; line < 3; ++line, y += 44) page->Text(16, y, width - 16, 36, 5, kInk, random, true);
        y += 70;  // a blank gap
        for (int line = 0; line < 4; ++line, y += 20) page->Text(16, y, width - 16, 12, 16, kInk, random);
        y += 16;
        for (int banner = 0; banner < 2; ++banner) y = DrawBanner(page, width, y, random) + 12;
        for (int row = 0; row < 6; ++row, y += 40) {
            page->Disc(28, y + 20, 12, Canvas::Rgb(random->Below(200), 120, random->Below(200)));
            page->Text(52, y + 12, width - 140, 12, 6, kInk, random);
            page->Fill(width - 100, y + 12, width - 40, y + 28, 0xE3F2FD);
            page->Text(width - 94, y + 14, width - 44, 12, 1, 0x1565C0, random);
            page->Fill(52, y + 39, width, y + 40, kLine);
        }
        y += 24;
    }
}

// A row of column titles over the item table.
std::vector<uint8_t> DrawColumnTitles(int width, int rows) {
    Canvas titles(width, rows, 0xE8EAED);
    // The offsets 8, 72 and 80 are those of DrawItemTable, so that titles and grid line stand over
    // their columns; change them together. The 7 is the height of a glyph.
    titles.Letters(8, (rows - 7) / 2, kItemWord, kInk);
    titles.Fill(72, 0, 73, rows, 0xC4C7CC);
    titles.Letters(80, (rows - 7) / 2, kStatusWord, kInk);
    titles.Fill(0, rows - 1, width, rows, 0xC4C7CC);
    return titles.Take();
}

// A toolbar over a strip of page background: flat rows that stay in place
// and look like the page's own gaps.
std::vector<uint8_t> DrawHeader(int width, int rows) {
    // A header of 64 rows has a bar of 48 and 16 rows of page background below it.
    const int bar = rows * 3 / 4;
    Canvas header(width, rows, kPageBackground);
    // A seed of its own, so the toolbar's text does not depend on the layout's seed; the footer
    // does the same.
    Random random(0x4EAD);
    header.Fill(0, 0, width, bar, 0x2B3A4F);
    header.Text(16, (bar - 16) / 2, width / 2, 16, 3, kWhite, &random, true);
    for (int i = 0; i < 3; ++i) {
        header.Fill(width - 40 - i * 32, bar / 2 - 8, width - 24 - i * 32, bar / 2 + 8, 0xC8D1DC);
    }
    return header.Take();
}

std::vector<uint8_t> DrawFooter(int width, int rows) {
    Canvas footer(width, rows, kWhite);
    Random random(0xF007);
    footer.Fill(0, 0, width, 1, 0xC4C7CC);
    for (int i = 0; i < 4; ++i) {
        // The middle of each quarter of the width: at 400 these are 50, 150, 250 and 350.
        const int centre = width * (2 * i + 1) / 8;
        footer.Fill(centre - 8, 6, centre + 8, 20, i == 0 ? 0x1E88E5 : 0x9AA0A6);
        footer.Text(centre - 16, 24, centre + 24, 8, 1, kGreyInk, &random);
    }
    return footer.Take();
}

// The thumb's length shows the share of the page in view, its place the
// offset, as a window's scroll bar does.
void DrawScrollBar(Canvas* view, const SyntheticPage& page, int offset) {
    const SyntheticPage::Layout& layout = page.GetLayout();
    const int barWidth = page.ScrollBarWidth();
    const int left = layout.width - barWidth;
    const int rows = layout.viewRows;
    const bool classic = layout.scrollBar == SyntheticPage::ScrollBar::kClassic;
    // The classic bar has a square button at each end, which shortens the track; the overlay bar
    // runs the full height.
    const int arrow = classic ? barWidth : 0;
    const int track = rows - 2 * arrow;
    // With a track of 566, a view of 500 rows out of 5000 gives a thumb of 56. On long pages the
    // length stops at the bar's width, so the thumb does not vanish.
    const int thumbRows = std::max(barWidth, track * page.ContentViewRows() / layout.contentRows);
    // Spreads the offsets over the free part of the track, rounding to the nearest pixel: 17 +
    // (510 * 1500 + 2250) / 4500 = 187 for offset 1500 of 4500. The divisor is held at 1 for a
    // page that cannot scroll.
    const int thumbTop = arrow + ((track - thumbRows) * offset + page.MaxOffset() / 2) / std::max(1, page.MaxOffset());
    if (!classic) {
        // Rounded ends: the corner pixels are left out.
        for (int y = thumbTop; y < thumbTop + thumbRows; ++y) {
            // As a number this is 1 in the first and last row, which takes one more pixel off each
            // side there.
            const bool end = y == thumbTop || y == thumbTop + thumbRows - 1;
            // Blended, not filled, so the page shows through and the thumb's pixels change with
            // the content under it.
            for (int x = left + 1 + end; x < layout.width - 1 - end; ++x) view->Blend(x, y, 0x505050, 60);
        }
        return;
    }
    // A checkerboard of white and light grey, painted first so that the thumb covers its part of
    // it.
    for (int y = arrow; y < rows - arrow; ++y) {
        for (int x = left; x < layout.width; ++x) view->Dot(x, y, (x + y) % 2 ? 0xE3E3E3 : kWhite);
    }
    auto raisedBox = [&](int top, int height) {
        view->Fill(left, top, layout.width, top + height, 0xD4D0C8);
        view->Fill(left, top, layout.width, top + 1, kWhite);
        view->Fill(left, top, left + 1, top + height, kWhite);
        // The dark edges come after the white ones and so win the corners where they meet.
        view->Fill(left, top + height - 1, layout.width, top + height, 0x404040);
        view->Fill(layout.width - 1, top, layout.width, top + height, 0x404040);
    };
    raisedBox(0, arrow);
    raisedBox(rows - arrow, arrow);
    raisedBox(thumbTop, thumbRows);
    const int centreX = left + barWidth / 2, tip = barWidth / 4;
    // Each row is 2 pixels wider than the one nearer the tip: a bar of 17 gives four rows of 1, 3,
    // 5 and 7 pixels. The lower arrow is the upper one mirrored.
    for (int row = 0; row < barWidth / 4; ++row) {  // arrows pointing up and down
        view->Fill(centreX - row, tip + row + 2, centreX + row + 1, tip + row + 3, 0x202020);
        view->Fill(centreX - row, rows - tip - row - 3, centreX + row + 1, rows - tip - row - 2, 0x202020);
    }
}

}  // namespace

SyntheticPage::SyntheticPage(const Layout& layout) : layout_(layout) {
    Canvas page(layout.width, layout.contentRows, kPageBackground);
    // Handed only to the kinds of content that vary with the seed; the others use fixed seeds or
    // none and look the same for every layout seed.
    Random random(layout.seed);
    switch (layout.content) {
        case Content::kFeed: DrawFeed(&page, layout.width, &random); break;
        case Content::kTable: DrawTable(&page, layout.width, &random); break;
        case Content::kLabelledList: DrawLabelledList(&page, layout.width, &random); break;
        case Content::kNumberedLines: DrawNumberedLines(&page, layout.width); break;
        case Content::kItemTable: DrawItemTable(&page, layout.width); break;
        case Content::kTaggedList: DrawTaggedList(&page, layout.width); break;
        case Content::kText: DrawText(&page, layout.width, &random); break;
        case Content::kBanners: DrawBanners(&page, layout.width, &random); break;
        case Content::kConsole: DrawConsole(&page, layout.width, &random); break;
        case Content::kBlankGaps: DrawBlankGaps(&page, layout.width, &random); break;
        case Content::kMarkedLines: DrawMarkedLines(&page, layout.width); break;
        case Content::kSparseNumbers: DrawSparseNumbers(&page, layout.width); break;
        case Content::kArticle: DrawArticle(&page, layout.width, &random); break;
    }
    content_ = page.Take();
    // The item table gets titles that match its columns; all other content gets the toolbar.
    header_ = layout.content == Content::kItemTable ? DrawColumnTitles(layout.width, layout.headerRows)
                                                    : DrawHeader(layout.width, layout.headerRows);
    footer_ = DrawFooter(layout.width, layout.footerRows);
}

std::vector<uint8_t> SyntheticPage::View(int offset) const {
    std::vector<uint8_t> pixels;
    View(offset, &pixels);
    return pixels;
}

void SyntheticPage::View(int offset, std::vector<uint8_t>* pixels, int tick) const {
    // Offsets outside the range give the first or the last view; the slice below and the scroll
    // bar both use the corrected value.
    offset = std::min(std::max(offset, 0), MaxOffset());
    // Clearing keeps the vector's capacity, so a caller that passes the same buffer again can
    // avoid new allocations.
    pixels->clear();
    pixels->insert(pixels->end(), header_.begin(), header_.end());
    const auto first = content_.begin() + static_cast<ptrdiff_t>(offset * RowBytes());
    pixels->insert(pixels->end(), first, first + static_cast<ptrdiff_t>(ContentViewRows() * RowBytes()));
    pixels->insert(pixels->end(), footer_.begin(), footer_.end());
    // The digits are 14 rows high, so a header below 16 rows gets no clock even when the layout
    // asks for one.
    const bool clock = layout_.clock && layout_.headerRows >= 16;
    // With no overlay to paint, the joined rows are already the finished view.
    if (!layout_.floatingButton && layout_.scrollBar == ScrollBar::kNone && !clock && layout_.badge == Badge::kNone) {
        return;
    }
    // Takes the caller's buffer without copying; it is given back by Take at the end, so there
    // must be no return in between.
    Canvas view(layout_.width, std::move(*pixels));
    if (clock) {
        // "hh:mm:ss" in the header's middle, a tick a second.
        const int left = layout_.width / 2, top = (layout_.headerRows - 14) / 2;
        // Paints over the header's own pixels first, in the toolbar's colour, so that no earlier
        // text shows between the digits.
        view.Fill(left - 4, top - 2, left + 100, top + 16, 0x2B3A4F);
        // Tick 0 is nine o'clock, and tick 75 shows 09, 01 and 15. The hours go round at 24.
        const int seconds = 9 * 3600 + tick;
        view.Letters(left, top, Digits(seconds / 3600 % 24, 2), kWhite, 2);
        view.Letters(left + 34, top, Digits(seconds / 60 % 60, 2), kWhite, 2);
        view.Letters(left + 68, top, Digits(seconds % 60, 2), kWhite, 2);
    }
    if (layout_.floatingButton) {
        // A round "back to top" button in the bottom right corner, above the footer.
        const int radius = layout_.buttonDiameter / 2;
        const int centreX = ButtonLeft() + radius;
        // Leaves 24 rows between the button and the footer; ButtonLeft keeps the same distance
        // from the right edge.
        const int centreY = layout_.viewRows - layout_.footerRows - 24 - radius;
        view.Disc(centreX, centreY, radius, 0x1E88E5);
        // Twelve rows widening from 1 to 23 pixels, centred on the disc.
        for (int row = 0; row < 12; ++row) {  // an arrow pointing up
            view.Fill(centreX - row, centreY - 6 + row, centreX + row + 1, centreY - 5 + row, kWhite);
        }
    }
    if (layout_.badge != Badge::kNone) {
        const Box box = BadgeBox();
        view.Fill(box.left, box.top, box.right, box.bottom, 0xFFF3C4);
        // Six digits of 12 pixels take 72, which with the margin of 4 fills the box's width of 76.
        // Tick 1234567 shows 234567.
        view.Letters(box.left + 4, box.top + 3, Digits(tick % 1000000, 6), 0x202020, 2);
    }
    // Painted last, so the bar lies over the button and the badge where they meet.
    if (layout_.scrollBar != ScrollBar::kNone) DrawScrollBar(&view, *this, offset);
    *pixels = view.Take();
}

SyntheticPage::Box SyntheticPage::BadgeBox() const {
    const int width = 76, height = 20;
    if (layout_.badge == Badge::kCorner) {
        // Measured from ContentColumns(), not from the full width as in the centred case below.
        const int right = ContentColumns() - 6;
        return {right - width, layout_.headerRows + 4, right, layout_.headerRows + 4 + height};
    }
    // Centred between header and footer: with 60 header rows and 500 content rows in view, the box
    // starts at 60 + 250 - 10 = 300.
    const int top = layout_.headerRows + ContentViewRows() / 2 - height / 2;
    return {layout_.width / 2 - width / 2, top, layout_.width / 2 + width / 2, top + height};
}

int SyntheticPage::ButtonLeft() const {
    // Measured from the full width, whether or not there is a scroll bar. A button of 48 on a page
    // 400 wide starts at 328.
    return layout_.width - 24 - layout_.buttonDiameter;
}

int SyntheticPage::ScrollBarWidth() const {
    switch (layout_.scrollBar) {
        // The scale is a percentage, and the 50 rounds to the nearest pixel: 17 at 150 is 2600 /
        // 100 = 26.
        case ScrollBar::kClassic: return (17 * layout_.scrollBarScale + 50) / 100;
        case ScrollBar::kOverlay: return (8 * layout_.scrollBarScale + 50) / 100;
        default: return 0;
    }
}

}  // namespace QelixTest
