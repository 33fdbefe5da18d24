// Tooltips of the overlay's bars with the real pointer (xdotool on the X
// side): a tooltip goes when its control is clicked and what the click
// opens (the palette under a tool, a drop-down list) shows, even while the
// pointer rests there; and it goes when its control changes under it (the
// GIF bar's countdown turning into the recording).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/controls/UICombo.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

bool IsTipShown(const Overlay& overlay) {
    HWND tip = overlay->GetManager().GetToolTipWindow();
    return tip != nullptr && IsWindowVisible(tip) != FALSE;
}

std::string PointerAt(POINT screen) {
    return "mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y) + " sleep 0.05";
}

// The pointer stirs a little over the control and comes to rest again, as
// a hand's does, long enough for a tooltip to come back.
void RestOn(const Overlay& overlay, const wchar_t* control) {
    const POINT centre = overlay.ToScreen(Centre(overlay.PosOf(control)));
    XInput(PointerAt(POINT{centre.x + 2, centre.y + 1}) + " " + PointerAt(centre), [] { return false; }, 1500);
}

// Waits, pointer resting on the control, until its tooltip shows.
bool HoverUntilTip(const Overlay& overlay, const wchar_t* control) {
    const POINT centre = overlay.ToScreen(Centre(overlay.PosOf(control)));
    return XInput(PointerAt(POINT{centre.x + 3, centre.y}) + " " + PointerAt(centre),
                  [&] { return IsTipShown(overlay); }, 3000);
}

struct ClickCase {
    const char* what;
    std::function<void(Canvas&)> prepare;
    const wchar_t* control;
    // What the click opened.
    std::function<bool(Canvas&)> opened;
};

TEST(Tooltip, GoesWhenItsControlIsClickedAndWhatItOpensShows) {
    const ClickCase cases[] = {
        {"text tool, the palette under it", [](Canvas&) {}, L"text_button",
         [](Canvas& c) { return c.IsShown(L"palette_bar"); }},
        {"font size, its list", [](Canvas& c) { c.UseTool(L"text_button", 0, -1); }, L"font_size_combo",
         [](Canvas& c) {
             auto* combo = static_cast<Wui::CComboUI*>(c.Control(L"font_size_combo")->GetInterfaceByName(L"Combo"));
             return combo->GetDropWindow() != nullptr;
         }},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSettingsFile();
        Canvas canvas;
        ASSERT_TRUE(canvas.IsOpen());
        c.prepare(canvas);
        ASSERT_TRUE(HoverUntilTip(canvas, c.control));
        ASSERT_TRUE(XInput("click 1", [&] { return c.opened(canvas); }));
        EXPECT_TRUE(QelixTest::PumpUntil([&] { return !IsTipShown(canvas); }, 1000)) << "gone with the click";
        RestOn(canvas, c.control);
        EXPECT_TRUE(c.opened(canvas));
        EXPECT_FALSE(IsTipShown(canvas)) << "back over what the click opened";
    }
}

// Starts the GIF bar's countdown with a click, goes away and comes back to
// rest on its button until the countdown's own tip shows. The countdown is
// three seconds; on a loaded machine the recording may start first, and then
// there was no countdown's tip to see.
bool CountdownsTipShows(Overlay& overlay) {
    overlay.Select(POINT{260, 180}, POINT{560, 400});
    overlay->OnGifClicked();
    if (!overlay.IsShown(L"gif_action_button")) return false;
    const POINT action = overlay.ToScreen(Centre(overlay.PosOf(L"gif_action_button")));
    if (!XInput(PointerAt(action) + " click 1", [&] { return overlay->GetCountdownLeft() > 0; })) return false;
    XInput(PointerAt(POINT{action.x, action.y - 60}), [] { return false; }, 300);
    return HoverUntilTip(overlay, L"gif_action_button") && !overlay->IsRecording();
}

TEST(Tooltip, TheCountdownsTipGoesWhenTheRecordingStarts) {
    constexpr int kTries = 3;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        ClearSettingsFile();
        Overlay overlay;
        if (!CountdownsTipShows(overlay)) continue;
        ASSERT_TRUE(QelixTest::PumpUntil([&] { return overlay->IsRecording(); }, 6000));
        EXPECT_TRUE(QelixTest::PumpUntil([&] { return !IsTipShown(overlay); }, 1000))
            << "the countdown's tip stayed beside the recording's button";
        return;
    }
    FAIL() << "the countdown's tip did not show in " << kTries << " countdowns";
}

}  // namespace
}  // namespace OverlayTest
