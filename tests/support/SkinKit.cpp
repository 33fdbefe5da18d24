#include "tests/support/SkinKit.h"

#include <stb_image_write.h>

#include <fstream>
#include <vector>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UISkinFiles.h"

namespace QelixTest {

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

}  // namespace

bool UseEmbeddedSkin() {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(134), L"ZIP");
    HGLOBAL block = info != nullptr ? LoadResource(module, info) : nullptr;
    const void* bytes = block != nullptr ? LockResource(block) : nullptr;
    if (bytes == nullptr) return false;
    Wui::CUISkinFiles::SetArchive(L"", nullptr);
    return Wui::CUISkinFiles::OpenArchiveFromMemory(bytes, SizeofResource(module, info), nullptr);
}

void UseSkinFolder(const std::wstring& folder) {
    Wui::CUISkinFiles::SetArchive(L"", nullptr);
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    Wui::CUISkinFiles::SetResourcePath(path.c_str());
}

bool WritePng(const std::wstring& path, int width, int height, int channels, const unsigned char* pixels) {
    std::vector<unsigned char> png;
    if (stbi_write_png_to_func(AppendBytes, &png, width, height, channels, pixels, width * channels) == 0) {
        return false;
    }
    std::ofstream file(path.c_str(), std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return file.good();
}

bool SaveScreen(const RECT& area, const std::wstring& path) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return false;
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle shot(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));
    {
        Wui::UIMemoryDc dc(nullptr);
        dc.SelectBitmap(shot.Get());
        HDC screen = GetDC(nullptr);
        BitBlt(dc.Get(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
    }
    GdiFlush();
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        rgb[3 * i] = bits[4 * i + 2];
        rgb[3 * i + 1] = bits[4 * i + 1];
        rgb[3 * i + 2] = bits[4 * i];
    }
    return WritePng(path, width, height, 3, rgb.data());
}

bool SaveWindowShot(HWND window, const std::wstring& path) {
    RECT area{};
    GetWindowRect(window, &area);
    return SaveScreen(area, path);
}

}  // namespace QelixTest
