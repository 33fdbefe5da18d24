// A demo built in code: a window of containers with coloured controls,
// text and images, and a layered window with partial alpha over it. Its
// screenshot is kept as build/artifacts/framework-demo.png.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <vector>

#include "framework/core/UIControl.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/ControlKit.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::ManagedWindow;
using QelixTest::Place;
using QelixTest::TestContainer;
using Wui::CControlUI;

// Text in a colour of its own, centred.
class Label : public CControlUI {
public:
    Label(const wchar_t* text, DWORD color) : color_(color) { SetText(text); }
    void PaintText(HDC dc) override {
        RECT area = GetPos();
        Wui::CUIRenderer::DrawPlainText(dc, GetManager(), area, GetText().GetData(), color_, 1,
                                        DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }

private:
    DWORD color_;
};

CControlUI* Make(CControlUI* control, int x, int y, int width, int height, const wchar_t* attributes) {
    Place(control, x, y, width, height);
    control->ApplyAttributeString(attributes);
    return control;
}

// A premultiplied 32-bit image from a function of (x, y) giving 0xAARRGGBB.
void AddImage(Wui::CPaintManagerUI& manager, const wchar_t* name, int width, int height,
              const std::function<uint32_t(int, int)>& color) {
    BYTE* bits = nullptr;
    HBITMAP image = Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits);
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    bool alpha = false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = color(x, y);
            const uint32_t a = c >> 24;
            alpha |= a != 0xFF;
            auto channel = [&](int shift) { return ((c >> shift) & 0xFF) * a / 255 << shift; };
            pixels[y * width + x] = (a << 24) | channel(16) | channel(8) | channel(0);
        }
    }
    manager.AddBitmapImage(name, image, width, height, alpha);
}

void AddDemoImages(Wui::CPaintManagerUI& manager) {
    AddImage(manager, L"stripes", 48, 48, [](int x, int y) {
        const bool edge = x < 8 || y < 8 || x >= 40 || y >= 40;
        if (edge) return 0xFF2B5D8Cu;
        return ((x + y) / 6) % 2 == 0 ? 0xFFE8EEF5u : 0xFFD2DDEAu;
    });
    AddImage(manager, L"badge", 40, 40, [](int x, int y) {
        const double distance = std::hypot(x - 19.5, y - 19.5);
        if (distance > 19) return 0x00000000u;
        const uint32_t alpha = distance > 17 ? 0x80 : 0xFF;
        return alpha << 24 | (distance < 9 ? 0xFFC83Cu : 0xE8743Bu);
    });
}

TestContainer* BuildMainTree() {
    auto* root = new TestContainer();
    root->ApplyAttributeString(L"bkcolor=\"#FF1E3A5F\" bkcolor2=\"#FF0D1B2E\"");
    root->Add(Make(new Label(L"qelix framework demo", 0xFFFFFFFF), 0, 0, 480, 40,
                   L"bkcolor=\"#FF2B5D8C\" bordersize=\"0,0,0,2\" bordercolor=\"#FF9FC4E8\""));

    auto* tiles = static_cast<TestContainer*>(
        Make(new TestContainer(), 20, 60, 210, 220,
             L"bkcolor=\"#FFF4F6FA\" borderround=\"14,14\" bordersize=\"1\" bordercolor=\"#FF9FB3C8\""));
    const struct {
        const wchar_t* text;
        const wchar_t* color;
    } swatches[] = {{L"red", L"#FFD64541"}, {L"green", L"#FF3FA34D"}, {L"blue", L"#FF3867D6"},
                    {L"amber", L"#FFF0A202"}};
    for (int i = 0; i < 4; ++i) {
        CControlUI* tile = Make(new Label(swatches[i].text, 0xFFFFFFFF), 15 + (i % 2) * 95, 15 + (i / 2) * 65, 85,
                                55, L"borderround=\"8,8\"");
        tile->SetAttribute(L"bkcolor", swatches[i].color);
        tiles->Add(tile);
    }
    tiles->Add(Make(new Label(L"gradient", 0xFF202020), 15, 150, 180, 50,
                    L"bkcolor=\"#FFFFFFFF\" bkcolor2=\"#FFB8D4F0\" bkcolor3=\"#FFFFFFFF\" gradient=\"hor\" "
                    L"bordersize=\"1\" bordercolor=\"#FF6A8CAF\""));
    root->Add(tiles);

    auto* images = static_cast<TestContainer*>(
        Make(new TestContainer(), 250, 60, 210, 220, L"bkimage=\"file='stripes' corner='8,8,8,8'\""));
    images->Add(Make(new CControlUI(), 20, 20, 40, 40, L"bkimage=\"badge\""));
    images->Add(Make(new CControlUI(), 80, 20, 80, 80, L"bkimage=\"file='badge' dest='20,20,60,60'\" "
                                                       L"bkcolor=\"#FF2B5D8C\""));
    images->Add(Make(new Label(L"images and nine-grid", 0xFF1E3A5F), 10, 120, 190, 40, L""));
    root->Add(images);
    return root;
}

TestContainer* BuildLayeredTree() {
    auto* root = new TestContainer();
    root->SetAttribute(L"bkcolor", L"#FF6B3FA0");
    root->Add(Make(new Label(L"layered, partial alpha", 0xFFFFFFFF), 0, 10, 240, 30, L""));
    root->Add(Make(new CControlUI(), 20, 60, 60, 60, L"bkcolor=\"#FFF0A202\" borderround=\"30,30\""));
    root->Add(Make(new CControlUI(), 90, 60, 60, 60, L"bkcolor=\"#FF3FA34D\" borderround=\"30,30\""));
    root->Add(Make(new CControlUI(), 160, 60, 60, 60, L"bkcolor=\"#FFFFFFFF\" borderround=\"30,30\""));
    return root;
}

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

// The screen inside `area` as an RGB PNG.
bool SaveScreen(const RECT& area, const std::wstring& path) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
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
    std::vector<unsigned char> png;
    if (stbi_write_png_to_func(AppendBytes, &png, width, height, 3, rgb.data(), width * 3) == 0) return false;
    std::ofstream file(path.c_str(), std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return file.good();
}

uint32_t Offscreen(ManagedWindow& window, int x, int y) {
    RECT client{};
    GetClientRect(window.Handle(), &client);
    const auto* bits = reinterpret_cast<const uint32_t*>(window.Manager().GetOffscreenBits());
    return bits == nullptr ? 0 : bits[static_cast<size_t>(client.bottom - 1 - y) * client.right + x];
}

TEST(DemoWindow, ShowsControlsTextImagesAndALayeredWindow) {
    QelixTest::ParkCursor();
    ManagedWindow main(480, 300, WS_POPUP, 0, 40, 40);
    main.Manager().AddFont(1, L"Liberation Sans", 15, true, false, false);
    AddDemoImages(main.Manager());
    main.Show(BuildMainTree());

    ManagedWindow layered(240, 150, WS_POPUP, WS_EX_TOOLWINDOW, 360, 270);
    layered.Manager().AddFont(1, L"Liberation Sans", 15, true, false, false);
    AddImage(layered.Manager(), L"fade", 240, 150,
             [](int, int y) { return static_cast<uint32_t>(0xF0 - y * 0xB0 / 150) << 24 | 0xFFFFFF; });
    layered.Manager().SetLayered(true);
    layered.Manager().SetLayeredImage(L"file='fade' corner='0,0,0,0'");
    layered.Show(BuildLayeredTree());
    QelixTest::PumpFor(300);

    // The layered picture carries the fading alpha of its image.
    const uint32_t top = Offscreen(layered, 5, 5);
    const uint32_t bottom = Offscreen(layered, 5, 145);
    EXPECT_GT(top >> 24, 0xD0u);
    EXPECT_LT(bottom >> 24, 0x60u);
    EXPECT_GT(bottom >> 24, 0x30u);
    EXPECT_EQ(Offscreen(main, 45, 85) & 0xFFFFFF, 0xD64541u);  // the red tile

    RECT area{};
    RECT second{};
    GetWindowRect(main.Handle(), &area);
    GetWindowRect(layered.Handle(), &second);
    UnionRect(&area, &area, &second);
    InflateRect(&area, 20, 20);
    EXPECT_TRUE(SaveScreen(area, QelixTest::ArtifactPath(L"framework-demo.png")));
}

}  // namespace
