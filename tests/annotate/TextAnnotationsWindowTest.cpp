// Text in its three styles, tags and a turned picture made by posted mouse
// and key messages on a screenshot-like picture inside a capture region; the
// window's picture is kept as build/artifacts/text-annotations.png and
// checked for what it must show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "annotate/ImageToolUI.h"
#include "annotate/PictureInsert.h"
#include "annotate/TextToolGeometry.h"
#include "annotate/TextToolUI.h"
#include "app/shell/BitmapUtils.h"
#include "tests/annotate/TextKit.h"
#include "tests/support/BenchScreenshot.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"

namespace {

using AnnotateTest::TextCanvas;

void Type(TextCanvas& window, int tool, uint32_t color, int level, int style, POINT at, const std::wstring& text) {
    window.UseTextTool(tool, color, level, style);
    window.Click(at.x, at.y);
    WuiText::CTextControlUI* edited = window.Editing();
    ASSERT_NE(edited, nullptr);
    window.PostChars(text);
    ASSERT_TRUE(window.WaitForText(edited, text));
    window.Click(740, 500);  // ends the edit
}

TEST(TextAnnotationsWindow, ShowsTextTagsAndAPicture) {
    constexpr int kWidth = 760, kHeight = 520;
    TextCanvas window(kWidth, kHeight, RECT{30, 30, 731, 491});
    Wui::UIBitmapHandle screen = QelixTest::MakeScreenshotBitmap(kWidth, kHeight);
    window.Manager().AddBitmapImage(L"screen", CropBitmap(screen.Get(), RECT{0, 0, kWidth, kHeight}), kWidth,
                                    kHeight, false);
    window.Region().GetParent()->SetBackgroundImage(L"screen");

    Type(window, kToolText, 0xFFE53935, 3, WuiText::kTextNormal, POINT{80, 80}, L"Plain text 文字");
    Type(window, kToolText, 0xFF3370FF, 3, WuiText::kTextBackground, POINT{80, 160}, L"On a background 背景");
    Type(window, kToolText, 0xFFFFB300, 3, WuiText::kTextOutline, POINT{80, 240}, L"Outlined 描边");
    Type(window, kToolTag, 0xFF43A047, 2, 0, POINT{90, 330}, L"A tag 标签");
    Type(window, kToolTag, 0xFFE53935, 1, 0, POINT{90, 390}, L"Another one");
    window.UseTextTool(0);
    CImageToolUI* picture =
        InsertPicture(window.Region(), window.Tools(), AnnotateTest::WritePicture(L"shown.png", 320, 200));
    ASSERT_NE(picture, nullptr);
    const RECT unturned{460, 220, 660, 345};
    picture->SetPos(unturned, true);
    picture->SetAngle(20);
    EXPECT_EQ(window.Tools().GetShapeCount(), 6);
    EXPECT_TRUE(window.Overlay().toasts.empty());

    window.FinishRepaint();
    const QelixTest::Picture shown = QelixTest::WindowPicture(window.Handle());
    EXPECT_TRUE(QelixTest::SavePicture(shown, L"text-annotations.png"));

    // The screen shows each text in its colour and style where it was typed,
    // each tag's dot, and the picture's quarters turned about its centre.
    const auto closeTo = [](uint32_t colour, int tolerance) {
        return [colour, tolerance](uint32_t rgb) { return AnnotateTest::Near(rgb, colour, tolerance); };
    };
    const auto dark = [](uint32_t rgb) {
        return (rgb >> 16 & 0xFF) < 0x50 && (rgb >> 8 & 0xFF) < 0x50 && (rgb & 0xFF) < 0x50;
    };
    const auto white = [](uint32_t rgb) { return rgb == 0xFFFFFF; };
    // Only what the annotations added counts: pixels that match where the
    // picture under them does not.
    AnnotateTest::ExpectAddedInk(
        shown, AnnotateTest::ScreenshotPicture(kWidth, kHeight),
        {
            {"the plain text", {75, 60, 310, 100}, closeTo(0xE53935, 24), 600},
            {"the text's background", {75, 140, 455, 205}, closeTo(0x3370FF, 8), 10000},
            {"the text on the background", {75, 140, 455, 205}, white, 100},
            {"the outlined text", {75, 225, 300, 265}, closeTo(0xFFB300, 24), 1500},
            {"the outline", {75, 225, 300, 265}, dark, 600},
            {"the first tag's dot", {84, 322, 98, 338}, closeTo(0x43A047, 24), 30},
            {"the first tag's bubble", {110, 315, 230, 345}, closeTo(0x7F7F7F, 4), 1000},
            {"the first tag's text", {110, 315, 230, 345}, white, 20},
            {"the second tag's dot", {84, 382, 98, 398}, closeTo(0xE53935, 24), 14},
            {"the second tag's text", {105, 378, 200, 402}, white, 12},
        });

    // Each quarter near its corner (10 pixels in), turned by 20 degrees
    // clockwise about the picture's middle.
    const double cx = (unturned.left + unturned.right) / 2.0, cy = (unturned.top + unturned.bottom) / 2.0;
    const double dx = (unturned.right - unturned.left) / 2.0 - 10, dy = (unturned.bottom - unturned.top) / 2.0 - 10;
    const double turn = 20 * 3.14159265358979 / 180;
    const POINT quarters[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        const double x = quarters[i].x * dx, y = quarters[i].y * dy;
        const int sx = static_cast<int>(cx + x * std::cos(turn) - y * std::sin(turn));
        const int sy = static_cast<int>(cy + x * std::sin(turn) + y * std::cos(turn));
        EXPECT_TRUE(AnnotateTest::Near(shown.Rgb(sx, sy), AnnotateTest::kQuarterColors[i] & 0xFFFFFF))
            << "quarter " << i << " at " << sx << "," << sy << " shows " << std::hex << shown.Rgb(sx, sy);
    }
}

}  // namespace
