// One shape of every kind drawn by posted mouse messages on a
// screenshot-like picture inside a capture region; the window's picture is
// kept as build/artifacts/annotations.png and checked for what it must show.
#include <gtest/gtest.h>

#include <cstdint>

#include "annotate/BoxToolUI.h"
#include "app/shell/BitmapUtils.h"
#include "tests/annotate/AnnotateKit.h"
#include "tests/support/BenchScreenshot.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"

namespace {

using AnnotateTest::CanvasWindow;
using AnnotateTest::Near;

TEST(AnnotationsWindow, ShowsOneShapeOfEachKind) {
    constexpr int kWidth = 760, kHeight = 520;
    CanvasWindow window(kWidth, kHeight, RECT{40, 30, 721, 491});
    Wui::UIBitmapHandle screen = QelixTest::MakeScreenshotBitmap(kWidth, kHeight);
    MosaicSourceCache sources(screen.Get());
    window.Manager().AddBitmapImage(L"screen", CropBitmap(screen.Get(), RECT{0, 0, kWidth, kHeight}), kWidth,
                                    kHeight, false);
    window.Region().GetParent()->SetBackgroundImage(L"screen");

    window.UseTool(kToolRectangle, 0xFFE53935, 1);
    ASSERT_NE(window.Draw(POINT{90, 80}, POINT{300, 200}), nullptr);
    window.UseTool(kToolEllipse, 0xFF1E88E5, 2);
    Wui::CControlUI* ellipse = window.Draw(POINT{360, 70}, POINT{560, 190});
    ASSERT_NE(ellipse, nullptr);
    window.UseTool(kToolArrow, 0xFFFFB300, 1);
    ASSERT_NE(window.Draw(POINT{620, 420}, POINT{480, 260}), nullptr);
    window.UseTool(kToolPen, 0xFF43A047, 1);
    ASSERT_NE(window.DrawPath({{98, 300}, {100, 300}, {140, 270}, {180, 320}, {220, 280}, {260, 330}, {300, 290}}),
              nullptr);
    window.UseTool(kToolHighlighter, 0xFFFFEB3B, 0);
    ASSERT_NE(window.DrawPath({{98, 380}, {100, 380}, {200, 375}, {320, 385}}), nullptr);
    window.SetMosaicTexture(sources.Get(1, 10));
    window.UseTool(kToolMosaicBrush, 0, 2);
    ASSERT_NE(window.DrawPath({{368, 430}, {370, 430}, {420, 400}, {470, 440}}), nullptr);
    window.SetMosaicTexture(sources.Get(2, 0));
    window.UseTool(kToolMosaicRect, 0xFFFF0000, 1);
    Wui::CControlUI* blurred = window.Draw(POINT{120, 420}, POINT{330, 470});
    ASSERT_NE(blurred, nullptr);
    window.Tools().SelectShape(ellipse);
    EXPECT_EQ(window.Tools().GetShapeCount(), 7);
    // Drawing on the region never moved it (a stroke made at the press and
    // not placed yet once pulled it to the window's corner).
    EXPECT_EQ(window.Region().GetPos().left, 40);
    EXPECT_EQ(window.Region().GetPos().top, 30);

    // The blurred rectangle shows its source, not the picture under it.
    const ScreenTexturePtr& texture = static_cast<CMosaicRectToolUI*>(blurred)->GetTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(window.Pixel(200, 440) & 0xFFFFFF, texture->At(200, 440) & 0xFFFFFF);

    window.FinishRepaint();
    const QelixTest::Picture shown = QelixTest::WindowPicture(window.Handle());
    EXPECT_TRUE(QelixTest::SavePicture(shown, L"annotations.png"));

    // The screen shows each shape where it was drawn, in its colour, and the
    // picture under it where it leaves it uncovered.
    const QelixTest::Picture underneath = AnnotateTest::ScreenshotPicture(kWidth, kHeight);
    const auto closeTo = [](uint32_t colour) { return [colour](uint32_t rgb) { return Near(rgb, colour, 24); }; };
    const auto yellowish = [](uint32_t rgb) {
        return (rgb >> 16 & 0xFF) > 0xE0 && (rgb >> 8 & 0xFF) > 0xD0 && (rgb & 0xFF) < 0xC0;
    };
    AnnotateTest::ExpectAddedInk(
        shown, underneath,
        {
            {"the rectangle's left side", {84, 100, 97, 180}, closeTo(0xE53935), 120},
            {"the rectangle's top side", {110, 74, 280, 87}, closeTo(0xE53935), 250},
            {"the ellipse's top", {420, 64, 500, 77}, closeTo(0x1E88E5), 120},
            {"the ellipse's left", {354, 110, 367, 150}, closeTo(0x1E88E5), 60},
            {"the arrow's shaft", {540, 330, 560, 350}, closeTo(0xFFB300), 38},
            {"the arrow's head", {478, 258, 500, 280}, closeTo(0xFFB300), 85},
            {"the pen's stroke", {135, 262, 225, 325}, closeTo(0x43A047), 150},
            {"the highlighter's stroke", {100, 370, 320, 388}, yellowish, 1500},
            {"the selected ellipse's frame", {354, 62, 566, 198}, [](uint32_t rgb) { return rgb == 0x00A200; }, 350},
        });
    int changedByTheBrush = 0;
    for (int y = 395; y < 445; ++y) {
        for (int x = 370; x < 470; ++x) changedByTheBrush += shown.Rgb(x, y) != underneath.Rgb(x, y);
    }
    EXPECT_GT(changedByTheBrush, 500) << "the mosaic brush's stroke";
    EXPECT_EQ(shown.Rgb(200, 440), texture->At(200, 440) & 0xFFFFFF) << "the blurred rectangle";
    for (const POINT inside : {POINT{195, 140}, POINT{460, 130}}) {
        EXPECT_EQ(shown.Rgb(inside.x, inside.y), underneath.Rgb(inside.x, inside.y))
            << "inside an outline at " << inside.x << "," << inside.y;
    }
}

}  // namespace
