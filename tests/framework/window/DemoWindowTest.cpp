// A demo built in code: a window of containers with coloured controls,
// text and images, a tab layout whose page scrolls a list of 1,000 rows,
// and a layered window with partial alpha over it. Its screenshot is kept
// as build/artifacts/framework-demo.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/core/UIControl.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIStackLayout.h"
#include "framework/core/UITabLayout.h"
#include "framework/core/UITileLayout.h"
#include "tests/support/ControlKit.h"
#include "tests/support/HostTools.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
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
    // The text is drawn with font id 1, so each window that shows a Label must have that id
    // registered with its own manager. The position is copied first because the drawing call takes
    // the rect by reference and may change it.
    void PaintText(HDC dc) override {
        RECT area = GetPos();
        Wui::CUIRenderer::DrawPlainText(dc, GetManager(), area, GetText().GetData(), color_, 1,
                                        DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }

private:
    DWORD color_;
};

// Returns the control it was given, so that creating, placing and adding can be nested in one
// expression.
CControlUI* Make(CControlUI* control, int x, int y, int width, int height, const wchar_t* attributes) {
    Place(control, x, y, width, height);
    control->ApplyAttributeString(attributes);
    return control;
}

// A premultiplied 32-bit image from a function of (x, y) giving 0xAARRGGBB.
void AddImage(Wui::CPaintManagerUI& manager, const wchar_t* name, int width, int height,
              const std::function<uint32_t(int, int)>& color) {
    BYTE* bits = nullptr;
    // The negative height asks for a top-down bitmap. Row 0 is then the top one, and y * width + x
    // finds a pixel without flipping.
    HBITMAP image = Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits);
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    bool alpha = false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = color(x, y);
            const uint32_t a = c >> 24;
            // One pixel that is not fully opaque is enough to mark the whole image as having
            // alpha. The stripes stay opaque, while the badge sets the flag at its corners.
            alpha |= a != 0xFF;
            // Each channel is scaled by alpha before it is shifted back into place: 0xE8 at alpha
            // 0x80 becomes 232 * 128 / 255 = 116.
            auto channel = [&](int shift) { return ((c >> shift) & 0xFF) * a / 255 << shift; };
            pixels[y * width + x] = (a << 24) | channel(16) | channel(8) | channel(0);
        }
    }
    manager.AddBitmapImage(name, image, width, height, alpha);
}

void AddDemoImages(Wui::CPaintManagerUI& manager) {
    AddImage(manager, L"stripes", 48, 48, [](int x, int y) {
        // The border is 8 pixels wide on all sides, matching the corner='8,8,8,8' with which the
        // main tree stretches this image.
        const bool edge = x < 8 || y < 8 || x >= 40 || y >= 40;
        if (edge) return 0xFF2B5D8Cu;
        return ((x + y) / 6) % 2 == 0 ? 0xFFE8EEF5u : 0xFFD2DDEAu;
    });
    AddImage(manager, L"badge", 40, 40, [](int x, int y) {
        // 19.5 is the middle of pixels 0 to 39. The disc is opaque up to 17 pixels from there,
        // half transparent up to 19, and empty beyond.
        const double distance = std::hypot(x - 19.5, y - 19.5);
        if (distance > 19) return 0x00000000u;
        const uint32_t alpha = distance > 17 ? 0x80 : 0xFF;
        return alpha << 24 | (distance < 9 ? 0xFFC83Cu : 0xE8743Bu);
    });
}

constexpr int kRows = 1000;
constexpr int kRowHeight = 20;

// A panel with two tab headers over a tab layout: the first page is a
// scrolling list of 1,000 rows, the second a tile grid.
Wui::CVerticalLayoutUI* BuildListAndTabs() {
    auto* panel = new Wui::CVerticalLayoutUI();
    panel->ApplyAttributeString(L"bkcolor=\"#FFF4F6FA\" bordersize=\"1\" bordercolor=\"#FF9FB3C8\" inset=\"1,1,1,1\"");
    auto* headers = new Wui::CHorizontalLayoutUI();
    headers->ApplyAttributeString(L"height=\"28\" bkcolor=\"#FF2B5D8C\"");
    headers->Add(new Label(L"1,000 rows", 0xFFFFFFFF));
    // The brighter fill marks the first header as the open page. It is set once here, while the
    // test changes pages through the tab layout itself.
    headers->GetItemAt(0)->ApplyAttributeString(L"bkcolor=\"#FF3867D6\"");
    headers->Add(new Label(L"tiles", 0xFFB8D4F0));
    panel->Add(headers);

    auto* tabs = new Wui::CTabLayoutUI();
    // The test finds the tab layout and the list by these names, so they must stay in step with
    // its lookups.
    tabs->SetName(L"tabs");
    auto* list = new Wui::CVerticalLayoutUI();
    list->SetName(L"list");
    // 40 is two rows of kRowHeight, so one wheel notch moves the list by two rows. The scroll
    // position expected in the test follows from it.
    list->SetAttribute(L"scrollstepsize", L"40");
    list->SetAttribute(L"vscrollbarstyle",
                       L"plain=\"true\" width=\"8\" trackcolor=\"#FFE2E8F0\" thumbcolor=\"#FF6A8CAF\"");
    for (int i = 0; i < kRows; ++i) {
        wchar_t text[16];
        swprintf(text, 16, L"row %d", i);
        auto* row = new Label(text, 0xFF1E3A5F);
        // The row's text is also its name, which lets the test look up "row 500" and compare it
        // with the control found under a point.
        row->SetName(text);
        row->SetFixedHeight(kRowHeight);
        row->SetAttribute(L"bkcolor", i % 2 == 0 ? L"#FFFFFFFF" : L"#FFE8EEF5");
        list->Add(row);
    }
    tabs->Add(list);
    auto* tiles = new Wui::CTileLayoutUI();
    tiles->ApplyAttributeString(L"columns=\"3\" childpadding=\"6\" inset=\"6,6,6,6\"");
    for (int i = 0; i < 9; ++i) {
        auto* tile = new CControlUI();
        tile->ApplyAttributeString(L"height=\"40\" bkcolor=\"#FF3FA34D\" borderround=\"6,6\"");
        tiles->Add(tile);
    }
    tabs->Add(tiles);
    panel->Add(tabs);
    return panel;
}

TestContainer* BuildMainTree() {
    auto* root = new TestContainer();
    root->ApplyAttributeString(L"bkcolor=\"#FF1E3A5F\" bkcolor2=\"#FF0D1B2E\"");
    root->Add(Make(new Label(L"qelix framework demo", 0xFFFFFFFF), 0, 0, 720, 40,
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
        // The tiles form a 2 by 2 grid with gaps of 10, as 95 is 85 + 10 and 65 is 55 + 10. For i
        // = 3 this gives x = 110 and y = 80, relative to the panel.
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
    root->Add(Place(BuildListAndTabs(), 480, 60, 220, 220));
    return root;
}

TestContainer* BuildLayeredTree() {
    auto* root = new TestContainer();
    // The colours in this tree are opaque. The transparency of the window comes from the layered
    // image that the test sets.
    root->SetAttribute(L"bkcolor", L"#FF6B3FA0");
    root->Add(Make(new Label(L"layered, partial alpha", 0xFFFFFFFF), 0, 10, 240, 30, L""));
    root->Add(Make(new CControlUI(), 20, 60, 60, 60, L"bkcolor=\"#FFF0A202\" borderround=\"30,30\""));
    root->Add(Make(new CControlUI(), 90, 60, 60, 60, L"bkcolor=\"#FF3FA34D\" borderround=\"30,30\""));
    root->Add(Make(new CControlUI(), 160, 60, 60, 60, L"bkcolor=\"#FFFFFFFF\" borderround=\"30,30\""));
    return root;
}

// Reads one pixel of the window's offscreen buffer in client coordinates, or gives 0 while there
// is no buffer.
uint32_t Offscreen(ManagedWindow& window, int x, int y) {
    RECT client{};
    GetClientRect(window.Handle(), &client);
    const auto* bits = reinterpret_cast<const uint32_t*>(window.Manager().GetOffscreenBits());
    // The buffer is stored bottom row first, so y is flipped. In the 240 by 150 window the point
    // (5, 145) is in row 4, at index 4 * 240 + 5 = 965.
    return bits == nullptr ? 0 : bits[static_cast<size_t>(client.bottom - 1 - y) * client.right + x];
}

TEST(DemoWindow, ShowsControlsTextImagesAndALayeredWindow) {
    QelixTest::ParkCursor();
    ManagedWindow main(720, 300, WS_POPUP, 0, 40, 40);
    // Font and images are registered before the tree is shown, because its labels draw with font
    // id 1 and its backgrounds name the images.
    main.Manager().AddFont(1, L"Liberation Sans", 15, true, false, false);
    AddDemoImages(main.Manager());
    main.Show(BuildMainTree());

    // The wheel over the list scrolls it two rows a notch; the tab layout
    // switches pages and back.
    Wui::CPaintManagerUI& manager = main.Manager();
    auto* list = static_cast<Wui::CVerticalLayoutUI*>(manager.FindControlByName(L"list"));
    auto* tabs = static_cast<Wui::CTabLayoutUI*>(manager.FindControlByName(L"tabs"));
    ASSERT_NE(list, nullptr);
    const POINT overList = main.ToScreen(560, 110);
    for (int notch = 0; notch < 3; ++notch) {
        // The wheel distance travels in the high word of wParam. A negative value turns the wheel
        // towards the user and scrolls down, so three notches of 40 give 120.
        main.SendMouseAtScreen(WM_MOUSEWHEEL, overList.x, overList.y, MAKEWPARAM(0, -WHEEL_DELTA));
    }
    EXPECT_EQ(list->GetScrollPos().cy, 120);
    // The range is what does not fit: 1000 * 20 = 20000 pixels of rows, less the height of the
    // scroll bar, which equals the visible part.
    EXPECT_EQ(list->GetScrollRange().cy, kRows * kRowHeight - list->GetVerticalScrollBar()->GetPos().GetHeight());
    QelixTest::NotifyLog selections;
    manager.AddNotifier(&selections);
    EXPECT_TRUE(tabs->SelectItem(1));
    EXPECT_TRUE(tabs->SelectItem(0));
    // Each pair holds the new page and then the one left: 0 to 1 gives {1, 0}, and the way back
    // gives {0, 1}.
    EXPECT_EQ(selections.Of(L"tabselect"), (std::vector<std::array<long long, 2>>{{1, 0}, {0, 1}}));
    // The log is a local declared after the window, so it is destroyed first. It has to be
    // removed, or the manager would keep a pointer to a dead object.
    manager.RemoveNotifier(&selections);
    list->SetScrollPos(SIZE{0, 500 * kRowHeight});
    UpdateWindow(main.Handle());
    QelixTest::PumpFor(50);
    // Scrolling by 500 * 20 pixels brings row 500 to the top of the list, just below the headers,
    // where this point lies.
    EXPECT_EQ(manager.FindControlAtPoint(POINT{560, 100}), manager.FindControlByName(L"row 500"));

    // The window covers 300 to 540 by 270 to 420 on the screen and so overlaps the lower part of
    // the main window, which reaches down to 340.
    ManagedWindow layered(240, 150, WS_POPUP, WS_EX_TOOLWINDOW, 300, 270);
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
    // The red tile starts at 20 + 15 = 35 across and 60 + 15 = 75 down. The point is ten pixels
    // inside it, clear of the rounded corner and of the centred text.
    EXPECT_EQ(Offscreen(main, 45, 85) & 0xFFFFFF, 0xD64541u);  // the red tile

    RECT area{};
    RECT second{};
    GetWindowRect(main.Handle(), &area);
    GetWindowRect(layered.Handle(), &second);
    // The saved area is the smallest rect around both windows, widened by 20 pixels on each side.
    UnionRect(&area, &area, &second);
    InflateRect(&area, 20, 20);
    EXPECT_TRUE(QelixTest::SaveScreenPng(area, QelixTest::ArtifactPath(L"framework-demo.png")));
}

}  // namespace
