#include "tests/support/BarGallery.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "annotate/ClipPreview.h"
#include "annotate/GifBarUI.h"
#include "annotate/MagnifierUI.h"
#include "annotate/PaletteBarUI.h"
#include "annotate/PreviewerUI.h"
#include "annotate/ToastUI.h"
#include "annotate/ToolBoxUI.h"
#include "annotate/WatermarkBarUI.h"
#include "annotate/WatermarkOverlayUI.h"
#include "editor/ColorPickerWnd.h"
#include "editor/CountdownUI.h"
#include "framework/controls/UICombo.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/HostTools.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace QelixTest {

namespace {

// A picture with colour bands and a diagonal, for the loupe and previews.
HBITMAP MakePicture(int width, int height) {
    BYTE* bits = nullptr;
    HBITMAP bitmap = Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits);
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t r = static_cast<uint32_t>(x * 255 / width), b = static_cast<uint32_t>(y * 255 / height);
            pixels[y * width + x] = (x + y) % 24 < 3 ? 0xFFFFFFFF : 0xFF000000 | r << 16 | 0x6000 | b;
        }
    }
    return bitmap;
}

// The window's off-screen picture as a PNG in build/artifacts.
bool SaveWindowPicture(ControlWindow& window, const std::wstring& fileName) {
    window.Repaint();
    RECT client{};
    GetClientRect(window.Handle(), &client);
    std::vector<uint32_t> pixels(static_cast<size_t>(client.right) * client.bottom);
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) pixels[static_cast<size_t>(y) * client.right + x] = window.Pixel(x, y);
    }
    return SaveBgraPng(pixels.data(), client.right, client.bottom, ArtifactPath(fileName));
}

}  // namespace

bool SaveBarGallery(const std::wstring& fileName) {
    UseEmbeddedSkin();
    // Positions and sizes at 96 DPI: the window and its controls grow with its DPI.
    const int dpi = ScreenDpi();
    ControlWindow window(740, 480);
    window.Manager().SetDpi(dpi);
    window.Root()->SetBackgroundColor(0xFF4A5060);
    Wui::UIBitmapHandle picture(MakePicture(400, 300));

    auto* tools = window.Add(new CToolBoxUI(), L"tools", 16, 16, 680, 40);
    // One palette: the option groups of a bar are its window's.
    auto* palette = window.Add(new CPaletteBarUI(), L"palette", 16, 72, 520, 81);
    auto* watermark = window.Add(new CWatermarkBarUI(), L"watermark", 16, 169, 700, 40);
    window.Add(new CGifBarUI(), L"gif", 16, 225, 296, 40);
    auto* recording = window.Add(new CGifBarUI(), L"recording", 328, 225, 296, 40);
    auto* toast = window.Add(new CToastUI(), L"toast", 16, 285, 0, 0);
    auto* countdown = window.Add(new CCountdownUI(), L"countdown", 16, 338, 120, 120);
    auto* magnifier = window.Add(new CMagnifierUI(), L"magnifier", 152, 285, 120, 174);
    auto* previewer = window.Add(new CPreviewerUI(), L"previewer", 288, 285, 240, 180);
    auto* overlay = window.Add(new CWatermarkOverlayUI(), L"overlay", 288, 285, 240, 180);
    window.Show();

    tools->SetWatermarkOn(true);
    static_cast<Wui::COptionUI*>(window.Manager().FindControlByName(L"arrow_button")->GetInterfaceByName(L"Option"))
        ->Selected(true, false);
    palette->SetPenTuningEnabled(true);
    palette->SetToolType(2);
    palette->SetLineStyle(1);
    watermark->SetText(L"qelix 水印");
    watermark->SetOpacity(60);
    watermark->SelectColor(3);
    watermark->SelectPosition(1);
    recording->SetState(CGifBarUI::kRecording);
    toast->SetText(L"已复制到剪贴板");
    const SIZE toastSize = toast->GetMeasuredSize();
    toast->SetFixedWidth(MulDiv(toastSize.cx, 96, dpi));
    toast->SetFixedHeight(MulDiv(toastSize.cy, 96, dpi));
    countdown->ApplyAttributeString(
        L"bkcolor=\"#B3000000\" ringcolor=\"FF3370FF\" ringwidth=\"4\" textcolor=\"#FFFFFFFF\" align=\"center\"");
    countdown->SetText(L"3");
    magnifier->SetSourceBitmap(picture.Get());
    previewer->ShowBitmap(picture.Get());
    overlay->SetWatermark(true, L"qelix 水印", 70, 6, 0);
    window.Manager().AddAfterPaintControl(overlay);
    window.Repaint();
    // The pen-width row opens as a user would open it.
    if (Wui::CControlUI* toggle = window.Manager().FindControlByName(L"pen_tune_toggle_option")) {
        const RECT& place = toggle->GetPos();
        window.Click((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    }
    POINT cursor{MulDiv(60, dpi, 96), MulDiv(80, dpi, 96)};
    ClientToScreen(window.Handle(), &cursor);
    SetCursorPos(cursor.x, cursor.y);
    const bool saved = SaveWindowPicture(window, fileName);
    previewer->ShowBitmap(nullptr);
    magnifier->SetSourceBitmap(nullptr);
    return saved;
}

bool SaveColorPickerShot(const std::wstring& fileName) {
    UseEmbeddedSkin();
    TestWindow owner(200, 100);
    auto* picker = new ColorPickerWnd();
    HWND window = picker->Create(owner.Handle(), L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    if (window == nullptr) return false;
    picker->SetInitialColor(0xFF3370FF);
    SetWindowPos(window, nullptr, 300, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    picker->ShowWindow(true, true);
    if (Wui::CControlUI* combo = picker->GetManager().FindControlByName(L"format_combo")) {
        static_cast<Wui::CComboUI*>(combo->GetInterfaceByName(L"Combo"))->SelectItem(1);
    }
    PumpFor(100);
    const bool saved = SaveWindowPng(window, ArtifactPath(fileName));
    DestroyWindow(window);
    PumpFor(10);
    return saved;
}

bool SavePinnedWindowShot(const std::wstring& fileName) {
    UseEmbeddedSkin();
    auto* pin = new ClipPreview();
    HWND window = pin->Create(nullptr, L"", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    if (window == nullptr) return false;
    const int dpi = ScreenDpi();
    const RECT place{300, 100, 300 + MulDiv(320, dpi, 96), 100 + MulDiv(200, dpi, 96)};
    MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    pin->SetImage(MakePicture(place.right - place.left, place.bottom - place.top), place);
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
    PumpFor(100);
    const bool saved = SaveWindowPng(window, ArtifactPath(fileName));
    DestroyWindow(window);
    PumpFor(10);
    return saved;
}

}  // namespace QelixTest
