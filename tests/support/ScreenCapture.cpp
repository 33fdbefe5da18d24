/*
 * Takes pictures from two sources, the screen and a paint manager's off-screen bits, and brings
 * both to the same top-down 32-bit form for counting, comparing and saving. The window and client
 * captures only work out a screen rectangle and leave the copying to ScreenPicture, while saving
 * ends in SaveBgraPng. A failed capture is an empty picture, which the saving functions report as
 * false. The functions that take a paint manager have pending repaints done before they read its
 * bits.
 */
#include "tests/support/ScreenCapture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <vector>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/HostTools.h"

namespace QelixTest {

namespace {

// The PNG writer hands over the encoded file in one or more pieces. They are appended in order to
// the vector passed as context.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

}  // namespace

bool SaveBgraPng(const uint32_t* pixels, int width, int height, const std::wstring& path) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        // Turns each pixel into the byte order R, G, B, A: 0xFFE53935 becomes E5 39 35 FF. Alpha
        // is set and not copied, since GDI drawing often leaves that byte zero, which would make
        // the PNG transparent.
        rgba[4 * i] = static_cast<unsigned char>(pixels[i] >> 16);
        rgba[4 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        rgba[4 * i + 2] = static_cast<unsigned char>(pixels[i]);
        rgba[4 * i + 3] = 255;
    }
    std::vector<unsigned char> png;
    // Encoding goes to memory first, so a failure here leaves no file behind. The last argument is
    // the length of a row in bytes.
    if (!stbi_write_png_to_func(&AppendBytes, &png, width, height, 4, rgba.data(), width * 4)) return false;
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing writes out what is still buffered, so a full disk may show only here. That is why
    // both results decide whether the file stays.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) _wremove(path.c_str());
    return written && closed;
}

std::wstring WriteQuarterPicture(const std::wstring& name, int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The lower half adds 2 to the index and the right half adds 1. With an odd size the
            // extra pixel goes right or down: at width 5, columns 0 and 1 are left, 2 to 4 right.
            pixels[static_cast<size_t>(y) * width + x] = kQuarterColors[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
        }
    }
    const std::wstring path = OutputPath(name);
    SaveBgraPng(pixels.data(), width, height, path);
    return path;
}

int Picture::Count(const RECT& area, const std::function<bool(uint32_t rgb)>& match) const {
    int count = 0;
    // The casts give std::max and std::min two arguments of one type, as RECT holds LONG values.
    // An area outside the picture, or an empty one, counts 0.
    for (int y = std::max(0, static_cast<int>(area.top)); y < std::min(height, static_cast<int>(area.bottom)); ++y) {
        for (int x = std::max(0, static_cast<int>(area.left)); x < std::min(width, static_cast<int>(area.right)); ++x) {
            if (match(Rgb(x, y))) ++count;
        }
    }
    return count;
}

int CountAdded(const Picture& picture, const Picture& before, const RECT& area,
               const std::function<bool(uint32_t rgb)>& match) {
    // The area is cut to what both pictures cover, so pictures of different sizes can be compared
    // without reading past either.
    const int right = std::min({static_cast<int>(area.right), picture.width, before.width});
    const int bottom = std::min({static_cast<int>(area.bottom), picture.height, before.height});
    int added = 0;
    for (int y = std::max(0, static_cast<int>(area.top)); y < bottom; ++y) {
        for (int x = std::max(0, static_cast<int>(area.left)); x < right; ++x) {
            if (match(picture.Rgb(x, y)) && !match(before.Rgb(x, y))) ++added;
        }
    }
    return added;
}

Picture ScreenPicture(const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return Picture{};
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));  // top-down
    Wui::UIMemoryDc dc(nullptr);
    if (!bitmap || !dc) return Picture{};
    dc.SelectBitmap(bitmap.Get());
    HDC screen = GetDC(nullptr);
    const bool copied = BitBlt(dc.Get(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != FALSE;
    ReleaseDC(nullptr, screen);
    // GDI may hold drawing back in a batch, so it is flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    if (!copied) return Picture{};
    const auto* pixels = reinterpret_cast<const uint32_t*>(bits);
    // The pixels are copied out while the bitmap still exists. Rows of 32-bit pixels have no
    // padding, so they form one continuous block.
    return Picture{width, height, std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(width) * height)};
}

Picture WindowPicture(HWND window) {
    RECT area{};
    return GetWindowRect(window, &area) ? ScreenPicture(area) : Picture{};
}

Picture ClientPicture(HWND window) {
    RECT area{};
    if (!GetClientRect(window, &area)) return Picture{};
    // Converts the rectangle's two corners from client to screen coordinates.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&area), 2);
    return ScreenPicture(area);
}

Picture PaintedPicture(Wui::CPaintManagerUI& manager, HWND window) {
    // Paints at once if part of the window is marked for repainting, without waiting for the
    // message loop.
    UpdateWindow(window);
    RECT client{};
    GetClientRect(window, &client);
    Picture picture;
    const auto* bits = reinterpret_cast<const uint32_t*>(manager.GetOffscreenBits());
    if (bits == nullptr) return picture;
    picture.width = client.right;
    picture.height = client.bottom;
    picture.pixels.resize(static_cast<size_t>(client.right) * client.bottom);
    for (int y = 0; y < client.bottom; ++y) {
        // Turns the rows over: with a height of 3, row 0 comes from stored row 2. The stored rows
        // are taken to be exactly as wide as the client area.
        std::copy_n(bits + static_cast<size_t>(client.bottom - 1 - y) * client.right, client.right,
                    picture.pixels.begin() + static_cast<ptrdiff_t>(y) * client.right);  // bottom-up rows
    }
    return picture;
}

bool SavePicture(const Picture& picture, const std::wstring& name) {
    return !picture.IsEmpty() && SaveBgraPng(picture.pixels.data(), picture.width, picture.height, ArtifactPath(name));
}

bool SaveScreenPng(const RECT& area, const std::wstring& path) {
    const Picture picture = ScreenPicture(area);
    return !picture.IsEmpty() && SaveBgraPng(picture.pixels.data(), picture.width, picture.height, path);
}

bool SaveWindowPng(HWND window, const std::wstring& path) {
    RECT area{};
    return GetWindowRect(window, &area) && SaveScreenPng(area, path);
}

testing::AssertionResult ShowsLightTextOnDark(const Picture& capsule, int ends, int minimumLight) {
    // The top and bottom margin is never more than 4 pixels: ends of 12 give 4, ends of 2 give 2.
    const int edge = std::min(ends, 4);
    int light = 0, dark = 0, area = 0;
    for (int y = edge; y < capsule.height - edge; ++y) {
        for (int x = ends; x < capsule.width - ends; ++x) {
            const uint32_t pixel = capsule.Rgb(x, y);
            const int channels[] = {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                                    static_cast<int>(pixel & 0xFF)};
            // If the smallest channel reaches 0xC0, all do; if the largest is at most 0x40, all
            // are. Pure red 0xFF0000 therefore counts as neither light nor dark.
            light += *std::min_element(std::begin(channels), std::end(channels)) >= 0xC0;
            dark += *std::max_element(std::begin(channels), std::end(channels)) <= 0x40;
            ++area;
        }
    }
    // A picture too small to have anything between its ends fails, even when minimumLight is 0.
    if (area > 0 && dark > area / 2 && light >= minimumLight) return testing::AssertionSuccess();
    return testing::AssertionFailure() << capsule.width << " x " << capsule.height << " pixels, between the ends "
                                       << area << ": " << dark << " dark, " << light << " light (at least "
                                       << minimumLight << " wanted)";
}

uint32_t PaintedPixel(Wui::CPaintManagerUI& manager, HWND window, int x, int y) {
    UpdateWindow(window);
    RECT client{};
    GetClientRect(window, &client);
    const auto* bits = reinterpret_cast<const uint32_t*>(manager.GetOffscreenBits());
    // The point is checked before it is used as an index, as the off-screen bits carry no bounds
    // of their own.
    if (bits == nullptr || x < 0 || y < 0 || x >= client.right || y >= client.bottom) return 0;
    return bits[static_cast<size_t>(client.bottom - 1 - y) * client.right + x];  // bottom-up rows
}

}  // namespace QelixTest
