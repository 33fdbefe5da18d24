// The palette as the overlay shows it for each tool at 100 %, 150 % and
// 200 %: every control it shows lies inside the bar. Screenshots:
// build/artifacts/overlay-mosaic-bar-100.png and -150.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/UIContainer.h"
#include "framework/core/UIPaintManager.h"
#include "tests/app/overlay/OverlayKit.h"

namespace OverlayTest {
namespace {

// What the palette shows: a tool button, then an option of the palette
// chosen (null for none).
struct Variant {
    const char* what;
    const wchar_t* tool;
    const wchar_t* option;
};

// The visible controls under `control` that reach past `bar`, by name.
void CollectOutside(Wui::CControlUI* control, const RECT& bar, std::vector<std::string>* outside) {
    if (!control->IsVisible()) return;
    const RECT pos = control->GetPos();
    RECT common{};
    if (!IsRectEmpty(&pos) && (!IntersectRect(&common, &pos, &bar) || !EqualRect(&common, &pos))) {
        const std::wstring name = control->GetName().GetData();
        outside->push_back(std::string(name.begin(), name.end()) + " at " + Text(pos));
    }
    auto* children = static_cast<Wui::CContainerUI*>(control->GetInterfaceByName(L"Container"));
    if (children == nullptr) return;
    for (int i = 0; i < children->GetCount(); ++i) CollectOutside(children->GetItemAt(i), bar, outside);
}

TEST(PaletteOnOverlay, EveryControlOfEachToolLiesInsideTheBar) {
    // In this order each option is chosen from its tool's default state.
    const Variant variants[] = {
        {"rectangle", L"rect_button", nullptr},
        {"ellipse", L"circle_button", nullptr},
        {"arrow", L"arrow_button", nullptr},
        {"pen", L"brush_button", nullptr},
        {"highlighter", L"highlighter_button", nullptr},
        {"brush mosaic", L"masaic_button", L"pencil_type_option"},
        {"rectangular mosaic", L"masaic_button", L"rect_type_option"},
        {"text", L"text_button", nullptr},
        {"tag", L"order_button", nullptr},
        {"pen with its width row", L"brush_button", L"pen_tune_toggle_option"},
    };
    for (const int dpi : {96, 144, 192}) {
        ClearSettingsFile();
        Canvas canvas;
        ASSERT_TRUE(canvas.IsOpen());
        // A new scale resizes the window by it: the overlay keeps the screen's size.
        canvas->GetManager().SetDpi(dpi);
        const RECT& screen = canvas->GetVirtualScreen();
        MoveWindow(canvas.Handle(), screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                   FALSE);
        canvas->UpdateSelectionLayout();
        for (const Variant& v : variants) {
            SCOPED_TRACE(std::string(v.what) + " at " + std::to_string(dpi) + " DPI");
            canvas.UseTool(v.tool, -1, -1);
            if (v.option != nullptr && !canvas.IsSelected(v.option)) canvas.Click(v.option);
            canvas.FinishRepaint();
            Wui::CControlUI* palette = canvas.Control(L"palette_bar");
            ASSERT_TRUE(palette->IsVisible());
            const RECT bar = palette->GetPos();
            std::vector<std::string> outside;
            CollectOutside(palette, bar, &outside);
            EXPECT_TRUE(outside.empty()) << "the bar " << Text(bar) << ": " << ::testing::PrintToString(outside);
            if (std::string(v.what) == "rectangular mosaic" && dpi != 192) {
                const Picture shown = canvas.Screenshot();
                const int margin = MulDiv(8, dpi, 96);
                const RECT around{std::max<LONG>(bar.left - margin, 0), std::max<LONG>(bar.top - margin, 0),
                                  std::min<LONG>(bar.right + margin, shown.width),
                                  std::min<LONG>(bar.bottom + margin, shown.height)};
                SavePicture(Crop(shown, around), dpi == 96 ? L"overlay-mosaic-bar-100.png" : L"overlay-mosaic-bar-150.png");
            }
        }
    }
}

}  // namespace
}  // namespace OverlayTest
