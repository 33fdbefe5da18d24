// The toast's size and capsule, and the magnifier's loupe and colour texts
// at a known point of a known picture.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "annotate/MagnifierUI.h"
#include "annotate/ToastUI.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIRenderer.h"
#include "tests/annotate/bars/BarWindow.h"
#include "tests/support/ManagedWindow.h"

namespace {

// Checks the toast's size arithmetic and painting, then the magnifier's copy plan, labels and
// enlarged pixels. The sizing, radius and copy-plan functions are called directly with plain
// numbers; the controls are put in a white window and judged by their texts and single pixels. The
// magnifier tests move the real cursor and repaint, since the control takes its position from the
// pointer.
TEST(ToastSize, PaddedAndKeptBetweenItsLimits) {
    struct Case {
        SIZE text;
        SIZE expected;
    };
    const ToastMetrics metrics;  // 16, 9, 96..460, at least 36
    // Text of 10 x 16 gives 10 + 2 * 16 = 42, raised to 96, and 16 + 2 * 9 = 34, raised to 36. A
    // width of 600 gives 632, cut to 460. The 200 x 30 text stays within the limits: 232 x 48.
    for (const Case& c : {Case{{10, 16}, {96, 36}}, Case{{600, 20}, {460, 38}}, Case{{0, 0}, {96, 36}},
                          Case{{200, 30}, {232, 48}}}) {
        const SIZE size = ToastSizeForText(c.text, metrics);
        EXPECT_EQ(size.cx, c.expected.cx) << c.text.cx;
        EXPECT_EQ(size.cy, c.expected.cy) << c.text.cx;
    }
    // The larger padding brings the substitute height into view: 14 + 2 * 16 = 46 exceeds the
    // minimum of 40. With the default metrics, 14 + 18 = 32 would vanish behind the minimum of 36.
    const SIZE unmeasured = ToastSizeForText(SIZE{0, 0}, ToastMetrics{16, 16, 96, 460, 40});
    EXPECT_EQ(unmeasured.cy, 46);  // a missing height counts as 14
}

TEST(ToastSize, TheRadiusIsLimitedToHalfTheSmallerSide) {
    EXPECT_EQ(ToastCornerRadius(100, 20, 10), 10);
    // Half of the smaller side, 20, is 10, so the wanted 30 is cut to 10 and the ends become half
    // circles.
    EXPECT_EQ(ToastCornerRadius(100, 20, 30), 10);
    EXPECT_EQ(ToastCornerRadius(40, 100, 30), 20);
}

class Toast : public ::testing::Test {
protected:
    void SetUp() override {
        toast = bars.Add(new CToastUI(), L"toast", 10, 10, 200, 40);
        // The capsule lets the background through, so the expected pixel values hold only over
        // white.
        bars.window.Root()->SetBackgroundColor(0xFFFFFFFF);
        bars.Show();
    }

    QelixTest::BarWindow bars{300, 100};
    CToastUI* toast = nullptr;
};

TEST_F(Toast, MeasuresItsTextBetweenTheLimits) {
    toast->SetText(L"a");
    EXPECT_EQ(toast->GetMeasuredSize().cx, 96);
    EXPECT_GE(toast->GetMeasuredSize().cy, 36);
    EXPECT_STREQ(bars.Find(L"tip_text")->GetText().GetData(), L"a");
    // 200 wide characters are far more than the upper limit can hold, so the width stops at 460.
    toast->SetText(std::wstring(200, L'长').c_str());
    EXPECT_EQ(toast->GetMeasuredSize().cx, 460);
}

TEST_F(Toast, PaintsATranslucentCapsule) {
    bars.window.Repaint();
    const uint32_t middle = bars.window.Rgb(110, 30);
    // 0x33 is 51, a fifth of 255; the tolerance of 2 allows for rounding in the blending. No text
    // is set, so no letter covers the middle.
    EXPECT_NEAR(static_cast<int>(middle & 0xFF), 0x33, 2);  // 20 % of white
    EXPECT_EQ(bars.window.Rgb(10, 10), 0xFFFFFFu);         // the rounded corner
    // With a radius of 0 the capsule becomes a rectangle and now covers its corner pixel as well.
    toast->SetAttribute(L"corner", L"0");
    bars.window.Repaint();
    EXPECT_NEAR(static_cast<int>(bars.window.Rgb(10, 10) & 0xFF), 0x33, 2);
    toast->SetBackgroundColor(0x00FFFFFF);
    bars.window.Repaint();
    EXPECT_EQ(bars.window.Rgb(110, 30), 0xFFFFFFu);
}

TEST(Loupe, CopiesTheSampledSquareThatLiesInsideTheBitmap) {
    struct Case {
        POINT centre;
        RECT source, target;
    };
    const RECT loupe{200, 10, 320, 130};
    // A square of 30 fills a loupe of 120, so one picture pixel takes 4. Around (0, 0) the source
    // would start at -15; it is cut to 0 and the target starts 15 * 4 = 60 further in. Around
    // (995, 995) 20 pixels remain, which fill 80. Around (1100, 50) nothing lies inside, and both
    // rectangles are empty.
    const Case cases[] = {
        {{100, 100}, {85, 85, 115, 115}, {200, 10, 320, 130}},
        {{0, 0}, {0, 0, 15, 15}, {260, 70, 320, 130}},
        {{995, 995}, {980, 980, 1000, 1000}, {200, 10, 280, 90}},
        {{1100, 50}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const LoupeCopy copy = PlanLoupeCopy(c.centre, 30, SIZE{1000, 1000}, loupe);
        EXPECT_TRUE(EqualRect(&copy.source, &c.source)) << c.centre.x;
        EXPECT_TRUE(EqualRect(&copy.target, &c.target)) << c.centre.x;
    }
}

// A grey picture with one pixel of 0x123456 at (50, 60) and a red one at
// (20, 20); the magnifier sits at (200, 10).
class Magnifier : public ::testing::Test {
protected:
    void SetUp() override {
        BYTE* bits = nullptr;
        // The negative height makes row 0 the top one, so pixel (x, y) is at index y * 400 + x.
        picture.Reset(Wui::CUIRenderer::CreateDib32(nullptr, 400, -300, &bits));
        auto* pixels = reinterpret_cast<uint32_t*>(bits);
        for (int i = 0; i < 400 * 300; ++i) pixels[i] = 0xFF808080;
        pixels[60 * 400 + 50] = 0xFF123456;
        pixels[20 * 400 + 20] = 0xFFFF0000;
        magnifier = bars.Add(new CMagnifierUI(), L"magnifier", 200, 10, 120, 174);
        magnifier->SetSourceBitmap(picture.Get());
        bars.window.Root()->SetBackgroundColor(0xFFFFFFFF);
        bars.Show();
    }
    // SetCursorPos wants screen coordinates, so the client point is converted first. The repaint
    // is needed because the values are read off after painting.
    void PointAt(int x, int y) {
        const POINT screen = bars.window.Handle() != nullptr ? Screen(x, y) : POINT{};
        SetCursorPos(screen.x, screen.y);
        bars.window.Repaint();
    }
    POINT Screen(int x, int y) {
        POINT point{x, y};
        ClientToScreen(bars.window.Handle(), &point);
        return point;
    }
    std::wstring Label(const wchar_t* name) { return bars.Find(name)->GetText().GetData(); }

    QelixTest::BarWindow bars{400, 300};
    Wui::UIBitmapHandle picture;
    CMagnifierUI* magnifier = nullptr;
};

TEST_F(Magnifier, ShowsThePositionAndColourUnderTheCursor) {
    PointAt(50, 60);
    EXPECT_EQ(Label(L"pos_label"), L"POS (50,60)");
    // 0x12, 0x34 and 0x56 are 18, 52 and 86 in decimal.
    EXPECT_EQ(magnifier->GetRgbText(), L"RGB (18,52,86)");
    EXPECT_EQ(magnifier->GetHexText(), L"HEX (123456)");
    PointAt(20, 20);
    EXPECT_EQ(magnifier->GetHexText(), L"HEX (FF0000)");
}

// The labels keep the values they showed while the pointer stays, until
// the magnifier is given another picture.
TEST_F(Magnifier, AnotherPictureUnderAPointerAtRestShowsItsColour) {
    PointAt(50, 60);
    ASSERT_EQ(magnifier->GetHexText(), L"HEX (123456)");
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle other(Wui::CUIRenderer::CreateDib32(nullptr, 400, -300, &bits));
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    for (int i = 0; i < 400 * 300; ++i) pixels[i] = 0xFF00FF00;
    magnifier->SetSourceBitmap(other.Get());
    bars.window.Repaint();
    EXPECT_EQ(magnifier->GetHexText(), L"HEX (00FF00)");
    EXPECT_EQ(bars.window.Rgb(200 + 62, 10 + 62), 0x00FF00u);
    // The other bitmap is freed when this test body ends, before the window goes, so the magnifier
    // gets the fixture's picture back.
    magnifier->SetSourceBitmap(picture.Get());
}

TEST_F(Magnifier, TheLoupeEnlargesFourTimesUnderACrossHair) {
    PointAt(50, 60);
    // Loupe pixel (x, y) shows picture pixel (35 + x / 4, 45 + y / 4).
    EXPECT_EQ(bars.window.Rgb(200 + 62, 10 + 62), 0x123456u);
    // Picture pixel (50, 60) covers loupe pixels 60 to 63 both ways. The cross-hair runs along 60,
    // so 62 and 63 show the plain colour, and 66 already belongs to the grey neighbour.
    EXPECT_EQ(bars.window.Rgb(200 + 63, 10 + 63), 0x123456u);
    EXPECT_EQ(bars.window.Rgb(200 + 66, 10 + 66), 0x808080u);
    EXPECT_EQ(bars.window.Rgb(200 + 30, 10 + 60), 0x00A200u);  // the cross-hair
    EXPECT_EQ(bars.window.Rgb(200 + 60, 10 + 30), 0x00A200u);
    magnifier->SetPenColor(0xFF0000FF);
    bars.window.Repaint();
    EXPECT_EQ(bars.window.Rgb(200 + 30, 10 + 60), 0x0000FFu);
}

TEST_F(Magnifier, AtThePicturesCornerTheMissingPartStaysBlack) {
    PointAt(0, 0);
    EXPECT_EQ(Label(L"pos_label"), L"POS (0,0)");
    // Loupe pixel 20 stands for picture pixel -15 + 5 = -10, outside the picture. Loupe pixel 90
    // stands for -15 + 22 = 7, inside it.
    EXPECT_EQ(bars.window.Rgb(200 + 20, 10 + 20), 0x000000u);
    EXPECT_EQ(bars.window.Rgb(200 + 90, 10 + 90), 0x808080u);
}

}  // namespace
