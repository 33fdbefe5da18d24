#include "tests/support/ScreenCapture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace QelixTest {

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

}  // namespace

bool SaveBgraPng(const uint32_t* pixels, int width, int height, const std::wstring& path) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        rgba[4 * i] = static_cast<unsigned char>(pixels[i] >> 16);
        rgba[4 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        rgba[4 * i + 2] = static_cast<unsigned char>(pixels[i]);
        rgba[4 * i + 3] = 255;
    }
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(&AppendBytes, &png, width, height, 4, rgba.data(), width * 4)) return false;
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) _wremove(path.c_str());
    return written && closed;
}

std::vector<uint32_t> ReadScreenPixels(const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return {};
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));  // top-down
    Wui::UIMemoryDc dc(nullptr);
    if (!bitmap || !dc) return {};
    dc.SelectBitmap(bitmap.Get());
    HDC screen = GetDC(nullptr);
    const bool copied = BitBlt(dc.Get(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != FALSE;
    ReleaseDC(nullptr, screen);
    GdiFlush();
    if (!copied) return {};
    const auto* pixels = reinterpret_cast<const uint32_t*>(bits);
    return std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(width) * height);
}

bool SaveScreenPng(const RECT& area, const std::wstring& path) {
    const std::vector<uint32_t> pixels = ReadScreenPixels(area);
    return !pixels.empty() && SaveBgraPng(pixels.data(), area.right - area.left, area.bottom - area.top, path);
}

bool SaveWindowPng(HWND window, const std::wstring& path) {
    RECT area{};
    return GetWindowRect(window, &area) && SaveScreenPng(area, path);
}

testing::AssertionResult ShowsLightTextOnDark(const std::vector<uint32_t>& pixels, int width, int ends,
                                             int minimumLight) {
    const int height = width > 0 ? static_cast<int>(pixels.size()) / width : 0;
    const int edge = std::min(ends, 4);
    int light = 0, dark = 0, area = 0;
    for (int y = edge; y < height - edge; ++y) {
        for (int x = ends; x < width - ends; ++x) {
            const uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
            const int channels[] = {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                                    static_cast<int>(pixel & 0xFF)};
            light += *std::min_element(std::begin(channels), std::end(channels)) >= 0xC0;
            dark += *std::max_element(std::begin(channels), std::end(channels)) <= 0x40;
            ++area;
        }
    }
    if (area > 0 && dark > area / 2 && light >= minimumLight) return testing::AssertionSuccess();
    return testing::AssertionFailure() << width << " x " << height << " pixels, between the ends " << area << ": "
                                       << dark << " dark, " << light << " light (at least " << minimumLight
                                       << " wanted)";
}

uint32_t PaintedPixel(Wui::CPaintManagerUI& manager, HWND window, int x, int y) {
    UpdateWindow(window);
    RECT client{};
    GetClientRect(window, &client);
    const auto* bits = reinterpret_cast<const uint32_t*>(manager.GetOffscreenBits());
    if (bits == nullptr || x < 0 || y < 0 || x >= client.right || y >= client.bottom) return 0;
    return bits[static_cast<size_t>(client.bottom - 1 - y) * client.right + x];  // bottom-up rows
}

}  // namespace QelixTest
