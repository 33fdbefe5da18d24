/*
 * Gives the render tests a pixel buffer that GDI draws into and the tests read directly, and image
 * fixtures made by a host script. Surface keeps a raw pointer into its DIB section, so its methods
 * flush GDI's batched calls before they touch the pixels. Opening the skin asks for the fixture
 * folder, which runs the script on first use. Both results sit in function-local statics, so a
 * failure is remembered for the rest of the process as well.
 */
#include "tests/framework/render/RenderFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"

namespace RenderTest {

Surface::Surface(int width, int height, uint32_t fill) : width_(width), height_(height), dc_(nullptr) {
    BYTE* bits = nullptr;
    // The negative height makes the rows top-down, so pixel (x, y) is at y * width_ + x. The
    // bitmap owns the memory behind bits_.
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
    // Alpha is masked off the pixel but not off rgb, so a caller must pass a value with a zero top
    // byte.
    for (size_t i = 0; i < static_cast<size_t>(width_) * height_; ++i) count += (bits_[i] & 0xFFFFFF) == rgb;
    return count;
}

bool Surface::SavePng(const std::wstring& path) const {
    GdiFlush();
    return QelixTest::SaveBgraPng(bits_, width_, height_, path);
}

const std::wstring& FixtureFolder() {
    static const std::wstring folder = [] {
        const std::wstring windowsFolder = QelixTest::OutputPath(L"fixtures");
        const std::string command = std::string(QelixTest::kHostPython) + " " +
                                    QelixTest::ShellQuote(QelixTest::SourceUnixPath("tests/framework/render/make_images.py")) +
                                    " " + QelixTest::ShellQuote(QelixTest::UnixPath(windowsFolder));
        const QelixTest::HostResult result = QelixTest::RunHost(command);
        // EXPECT rather than ASSERT, since ASSERT can't be used in a lambda that returns a value;
        // the path is returned even after a failure.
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
