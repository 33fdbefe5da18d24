/*
 * Finds controls by name and turns their places into clicks at their centres, and makes plain
 * bitmaps for tests.
 */
#include "tests/annotate/bars/BarWindow.h"

#include "framework/core/UIRenderer.h"
#include "tests/support/SkinKit.h"

namespace QelixTest {

BarWindow::BarWindow(int width, int height) : window(width, height) { UseEmbeddedSkin(); }

POINT BarWindow::CentreOf(const wchar_t* name) {
    Wui::CControlUI* control = Find(name);
    // An unknown name gives (-1, -1), which Click passes on as it is.
    if (control == nullptr) return POINT{-1, -1};
    const RECT& place = control->GetPos();
    return POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

void BarWindow::Click(const wchar_t* name) {
    const POINT centre = CentreOf(name);
    window.Click(centre.x, centre.y);
}

HBITMAP SolidBitmap(int width, int height, uint32_t argb) {
    BYTE* bits = nullptr;
    HBITMAP bitmap = Wui::CUIRenderer::CreateDib32(nullptr, width, height, &bits);
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    // Pixels of 32 bits leave no padding between rows, so one index runs through the whole bitmap.
    for (int i = 0; i < width * height; ++i) pixels[i] = argb;
    return bitmap;
}

}  // namespace QelixTest
