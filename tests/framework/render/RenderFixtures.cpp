#include "tests/framework/render/RenderFixtures.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/HostTools.h"

namespace RenderTest {

Surface::Surface(int width, int height, uint32_t fill) : width_(width), height_(height), dc_(nullptr) {
    BYTE* bits = nullptr;
    bitmap_.Reset(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));
    bits_ = reinterpret_cast<uint32_t*>(bits);
    dc_.SelectBitmap(bitmap_.Get());
    Fill(fill);
}

uint32_t Surface::At(int x, int y) const {
    GdiFlush();
    return bits_[static_cast<size_t>(y) * width_ + x];
}

void Surface::Fill(uint32_t value) {
    GdiFlush();
    std::fill(bits_, bits_ + static_cast<size_t>(width_) * height_, value);
}

int Surface::Count(uint32_t rgb) const {
    GdiFlush();
    int count = 0;
    for (size_t i = 0; i < static_cast<size_t>(width_) * height_; ++i) count += (bits_[i] & 0xFFFFFF) == rgb;
    return count;
}

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

}  // namespace

bool Surface::SavePng(const std::wstring& path) const {
    GdiFlush();
    std::vector<unsigned char> rgba(static_cast<size_t>(width_) * height_ * 4);
    for (size_t i = 0; i < static_cast<size_t>(width_) * height_; ++i) {
        rgba[4 * i] = static_cast<unsigned char>(bits_[i] >> 16);
        rgba[4 * i + 1] = static_cast<unsigned char>(bits_[i] >> 8);
        rgba[4 * i + 2] = static_cast<unsigned char>(bits_[i]);
        rgba[4 * i + 3] = 255;
    }
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(&AppendBytes, &png, width_, height_, 4, rgba.data(), width_ * 4)) return false;
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) _wremove(path.c_str());
    return written && closed;
}

const std::wstring& FixtureFolder() {
    static const std::wstring folder = [] {
        const std::wstring windowsFolder = QelixTest::OutputPath(L"fixtures");
        const std::string command = std::string(QelixTest::kHostPython) + " " +
                                    QelixTest::ShellQuote(QelixTest::SourceUnixPath("tests/framework/render/make_images.py")) +
                                    " " + QelixTest::ShellQuote(QelixTest::UnixPath(windowsFolder));
        const QelixTest::HostResult result = QelixTest::RunHost(command);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return windowsFolder + L"\\";
    }();
    return folder;
}

bool OpenFixtureSkin() {
    static const bool opened = [] {
        std::ifstream in((FixtureFolder() + L"skin.zip").c_str(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Wui::CPaintManagerUI::OpenSkinArchiveFromMemory(reinterpret_cast<const BYTE*>(bytes.data()),
                                                        static_cast<DWORD>(bytes.size()), nullptr);
        return Wui::CPaintManagerUI::IsSkinArchiveInMemory();
    }();
    return opened;
}

}  // namespace RenderTest
