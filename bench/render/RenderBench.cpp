// Drawing cost of a full-screen frame: a 1920 x 1080 nine-grid image, a
// fill of one colour, and 1000 short text runs (plain and markup). Prints the best of 20 frames.
// Also: a long markup paragraph wrapped in a narrow column, and a font
// lookup among many fonts (what every style tag of markup text does).
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/factory/UIControlClasses.h"
#include "tests/support/BenchTimer.h"

namespace {

using Wui::CPaintManagerUI;
using Wui::CUIRenderer;

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 20;

// The best of kFrames frames, after one that warms the caches.
double MillisecondsPerFrame(const std::function<void()>& frame) {
    // This first call is not timed, so fonts and images prepared on first use do not weigh on the
    // figures.
    frame();
    // GDI may queue drawing calls and return before they are carried out. The flush inside the
    // timed function makes the queued work count in the frame that issued it.
    return QelixTest::BestMilliseconds(kFrames, [&] {
        frame();
        GdiFlush();
    });
}

// A 48 x 48 image with a rim, translucent or opaque, and a flat or shaded
// centre, registered under `name`.
void AddFrameImage(CPaintManagerUI& manager, const wchar_t* name, bool translucent, bool shaded = false) {
    // The negative height asks for top-down rows, which the offset 4 * (y * 48 + x) below relies
    // on.
    BYTE* bits = nullptr;
    HBITMAP bitmap = CUIRenderer::CreateDib32(nullptr, 48, -48, &bits);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            // The rim is 8 pixels wide on each side, the same as the corner='8,8,8,8' in the specs
            // drawn later, which leaves a centre of 32 x 32. Change one and the other must follow.
            const bool rim = x < 8 || y < 8 || x >= 40 || y >= 40;
            const BYTE alpha = rim && translucent ? 0x80 : 0xFF;
            BYTE* pixel = bits + 4 * (y * 48 + x);
            // Shading adds the row number, so the centre runs from 0xC8 in row 8 to 0xE7 in row 39
            // and cannot be treated as one colour. The flat centre is 0xF0 throughout.
            const BYTE centre = static_cast<BYTE>(shaded ? 0xC0 + y : 0xF0);
            // Colours are stored multiplied by alpha, in blue, green, red order. At alpha 0x80 the
            // rim's 0x40, 0x60 and 0x80 become 32, 48 and 64. The centre is opaque and needs no
            // scaling.
            pixel[0] = static_cast<BYTE>(rim ? 0x40 * alpha / 255 : centre);
            pixel[1] = static_cast<BYTE>(rim ? 0x60 * alpha / 255 : centre);
            pixel[2] = static_cast<BYTE>(rim ? 0x80 * alpha / 255 : centre);
            pixel[3] = alpha;
        }
    }
    manager.AddBitmapImage(name, bitmap, 48, 48, translucent);
}

}  // namespace

int wmain() {
    Wui::RegisterControlClasses();
    CPaintManagerUI manager;
    // Font 1 is the one the text runs and the long paragraph ask for by number.
    manager.AddFont(1, L"Arial", 13, false, false, false);
    AddFrameImage(manager, L"opaque", false);
    AddFrameImage(manager, L"translucent", true);
    AddFrameImage(manager, L"shaded", false, true);

    // The screen's DC serves only as a model for the memory DC and can be released at once.
    // Drawing goes to a bitmap in memory, so no window or display update enters the times.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BYTE* bits = nullptr;
    HBITMAP target = CUIRenderer::CreateDib32(dc, kWidth, -kHeight, &bits);
    // The previous bitmap is kept because it has to be selected back before the target can be
    // deleted.
    HGDIOBJ old = SelectObject(dc, target);
    const RECT all{0, 0, kWidth, kHeight};

    const double opaqueGrid = MillisecondsPerFrame([&] {
        CUIRenderer::DrawImageSpec(dc, &manager, all, all, L"file='opaque' corner='8,8,8,8'");
    });
    const double shadedGrid = MillisecondsPerFrame([&] {
        CUIRenderer::DrawImageSpec(dc, &manager, all, all, L"file='shaded' corner='8,8,8,8'");
    });
    const double alphaGrid = MillisecondsPerFrame([&] {
        CUIRenderer::DrawImageSpec(dc, &manager, all, all, L"file='translucent' corner='8,8,8,8'");
    });
    // The 32 x 32 centre has to cover 1904 x 1064 pixels between the corners, which takes 60
    // columns and 34 rows of tiles where the other specs stretch it.
    const double tiledGrid = MillisecondsPerFrame([&] {
        CUIRenderer::DrawImageSpec(dc, &manager, all, all, L"file='opaque' corner='8,8,8,8' xtiled='true' ytiled='true'");
    });
    const double opaqueFill = MillisecondsPerFrame([&] { CUIRenderer::FillRect(dc, all, 0xFF336699); });
    // Same fill as before with alpha 0x80 in the top byte, so the pixels have to be blended with
    // what is already there.
    const double translucentFill = MillisecondsPerFrame([&] { CUIRenderer::FillRect(dc, all, 0x80336699); });
    const double plainText = MillisecondsPerFrame([&] {
        for (int i = 0; i < 1000; ++i) {
            // Ten columns 190 apart and a hundred rows 10 apart. The last run, i = 999, lies at
            // 1710, 990 to 1890, 1006, still on the target. Rows overlap by 6 pixels, as each
            // rectangle is 16 high.
            RECT rect{(i % 10) * 190, (i / 10) * 10, (i % 10) * 190 + 180, (i / 10) * 10 + 16};
            CUIRenderer::DrawPlainText(dc, &manager, rect, L"Item 0123", 0xFF202020, 1, DT_SINGLELINE | DT_NOPREFIX);
        }
    });
    const double markupText = MillisecondsPerFrame([&] {
        for (int i = 0; i < 1000; ++i) {
            // The same rectangles and the same visible words as the plain runs, so the difference
            // between the two figures comes from the markup.
            RECT rect{(i % 10) * 190, (i / 10) * 10, (i % 10) * 190 + 180, (i / 10) * 10 + 16};
            int links = 0;
            CUIRenderer::DrawMarkupText(dc, &manager, rect, L"<b>Item</b> <c #FFCC0000>0123</c>", 0xFF202020,
                                        nullptr, nullptr, links, 1, DT_SINGLELINE);
        }
    });

    // The phrase has 56 characters, so the loop stops after 358 copies with 20048 characters. It
    // contains no tags: the time goes into breaking and drawing lines.
    std::wstring paragraph;
    while (paragraph.size() < 20000) paragraph += L"lorem ipsum dolor sit amet, consectetur adipiscing elit ";
    const double longParagraph = MillisecondsPerFrame([&] {
        // The width forces the wrapping, while the huge bottom edge keeps the rectangle's height
        // from cutting the text short.
        RECT rect{0, 0, 200, 1000000};
        int links = 0;
        CUIRenderer::DrawMarkupText(dc, &manager, rect, paragraph.c_str(), 0xFF202020, nullptr, nullptr, links, 1,
                                    DT_WORDBREAK);
    });

    // A manager of its own, so that these thousand fonts do not slow the drawing tests or change
    // their font 1.
    CPaintManagerUI fonts;
    // Sizes run from 8 to 57 and the last flag is false throughout, so the request for size 99
    // with that flag set can match none of them.
    for (int i = 0; i < 1000; ++i) fonts.AddFont(100 + i, L"Arial", 8 + i % 50, (i & 1) != 0, (i & 2) != 0, false);
    const double fontLookups = MillisecondsPerFrame([&] {
        for (int i = 0; i < 100; ++i) fonts.FindFont(L"Arial", 99, false, false, true);  // not there: every font seen
    });

    std::printf("render, %dx%d, best of %d frames\n", kWidth, kHeight, kFrames);
    std::printf("nine-grid image, opaque:         %8.2f ms/frame\n", opaqueGrid);
    std::printf("nine-grid image, opaque, shaded: %8.2f ms/frame\n", shadedGrid);
    std::printf("nine-grid image, per-pixel alpha:%8.2f ms/frame\n", alphaGrid);
    std::printf("nine-grid image, tiled centre:   %8.2f ms/frame\n", tiledGrid);
    std::printf("fill of one colour, opaque:      %8.2f ms/frame\n", opaqueFill);
    std::printf("fill of one colour, translucent: %8.2f ms/frame\n", translucentFill);
    std::printf("1000 plain text runs:            %8.2f ms/frame\n", plainText);
    std::printf("1000 markup text runs:           %8.2f ms/frame\n", markupText);
    std::printf("20000-character markup paragraph, 200 px wide: %8.2f ms\n", longParagraph);
    // One frame makes 100 lookups, so milliseconds times 1000 over 100 is a factor of 10: 0.5 ms
    // per frame is 5 us per lookup.
    std::printf("FindFont among 1000 fonts:       %8.2f us\n", fontLookups * 10);

    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    return 0;
}
