// The animated previewer: frames and delays read from files or made by its
// owner, the play range, advancing, and what it paints.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "annotate/PreviewerUI.h"
#include "app/shell/BitmapUtils.h"
#include "framework/core/UIGdiHolders.h"
#include "libs/gif/GifEncoder.h"
#include "tests/annotate/bars/BarWindow.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/HostTools.h"

namespace {

using QelixTest::OutputPath;

// Feeds an animated previewer from GIF files written on the spot, a PNG, a plain bitmap and an
// owner that makes frames on demand, then checks its frame state and the pixels it paints. A frame
// is one solid colour, taken from this list for the GIFs, so a single pixel in the middle tells
// which frame is on screen. The fixture puts the control in a white window, where white in the
// middle means that no picture is drawn. A test must call Show before it uses the previewer.
constexpr uint32_t kFrameColors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF,
                                     0xFF00FF, 0x808080, 0x000000, 0xFFFFFF, 0x804000};

// The encoder hands over its output in pieces; appending them to the vector passed as context
// keeps the whole file in memory until it is saved.
int AppendGifBytes(void* context, const uint8_t* data, size_t length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    bytes->insert(bytes->end(), data, data + length);
    return 0;
}

// A 16 x 8 GIF whose frame i is one colour of the list, with the delays
// given in hundredths of a second.
std::wstring WriteGif(const wchar_t* name, const std::vector<uint16_t>& delays) {
    std::vector<uint8_t> bytes;
    Gif::GifFileOptions options;
    options.write = AppendGifBytes;
    options.writeContext = &bytes;
    options.width = 16;
    options.height = 8;
    std::unique_ptr<Gif::GifEncoder> gif = Gif::GifEncoder::Create(options);
    // One buffer of 16 * 8 * 3 = 384 bytes is refilled for each frame, which relies on AddFrame
    // being done with the pixels when it returns.
    std::vector<uint8_t> rgb(16 * 8 * 3);
    for (size_t i = 0; i < delays.size(); ++i) {
        // The list has ten colours, so an eleventh frame would repeat the first.
        const uint32_t color = kFrameColors[i % 10];
        for (size_t p = 0; p < 16 * 8; ++p) {
            // Splits 0xRRGGBB into bytes in the order red, green, blue: 0x804000 becomes 80, 40,
            // 00.
            rgb[3 * p] = static_cast<uint8_t>(color >> 16);
            rgb[3 * p + 1] = static_cast<uint8_t>(color >> 8);
            rgb[3 * p + 2] = static_cast<uint8_t>(color);
        }
        Gif::GifFrame frame;
        frame.rgb = rgb.data();
        // Dithering could mix other colours into the solid area, and the tests compare the painted
        // pixel exactly.
        frame.attributeFlags = Gif::kFrameNoDither;
        frame.delay = delays[i];
        gif->AddFrame(frame);
    }
    // Closing comes before the file is written, so that whatever the encoder still emits at the
    // end is in the vector too.
    gif->Close();
    const std::wstring path = OutputPath(name);
    FILE* file = _wfopen(path.c_str(), L"wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

class Previewer : public ::testing::Test {
protected:
    // Places the control over (10, 10)-(170, 90). The sample points of the tests are window
    // coordinates worked out from that rectangle.
    void Show() {
        previewer = window.Add(new CPreviewerUI(), L"previewer", 10, 10, 160, 80);
        window.Root()->SetBackgroundColor(0xFFFFFFFF);
        window.Show();
    }
    bool Load(const std::wstring& path) { return previewer->LoadAnimatedImage(path, &width, &height); }
    // Repaints first, so the pixel shows the present state and not an earlier one. The centre is
    // (10 + 80, 10 + 40) = (90, 50).
    uint32_t Middle() {
        window.Repaint();
        return window.Rgb(90, 50);
    }

    QelixTest::ControlWindow window{200, 120};
    CPreviewerUI* previewer = nullptr;
    // Both sizes start at -1, so a 0 after a failed load proves that the previewer wrote it.
    int width = -1;
    int height = -1;
};

TEST_F(Previewer, ReadsFramesAndTheirDelays) {
    Show();
    ASSERT_TRUE(Load(WriteGif(L"delays.gif", {0, 1, 2, 5, 150})));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 8);
    EXPECT_EQ(previewer->GetFrameCount(), 5u);
    // File delays are hundredths of a second and become milliseconds: 2 gives 20 and 150 gives
    // 1500. Delays of 0 and 1 are replaced by 100.
    EXPECT_EQ(previewer->GetDelays(), (std::vector<int>{100, 100, 20, 50, 1500}));
    // A fresh load makes the whole animation the play range.
    EXPECT_EQ(previewer->GetRangeLast(), 4u);
    EXPECT_EQ(Middle(), kFrameColors[0]);
    previewer->SelectFrame(3);
    EXPECT_EQ(previewer->GetCurrentFrameDelay(), 50);
    EXPECT_EQ(Middle(), kFrameColors[3]);
    // An index past the end selects the last frame, here 4, instead of being refused.
    previewer->SelectFrame(99);
    EXPECT_EQ(previewer->GetCurrentFrame(), 4u);
}

TEST_F(Previewer, ASingleImageIsOneFrameOfTheDefaultDelay) {
    Show();
    Wui::UIBitmapHandle red(QelixTest::SolidBitmap(4, 4, 0xFFFF0000));
    const std::wstring path = OutputPath(L"single.png");
    ASSERT_TRUE(SaveBitmapToFile(path, red.Get(), 0));
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(previewer->GetFrameCount(), 1u);
    EXPECT_EQ(previewer->GetCurrentFrameDelay(), 100);
    // With a range of one frame, advancing succeeds and wraps back to the same frame.
    EXPECT_TRUE(previewer->AdvanceFrame());
    EXPECT_EQ(previewer->GetCurrentFrame(), 0u);
    EXPECT_EQ(Middle(), 0xFF0000u);
}

TEST_F(Previewer, RangesAreClampedAndOrdered) {
    Show();
    previewer->SetFrameRange(3, 7);
    EXPECT_EQ(previewer->GetRangeFirst(), 0u);  // nothing loaded
    EXPECT_EQ(previewer->GetRangeLast(), 0u);
    ASSERT_TRUE(Load(WriteGif(L"ten.gif", std::vector<uint16_t>(10, 4))));
    struct Case {
        int first, last;
        unsigned expectedFirst, expectedLast;
    };
    // The bounds (7, 3) are swapped, and (-5, 50) is cut to the frames 0 to 9 that exist. The
    // cases run on one previewer, so the current frame carries over: it goes from 0 to 3, stays
    // there in 0..9, and ends at 4.
    for (const Case& c : {Case{7, 3, 3, 7}, Case{-5, 50, 0, 9}, Case{4, 4, 4, 4}}) {
        previewer->SetFrameRange(c.first, c.last);
        EXPECT_EQ(previewer->GetRangeFirst(), c.expectedFirst) << c.first << ".." << c.last;
        EXPECT_EQ(previewer->GetRangeLast(), c.expectedLast) << c.first << ".." << c.last;
    }
    EXPECT_EQ(previewer->GetCurrentFrame(), 4u);  // moved into the range
}

TEST_F(Previewer, AdvancingWrapsInsideThePlayRange) {
    Show();
    ASSERT_TRUE(Load(WriteGif(L"advance.gif", std::vector<uint16_t>(10, 4))));
    struct Case {
        int current;
        unsigned next;
    };
    previewer->SetFrameRange(2, 4);
    // The last case is the wrap: after 4, the end of the range, comes 2, its start, and not frame
    // 5 or 0.
    for (const Case& c : {Case{2, 3}, Case{3, 4}, Case{4, 2}}) {
        previewer->SelectFrame(c.current);
        EXPECT_TRUE(previewer->AdvanceFrame());
        EXPECT_EQ(previewer->GetCurrentFrame(), c.next) << c.current;
    }
    // The range is widened so that 8 can be the current frame before the range shrinks around 2 to
    // 4.
    previewer->SetFrameRange(0, 9);
    previewer->SelectFrame(8);
    previewer->SetFrameRange(2, 4);  // 8 lies outside: back to 2
    EXPECT_EQ(previewer->GetCurrentFrame(), 2u);
    EXPECT_EQ(Middle(), kFrameColors[2]);
}

TEST_F(Previewer, AMissingFileLoadsNothingAndOnlyTheFrameIsDrawn) {
    Show();
    EXPECT_FALSE(Load(OutputPath(L"missing.gif")));
    // A failed load reports a size of 0 x 0 and does not leave the old values in place.
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_FALSE(previewer->AdvanceFrame());
    EXPECT_FALSE(Load(L""));
    EXPECT_EQ(Middle(), 0xFFFFFFu);
    EXPECT_EQ(window.Rgb(10, 40), 0x00A200u);  // the frame's left edge
    previewer->SetFrameVisible(false);
    window.Repaint();
    EXPECT_EQ(window.Rgb(10, 40), 0xFFFFFFu);
}

TEST_F(Previewer, ShowsABitmapStretchedWhenNoImageIsLoaded) {
    Show();
    ASSERT_TRUE(Load(WriteGif(L"dropped.gif", {4, 4})));
    Wui::UIBitmapHandle blue(QelixTest::SolidBitmap(2, 2, 0xFF0000FF));
    previewer->ShowBitmap(blue.Get());
    EXPECT_EQ(previewer->GetFrameCount(), 0u);
    EXPECT_EQ(Middle(), 0x0000FFu);
    // The point (168, 88) is near the bottom right corner of the control, so the 2 x 2 bitmap must
    // have been stretched over the whole area and not drawn at its own size.
    EXPECT_EQ(window.Rgb(168, 88), 0x0000FFu);
    previewer->ShowBitmap(nullptr);
    EXPECT_EQ(Middle(), 0xFFFFFFu);
}

// Frames of one colour each (black ones cannot be made), each made only
// when it is asked for.
class OwnerFrames : public IPreviewFrames {
public:
    explicit OwnerFrames(std::vector<uint32_t> colors) : colors_(std::move(colors)) {}
    int GetPreviewFrameCount() const override { return static_cast<int>(colors_.size()); }
    // Delays of 10, 20, 30 and so on differ by index, so a mixed-up order would show.
    int GetPreviewFrameDelay(int index) const override { return 10 * (index + 1); }
    SIZE GetPreviewFrameSize() const override { return SIZE{4, 2}; }
    // The index is noted before anything can fail, so refused requests are recorded too. The
    // bitmap belongs to picture_ and is replaced by the next frame made. A colour of 0 returns
    // before that, leaving the previous picture intact. The requested size is ignored.
    HBITMAP GetPreviewFrame(int index, SIZE) override {
        asked.push_back(index);
        if (colors_[index] == 0) return nullptr;
        picture_.Reset(QelixTest::SolidBitmap(4, 2, 0xFF000000 | colors_[index]));
        return picture_.Get();
    }
    std::vector<int> asked;

private:
    std::vector<uint32_t> colors_;
    Wui::UIBitmapHandle picture_;
};

TEST_F(Previewer, PlaysItsOwnersFramesMadeOnlyWhenShown) {
    Show();
    OwnerFrames frames({0xFF0000, 0x00FF00, 0, 0x0000FF});
    ASSERT_TRUE(previewer->ShowFrames(&frames, &width, &height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(previewer->GetDelays(), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(Middle(), 0xFF0000u);
    EXPECT_TRUE(previewer->AdvanceFrame());
    EXPECT_EQ(Middle(), 0x00FF00u);
    // One request for each frame shown: repainting does not ask again, and no later frame is
    // fetched ahead.
    EXPECT_EQ(frames.asked, (std::vector<int>{0, 1}));
    // Frame 2 cannot be made: the picture before stays, and so does the frame.
    EXPECT_FALSE(previewer->AdvanceFrame());
    EXPECT_EQ(previewer->GetCurrentFrame(), 1u);
    EXPECT_EQ(Middle(), 0x00FF00u);
    // A frame that cannot be made blocks advancing, but a later one can still be selected
    // directly.
    EXPECT_TRUE(previewer->SelectFrame(3));
    EXPECT_EQ(Middle(), 0x0000FFu);
    // The owner's frames are local to this test and die before the fixture's previewer, so the
    // previewer has to let go of them.
    previewer->Clear();
    EXPECT_EQ(previewer->GetFrameCount(), 0u);
    EXPECT_FALSE(previewer->AdvanceFrame());

    OwnerFrames none({});
    OwnerFrames brokenFirst({0, 0xFF0000});
    // Refused are an owner without frames, one whose first frame cannot be made, and a null owner.
    // The size, 4 x 2 from the earlier success, must go back to 0. The casts give the list a
    // single element type.
    for (IPreviewFrames* refused : {static_cast<IPreviewFrames*>(&none), static_cast<IPreviewFrames*>(&brokenFirst),
                                    static_cast<IPreviewFrames*>(nullptr)}) {
        EXPECT_FALSE(previewer->ShowFrames(refused, &width, &height));
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_EQ(previewer->GetFrameCount(), 0u);
    }
}

}  // namespace
