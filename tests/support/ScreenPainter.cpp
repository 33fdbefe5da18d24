/*
 * Draws into a 32-bit bitmap that stays selected in one memory DC for the painter's whole life.
 * Most shapes go through GDI, while DiagonalGradient and Rgb work on the same memory through
 * bits_. Those two call GdiFlush first, so that GDI drawing still held in a batch is in the memory
 * before they touch it. Drawing calls put back the fonts, pens and brushes they replace.
 */
#include "tests/support/ScreenPainter.h"

#include <cwchar>

namespace {

// COLORREF keeps red in its lowest byte, the reverse of 0xRRGGBB: 0xFF8000 becomes 0x0080FF.
COLORREF ToColorRef(std::uint32_t color) { return RGB(color >> 16 & 0xFF, color >> 8 & 0xFF, color & 0xFF); }

HFONT MakeFont(int height, int weight, const wchar_t* face) {
    // A negative height asks for the height of the characters, without the internal leading that a
    // positive one would include.
    return CreateFontW(-height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       CLEARTYPE_QUALITY, DEFAULT_PITCH, face);
}

}  // namespace

ScreenPainter::ScreenPainter(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // The negative height stores the top row first, so pixel (x, y) lies at byte (y * width + x) *
    // 4 of bits_.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<std::uint8_t*>(bits);
    oldBitmap_ = SelectObject(dc_, bitmap_);
    SetBkMode(dc_, TRANSPARENT);
    // The Font values serve as indices, so a new font needs a value there, a place in fonts_ and a
    // line here.
    fonts_[static_cast<int>(Font::Ui)] = MakeFont(13, FW_NORMAL, L"Liberation Sans");
    fonts_[static_cast<int>(Font::UiBold)] = MakeFont(13, FW_BOLD, L"Liberation Sans");
    fonts_[static_cast<int>(Font::Title)] = MakeFont(18, FW_NORMAL, L"Liberation Sans");
    fonts_[static_cast<int>(Font::Mono)] = MakeFont(14, FW_NORMAL, L"Liberation Mono");
}

ScreenPainter::~ScreenPainter() {
    // The bitmap must leave the DC before it is deleted, so the original one is selected again
    // first.
    SelectObject(dc_, oldBitmap_);
    for (HFONT font : fonts_) DeleteObject(font);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

void ScreenPainter::Fill(int left, int top, int right, int bottom, std::uint32_t color) {
    const RECT rect = {left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(ToColorRef(color));
    FillRect(dc_, &rect, brush);
    DeleteObject(brush);
}

void ScreenPainter::Frame(int left, int top, int right, int bottom, std::uint32_t color) {
    Fill(left, top, right, top + 1, color);
    // Right and bottom are excluded, so the last row and column of the frame lie one pixel inside
    // them.
    Fill(left, bottom - 1, right, bottom, color);
    Fill(left, top, left + 1, bottom, color);
    Fill(right - 1, top, right, bottom, color);
}

void ScreenPainter::VerticalGradient(int left, int top, int right, int bottom, std::uint32_t from,
                                     std::uint32_t to) {
    const int rows = bottom - top;
    for (int y = top; y < bottom; ++y) {
        std::uint32_t color = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = from >> shift & 0xFF, b = to >> shift & 0xFF;
            // Each channel moves in equal steps from the top row, which is exactly `from`. Over 4
            // rows, 0 to 255 gives 0, 63, 127 and 191, so `to` itself is not reached. An empty
            // rectangle never enters the loop, which also avoids dividing by zero.
            color |= static_cast<std::uint32_t>(a + (b - a) * (y - top) / rows) << shift;
        }
        Fill(left, y, right, y + 1, color);
    }
}

void ScreenPainter::DiagonalGradient(int left, int top, int right, int bottom, std::uint32_t from,
                                     std::uint32_t to) {
    GdiFlush();
    const int span = (right - left) + (bottom - top);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            // These writes bypass GDI and its clipping, so the rectangle must lie inside the
            // picture. The bytes are blue, green, red and one unused, which is why channel c
            // matches a shift of 8 * c.
            std::uint8_t* pixel = bits_ + (static_cast<std::size_t>(y) * width_ + x) * 4;
            const int along = (x - left) + (y - top);
            const int across = (x - left) - (y - top);
            for (int c = 0; c < 3; ++c) {
                const int a = from >> (8 * c) & 0xFF, b = to >> (8 * c) & 0xFF;
                // The second term tilts the colours across the diagonal, by a different amount for
                // each channel. In a 100 x 100 rectangle the top right pixel has across 99 and
                // span 200, which adds 3 to blue, 7 to green and 11 to red. The bottom left pixel
                // loses as much, so the sum can leave 0..255 and is clamped.
                const int value = a + (b - a) * along / span + across * 8 * (c + 1) / span;
                pixel[c] = static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
            }
        }
    }
}

int ScreenPainter::TextWidth(const wchar_t* text, Font font) const {
    // Measuring depends on the font selected in the DC, so the wanted one is selected for the call
    // and the old one put back.
    HGDIOBJ old = SelectObject(dc_, fonts_[static_cast<int>(font)]);
    SIZE size = {};
    GetTextExtentPoint32W(dc_, text, static_cast<int>(std::wcslen(text)), &size);
    SelectObject(dc_, old);
    return size.cx;
}

void ScreenPainter::Text(int x, int y, const wchar_t* text, std::uint32_t color, Font font, int right) {
    HGDIOBJ old = SelectObject(dc_, fonts_[static_cast<int>(font)]);
    SetTextColor(dc_, ToColorRef(color));
    // A negative `right`, the default, means the picture's right edge. The clip also starts at (x,
    // y), so parts of glyphs reaching left of x are cut.
    RECT clip = {x, y, right < 0 ? width_ : right, height_};
    ExtTextOutW(dc_, x, y, ETO_CLIPPED, &clip, text, static_cast<UINT>(std::wcslen(text)), nullptr);
    SelectObject(dc_, old);
}

void ScreenPainter::Pointer(int x, int y) {
    const POINT arrow[] = {{x, y},          {x, y + 16},      {x + 4, y + 12}, {x + 7, y + 18},
                           {x + 9, y + 17}, {x + 6, y + 11}, {x + 11, y + 11}};
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    HGDIOBJ oldBrush = SelectObject(dc_, brush);
    HGDIOBJ oldPen = SelectObject(dc_, GetStockObject(BLACK_PEN));
    Polygon(dc_, arrow, sizeof arrow / sizeof arrow[0]);
    // The brush must be out of the DC before it is deleted; the stock pen is not deleted.
    SelectObject(dc_, oldPen);
    SelectObject(dc_, oldBrush);
    DeleteObject(brush);
}

std::vector<std::uint8_t> ScreenPainter::Rgb() const {
    GdiFlush();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width_) * height_ * 3);
    for (std::size_t p = 0; p < rgb.size() / 3; ++p) {
        // Swaps blue and red from the bitmap's order and drops the fourth byte.
        rgb[p * 3] = bits_[p * 4 + 2];
        rgb[p * 3 + 1] = bits_[p * 4 + 1];
        rgb[p * 3 + 2] = bits_[p * 4];
    }
    return rgb;
}
