/*
 * Paints four imitation screens (a desktop with windows, a code editor, a web page and a photo
 * viewer) and returns them as RGB bytes with their names and sizes. MakeScreens gives each scene a
 * painter of its own, lets a drawing function fill it and takes the pixels from it. Words, line
 * lengths and many colours come from hashes of fixed seeds instead of a random generator, so the
 * content repeats from run to run. Within a scene the order of calls is the stacking order: what
 * is drawn later covers what was there. The photos are computed pixel by pixel and written into
 * the bytes after the painter has finished.
 */
#include "bench/shell/BenchScreens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/support/BitMix.h"
#include "tests/support/ScreenPainter.h"

namespace BenchScreens {
namespace {

using Font = ScreenPainter::Font;
using QelixTest::MixBits;

// Picks a word by hashing the seed, and the remainder keeps any seed within the table. The same
// seed gives the same word, while changing the table's length shifts the choice for most seeds and
// so alters the text of all scenes that use it. The pointer refers to static text and must not be
// freed.
const wchar_t* Word(std::uint32_t seed) {
    static const wchar_t* const kWords[] = {
        L"value",  L"index",  L"buffer", L"count",   L"result", L"name",    L"offset", L"table",  L"entry",
        L"width",  L"line",   L"parser", L"token",   L"state",  L"reader",  L"size",   L"item",   L"next",
        L"string", L"frame",  L"window", L"range",   L"first",  L"last",    L"header", L"block",  L"limit",
        L"report", L"garden", L"season", L"morning", L"river",  L"journey", L"market", L"letter", L"answer"};
    return kWords[MixBits(seed) % (sizeof kWords / sizeof kWords[0])];
}

// Words from `seed` on, joined by blanks, about `length` characters long.
std::wstring Sentence(std::uint32_t seed, int length) {
    // Whole words are added until the length is reached, so the result may run over by up to seven
    // characters: a request for 18 gives 18 to 25. A length of zero or less gives an empty string.
    std::wstring text;
    for (std::uint32_t i = 0; static_cast<int>(text.size()) < length; ++i) {
        if (!text.empty()) text += L' ';
        // Seeds lie 131 apart, so sentences with neighbouring seeds draw on separate runs of word
        // numbers as long as they stay below 131 words.
        text += Word(seed * 131 + i);
    }
    return text;
}

void TitleBar(ScreenPainter& painter, int left, int top, int right, const wchar_t* title, std::uint32_t color) {
    painter.Fill(left, top, right, top + 32, color);
    painter.Text(left + 12, top + 7, title, 0x1A1A1A, Font::Title);
    const wchar_t* const buttons[] = {L"\x2013", L"\x25A1", L"\x00D7"};
    // The three signs stand 44 pixels apart, at 130, 86 and 42 pixels from the right edge.
    for (int i = 0; i < 3; ++i) painter.Text(right - 130 + i * 44, top + 8, buttons[i], 0x1A1A1A, Font::Ui);
}

// A window's frame with a soft shadow below and right of it.
void WindowFrame(ScreenPainter& painter, int left, int top, int right, int bottom) {
    // Goes from the outermost layer inwards, from the light grey 0xBC at offset 6 to the dark 0x62
    // at offset 1. Each layer covers all but a one-pixel strip of the one before, which produces
    // the gradient; in the opposite order only the lightest would remain at the edge.
    for (int i = 6; i >= 1; --i) {
        const std::uint32_t shade = 0x50 + i * 0x12;
        painter.Fill(left + i, top + i, right + i, bottom + i, shade << 16 | shade << 8 | shade);
    }
    // Has to follow the shadow, whose layers cover most of the window's area too.
    painter.Fill(left, top, right, bottom, 0xFFFFFF);
    painter.Frame(left, top, right, bottom, 0x7A7A7A);
}

// The height is fixed at 28 pixels and only the width is up to the caller. The flag switches fill,
// border and text colour together, so the text stays readable on both kinds.
void Button(ScreenPainter& painter, int left, int top, int right, const wchar_t* text, bool primary) {
    painter.Fill(left, top, right, top + 28, primary ? 0x0067C0 : 0xFDFDFD);
    painter.Frame(left, top, right, top + 28, primary ? 0x005BA8 : 0xD0D0D0);
    painter.Text(left + 14, top + 7, text, primary ? 0xFFFFFF : 0x1A1A1A, Font::Ui);
}

void DrawDesktop(ScreenPainter& painter) {
    // Only the background, the task bar and the clock follow the picture's size. The windows have
    // fixed coordinates and, with their shadows, reach to 1456, 906, so a smaller picture would
    // not show them whole.
    const int width = painter.Width(), height = painter.Height();
    painter.DiagonalGradient(0, 0, width, height - 40, 0x1B4F72, 0x48C9B0);
    for (int i = 0; i < 6; ++i) {
        const int top = 20 + i * 90;
        // The hash is first reduced below 0x60 and then multiplied by 0x10101, which adds the same
        // amount to red, green and blue. Blue starts at 0xF0, so an amount above 0x0F carries into
        // green. The largest sum, 0x8FE04F, still fits in 24 bits.
        painter.Fill(30, top, 78, top + 48, 0x3080F0 + MixBits(i) % 0x60 * 0x10101);
        painter.Text(24, top + 54, Word(i + 40), 0xFFFFFF, Font::Ui);
    }

    // A file list.
    WindowFrame(painter, 220, 70, 1120, 700);
    TitleBar(painter, 221, 71, 1119, L"Documents", 0xF3F3F3);
    painter.Fill(221, 103, 1119, 143, 0xF9F9F9);
    for (int i = 0; i < 6; ++i) painter.Text(236 + i * 90, 115, Word(i + 7), 0x1A1A1A, Font::Ui);
    painter.Fill(221, 143, 420, 699, 0xF7F7F7);
    for (int i = 0; i < 16; ++i) painter.Text(240, 156 + i * 26, Word(i * 3 + 1), 0x333333, Font::Ui);
    painter.Fill(420, 143, 1119, 170, 0xFFFFFF);
    painter.Text(450, 150, L"Name", 0x555555, Font::UiBold);
    painter.Text(760, 150, L"Date modified", 0x555555, Font::UiBold);
    painter.Text(980, 150, L"Size", 0x555555, Font::UiBold);
    for (int row = 0; row < 20; ++row) {
        // Twenty rows of 26 pixels end at 692, just inside the window's lower edge at 700.
        const int top = 172 + row * 26;
        if (row == 5) painter.Fill(421, top, 1118, top + 26, 0xCCE8FF);
        painter.Fill(432, top + 5, 448, top + 21, row % 3 == 0 ? 0xF4C542 : 0x5B9BD5);
        // The limit of 750 keeps a long name out of the date column, which starts at 760.
        painter.Text(456, top + 5, (Sentence(row + 100, 18) + L".txt").c_str(), 0x1A1A1A, Font::Ui, 750);
        // Builds dates that are valid and of equal length: the month stays within 1 to 9, the day
        // and hour within 10 to 19, the minute within 10 to 59. Row 12 gives "2024-04-12 12:44".
        const std::wstring date = L"2024-0" + std::to_wstring(1 + row % 9) + L"-1" + std::to_wstring(row % 10) +
                                  L" 1" + std::to_wstring(row % 10) + L":" + std::to_wstring(10 + row * 7 % 50);
        painter.Text(760, top + 5, date.c_str(), 0x555555, Font::Ui);
        painter.Text(980, top + 5, (std::to_wstring(MixBits(row) % 900 + 1) + L" KB").c_str(), 0x555555, Font::Ui);
    }

    // A text window over it.
    WindowFrame(painter, 700, 300, 1450, 900);
    // This window is drawn after the file list and hides its lower right part; the dialog that
    // follows lies over both.
    TitleBar(painter, 701, 301, 1449, L"notes.txt - Editor", 0xFFFFFF);
    painter.Fill(701, 333, 1449, 358, 0xF3F3F3);
    for (int i = 0; i < 5; ++i) painter.Text(712 + i * 60, 338, Word(i + 60), 0x1A1A1A, Font::Ui);
    // The lines vary from 40 characters to somewhat over 89, which gives a ragged right edge. The
    // limit of 1448 keeps them inside the frame.
    for (int line = 0; line < 28; ++line) {
        painter.Text(712, 366 + line * 18, Sentence(line + 300, 40 + static_cast<int>(MixBits(line) % 50)).c_str(),
                     0x000000, Font::Mono, 1448);
    }

    // A dialog in front.
    WindowFrame(painter, 480, 430, 900, 610);
    TitleBar(painter, 481, 431, 899, L"Confirm", 0xF0F0F0);
    painter.Fill(481, 463, 899, 609, 0xF0F0F0);
    painter.Fill(500, 485, 532, 517, 0xE81123);
    painter.Text(548, 485, Sentence(7, 40).c_str(), 0x1A1A1A, Font::Ui, 890);
    painter.Text(548, 505, Sentence(8, 30).c_str(), 0x1A1A1A, Font::Ui, 890);
    Button(painter, 700, 565, 790, L"OK", true);
    Button(painter, 800, 565, 890, L"Cancel", false);

    // The task bar.
    painter.Fill(0, height - 40, width, height, 0x202020);
    for (int i = 0; i < 9; ++i) {
        // The hash is added to the packed colour as one number, so the channels vary unevenly. The
        // sum stays below 0xF0F0F0 and cannot overflow the 24 bits.
        painter.Fill(12 + i * 48, height - 32, 36 + i * 48, height - 8, 0x404040 + MixBits(i + 9) % 0xB0B0B0);
    }
    painter.Text(width - 90, height - 33, L"14:05", 0xFFFFFF, Font::Ui);
    painter.Text(width - 100, height - 18, L"2024-05-06", 0xFFFFFF, Font::Ui);
    // Comes last so that nothing covers the pointer. It points at 860, 580, within the Cancel
    // button.
    painter.Pointer(860, 580);
}

void DrawCodeEditor(ScreenPainter& painter) {
    // The columns from left to right are the icon strip to 48, the file tree to 300, the code up
    // to 110 pixels before the right edge, and the small overview in the last 100. They depend on
    // one another through these numbers.
    const int width = painter.Width(), height = painter.Height();
    painter.Fill(0, 0, width, height, 0x1E1E1E);
    painter.Fill(0, 0, 48, height - 22, 0x333333);
    for (int i = 0; i < 5; ++i) painter.Fill(12, 14 + i * 48, 36, 38 + i * 48, 0x858585);
    painter.Fill(48, 0, 300, height - 22, 0x252526);
    painter.Text(60, 10, L"EXPLORER", 0xBBBBBB, Font::UiBold);
    for (int i = 0; i < 30; ++i) {
        // Indents by 0, 14 or 28 pixels to suggest levels of a tree.
        const int indent = static_cast<int>(MixBits(i + 500) % 3) * 14;
        if (i == 7) painter.Fill(48, 36 + i * 22, 300, 58 + i * 22, 0x37373D);
        painter.Text(66 + indent, 40 + i * 22, (std::wstring(Word(i + 11)) + L"_" + Word(i + 12) + L".cpp").c_str(),
                     0xCCCCCC, Font::Ui, 298);
    }
    painter.Fill(300, 0, width, 35, 0x2D2D2D);
    for (int i = 0; i < 4; ++i) {
        painter.Fill(300 + i * 160, 0, 459 + i * 160, 35, i == 0 ? 0x1E1E1E : 0x2D2D2D);
        painter.Text(314 + i * 160, 10, (std::wstring(Word(i + 20)) + L".cpp").c_str(), i == 0 ? 0xFFFFFF : 0x969696,
                     Font::Ui);
    }

    const std::uint32_t keyword = 0x569CD6, type = 0x4EC9B0, text = 0x9CDCFE, string = 0xCE9178,
                        comment = 0x6A9955, number = 0xB5CEA8, plain = 0xD4D4D4;
    const int lineHeight = 19, top = 40, codeLeft = 370, codeRight = width - 110;
    // Whole lines only, so the last one ends above the status bar: at a height of 1080, 1018 / 19
    // gives 53 lines.
    const int lines = (height - 22 - top) / lineHeight;
    for (int line = 0; line < lines; ++line) {
        const int y = top + line * lineHeight;
        if (line == 12) painter.Fill(300, y, codeRight, y + lineHeight, 0x2A2D2E);
        painter.Text(310, y + 2, std::to_wstring(line + 101).c_str(), line == 12 ? 0xC6C6C6 : 0x858585, Font::Mono);
        const std::uint32_t h = MixBits(line + 900);
        if (h % 9 == 0) continue;   // a blank line
        int x = codeLeft + static_cast<int>(h % 4) * 32;
        // One hash decides blank line, indent and comment by different remainders. A comment takes
        // the rest of the line, so no tokens follow.
        if (h % 7 == 1) {
            painter.Text(x, y + 2, (L"// " + Sentence(line, 50)).c_str(), comment, Font::Mono, codeRight);
            continue;
        }
        // Plain and text colours are listed twice and so come up twice as often as the others.
        const std::uint32_t colors[] = {keyword, type, text, plain, text, string, number, plain};
        // Stops 80 pixels before the edge, which leaves room for the closing bracket.
        for (int token = 0; token < 7 && x < codeRight - 80; ++token) {
            // A line uses at most 7 of its 16 numbers, so no two tokens on the screen share a
            // seed.
            const std::uint32_t t = MixBits(line * 16 + token);
            std::wstring word = Word(t);
            const std::uint32_t color = colors[t % 8];
            // The colour also stands for the kind of token. This works only while the colours in
            // the list differ from one another by kind: a second kind in the string's colour would
            // get quotes as well.
            if (color == string) word = L"\"" + word + L" " + Word(t + 1) + L"\"";
            if (color == number) word = std::to_wstring(t % 4096);
            // Tokens 2 and 5 are followed by a bracket, 1 and 4 by an equals sign, the others by a
            // blank.
            word += token % 3 == 2 ? L"(" : token % 3 == 1 ? L" = " : L" ";
            painter.Text(x, y + 2, word.c_str(), color, Font::Mono, codeRight);
            // Measured in the font used for drawing; with another font the tokens would overlap or
            // drift apart.
            x += painter.TextWidth(word.c_str(), Font::Mono);
        }
        painter.Text(x, y + 2, L");", plain, Font::Mono, codeRight);
    }
    // The overview of the file beside the code, and the status bar.
    for (int line = 0; line < 300; ++line) {
        // These bars have their own seeds and do not mirror the code lines beside them. They are
        // two pixels high at a pitch of three, and the widest still ends 9 pixels before the right
        // edge.
        const std::uint32_t h = MixBits(line + 4000);
        if (h % 9 == 0) continue;
        const int left = width - 100 + static_cast<int>(h % 4) * 4;
        painter.Fill(left, 40 + line * 3, left + 20 + static_cast<int>(h % 60), 42 + line * 3,
                     h % 3 == 0 ? 0x4A6A8A : 0x6A6A6A);
    }
    // Drawn after the bars, so it covers any that reach down this far.
    painter.Fill(0, height - 22, width, height, 0x007ACC);
    painter.Text(10, height - 19, L"main   Ln 113, Col 24   Spaces: 4   UTF-8   C++", 0xFFFFFF, Font::Ui);
}

void DrawWebPage(ScreenPainter& painter) {
    const int width = painter.Width(), height = painter.Height();
    painter.Fill(0, 0, width, height, 0xFFFFFF);
    painter.Fill(0, 0, width, 40, 0xDEE1E6);
    painter.Fill(8, 6, 248, 40, 0xFFFFFF);
    painter.Text(20, 14, L"News and stories", 0x3C4043, Font::Ui);
    painter.Fill(0, 40, width, 80, 0xFFFFFF);
    painter.Fill(120, 46, width - 120, 74, 0xF1F3F4);
    painter.Text(140, 52, L"https://www.example.org/stories/2024/garden-river-morning", 0x202124, Font::Ui);
    painter.Fill(0, 80, width, 81, 0xDADCE0);

    painter.Fill(0, 81, width, 135, 0x24292F);
    painter.Text(40, 97, L"Example Times", 0xFFFFFF, Font::Title);
    for (int i = 0; i < 7; ++i) painter.Text(300 + i * 110, 100, Word(i + 70), 0xE6EDF3, Font::Ui);
    Button(painter, width - 160, 94, width - 40, L"Subscribe", true);

    painter.VerticalGradient(0, 135, width, 395, 0x6A11CB, 0x2575FC);
    painter.Text(120, 220, Sentence(3, 44).c_str(), 0xFFFFFF, Font::Title);
    painter.Text(120, 256, Sentence(4, 90).c_str(), 0xE0E0FF, Font::Ui);
    Button(painter, 120, 300, 260, L"Read the story", false);

    const std::uint32_t pictures[][2] = {{0xF7971E, 0xFFD200}, {0x11998E, 0x38EF7D}, {0xEE0979, 0xFF6A00}};
    for (int card = 0; card < 3; ++card) {
        // Cards are 420 wide with gaps of 40: they start at 120, 580 and 1040, and the last ends
        // at 1460.
        const int left = 120 + card * 460, top = 430;
        painter.Frame(left, top, left + 420, top + 380, 0xE1E4E8);
        // Set in by one pixel on the top and sides so that the card's frame stays visible.
        painter.DiagonalGradient(left + 1, top + 1, left + 419, top + 200, pictures[card][0], pictures[card][1]);
        painter.Text(left + 20, top + 216, Sentence(card + 20, 30).c_str(), 0x111111, Font::UiBold, left + 400);
        for (int line = 0; line < 6; ++line) {
            // The factor 10 leaves room for the six lines, so no two cards repeat a sentence.
            painter.Text(left + 20, top + 244 + line * 20, Sentence(card * 10 + line + 30, 62).c_str(), 0x444444,
                         Font::Ui, left + 400);
        }
        painter.Text(left + 20, top + 350, L"Read more", 0x0969DA, Font::Ui);
        painter.Fill(left + 20, top + 365, left + 86, top + 366, 0x0969DA);
    }
    for (int line = 0; line < 8; ++line) {
        painter.Text(120, 840 + line * 20, Sentence(line + 60, 150).c_str(), 0x24292F, Font::Ui, width - 120);
    }
}

// Smooth noise: hashed lattice values blended with a smooth step.
double ValueNoise(double x, double y, std::uint32_t seed) {
    // Rounds down rather than toward zero, so the fractions below stay between 0 and 1 for
    // negative coordinates too.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    // Bends the fraction so that it starts and ends flat: 0.25 becomes about 0.156, while 0.5
    // stays 0.5. A straight blend would show the lattice as creases.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Turns the low 16 bits of a lattice point's hash into a value from 0 to 1. Neighbouring cells
    // use the same corner values, so the noise has no jumps at their borders.
    auto at = [&](int i, int j) {
        return (MixBits(static_cast<std::uint32_t>(i * 73856093) ^ static_cast<std::uint32_t>(j * 19349663) ^ seed) &
                0xFFFF) / 65535.0;
    };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Adds five layers of noise, each twice as fine and half as strong as the one before and with its
// own seed. The weights add up to 0.96875, so the result stays between 0 and that value.
double Fractal(double x, double y, std::uint32_t seed) {
    double sum = 0, weight = 0.5;
    for (int octave = 0; octave < 5; ++octave, x *= 2, y *= 2, weight /= 2) sum += ValueNoise(x, y, seed + octave) * weight;
    return sum;
}

// The clamp has to come before the cast, because converting a double outside the target's range is
// undefined.
std::uint8_t Channel(double value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0)); }

// A landscape with sky, clouds, hills and a meadow, and a camera's grain.
void PaintPhoto(std::vector<std::uint8_t>& rgb, int stride, int left, int top, int right, int bottom,
                std::uint32_t seed) {
    // Maps any width to 300 units, so a small picture shows the same extent of scenery as a large
    // one: at 120 pixels wide, one pixel is 2.5 units. The right edge must lie beyond the left
    // one.
    const double scale = 300.0 / (right - left);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const double u = (x - left) * scale, v = (y - top) * scale;
            const double horizon = 120 + 25 * std::sin(u / 40 + seed) + 10 * std::sin(u / 13 + 1);
            // A whole number from -3 to 3. The cast to int precedes the subtraction, as an
            // unsigned remainder below 3 would wrap round. All three channels get the same grain,
            // so it changes brightness and not hue.
            const double grain = static_cast<int>(MixBits(static_cast<std::uint32_t>(y * 7919 + x) ^ seed) % 7) - 3;
            double r, g, b;
            if (v < horizon) {
                // Noise up to 0.45 leaves clear sky, and only the excess becomes cloud. A value of
                // 0.65 gives 0.44, which adds 66 to red but 13 to blue and so turns the sky
                // whiter.
                const double cloud = std::max(0.0, Fractal(u / 60, v / 30, seed) - 0.45) * 2.2;
                const double t = v / horizon;
                r = 70 + 120 * t + 150 * cloud;
                g = 130 + 90 * t + 110 * cloud;
                b = 210 + 35 * t + 30 * cloud;
            } else {
                // The clouds use seeds up to seed + 4, so an offset of 7 gives the ground a
                // pattern of its own.
                const double texture = Fractal(u / 25, v / 12, seed + 7);
                const double depth = (v - horizon) / 200;
                r = 60 + 90 * texture + 60 * depth;
                g = 100 + 100 * texture + 20 * depth;
                b = 30 + 40 * texture;
            }
            // The stride counts bytes while x counts pixels, hence the factor on x alone. Nothing
            // is clipped here: the rectangle must lie within the picture.
            std::uint8_t* p = &rgb[static_cast<std::size_t>(y) * stride + x * 3];
            p[0] = Channel(r + grain);
            p[1] = Channel(g + grain);
            p[2] = Channel(b + grain);
        }
    }
}

std::vector<std::uint8_t> PhotoViewer(ScreenPainter& painter) {
    const int width = painter.Width(), height = painter.Height();
    painter.Fill(0, 0, width, height, 0x1F1F1F);
    painter.Fill(0, 0, width, 44, 0x2B2B2B);
    painter.Text(16, 13, L"IMG_2048.jpg - Photos", 0xFFFFFF, Font::Ui);
    for (int i = 0; i < 6; ++i) painter.Text(width - 420 + i * 64, 13, Word(i + 80), 0xDDDDDD, Font::Ui);
    painter.Text(16, height - 30, L"4032 x 3024   2.8 MB   f/1.8   1/120 s   ISO 64", 0xBBBBBB, Font::Ui);
    // From here on the work is done on these bytes. Anything painted with the painter after this
    // point would be missing from the result.
    std::vector<std::uint8_t> rgb = painter.Rgb();
    const int stride = width * 3;
    PaintPhoto(rgb, stride, 100, 60, width - 100, height - 150, 3);
    // Eight small pictures with other seeds than the large one, so their scenes differ. The last
    // ends at x = 1130, which the picture's width must not fall below.
    for (int i = 0; i < 8; ++i) {
        const int left = 100 + i * 130;
        PaintPhoto(rgb, stride, left, height - 130, left + 120, height - 50, 10 + i);
    }
    return rgb;
}

}  // namespace

std::vector<Screen> MakeScreens(int width, int height) {
    std::vector<Screen> screens;
    // Takes functions that only draw and fetches the pixels afterwards. The photo viewer returns
    // its own bytes and therefore does not fit this helper.
    auto add = [&](const char* name, void (*draw)(ScreenPainter&)) {
        ScreenPainter painter(width, height);
        draw(painter);
        screens.push_back({name, width, height, painter.Rgb()});
    };
    add("desktop with windows", DrawDesktop);
    add("code editor", DrawCodeEditor);
    add("web page", DrawWebPage);
    ScreenPainter painter(width, height);
    screens.push_back({"photo in a viewer", width, height, PhotoViewer(painter)});
    return screens;
}

}  // namespace BenchScreens
