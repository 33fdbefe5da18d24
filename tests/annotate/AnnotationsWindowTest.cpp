// One shape of every kind drawn by posted mouse messages on a
// screenshot-like picture inside a capture region; the window's picture is
// kept as build/artifacts/annotations.png.
#include <gtest/gtest.h>

#include "annotate/BoxToolUI.h"
#include "app/shell/BitmapUtils.h"
#include "tests/annotate/AnnotateKit.h"
#include "tests/support/BenchScreenshot.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"

namespace {

using AnnotateTest::CanvasWindow;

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
    RECT area{};
    GetWindowRect(window.Handle(), &area);
    EXPECT_TRUE(QelixTest::SaveScreenPng(area, QelixTest::ArtifactPath(L"annotations.png")));
}

}  // namespace
