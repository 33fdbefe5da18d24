// Text in its three styles, tags and a turned picture made by posted mouse
// and key messages on a screenshot-like picture inside a capture region; the
// window's picture is kept as build/artifacts/text-annotations.png.
#include <gtest/gtest.h>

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
    picture->SetPos(RECT{460, 220, 660, 345}, true);
    picture->SetAngle(20);
    EXPECT_EQ(window.Tools().GetShapeCount(), 6);
    EXPECT_TRUE(window.Overlay().toasts.empty());

    window.FinishRepaint();
    RECT area{};
    GetWindowRect(window.Handle(), &area);
    EXPECT_TRUE(QelixTest::SaveScreenPng(area, QelixTest::ArtifactPath(L"text-annotations.png")));
}

}  // namespace
