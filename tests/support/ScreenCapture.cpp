#include "tests/support/ScreenCapture.h"

#include <stb_image_write.h>

#include <cstdio>
#include <vector>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/HostTools.h"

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

std::wstring WriteQuarterPicture(const std::wstring& name, int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<size_t>(y) * width + x] = kQuarterColors[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
        }
    }
    const std::wstring path = OutputPath(name);
    SaveBgraPng(pixels.data(), width, height, path);
    return path;
}

bool SaveScreenPng(const RECT& area, const std::wstring& path) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return false;
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));  // top-down
    Wui::UIMemoryDc dc(nullptr);
    if (!bitmap || !dc) return false;
    dc.SelectBitmap(bitmap.Get());
    HDC screen = GetDC(nullptr);
    const bool copied = BitBlt(dc.Get(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != FALSE;
    ReleaseDC(nullptr, screen);
    GdiFlush();
    return copied && SaveBgraPng(reinterpret_cast<const uint32_t*>(bits), width, height, path);
}

bool SaveWindowPng(HWND window, const std::wstring& path) {
    RECT area{};
    return GetWindowRect(window, &area) && SaveScreenPng(area, path);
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
