// The GIF editor's document: delays and durations, frames rendered over
// white, ranges exported with their delays and checked by PIL, the frames of
// an ImageMagick animation against PIL's, files it refuses and why, and the
// names of its temporary copies.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/CheckedFileWriter.h"
#include "editor/GifFrameDocument.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/support/GifFileBuilder.h"
#include "tests/support/GifTestFiles.h"
#include "tests/support/HostTools.h"

namespace {

using QelixTest::Bytes;
using QelixTest::GifFileBuilder;
using QelixTest::GifImage;
using QelixTest::OutputPath;

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

std::wstring SaveFile(const std::wstring& name, const Bytes& bytes) {
    const std::wstring path = OutputPath(name);
    EXPECT_EQ(WriteWholeFile(path, bytes.data(), bytes.size()), FileWriteResult::Written);
    return path;
}

// A 4 x 2 image whose data ends right after its clear code.
const Bytes kBrokenImage = {0x2C, 0, 0, 0, 0, 4, 0, 2, 0, 0, 2, 1, 4, 0};

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A 4 x 2 animation whose frame i is one colour of three (frame 0 leaves its
// right half transparent), with the given delays in hundredths.
Bytes ColourFrames(const std::vector<int>& delays) {
    GifFileBuilder file(4, 2, {kRed, kGreen, kBlue, 0});
    for (size_t i = 0; i < delays.size(); ++i) {
        GifImage image{0, 0, 4, 2, Bytes(8, static_cast<std::uint8_t>(i % 3)), {}, false, delays[i], 1};
        if (i == 0) {
            image.indices = {0, 0, 3, 3, 0, 0, 3, 3};
            image.transparent = 3;
        }
        file.Add(image);
    }
    return file.Finish();
}

// Every frame the document renders, back to back.
Bytes AllFrames(GifFrameDocument& document, int first, int last) {
    Bytes all, frame;
    for (int i = first; i <= last; ++i) {
        EXPECT_TRUE(document.RenderFrame(i, frame)) << i;
        all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
}

TEST(GifFrameDocument, DelaysAndDurationsFollowTheFrames) {
    GifFrameDocument document;
    EXPECT_EQ(document.GetDuration(0, 5), 0);
    // No graphic control gives delay 0, like the values 0 and 1: 100 ms.
    Bytes file = GifFileBuilder(1, 1, {kRed})
                     .Add(GifImage{0, 0, 1, 1, {0}, {}, false, 0})
                     .Add(GifImage{0, 0, 1, 1, {0}, {}, false, 1})
                     .Add(GifImage{0, 0, 1, 1, {0}, {}, false, 2})
                     .Add(GifImage{0, 0, 1, 1, {0}, {}, false, 5})
                     .Add(GifImage{0, 0, 1, 1, {0}, {}, false, 150})
                     .Add(GifImage{0, 0, 1, 1, {0}})
                     .Finish();
    ASSERT_TRUE(document.Load(SaveFile(L"delays.gif", file)));
    EXPECT_EQ(document.GetDelays(), (std::vector<int>{100, 100, 20, 50, 1500, 100}));
    struct Case {
        int a, b, duration;
    };
    for (const Case& c : {Case{2, 5, 1670}, Case{5, 2, 1670}, Case{-3, 1000, 1870}, Case{4, 4, 1500}}) {
        EXPECT_EQ(document.GetDuration(c.a, c.b), c.duration) << c.a << ".." << c.b;
    }
}

TEST(GifFrameDocument, FramesAreRenderedOverWhite) {
    GifFrameDocument document;
    ASSERT_TRUE(document.Load(SaveFile(L"colours.gif", ColourFrames({4, 4, 4}))));
    EXPECT_EQ(document.GetWidth(), 4);
    EXPECT_EQ(document.GetHeight(), 2);
    Bytes rgb;
    ASSERT_TRUE(document.RenderFrame(0, rgb));
    const Bytes red = {255, 0, 0}, white = {255, 255, 255}, blue = {0, 0, 255};
    EXPECT_EQ(Bytes(rgb.begin(), rgb.begin() + 3), red);
    EXPECT_EQ(Bytes(rgb.begin() + 9, rgb.begin() + 12), white);
    ASSERT_TRUE(document.RenderFrame(99, rgb));   // the last frame
    EXPECT_EQ(rgb.size(), 24u);
    EXPECT_EQ(Bytes(rgb.begin() + 9, rgb.begin() + 12), blue);
}

// The previewer's picture at the file's own size is the rendered frame,
// blue, green and red in 32 bits: on a picture whose rows, and changed parts,
// are no whole number of four-pixel groups, transparent pixels white.
TEST(GifFrameDocument, ThePreviewPictureAtItsOwnSizeIsTheFrameOverWhite) {
    constexpr std::uint32_t kGrey = 0x804020;
    GifFileBuilder file(7, 2, {kRed, kGreen, kBlue, kGrey});
    file.Add(GifImage{0, 0, 7, 2, {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 2, 1, 0, 3}, {}, false, 4, 1, 3});
    file.Add(GifImage{1, 0, 6, 2, {1, 1, 1, 1, 1, 0, 2, 2, 2, 2, 2, 3}, {}, false, 4, 1, -1});
    file.Add(GifImage{2, 1, 5, 1, {0, 3, 0, 3, 0}, {}, false, 4, 1, 3});
    GifFrameDocument document;
    ASSERT_TRUE(document.Load(SaveFile(L"preview.gif", file.Finish())));
    for (int frame : {0, 1, 2, 0}) {
        Bytes rgb;
        ASSERT_TRUE(document.RenderFrame(frame, rgb));
        HBITMAP picture = document.GetPreviewFrame(frame, SIZE{});
        ASSERT_NE(picture, nullptr) << frame;
        DIBSECTION section{};
        ASSERT_EQ(GetObjectW(picture, sizeof section, &section), static_cast<int>(sizeof section));
        const auto* bgra = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
        Bytes shown;
        for (int i = 0; i < 14; ++i) shown.insert(shown.end(), {bgra[i * 4 + 2], bgra[i * 4 + 1], bgra[i * 4]});
        EXPECT_EQ(shown, rgb) << frame;
        bool opaque = true;
        for (int i = 0; i < 14; ++i) opaque = opaque && bgra[i * 4 + 3] == 255;
        EXPECT_TRUE(opaque) << frame;
    }
}

// The previewer's picture of `frame` at `shown`, pixel by pixel.
std::vector<std::uint32_t> ShownPicture(GifFrameDocument& document, int frame, SIZE shown) {
    HBITMAP picture = document.GetPreviewFrame(frame, shown);
    DIBSECTION section{};
    if (picture == nullptr || GetObjectW(picture, sizeof section, &section) != static_cast<int>(sizeof section)) {
        ADD_FAILURE() << "no picture of frame " << frame;
        return {};
    }
    const auto* pixels = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
    return std::vector<std::uint32_t>(pixels, pixels + static_cast<size_t>(shown.cx) * shown.cy);
}

// What a document just loaded shows of each frame at `shown`, the frames
// asked for last to first.
std::vector<std::vector<std::uint32_t>> ShownBackwards(const std::wstring& path, SIZE shown) {
    GifFrameDocument document;
    EXPECT_TRUE(document.Load(path));
    std::vector<std::vector<std::uint32_t>> pictures(static_cast<size_t>(document.GetFrameCount()));
    for (int frame = document.GetFrameCount() - 1; frame >= 0; --frame) {
        pictures[frame] = ShownPicture(document, frame, shown);
    }
    return pictures;
}

// Frames shown smaller or larger than the file are the same pictures however
// they are reached: played in order round after round (the later rounds
// from the pictures kept in the first), at sizes that change and change
// back, or asked for one by one in the other order.
TEST(GifFrameDocument, ScaledFramesAreTheSameHoweverTheyAreReached) {
    const int width = 12, height = 8;
    GifFileBuilder file(width, height, {kRed, kGreen, kBlue, 0x808080});
    Bytes pattern(width * height);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 7 / 5 % 4);
    file.Add(GifImage{0, 0, width, height, pattern, {}, false, 4, 1});
    file.Add(GifImage{2, 2, 4, 3, Bytes(12, 1), {}, false, 4, 2});      // then cleared
    file.Add(GifImage{6, 3, 5, 4, Bytes(20, 2), {}, false, 4, 3});      // then put back
    file.Add(GifImage{0, 5, 3, 3, {0, 3, 0, 3, 0, 3, 0, 3, 0}, {}, false, 4, 1, 3});
    file.Add(GifImage{1, 1, 10, 6, Bytes(60, 0), {}, false, 4, 1});
    const std::wstring path = SaveFile(L"scaled.gif", file.Finish());
    GifFrameDocument played;
    ASSERT_TRUE(played.Load(path));
    for (const SIZE shown : {SIZE{7, 5}, SIZE{20, 13}, SIZE{7, 5}, SIZE{9, 9}}) {
        const std::vector<std::vector<std::uint32_t>> expected = ShownBackwards(path, shown);
        ASSERT_FALSE(expected[1] == expected[2]) << "frames that look alike test nothing";
        for (int round = 0; round < 3; ++round) {
            for (int frame = 0; frame < played.GetFrameCount(); ++frame) {
                EXPECT_EQ(ShownPicture(played, frame, shown), expected[frame])
                    << shown.cx << " x " << shown.cy << ", round " << round << ", frame " << frame;
            }
        }
    }
}

TEST(GifFrameDocument, ExportedRangesKeepEachFramesDelayAndPixels) {
    GifFrameDocument document;
    // 0 and 1 hundredths play (and are written) as 100 ms; 655.35 s stays.
    const std::wstring source = SaveFile(L"export-source.gif", ColourFrames({2, 1, 65535, 7, 4}));
    ASSERT_TRUE(document.Load(source));
    struct Case {
        int a, b;
        std::vector<int> delaysMs;
    };
    const Case cases[] = {{3, 1, {100, 655350, 70}}, {2, 2, {655350}}, {-4, 0, {20}}};
    for (const Case& c : cases) {
        const std::wstring path = OutputPath(L"export-" + std::to_wstring(c.a) + L".gif");
        int written = -1;
        ASSERT_TRUE(document.ExportRange(c.a, c.b, path, &written)) << c.a;
        EXPECT_EQ(written, static_cast<int>(c.delaysMs.size()));
        const int first = std::max(0, std::min(c.a, c.b));
        const Bytes frames = AllFrames(document, first, first + written - 1);
        const auto check = QelixTest::CheckGifFramesWithPil(path, frames, 4, 2, c.delaysMs);
        EXPECT_EQ(check.exitCode, 0) << c.a << ".." << c.b << ": " << check.output;
    }
}

TEST(GifFrameDocument, AnExportThatCannotBeWrittenLeavesNoFile) {
    GifFrameDocument document;
    int written = -1;
    EXPECT_FALSE(document.ExportRange(0, 1, OutputPath(L"nothing-loaded.gif"), &written));
    EXPECT_EQ(written, 0);
    ASSERT_TRUE(document.Load(SaveFile(L"unwritable-source.gif", ColourFrames({4, 4}))));
    const std::wstring path = OutputPath(L"no such folder\\export.gif");
    EXPECT_FALSE(document.ExportRange(0, 1, path, &written));
    EXPECT_EQ(written, 0);
    EXPECT_EQ(document.GetLastError(), GifDocumentError::CannotWrite);
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(document.ExportRange(0, 1, L"", &written));
}

TEST(GifFrameDocument, FilesThatCannotBeEditedAreRefusedWithTheReason) {
    const Bytes good = ColourFrames({4, 4, 4});
    const Bytes brokenFirst = GifFileBuilder(4, 2, {kRed}).Raw(kBrokenImage).Add(GifImage{}).Finish();
    struct Case {
        const wchar_t* name;
        Bytes file;
        GifDocumentError error;
    };
    const Case cases[] = {
        {L"empty.gif", {}, GifDocumentError::CannotRead},
        {L"text.gif", {'h', 'e', 'l', 'l', 'o', '!', '!'}, GifDocumentError::NotGif},
        {L"cut.gif", Bytes(good.begin(), good.end() - 9), GifDocumentError::Truncated},
        {L"zero-size.gif", GifFileBuilder(4, 0, {kRed}).Add(GifImage{}).Finish(), GifDocumentError::ZeroSize},
        {L"outside.gif", GifFileBuilder(4, 2, {kRed}).Add(GifImage{3, 1, 2, 1, {0, 0}}).Finish(),
         GifDocumentError::FrameOutside},
        // 65535 x 65535 x 4 bytes are 16 GiB: refused before anything is allocated.
        {L"huge.gif", GifFileBuilder(65535, 65535, {kRed}).Add(GifImage{}).Finish(), GifDocumentError::TooLarge},
        {L"wide.gif", GifFileBuilder(8193, 4096, {kRed}).Add(GifImage{}).Finish(), GifDocumentError::TooLarge},
        {L"broken-first.gif", brokenFirst, GifDocumentError::BrokenData},
    };
    for (const Case& c : cases) {
        GifFrameDocument document;
        const std::wstring path = SaveFile(c.name, c.file);
        EXPECT_FALSE(document.Load(path)) << c.name;
        EXPECT_EQ(document.GetLastError(), c.error) << c.name;
        EXPECT_FALSE(document.IsLoaded()) << c.name;
        EXPECT_EQ(document.GetFrameCount(), 0) << c.name;
        EXPECT_TRUE(document.GetPath().empty()) << c.name;
        Bytes rgb;
        EXPECT_FALSE(document.RenderFrame(0, rgb)) << c.name;
    }
    GifFrameDocument document;
    EXPECT_FALSE(document.Load(OutputPath(L"missing.gif")));
    EXPECT_EQ(document.GetLastError(), GifDocumentError::CannotRead);
    EXPECT_FALSE(document.Load(L""));
}

TEST(GifFrameDocument, ABrokenLaterFrameFailsOnlyWhereItIsNeeded) {
    GifFileBuilder file(4, 2, {kRed, kGreen, kBlue, 0});
    for (int i = 0; i < 5; ++i) {
        if (i == 3) {
            file.Raw(kBrokenImage);
            continue;
        }
        file.Add(GifImage{0, 0, 4, 2, Bytes(8, static_cast<std::uint8_t>(i % 3)), {}, false, 4, 1});
    }
    GifFrameDocument document;
    ASSERT_TRUE(document.Load(SaveFile(L"broken-later.gif", file.Finish())));
    EXPECT_EQ(document.GetFrameCount(), 5);
    Bytes rgb;
    EXPECT_TRUE(document.RenderFrame(2, rgb));
    EXPECT_FALSE(document.RenderFrame(4, rgb));
    EXPECT_EQ(document.GetLastError(), GifDocumentError::BrokenData);
    EXPECT_EQ(document.GetErrorFrame(), 3);
    int written = -1;
    const std::wstring all = OutputPath(L"broken-all.gif");
    EXPECT_FALSE(document.ExportRange(0, 4, all, &written));
    EXPECT_FALSE(Exists(all));
    EXPECT_TRUE(document.ExportRange(0, 2, OutputPath(L"broken-before.gif"), &written));
    EXPECT_EQ(written, 3);
}

// Frames already written when a later one turns out broken: the file the
// export would have replaced stays as it was, and no other file is left.
TEST(GifFrameDocument, AnExportThatFailsPartWayKeepsTheFileItWouldReplace) {
    GifFileBuilder file(4, 2, {kRed, kGreen, kBlue, 0});
    for (int i = 0; i < 4; ++i) {
        file.Add(GifImage{0, 0, 4, 2, Bytes(8, static_cast<std::uint8_t>(i % 3)), {}, false, 4, 1});
    }
    file.Raw(kBrokenImage);
    GifFrameDocument document;
    ASSERT_TRUE(document.Load(SaveFile(L"broken-last.gif", file.Finish())));
    const std::wstring folder = OutputPath(L"kept-export");
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\kept.gif";
    int written = -1;
    ASSERT_TRUE(document.ExportRange(0, 1, path, &written));
    const std::string old = ShellTest::ReadFileBytes(path);
    EXPECT_FALSE(document.ExportRange(1, 4, path, &written));
    EXPECT_EQ(document.GetLastError(), GifDocumentError::BrokenData);
    EXPECT_TRUE(ShellTest::ReadFileBytes(path) == old) << "the old file changed";
    EXPECT_EQ(ShellTest::Listing(folder), "kept.gif\n");
}

// Every frame, in whatever order or beyond the ends they are asked for, is
// the loaded file as it is; fewer frames are a new file.
TEST(GifFrameDocument, ASaveOfEveryFrameCopiesTheLoadedFile) {
    const std::wstring source = SaveFile(L"whole-source.gif", ColourFrames({2, 1, 9, 7}));
    const std::string sourceBytes = ShellTest::ReadFileBytes(source);
    GifFrameDocument document;
    ASSERT_TRUE(document.Load(source));
    struct Case {
        int a, b;
        int written;
        bool copied;
    };
    const Case cases[] = {{0, 3, 4, true}, {3, 0, 4, true}, {-2, 40, 4, true}, {0, 2, 3, false}, {1, 3, 3, false}};
    for (const Case& c : cases) {
        const std::wstring path = OutputPath(L"whole-" + std::to_wstring(c.a) + L"-" + std::to_wstring(c.b) + L".gif");
        int written = -1;
        ASSERT_TRUE(document.ExportRange(c.a, c.b, path, &written)) << c.a << ".." << c.b;
        EXPECT_EQ(written, c.written) << c.a << ".." << c.b;
        EXPECT_EQ(ShellTest::ReadFileBytes(path) == sourceBytes, c.copied) << c.a << ".." << c.b;
        GifFrameDocument saved;
        ASSERT_TRUE(saved.Load(path)) << c.a << ".." << c.b;
        const int first = std::max(0, std::min(c.a, c.b));
        EXPECT_TRUE(AllFrames(saved, 0, written - 1) == AllFrames(document, first, first + written - 1))
            << c.a << ".." << c.b;
    }
}

// A copy that cannot replace the file it is to replace says so and leaves
// that file as it was, and nothing beside it.
TEST(GifFrameDocument, ACopyThatFailsKeepsTheFileItWouldReplace) {
    GifFrameDocument document;
    ASSERT_TRUE(document.Load(SaveFile(L"copy-source.gif", ColourFrames({4, 4, 4}))));
    const std::wstring folder = OutputPath(L"kept-copy");
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\kept.gif";
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(WriteWholeFile(path, "old", 3), FileWriteResult::Written);
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    int written = -1;
    EXPECT_FALSE(document.ExportRange(0, 2, path, &written));
    EXPECT_EQ(written, 0);
    EXPECT_EQ(document.GetLastError(), GifDocumentError::CannotWrite);
    EXPECT_EQ(ShellTest::ReadFileBytes(path), "old");
    EXPECT_EQ(ShellTest::Listing(folder), "kept.gif\n");
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The document reads its file as frames are asked for; a save over that
// file leaves the saved range in it and every frame it loaded on show.
TEST(GifFrameDocument, ASaveOverItsOwnFileKeepsEveryFrameItLoaded) {
    const std::wstring path = SaveFile(L"own.gif", ColourFrames({4, 5, 6, 7}));
    GifFrameDocument document;
    ASSERT_TRUE(document.Load(path));
    const Bytes loaded = AllFrames(document, 0, 3);
    int written = 0;
    ASSERT_TRUE(document.ExportRange(1, 2, path, &written));
    EXPECT_EQ(written, 2);
    EXPECT_TRUE(AllFrames(document, 0, 3) == loaded);
    GifFrameDocument saved;
    ASSERT_TRUE(saved.Load(path));
    EXPECT_EQ(saved.GetDelays(), (std::vector<int>{50, 60}));
}

TEST(GifFrameDocument, FramesOfAnImageMagickAnimationMatchPil) {
    const std::wstring path = OutputPath(L"imagemagick.gif");
    const auto made = QelixTest::MakeImageMagickGif(path, 24, 120, 90);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    GifFrameDocument document;
    ASSERT_TRUE(document.Load(path));
    ASSERT_EQ(document.GetFrameCount(), 24);
    std::vector<int> delays;
    for (int i = 0; i < 24; ++i) {
        const int delay = QelixTest::ImageMagickGifDelay(i) * 10;
        EXPECT_EQ(document.GetDelays()[i], delay < 19 ? 100 : delay) << i;
        delays.push_back(delay);
    }
    // Backwards first, so every frame is composed from a checkpoint or the start.
    Bytes backwards;
    for (int i = 23; i >= 0; --i) {
        Bytes frame;
        ASSERT_TRUE(document.RenderFrame(i, frame));
        backwards.insert(backwards.begin(), frame.begin(), frame.end());
    }
    EXPECT_EQ(AllFrames(document, 0, 23), backwards);
    const auto check = QelixTest::CheckGifFramesWithPil(path, backwards, 120, 90, delays);
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST(GifFrameDocument, TemporaryCopiesGetNumberedNames) {
    const std::wstring first = GifFrameDocument::MakeTempPath();
    const std::wstring second = GifFrameDocument::MakeTempPath();
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring prefix = std::wstring(folder) + L"qelix_edit_" + std::to_wstring(GetCurrentProcessId()) + L"_";
    ASSERT_EQ(first.compare(0, prefix.size(), prefix), 0) << std::string(first.begin(), first.end());
    ASSERT_EQ(second.compare(0, prefix.size(), prefix), 0);
    auto number = [](const std::wstring& path) {
        const size_t end = path.rfind(L".gif");
        return std::stoi(path.substr(path.rfind(L'_', end) + 1, end));
    };
    EXPECT_EQ(number(second), number(first) + 1);
    EXPECT_EQ(first.substr(first.size() - 4), L".gif");

    // A temporary folder too long for the system's buffer gives no name.
    wchar_t old[MAX_PATH] = {};
    const bool hadOld = GetEnvironmentVariableW(L"TMP", old, MAX_PATH) > 0;
    SetEnvironmentVariableW(L"TMP", (L"C:\\" + std::wstring(300, L'x')).c_str());
    EXPECT_EQ(GifFrameDocument::MakeTempPath(), L"");
    SetEnvironmentVariableW(L"TMP", hadOld ? old : nullptr);
}

}  // namespace
