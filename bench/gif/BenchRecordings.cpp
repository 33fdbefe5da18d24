/*
 * Paints screen recordings in memory as raw RGB frames for a GIF benchmark. Most recordings go
 * through PaintedRecording, which calls one frame painter per frame number on a single shared
 * ScreenPainter; the typing frames get a fresh GlyphCanvas each, and the desktop and still
 * recordings paint their unchanging part once. Motion is not kept as state: scroll offsets, window
 * places, clocks and blinking are computed from the frame number, while words, letters and colours
 * come from hashes of line or row numbers, so content keeps its look as it moves. Painting runs
 * from back to front, and bars painted late trim rows that run past their area. A frame painter on
 * the shared ScreenPainter has to cover the whole picture, or parts of the frame before stay
 * visible.
 */
#include "bench/gif/BenchRecordings.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

#include "bench/gif/GlyphCanvas.h"
#include "tests/support/ScreenPainter.h"
#include "tests/support/BitMix.h"

namespace {

using Font = ScreenPainter::Font;

// The same seed and list give the same choice at every call, so an icon keeps its colour from
// frame to frame. The list must not be empty, because its size is the divisor.
std::uint32_t Pick(std::uint32_t seed, std::initializer_list<std::uint32_t> choices) {
    return choices.begin()[QelixTest::MixBits(seed) % choices.size()];
}

// Two seeds may well give the same word. The divisor follows the table's length, so adding a word
// is simple, but it changes which word nearly every seed gets, and so the pictures and the file
// sizes measured on them.
const wchar_t* Word(std::uint32_t seed) {
    static const wchar_t* const kWords[] = {
        L"value",  L"index", L"buffer", L"count", L"result", L"name",   L"offset", L"table", L"entry",
        L"width",  L"line",  L"parser", L"token", L"state",  L"reader", L"size",   L"item",  L"next",
        L"string", L"frame", L"window", L"range", L"first",  L"last",   L"header", L"block", L"limit"};
    return kWords[QelixTest::MixBits(seed) % (sizeof kWords / sizeof kWords[0])];
}

// --- Typing ---------------------------------------------------------------

void DrawGlyphPointer(GlyphCanvas& canvas, int left, int top) {
    // A filled triangle with a black outline: row y reaches from column 0 to y * 2 / 3, so row 3
    // is three pixels wide and row 16, the last, eleven. That last row is drawn black all along to
    // close the shape.
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x <= y * 2 / 3 && x < 11; ++x) {
            const bool edge = x == 0 || x == y * 2 / 3 || y == 16;
            canvas.Fill(left + x, top + y, left + x + 1, top + y + 1, edge ? 0x000000 : 0xFFFFFF);
        }
    }
}

std::vector<std::uint8_t> TypingFrame(int width, int height, int frame) {
    // The canvas is new for each frame, so the frame depends on its number alone and could be
    // painted out of order.
    GlyphCanvas canvas(width, height);
    // Desktop and window chrome: smooth gradients, far more than 256 colours.
    for (int y = 0; y < height; ++y)
        canvas.Fill(0, y, width, y + 1, 0x1F3F6F + (y * 60 / height << 8) + y * 90 / height);
    // Red steps up every 8 columns and green every 10. At the last column, 619, they have grown by
    // 77 and 61, to 109 and 141, so neither overflows its byte into the next channel.
    for (int x = 20; x < 620; ++x)
        canvas.Fill(x, 20, x + 1, 46, (0x20 + x / 8) << 16 | (0x50 + x / 10) << 8 | 0xC0);
    canvas.Fill(20, 46, 620, 440, 0xFFFFFF);
    canvas.Fill(20, 440, 620, 460, 0xE8E8E8);
    for (int i = 0; i < 24; ++i) canvas.Glyph(30 + i * 8, 27, 1000 + i, 0xFFFFFF);

    // Typing: four letters a frame into lines of 64; the view follows the last line.
    const std::uint32_t colors[] = {0x202020, 0x0033B3, 0x067D17, 0x871094};
    // Frame 0 starts with 1300 letters, which is 20 full lines and 20 letters on the 21st, so the
    // window is already well filled when the recording begins.
    const int typed = 1300 + frame * 4;
    // The added one counts the line being typed, even when it is still empty: 1536 letters fill 24
    // lines and make this 25, with the caret at the start of the new one.
    const int lines = typed / 64 + 1;
    // At most 24 rows are shown, the last ending at 52 + 24 * 16 = 436, just above the status line
    // at 440. The view first moves at frame 59, when 1300 + 59 * 4 = 1536 letters start a 25th
    // line.
    const int firstLine = lines > 24 ? lines - 24 : 0;
    for (int line = firstLine; line < lines; ++line) {
        const int row = line - firstLine;
        for (int column = 0; column < 64 && line * 64 + column < typed; ++column) {
            // The hash takes the letter's place in the whole text, not on the screen. A letter
            // therefore stays the same in later frames, and when the view scrolls the rows move up
            // unchanged.
            const std::uint32_t letter = QelixTest::MixBits(line * 64 + column);
            if (letter % 7 == 0) continue;   // a space
            canvas.Glyph(30 + column * 9, 52 + row * 16, letter % 40,
                         colors[QelixTest::MixBits(line * 64 + column / 6) % 4]);
        }
    }
    // The caret shows for four frames and is hidden for four.
    if (frame / 4 % 2 == 0) {
        const int caret = typed % 64;
        canvas.Fill(30 + caret * 9, 52 + (lines - 1 - firstLine) * 16, 31 + caret * 9,
                    65 + (lines - 1 - firstLine) * 16, 0x000000);
    }
    // Progress bar in the status line and a mouse pointer on its way.
    canvas.Fill(30, 445, 30 + frame * 2, 455, 0x06B025);
    // The pointer moves 4 pixels to the right per frame and swings up to 40 pixels above and below
    // row 300. It is painted last, so it lies over the text.
    DrawGlyphPointer(canvas, 100 + frame * 4, 300 + static_cast<int>(40 * std::sin(frame / 10.0)));
    return canvas.Pixels();
}

// --- Window parts shared by the GDI recordings ----------------------------

void DrawTitleBar(ScreenPainter& painter, int left, int top, int right, const wchar_t* title) {
    // The bar takes 33 rows, 32 of background and one for the line below, which is why callers
    // start a window's content at top + 33.
    painter.Fill(left, top, right, top + 32, 0xFFFFFF);
    painter.Text(left + 12, top + 7, title, 0x1A1A1A, Font::Title);
    const wchar_t* const controls[] = {L"\x2013", L"\x25A1", L"\x00D7"};
    for (int i = 0; i < 3; ++i) painter.Text(right - 130 + i * 46, top + 6, controls[i], 0x333333, Font::Title);
    painter.Fill(left, top + 32, right, top + 33, 0xE0E0E0);
}

void DrawStatusText(ScreenPainter& painter, int left, int top, int right, int bottom, std::uint32_t background,
                    std::uint32_t color, const wchar_t* leftText, const wchar_t* rightText) {
    painter.Fill(left, top, right, bottom, background);
    painter.Text(left + 8, top + 5, leftText, color, Font::Ui);
    // The text is measured so that its right end stays 8 pixels from the edge whatever its length.
    painter.Text(right - 8 - painter.TextWidth(rightText, Font::Ui), top + 5, rightText, color, Font::Ui);
}

// --- Scrolling list -------------------------------------------------------

constexpr int kListRowHeight = 22;

// Rows scrolled by frame: a wheel notch of three rows every ninth frame,
// down and later back up by two.
int ListOffset(int frame) {
    int offset = 0;
    // Summed from frame 0 at each call, so any frame can be asked for by itself. The notches at
    // frames 4, 13 and so on to 67 make 8 * 3 = 24 rows; those at 76, 85 and 94 take 2 off each,
    // which leaves 18 at frame 99.
    for (int f = 0; f <= frame; ++f) {
        if (f % 9 == 4) offset += f < 70 ? 3 : -2;
    }
    return offset;
}

void DrawListRow(ScreenPainter& painter, int top, int row, bool selected) {
    // The stripe follows the row's number, not its place on the screen, so an odd offset does not
    // swap the colours of the rows that stay in view.
    const std::uint32_t background = selected ? 0xCCE4F7 : row % 2 ? 0xF7F9FC : 0xFFFFFF;
    painter.Fill(0, top, 222, top + kListRowHeight, background);
    painter.Fill(8, top + 4, 22, top + 18, Pick(row, {0x2E7D32, 0x1565C0, 0xEF6C00, 0x6A1B9A, 0xC62828}));
    wchar_t name[32];
    // Row 14, the one ListFrame paints as selected, gets 10200 + 14 * 7 = 10298, the number
    // written as the title of the details pane. A change to this formula or to the selected row
    // has to be made there too.
    std::swprintf(name, 32, L"Order %u", 10200 + row * 7);
    painter.Text(30, top + 4, name, 0x1A1A1A, Font::Ui);
    // One index serves both tables, so a status has the same colour wherever it appears; the
    // tables must keep the same length and order.
    const std::uint32_t state = QelixTest::MixBits(row * 3 + 1) % 4;
    const wchar_t* const states[] = {L"Shipped", L"Pending", L"Packed", L"Returned"};
    const std::uint32_t stateColors[] = {0x2E7D32, 0x8A6D00, 0x555555, 0xC62828};
    painter.Text(140, top + 4, states[state], stateColors[state], Font::Ui);
}

std::vector<std::uint8_t> ListFrame(ScreenPainter& painter, int frame) {
    const int width = painter.Width(), height = painter.Height();
    painter.Fill(0, 0, width, height, 0xFFFFFF);
    DrawTitleBar(painter, 0, 0, width, L"Orders \x2013 Warehouse");
    // Tool bar.
    painter.Fill(0, 33, width, 64, 0xF3F3F3);
    const wchar_t* const tools[] = {L"New", L"Open", L"Refresh", L"Export", L"Print"};
    for (int i = 0; i < 5; ++i) {
        painter.Frame(8 + i * 72, 38, 74 + i * 72, 59, 0xC8C8C8);
        painter.Text(18 + i * 72, 42, tools[i], 0x1A1A1A, Font::Ui);
    }
    // The list, its column header and scroll bar.
    const int listTop = 86, listBottom = 452;
    const int offset = ListOffset(frame);
    // Seventeen rows are started in the 366 pixels of the list, and the last one, from 438 to 460,
    // runs past listBottom. The status bar has to be painted after this loop to cut it off.
    for (int row = offset, top = listTop; top < listBottom; ++row, top += kListRowHeight)
        DrawListRow(painter, top, row, row == 14);
    painter.Fill(0, 64, 232, listTop, 0xF0F0F0);
    painter.Text(30, 68, L"Name", 0x444444, Font::UiBold);
    painter.Text(140, 68, L"Status", 0x444444, Font::UiBold);
    painter.Fill(222, listTop, 232, listBottom, 0xF0F0F0);
    // The thumb moves 2 pixels per row, so at the largest offset of 24 it stands 48 pixels below
    // the top of the list.
    const int thumb = listTop + offset * 2;
    painter.Fill(224, thumb, 230, thumb + 60, 0xC2C2C2);
    painter.Fill(232, 64, 233, listBottom, 0xD0D0D0);
    // Details of the selected order.
    painter.Text(250, 76, L"Order 10298", 0x1A1A1A, Font::Title);
    const wchar_t* const fields[] = {L"Customer", L"Address", L"Placed", L"Carrier", L"Weight", L"Items"};
    const wchar_t* const values[] = {L"Harbour Tools Ltd.", L"12 Mill Lane, Northbridge", L"2026-12-11 09:42",
                                     L"Express, tracked", L"4.2 kg", L"3 of 3 packed"};
    for (int i = 0; i < 6; ++i) {
        painter.Text(250, 112 + i * 24, fields[i], 0x666666, Font::Ui);
        painter.Text(340, 112 + i * 24, values[i], 0x1A1A1A, Font::Ui);
    }
    painter.Fill(250, 262, 624, 263, 0xE0E0E0);
    for (int line = 0; line < 8; ++line) {
        std::wstring text;
        // The seeds hold no frame number, so this text stands still while the list beside it
        // scrolls.
        for (int w = 0; w < 7; ++w) text += std::wstring(Word(line * 13 + w)) + L" ";
        painter.Text(250, 274 + line * 20, text.c_str(), 0x333333, Font::Ui, 628);
    }
    // Status bar with a clock ticking every second (every 14 or 15 frames).
    wchar_t clock[16];
    // A frame lasts 7 hundredths of a second, the default delay of BenchRecording. Frame 14 gives
    // 98 / 100 = 0 and frame 15 gives 105 / 100 = 1, so the clock first ticks there. Another delay
    // would need another factor here.
    const int seconds = 27 + frame * 7 / 100;
    std::swprintf(clock, 16, L"14:03:%02d", seconds % 60);
    painter.Fill(0, listBottom, width, listBottom + 1, 0xD6D6D6);
    DrawStatusText(painter, 0, listBottom + 1, width, height, 0xF0F0F0, 0x333333, L"1,284 orders", clock);
    // The pointer swings 250 pixels to each side of column 330 and 150 above and below row 250 at
    // different rates, so it crosses both the list and the details.
    painter.Pointer(330 + static_cast<int>(250 * std::sin(frame / 17.0)),
                    250 + static_cast<int>(150 * std::sin(frame / 11.0)));
    return painter.Rgb();
}

// --- Scrolling editor -----------------------------------------------------

constexpr int kEditorLineHeight = 18;
constexpr int kCaretLine = 40;

// The first line shown by frame: a wheel notch of three lines every sixth
// frame, and two notches back up near the end.
int EditorFirstLine(int frame) {
    int first = 0;
    for (int f = 0; f <= frame; ++f) {
        if (f % 6 == 2) first += f < 84 ? 3 : -3;
    }
    return first;
}

// Everything here is derived from the line number, so a line looks the same in each frame that
// shows it, whatever its height on the screen.
void DrawCodeLine(ScreenPainter& painter, int x, int y, int line) {
    if (QelixTest::MixBits(line * 5 + 2) % 8 == 0) return;   // a blank line
    // Dividing by 4 gives four lines in a row the same indent of 0, 4, 8 or 12 spaces, which looks
    // like blocks of code.
    const int indent = static_cast<int>(QelixTest::MixBits(line / 4) % 4) * 4;
    const wchar_t* const keywords[] = {L"if", L"for", L"return", L"const", L"auto", L"while", L"int"};
    // Kind 0 is a comment, kind 1 a call with a string as its argument, and the other four a call
    // with a number.
    const std::uint32_t kind = QelixTest::MixBits(line * 7 + 3) % 6;
    std::wstring parts[5];
    std::uint32_t colors[5] = {0x0000FF, 0x1A1A1A, 0x1A1A1A, 0xA31515, 0x1A1A1A};
    if (kind == 0) {
        parts[0] = std::wstring(L"// ") + Word(line) + L" " + Word(line + 1) + L" the " + Word(line + 2);
        colors[0] = 0x008000;
    } else {
        parts[0] = std::wstring(keywords[QelixTest::MixBits(line) % 7]) + L" ";
        parts[1] = std::wstring(Word(line * 3)) + L"_" + Word(line * 3 + 1);
        parts[2] = L" = " + std::wstring(Word(line * 3 + 2)) + L"(";
        parts[3] = kind == 1 ? L"\"" + std::wstring(Word(line + 9)) + L"\"" : std::to_wstring(line % 97);
        parts[4] = L");";
        colors[3] = kind == 1 ? 0xA31515 : 0x098658;
    }
    x += painter.TextWidth(std::wstring(indent, L' ').c_str(), Font::Mono);
    // The parts are painted one by one because each has its own colour, and x moves on by the
    // measured width of each. A comment fills parts[0] alone, so the loop ends at the first empty
    // part; in a line of code all five are filled.
    for (int i = 0; i < 5 && !parts[i].empty(); ++i) {
        painter.Text(x, y, parts[i].c_str(), colors[i], Font::Mono, 786);
        x += painter.TextWidth(parts[i].c_str(), Font::Mono);
    }
}

std::vector<std::uint8_t> EditorFrame(ScreenPainter& painter, int frame) {
    const int width = painter.Width(), height = painter.Height();
    painter.Fill(0, 0, width, height, 0xFFFFFF);
    DrawTitleBar(painter, 0, 0, width, L"reader.cpp \x2013 Code");
    painter.Fill(0, 33, width, 56, 0xF8F8F8);
    const wchar_t* const menu[] = {L"File", L"Edit", L"Selection", L"View", L"Go", L"Run", L"Help"};
    // In the step, x has to grow by the width of the entry just painted before i moves on. The
    // other way round it would measure the next entry and, after the last one, read past the
    // array.
    for (int i = 0, x = 10; i < 7; x += painter.TextWidth(menu[i], Font::Ui) + 18, ++i)
        painter.Text(x, 37, menu[i], 0x333333, Font::Ui);
    const int top = 56, bottom = height - 24;
    const int first = EditorFirstLine(frame);
    painter.Fill(0, top, 56, bottom, 0xF5F5F5);
    // Lines start every 18 pixels from row 58 while they begin above bottom, which makes 29 at a
    // height of 600. The last one may reach below bottom, where the status bar painted later
    // covers it.
    for (int line = first, y = top + 2; y < bottom; ++line, y += kEditorLineHeight) {
        // The highlight goes down before the number, the code and the caret of its line, as it
        // would otherwise hide them.
        if (line == kCaretLine) painter.Fill(56, y, 786, y + kEditorLineHeight, 0xFFFBDD);
        wchar_t number[8];
        std::swprintf(number, 8, L"%d", line + 1);
        painter.Text(48 - painter.TextWidth(number, Font::Mono), y, number,
                     line == kCaretLine ? 0x1A1A1A : 0x9A9A9A, Font::Mono);
        DrawCodeLine(painter, 64, y, line);
        if (line == kCaretLine && frame / 8 % 2 == 0) painter.Fill(160, y + 1, 162, y + 17, 0x000000);
    }
    painter.Fill(786, top, width, bottom, 0xF0F0F0);
    // One pixel per line scrolled, so the thumb moves by 3 at each notch.
    const int thumb = top + first;
    painter.Fill(788, thumb, 798, thumb + 80, 0xC2C2C2);
    wchar_t position[32];
    std::swprintf(position, 32, L"Ln %d, Col 13", kCaretLine + 1);
    DrawStatusText(painter, 0, bottom, width, height, 0x007ACC, 0xFFFFFF, L"main", position);
    painter.Pointer(430, 300);
    return painter.Rgb();
}

// --- Desktop --------------------------------------------------------------

void DrawDesktop(ScreenPainter& painter) {
    const int width = painter.Width(), height = painter.Height();
    // The gradient stops 40 rows above the bottom, where the task bar is filled in below.
    painter.DiagonalGradient(0, 0, width, height - 40, 0x204A87, 0x9BC4E2);
    const wchar_t* const icons[] = {L"Documents", L"Pictures", L"Projects", L"Downloads", L"Recycle Bin"};
    for (int i = 0; i < 5; ++i) {
        painter.Fill(30, 30 + i * 96, 78, 78 + i * 96, Pick(i + 40, {0xF2C14E, 0x4E9F3D, 0xD65A31, 0x8E7DBE}));
        painter.Text(20, 82 + i * 96, icons[i], 0xFFFFFF, Font::Ui);
    }
    // A document window.
    DrawTitleBar(painter, 240, 90, 1320, L"Quarterly report \x2013 Writer");
    painter.Fill(240, 123, 1320, 900, 0xFAFAFA);
    painter.Frame(239, 89, 1321, 901, 0x707070);
    painter.Fill(340, 150, 1220, 900, 0xFFFFFF);
    painter.Text(400, 190, L"Quarterly report", 0x1A1A1A, Font::Title);
    for (int line = 0; line < 30; ++line) {
        std::wstring text;
        // Lines have 12 down to 8 words in turn, which gives the paragraph a ragged right edge.
        for (int w = 0; w < 12 - line % 5; ++w) text += std::wstring(Word(line * 17 + w)) + L" ";
        painter.Text(400, 240 + line * 21, text.c_str(), 0x262626, Font::Ui, 1160);
    }
    // The task bar.
    painter.Fill(0, height - 40, width, height, 0x1F1F1F);
    for (int i = 0; i < 8; ++i)
        painter.Fill(60 + i * 48, height - 32, 84 + i * 48, height - 8, Pick(i, {0x3A96DD, 0xF2C14E, 0x4E9F3D, 0xE8E8E8}));
    painter.Text(width - 90, height - 34, L"14:03", 0xFFFFFF, Font::Ui);
    painter.Text(width - 100, height - 18, L"2026-12-13", 0xFFFFFF, Font::Ui);
}

// A copy dialog whose count, bar and speed move on with every frame.
void DrawCopyDialog(ScreenPainter& painter, int frame) {
    const int left = 1480, top = 640, right = 1860, bottom = 820;
    DrawTitleBar(painter, left, top, right, L"Copying files");
    painter.Fill(left, top + 33, right, bottom, 0xF3F3F3);
    painter.Frame(left - 1, top - 1, right + 1, bottom + 1, 0x707070);
    wchar_t text[64];
    std::swprintf(text, 64, L"Copying %d of 120 items", 37 + frame);
    painter.Text(left + 16, top + 46, text, 0x1A1A1A, Font::Ui);
    painter.Frame(left + 16, top + 70, right - 16, top + 88, 0xBCBCBC);
    // The bar has 380 - 34 = 346 pixels inside its frame. Multiplying before dividing keeps the
    // fraction: frame 0 gives 346 * 37 / 120 = 106, while 37 / 120 alone would be 0. More than 83
    // frames would push the bar past its frame.
    painter.Fill(left + 17, top + 71, left + 17 + (right - left - 34) * (37 + frame) / 120, top + 87, 0x06B025);
    // One item is copied per frame, so 83 - frame are left at 7 hundredths of a second each: 581 /
    // 100 + 1 = 6 seconds at frame 0. The speed is made up and differs between neighbouring
    // frames; frame 3 shows 21.1.
    std::swprintf(text, 64, L"Speed: %d.%d MB/s   Time left: about %d seconds", 18 + frame % 5, frame * 7 % 10,
                  (83 - frame) * 7 / 100 + 1);
    painter.Text(left + 16, top + 98, text, 0x444444, Font::Ui);
    painter.Frame(right - 100, bottom - 40, right - 16, bottom - 14, 0xADADAD);
    painter.Text(right - 80, bottom - 36, L"Cancel", 0x1A1A1A, Font::Ui);
    // The pointer rests at one spot, so it leaves no trail on the desktop around the dialog.
    painter.Pointer(right - 60, bottom - 26);
}

// --- Terminal -------------------------------------------------------------

constexpr int kTerminalLineHeight = 17;

// The command being typed at the prompt, a letter every other frame.
const wchar_t kTypedCommand[] =
    L"find . -name '*.log' -mtime -2 | xargs grep -n 'timeout' | sort | uniq -c | head -20";

// Output a command printed before: a listing with sizes and dates.
void DrawTerminalOutput(ScreenPainter& painter, int top, int lines) {
    for (int line = 0; line < lines; ++line) {
        wchar_t text[160];
        // Hashing the line number alone gives the same listing in each frame. The ranges keep the
        // fields plausible: sizes from 1000 to 900999, days 1 to 12 and minutes 0 to 59.
        std::swprintf(text, 160, L"-rw-r--r-- 1 dev dev %7u Dec %2u 14:%02u %s_%s.log",
                      QelixTest::MixBits(line * 3) % 900000 + 1000, 1 + QelixTest::MixBits(line) % 12,
                      QelixTest::MixBits(line * 5) % 60, Word(line * 2), Word(line * 2 + 1));
        painter.Text(8, top + line * kTerminalLineHeight, text, line % 5 == 4 ? 0x6FB3FF : 0xCCCCCC, Font::Mono);
    }
}

std::vector<std::uint8_t> TerminalFrame(ScreenPainter& painter, int frame) {
    const int width = painter.Width(), height = painter.Height();
    painter.Fill(0, 0, width, height, 0x1E1E1E);
    DrawTerminalOutput(painter, 6, 22);
    // The prompt and what is typed so far, wrapped at the window's edge.
    const int promptTop = 6 + 22 * kTerminalLineHeight;
    const wchar_t prompt[] = L"dev@build:~/logs$ ";
    painter.Text(8, promptTop, prompt, 0x5FD75F, Font::Mono);
    // The limit keeps the string below from reading past the end of the command. In a recording of
    // 150 frames it is not reached: frame 149 shows 74 of the 84 letters.
    const int typed = std::min<int>(frame / 2, static_cast<int>(std::wcslen(kTypedCommand)));
    const std::wstring command(kTypedCommand, static_cast<std::size_t>(typed));
    const int promptWidth = painter.TextWidth(prompt, Font::Mono);
    // The letters that fit beside the prompt, with 8 pixels kept free on each side. The lower
    // bound of 1 avoids a division by zero should the width be measured as 0.
    const int perLine = (width - 16 - promptWidth) / std::max(1, painter.TextWidth(L"m", Font::Mono));
    const std::wstring firstLine = command.substr(0, static_cast<std::size_t>(perLine));
    painter.Text(8 + promptWidth, promptTop, firstLine.c_str(), 0xFFFFFF, Font::Mono);
    int caretX = 8 + promptWidth + painter.TextWidth(firstLine.c_str(), Font::Mono), caretY = promptTop;
    // The rest goes on one further line that starts under the prompt. When the letters fill the
    // first line exactly, the caret waits at its end and moves down with the next letter. A third
    // line would run into the status line, as the second already starts at row 397 and the status
    // line at 420.
    if (command.size() > firstLine.size()) {
        const std::wstring rest = command.substr(firstLine.size());
        caretY += kTerminalLineHeight;
        painter.Text(8, caretY, rest.c_str(), 0xFFFFFF, Font::Mono);
        caretX = 8 + painter.TextWidth(rest.c_str(), Font::Mono);
    }
    if (frame / 8 % 2 == 0) painter.Fill(caretX, caretY, caretX + 8, caretY + kTerminalLineHeight - 1, 0xCCCCCC);
    // A status line whose clock ticks every second (every 14 or 15 frames).
    const int seconds = 12 + frame * 7 / 100;
    wchar_t clock[32];
    std::swprintf(clock, 32, L"load 0.42  14:07:%02d", seconds % 60);
    painter.Fill(0, height - 20, width, height, 0x005F87);
    painter.Text(8, height - 18, L"[0] 0:bash*  1:logs  2:build", 0xFFFFFF, Font::Mono);
    painter.Text(width - 8 - painter.TextWidth(clock, Font::Mono), height - 18, clock, 0xFFFFFF, Font::Mono);
    return painter.Rgb();
}

// --- Window dragged ---------------------------------------------------------

// Where the dialog dragged by its title bar is: a few pixels on along a
// curve each frame, and one frame in nine where the hand rests.
POINT DraggedWindowPlace(int frame) {
    // Taking off frame / 9 repeats a place: frame 8 gives 8 - 0 and frame 9 gives 9 - 1, both step
    // 8, so these two frames of the drag are the same picture.
    const int step = frame - frame / 9;
    // The steady part moves 5 pixels right and 2 down per step, and the sines bend the path. Over
    // 100 frames the dialog of 360 by 240 stays inside the 960 by 640 picture.
    return POINT{40 + step * 5 + static_cast<int>(18 * std::sin(step / 7.0)),
                 60 + step * 2 + static_cast<int>(40 * std::sin(step / 13.0))};
}

void DrawDialog(ScreenPainter& painter, int left, int top) {
    const int right = left + 360, bottom = top + 240;
    DrawTitleBar(painter, left, top, right, L"Properties");
    painter.Fill(left, top + 33, right, bottom, 0xF3F3F3);
    painter.Frame(left - 1, top - 1, right + 1, bottom + 1, 0x707070);
    const wchar_t* const fields[] = {L"Name", L"Type", L"Location", L"Size", L"Created", L"Modified"};
    for (int i = 0; i < 6; ++i) {
        painter.Text(left + 16, top + 48 + i * 24, fields[i], 0x555555, Font::Ui);
        painter.Text(left + 110, top + 48 + i * 24, Word(i * 7 + 3), 0x1A1A1A, Font::Ui);
    }
    painter.Frame(right - 180, bottom - 36, right - 100, bottom - 12, 0xADADAD);
    painter.Text(right - 160, bottom - 32, L"OK", 0x1A1A1A, Font::Ui);
    painter.Frame(right - 90, bottom - 36, right - 10, bottom - 12, 0xADADAD);
    painter.Text(right - 78, bottom - 32, L"Cancel", 0x1A1A1A, Font::Ui);
}

std::vector<std::uint8_t> DragFrame(ScreenPainter& painter, int frame) {
    const int width = painter.Width(), height = painter.Height();
    painter.DiagonalGradient(0, 0, width, height, 0x2B5876, 0x4E4376);
    const wchar_t* const icons[] = {L"Documents", L"Pictures", L"Projects", L"Music", L"Archive", L"Notes"};
    for (int i = 0; i < 6; ++i) {
        // Three icons to a row: icon 4 is in column 1 of row 1, at x = 324 and y = 360.
        const int x = 24 + i % 3 * 300, y = 30 + i / 3 * 330;
        painter.Fill(x + 10, y, x + 58, y + 48, Pick(i + 7, {0xF2C14E, 0x4E9F3D, 0xD65A31, 0x8E7DBE}));
        painter.Text(x, y + 52, icons[i], 0xFFFFFF, Font::Ui);
    }
    const POINT place = DraggedWindowPlace(frame);
    DrawDialog(painter, place.x, place.y);
    // The same distance from the dialog's corner in each frame, inside its title bar, so the
    // pointer seems to hold the window.
    painter.Pointer(place.x + 120, place.y + 14);
    return painter.Rgb();
}

// --- Window dragged over a desktop -------------------------------------------

// Where the editor window dragged across the desktop is: the hand speeds up
// and slows down, and rests now and then.
POINT DesktopDragPlace(int frame) {
    double x = 0, y = 0;
    for (int f = 1; f <= frame; ++f) {
        // Frames 22 to 24 of each 25 add nothing, so the window stands still for three frames. The
        // frame number runs on meanwhile, so speed and direction afterwards are those of the later
        // frame.
        if (f % 25 >= 22) continue;   // the hand rests
        // The squared sine keeps the speed between 4 and 9 pixels per frame. The cosine below
        // turns the window from right to left at frame 49.
        const double speed = 4 + 5 * std::sin(f / 9.0) * std::sin(f / 9.0);
        x += speed * std::cos(f / 31.0);
        y += speed * 0.6 * std::sin(f / 17.0);
    }
    // The sums are kept as doubles and cut to whole pixels here, so small steps are not lost:
    // frame 1 moves down by about 0.14 pixels, which shows once enough of them have added up.
    return POINT{120 + static_cast<int>(x), 140 + static_cast<int>(y)};
}

void DrawTextWindow(ScreenPainter& painter, int left, int top) {
    const int right = left + 520, bottom = top + 360;
    DrawTitleBar(painter, left, top, right, L"notes.txt \x2013 Editor");
    painter.Fill(left, top + 33, right, bottom, 0xFFFFFF);
    painter.Frame(left - 1, top - 1, right + 1, bottom + 1, 0x707070);
    for (int line = 0; line < 15; ++line) {
        std::wstring text;
        for (int w = 0; w < 9 - line % 4; ++w) text += std::wstring(Word(line * 11 + w + 5)) + L" ";
        painter.Text(left + 12, top + 42 + line * 20, text.c_str(), 0x1A1A1A, Font::Ui, right - 8);
    }
}

std::vector<std::uint8_t> DesktopDragFrame(ScreenPainter& painter, int frame) {
    const int width = painter.Width(), height = painter.Height();
    painter.DiagonalGradient(0, 0, width, height - 40, 0x3A6073, 0x16222A);
    const wchar_t* const icons[] = {L"Home", L"Downloads", L"Reports", L"Photos", L"Scripts", L"Trash"};
    for (int i = 0; i < 6; ++i) {
        painter.Fill(34, 24 + i * 100, 82, 72 + i * 100, Pick(i + 3, {0xF2C14E, 0x4E9F3D, 0xD65A31, 0x8E7DBE}));
        painter.Text(24, 76 + i * 100, icons[i], 0xFFFFFF, Font::Ui);
    }
    // A file window that stays where it is, under the one dragged.
    DrawTitleBar(painter, 700, 60, 1220, L"Reports");
    painter.Fill(700, 93, 1220, 560, 0xFFFFFF);
    for (int row = 0; row < 22; ++row) {
        wchar_t name[48];
        std::swprintf(name, 48, L"%s_%s.pdf", Word(row * 5), Word(row * 5 + 2));
        painter.Text(716, 100 + row * 20, name, 0x1A1A1A, Font::Ui);
        painter.Text(1100, 100 + row * 20, L"Document", 0x666666, Font::Ui);
    }
    painter.Fill(0, height - 40, width, height, 0x202020);
    for (int i = 0; i < 7; ++i)
        painter.Fill(56 + i * 48, height - 32, 80 + i * 48, height - 8, Pick(i + 1, {0x3A96DD, 0xF2C14E, 0x4E9F3D}));
    const POINT place = DesktopDragPlace(frame);
    // Painted after the icons, the file window and the task bar, so it covers whichever of them it
    // passes and uncovers them again as it moves on.
    DrawTextWindow(painter, place.x, place.y);
    painter.Pointer(place.x + 200, place.y + 14);
    return painter.Rgb();
}

// --- Whole screen of scrolling text ----------------------------------------

// How far the page has scrolled by frame, in pixels: a touchpad's smooth
// scrolling, fast at first and slowing down, then a pause and a second swipe.
int PageScroll(int frame) {
    int offset = 0;
    for (int f = 1; f <= frame; ++f) {
        const int inSwipe = f % 30;
        // Frames 1 to 19 add 38, 36 and so on down to 2, together 380 pixels, and frames 20 to 29
        // add nothing. Frame 30 starts the second swipe with the full 40, so the offset is 800
        // from frame 49 to the end at 59.
        offset += inSwipe < 20 ? std::max(1, 40 - inSwipe * 2) : 0;
    }
    return offset;
}

constexpr int kPageLineHeight = 20;

void DrawPageLine(ScreenPainter& painter, int left, int y, int right, int line) {
    if (line % 9 == 0) {
        wchar_t heading[64];
        std::swprintf(heading, 64, L"%d. The %s %s", line / 9 + 1, Word(line), Word(line + 3));
        painter.Text(left, y, heading, 0x1A1A1A, Font::Title, right);
        return;
    }
    if (line % 9 == 8) return;   // between paragraphs
    std::wstring text;
    for (int w = 0; w < 16; ++w) text += std::wstring(Word(line * 19 + w)) + L" ";
    painter.Text(left, y, text.c_str(), line % 13 == 5 ? 0x0B57D0 : 0x262626, Font::Ui, right);
}

std::vector<std::uint8_t> PageFrame(ScreenPainter& painter, int frame) {
    const int width = painter.Width(), height = painter.Height();
    const int top = 80, bottom = height - 40;
    const int offset = PageScroll(frame);
    painter.Fill(0, top, width, bottom, 0xFFFFFF);
    painter.Fill(0, top, 300, bottom, 0xF7F8FA);
    const int first = offset / kPageLineHeight;
    for (int line = first, y = top + 8 - offset % kPageLineHeight; y < bottom; ++line, y += kPageLineHeight) {
        DrawPageLine(painter, 420, y, 1500, line);
        // The entries at the left take their seed and their place from the page's lines, so they
        // scroll along with the text.
        if (line % 3 == 0) painter.Text(24, y, Word(line * 7 + 1), 0x444444, Font::Ui, 296);
    }
    painter.Fill(width - 14, top, width, bottom, 0xF0F0F0);
    const int thumb = top + offset / 8;
    painter.Fill(width - 12, thumb, width - 2, thumb + 120, 0xC2C2C2);
    // Chrome drawn last, over the page: title and address bars, status bar.
    DrawTitleBar(painter, 0, 0, width, L"Handbook \x2013 Reader");
    painter.Fill(0, 33, width, top, 0xF1F3F4);
    painter.Fill(120, 42, 1200, 70, 0xFFFFFF);
    painter.Text(136, 48, L"https://docs.example.org/handbook/chapter-3", 0x333333, Font::Ui);
    DrawStatusText(painter, 0, bottom, width, height, 0xF0F0F0, 0x333333, L"Done", L"100 %");
    painter.Pointer(960, 600);
    return painter.Rgb();
}

using FramePainting = std::vector<std::uint8_t> (*)(ScreenPainter& painter, int frame);

// `count` frames, each painted by `paint` over what the frame before left.
BenchRecording PaintedRecording(const char* name, int width, int height, int count, FramePainting paint) {
    // The delay is left at the default of its type, on which the clocks in the frames rely.
    BenchRecording recording{name, width, height};
    ScreenPainter painter(width, height);
    for (int i = 0; i < count; ++i) recording.frames.push_back(paint(painter, i));
    return recording;
}

}  // namespace

BenchRecording TypingRecording() {
    BenchRecording recording{"typing", 640, 480};
    for (int i = 0; i < 100; ++i) recording.frames.push_back(TypingFrame(recording.width, recording.height, i));
    return recording;
}

BenchRecording ScrollingListRecording() { return PaintedRecording("list", 640, 480, 100, ListFrame); }

BenchRecording ScrollingEditorRecording() { return PaintedRecording("editor", 800, 600, 100, EditorFrame); }

BenchRecording DesktopRecording() {
    BenchRecording recording{"desktop", 1920, 1080};
    ScreenPainter painter(recording.width, recording.height);
    // Painted once before the loop; from here on the frames differ just inside the dialog, which
    // is the point of this recording.
    DrawDesktop(painter);
    for (int i = 0; i < 25; ++i) {
        DrawCopyDialog(painter, i);
        recording.frames.push_back(painter.Rgb());
    }
    return recording;
}

BenchRecording TerminalRecording() { return PaintedRecording("terminal", 720, 440, 150, TerminalFrame); }

BenchRecording DraggedWindowRecording() { return PaintedRecording("drag", 960, 640, 100, DragFrame); }

BenchRecording DesktopDragRecording() {
    return PaintedRecording("desktop-drag", 1280, 720, 150, DesktopDragFrame);
}

// The largest recording in memory: a frame takes 1920 * 1080 * 3 = 6,220,800 bytes, so 60 of them
// need about 373 MB.
BenchRecording ScrollingPageRecording() { return PaintedRecording("page", 1920, 1080, 60, PageFrame); }

BenchRecording StillRecording() {
    BenchRecording recording{"still", 800, 600};
    ScreenPainter painter(recording.width, recording.height);
    const std::vector<std::uint8_t> frame = EditorFrame(painter, 0);
    recording.frames.assign(45, frame);
    return recording;
}
