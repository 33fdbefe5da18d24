// The tool box as the overlay shows it: its buttons spread over the bar the
// overlay sizes, and the tool it shows selected is always the tool the
// overlay draws with.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "annotate/BaseTool.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

// The tool button shown selected ("" for none, "+" between several).
std::wstring ShownTool(const Overlay& overlay) {
    std::wstring shown;
    for (const ToolButton& button : kToolButtons) {
        if (overlay.IsSelected(button.name)) shown += (shown.empty() ? L"" : L"+") + std::wstring(button.name);
    }
    return shown;
}

// The tool button of the overlay's tool ("" for none).
std::wstring ButtonOfTool(int toolType) {
    if (toolType == kToolMosaicRect) toolType = kToolMosaicBrush;
    for (const ToolButton& button : kToolButtons) {
        if (button.toolType == toolType) return button.name;
    }
    return L"";
}

// Every gap of the button row: before the first shown item, between two,
// after the last. The row's slack is what its items leave of its width.
struct RowGaps {
    std::vector<int> gaps;
    int slack = 0;
};

RowGaps GapsOfRow(const Overlay& overlay) {
    Wui::CControlUI* row = overlay.Control(L"rect_button")->GetParent();
    auto* items = static_cast<Wui::CContainerUI*>(row->GetInterfaceByName(L"Container"));
    RowGaps result;
    LONG edge = row->GetPos().left;
    result.slack = row->GetPos().right - row->GetPos().left;
    for (int i = 0; i < items->GetCount(); ++i) {
        Wui::CControlUI* item = items->GetItemAt(i);
        if (!item->IsVisible() || item->GetName().IsEmpty()) continue;  // spacers have no name
        const RECT pos = item->GetPos();
        result.gaps.push_back(pos.left - edge);
        result.slack -= pos.right - pos.left;
        edge = pos.right;
    }
    result.gaps.push_back(row->GetPos().right - edge);
    return result;
}

// The bar's free width is shared by a spacer in every gap: each gets the
// same share, the last one also the remainder of the division.
TEST(ToolBoxOnOverlay, TheButtonsSpreadOverTheWholeBar) {
    ClearSettingsFile();
    Overlay overlay;
    ASSERT_TRUE(overlay.IsOpen());
    overlay.Select(POINT{Scaled(200), Scaled(150)}, POINT{Scaled(900), Scaled(500)});
    ASSERT_TRUE(overlay.IsShown(L"toolbar"));
    const RECT bar = overlay.PosOf(L"toolbar");
    const RowGaps row = GapsOfRow(overlay);
    const int count = static_cast<int>(row.gaps.size());
    ASSERT_GT(count, 10);
    const int share = row.slack / count;
    EXPECT_GT(share, 0);
    for (int i = 0; i + 1 < count; ++i) EXPECT_EQ(row.gaps[static_cast<size_t>(i)], share) << "gap " << i;
    EXPECT_EQ(row.gaps.back(), row.slack - share * (count - 1)) << "the last gap";
    const RECT first = overlay.PosOf(L"rect_button"), last = overlay.PosOf(L"finish_button");
    EXPECT_EQ(first.left, bar.left + share) << Text(bar);
    EXPECT_EQ(last.right, bar.right - row.gaps.back()) << Text(bar);
    overlay.SaveScreenshot(QelixTest::ScreenDpi() == 96 ? L"overlay-toolbox-100.png" : L"overlay-toolbox-150.png");
}

// Each case starts with the rectangle tool chosen on a fresh selection.
TEST(ToolBoxOnOverlay, TheSelectedToolIsTheToolTheOverlayDrawsWith) {
    struct Case {
        const char* what;
        std::function<void(Overlay&)> act;
        int tool;
    };
    const Case cases[] = {
        {"the watermark switched on and off again", [](Overlay& o) {
             o.Click(L"watermark_button");
             o.Click(L"watermark_button");
         },
         kToolNone},
        {"the watermark bar opened and closed by Escape", [](Overlay& o) {
             o.Click(L"watermark_button");
             o.Key(VK_ESCAPE);
         },
         kToolRectangle},
        {"the picture button, its dialog cancelled", [](Overlay& o) {
             QelixTest::ScriptedDialogs dialogs;
             o.Click(L"picture_button");
         },
         kToolNone},
        // The watermark bar takes no picture: the click changes nothing.
        {"the picture button while the watermark bar is open, then Escape", [](Overlay& o) {
             QelixTest::ScriptedDialogs dialogs;
             o.Click(L"watermark_button");
             o.Click(L"picture_button");
             EXPECT_TRUE(dialogs.fileDialogs.empty());
             o.Key(VK_ESCAPE);
         },
         kToolRectangle},
        {"the rectangle clicked again", [](Overlay& o) { o.Click(L"rect_button"); }, kToolNone},
        {"another tool", [](Overlay& o) { o.Click(L"arrow_button"); }, kToolArrow},
    };
    ClearSettingsFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Overlay overlay;
        ASSERT_TRUE(overlay.IsOpen());
        const RECT selection{Scaled(150), Scaled(120), Scaled(700), Scaled(460)};
        overlay.Select(POINT{selection.left, selection.top}, POINT{selection.right, selection.bottom});
        overlay.Click(L"rect_button");
        c.act(overlay);
        QelixTest::PumpFor(20);
        EXPECT_EQ(overlay->GetToolType(), c.tool);
        EXPECT_EQ(ShownTool(overlay), ButtonOfTool(c.tool));
        // What the user sees is what a drag does: a shown tool draws, none
        // leaves the selection to be moved.
        overlay.Drag(POINT{selection.left + Scaled(40), selection.top + Scaled(40)},
                     POINT{selection.left + Scaled(160), selection.top + Scaled(120)});
        EXPECT_EQ(overlay->GetToolsManager().GetShapeCount(), c.tool != kToolNone ? 1 : 0);
    }
}

}  // namespace
}  // namespace OverlayTest
