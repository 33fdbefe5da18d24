// The preview's scaled copy, kept up to date from what each step changed,
// must equal a copy scaled afresh from the whole image.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/capture/ScrollStitcher.h"
#include "app/capture/StitchPreview.h"
#include "tests/support/SyntheticPage.h"
#include "tests/support/ViewStitcher.h"

namespace {

using QelixTest::SyntheticPage;
using QelixTest::ViewStitcher;

// The copy of the whole image at the preview's alignment: each pixel the
// rounded mean of the image pixels it covers.
std::vector<uint8_t> ScaledAfresh(const ScrollStitcher& stitcher, int factor, int phase) {
    // `phase` is the number of rows by which the first cell starts above the image. With factor 4,
    // phase 1 and 10 image rows, the copy has (1 + 10 + 3) / 4 = 3 rows, covering image rows 0..2,
    // 3..6 and 7..9.
    const std::vector<uint8_t>& image = stitcher.ImagePixels();
    const int imageWidth = stitcher.ImageWidth(), imageHeight = stitcher.ImageHeight();
    const int width = (imageWidth + factor - 1) / factor;
    const int rows = (phase + imageHeight + factor - 1) / factor;
    std::vector<uint8_t> copy(static_cast<size_t>(width) * rows * 4);
    for (int row = 0; row < rows; ++row) {
        // Clamped to the image, so the first and last cells may cover fewer than `factor` rows and
        // their mean is taken over those alone.
        const int top = std::max(0, row * factor - phase), bottom = std::min(imageHeight, (row + 1) * factor - phase);
        for (int column = 0; column < width; ++column) {
            int sums[3] = {}, count = 0;
            for (int y = top; y < bottom; ++y) {
                for (int x = column * factor; x < std::min(imageWidth, (column + 1) * factor); ++x, ++count) {
                    const uint8_t* pixel = &image[(static_cast<size_t>(y) * imageWidth + x) * 4];
                    for (int channel = 0; channel < 3; ++channel) sums[channel] += pixel[channel];
                }
            }
            uint8_t* pixel = &copy[(static_cast<size_t>(row) * width + column) * 4];
            // Keeps the division valid for a cell that covers no pixel, which would come out
            // black.
            const int divisor = std::max(count, 1);
            for (int channel = 0; channel < 3; ++channel) {
                // Adding half the divisor rounds to nearest: a sum of 10 over 4 pixels gives (10 +
                // 2) / 4 = 3.
                pixel[channel] = static_cast<uint8_t>((sums[channel] + divisor / 2) / divisor);
            }
            pixel[3] = 255;
        }
    }
    return copy;
}

TEST(StitchPreview, KeptUpToDateStepByStepItEqualsACopyScaledAfresh) {
    SyntheticPage::Layout layout;
    layout.content = SyntheticPage::Content::kFeed;
    layout.headerRows = 44;
    layout.viewRows = 360;
    const SyntheticPage page(layout);
    struct Case {
        const char* name;
        std::vector<int> offsets;  // the first where the capture starts
    };
    // Rows going in above are often no whole number of cells: 70 rows at factor 4 are 17 cells and
    // 2 rows over. With a phase of 2 the first cell takes those 2, and the cells further down keep
    // their borders.
    const Case cases[] = {
        {"down", {0, 100, 230, 300, 520}},
        {"up, rows going in above", {1500, 1430, 1290, 1250, 1100}},
        {"down, then up past the top", {600, 700, 850, 500, 380}},
    };
    for (const int factor : {1, 3, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", factor " + std::to_string(factor));
            ViewStitcher stitcher(page);
            stitcher.offset = c.offsets[0];
            ASSERT_TRUE(stitcher.Start(RECT{0, 0, layout.width, layout.viewRows}));
            StitchPreview preview(factor);
            // The preview gets the changes of Start too, before any step, as its copy is built up
            // from the changes handed to it.
            preview.Update(stitcher.ImagePixels(), stitcher.ImageWidth(), stitcher.ImageHeight(),
                           stitcher.TakeChanges());
            for (size_t i = 1; i < c.offsets.size(); ++i) {
                stitcher.offset = c.offsets[i];
                stitcher.Step(c.offsets[i] > c.offsets[i - 1] ? 1 : -1);
                preview.Update(stitcher.ImagePixels(), stitcher.ImageWidth(), stitcher.ImageHeight(),
                               stitcher.TakeChanges());
                // Checked before scaling afresh: a phase of `factor` or more would leave the first
                // row of cells without image rows. At factor 1 it allows only phase 0, one cell a
                // pixel.
                ASSERT_LT(preview.Phase(), factor);
                ASSERT_TRUE(preview.Pixels() == ScaledAfresh(stitcher, factor, preview.Phase())) << "after step " << i;
            }
        }
    }
}

}  // namespace
