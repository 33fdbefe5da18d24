#pragma once
// A screen picture drawn with GDI into a 32-bit DIB, for recordings that look
// like real windows: flat fills, gradients, text in real fonts with the
// system's anti-aliasing, and a mouse pointer.
#include <windows.h>

#include <cstdint>
#include <vector>

class ScreenPainter {
public:
    enum class Font { Ui, UiBold, Title, Mono };

    ScreenPainter(int width, int height);
    ~ScreenPainter();
    ScreenPainter(const ScreenPainter&) = delete;
    ScreenPainter& operator=(const ScreenPainter&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Colours are 0xRRGGBB; rectangles exclude right and bottom.
    void Fill(int left, int top, int right, int bottom, std::uint32_t color);
    void Frame(int left, int top, int right, int bottom, std::uint32_t color);
    void VerticalGradient(int left, int top, int right, int bottom, std::uint32_t from, std::uint32_t to);
    // From the top left corner to the bottom right one of the rectangle, and
    // a little across: far more colours than a GIF image can hold.
    void DiagonalGradient(int left, int top, int right, int bottom, std::uint32_t from, std::uint32_t to);
    // Text whose top left is at (x, y), clipped to the right edge `right`.
    void Text(int x, int y, const wchar_t* text, std::uint32_t color, Font font, int right = -1);
    int TextWidth(const wchar_t* text, Font font) const;
    // The arrow pointer with its tip at (x, y).
    void Pointer(int x, int y);
    // The picture as 3 bytes per pixel (red, green, blue), rows top-down.
    std::vector<std::uint8_t> Rgb() const;

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    std::uint8_t* bits_ = nullptr;
    HFONT fonts_[4] = {};
};
