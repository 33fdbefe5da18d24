// A few renders written to PNG and compared on the host with what PIL
// computes for the same drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/framework/render/RenderFixtures.h"
#include "tests/support/HostTools.h"

namespace {

using Wui::CUIRenderer;
using RenderTest::Surface;

TEST(ReferenceRender, NineGridGradientAndSvgMatchPil) {
    // The relative image names below are looked up in the process's skin, so it has to be open
    // before the first load.
    ASSERT_TRUE(RenderTest::OpenFixtureSkin());
    Wui::CPaintManagerUI manager;
    const std::wstring folder = QelixTest::OutputPath(L"reference");
    // The result is ignored because the call also fails when the folder is left from an earlier
    // run; a folder that can't be made shows up in the first SavePng.
    CreateDirectoryW(folder.c_str(), nullptr);

    Surface grid(100, 20, 0xFFFFFFFF);
    // Corners of 4 split the target into four 4 by 4 corners, edges 92 or 12 long, and a 92 by 12
    // middle.
    ASSERT_TRUE(CUIRenderer::DrawImageSpec(grid.Dc(), &manager, RECT{0, 0, 100, 20}, RECT{0, 0, 100, 20},
                                           L"file='images/grid.png' corner='4,4,4,4'"));
    ASSERT_TRUE(grid.SavePng(folder + L"\\ref_ninegrid.png"));

    Surface gradient(64, 8, 0xFFFFFFFF);
    CUIRenderer::GradientFill(gradient.Dc(), RECT{0, 0, 64, 8}, 0xFFFF0000, 0xFF0000FF, false, 64);
    ASSERT_TRUE(gradient.SavePng(folder + L"\\ref_gradient.png"));

    Surface svg(30, 30, 0xFFFFFFFF);
    // The test owns the returned record, and unique_ptr frees it also when an ASSERT below leaves
    // the test early.
    std::unique_ptr<Wui::UIImageRecord> square(
        CUIRenderer::LoadImageScaled(L"images/square.svg", nullptr, 0, nullptr, 150));
    ASSERT_NE(square, nullptr);
    CUIRenderer::DrawBitmap(svg.Dc(), square->bitmap.Get(), RECT{0, 0, 30, 30}, RECT{0, 0, 30, 30},
                            RECT{0, 0, square->width, square->height}, RECT{0, 0, 0, 0}, square->hasAlpha);
    ASSERT_TRUE(svg.SavePng(folder + L"\\ref_svg.png"));

    const std::string command = std::string(QelixTest::kHostPython) + " " +
                                QelixTest::ShellQuote(QelixTest::SourceUnixPath("tests/framework/render/check_renders.py")) +
                                " " + QelixTest::ShellQuote(QelixTest::UnixPath(RenderTest::FixtureFolder())) + " " +
                                QelixTest::ShellQuote(QelixTest::UnixPath(folder));
    const QelixTest::HostResult result = QelixTest::RunHost(command);
    // The script's exit code is the verdict, and what it printed explains a failure in the test
    // log.
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

}  // namespace
