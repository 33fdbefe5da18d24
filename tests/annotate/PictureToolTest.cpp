// The picture annotation in a window: pasted from a file (or refused with a
// toast), resized by its handles with its aspect ratio kept, turned in
// steps of 90 degrees, and recorded. Its knob is tested on the overlay,
// which turns it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "annotate/ImageToolUI.h"
#include "annotate/PictureInsert.h"
#include "app/shell/TextConversion.h"
#include "tests/annotate/TextKit.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestWindow.h"

namespace {

using AnnotateTest::TextCanvas;
using QelixTest::WriteQuarterPicture;

::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected) {
    if (EqualRect(&actual, &expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "{" << actual.left << ", " << actual.top << ", " << actual.right << ", "
                                         << actual.bottom << "}";
}

SIZE SizeOf(const RECT& r) { return SIZE{r.right - r.left, r.bottom - r.top}; }

void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    // Binary mode matters: in text mode Windows would write each 0x0A as two bytes and spoil the
    // PNG signature. The stream closes on return, so the file is complete before a loader opens
    // it.
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes one PNG chunk: the data length, the four letters of the type, the data and a checksum.
// The type must have at least four characters, since exactly four are copied.
void AppendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    // PNG stores its numbers with the highest byte first, so the shifts run from 24 down to 0.
    const auto big = [&png](uint32_t v) {
        for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<uint8_t>(v >> shift));
    };
    big(static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length. Starting earlier would make every chunk invalid, and the file would be refused
    // for the wrong reason.
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    big(static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// A well-formed PNG header for an image far larger than any loader takes,
// with hardly any pixel data behind it.
std::vector<uint8_t> HugePngHeader() {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // At four bytes a pixel this would need 40 GB, so a loader has to refuse it by its size rather
    // than try to allocate it.
    AppendChunk(png, "IHDR", {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0});  // 100000 x 100000 RGBA
    AppendChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    AppendChunk(png, "IEND", {});
    return png;
}

// Pastes by the same call for each test. The result is null when the picture was refused, so
// callers assert on it before using it.
CImageToolUI* Paste(TextCanvas& window, const std::wstring& path) {
    return InsertPicture(window.Region(), window.Tools(), path);
}

TEST(PictureTool, APastedPictureIsFittedCentredAndSelected) {
    TextCanvas window(640, 420, RECT{20, 20, 620, 400});
    struct Case {
        SIZE natural;
        SIZE shown;
    };
    // The first picture is scaled down to the limit of 250 and the second is shown at its own
    // size. The width is part of the file name, so the two do not overwrite each other.
    for (const Case& c : {Case{{1000, 500}, {250, 125}}, Case{{100, 80}, {100, 80}}}) {
        const std::wstring path =
            WriteQuarterPicture(L"paste" + std::to_wstring(c.natural.cx) + L".png", c.natural.cx, c.natural.cy);
        CImageToolUI* picture = Paste(window, path);
        ASSERT_NE(picture, nullptr);
        const RECT pos = picture->GetPos();
        EXPECT_EQ(SizeOf(pos).cx, c.shown.cx);
        EXPECT_EQ(SizeOf(pos).cy, c.shown.cy);
        // The region is 600 x 380 with its corner at (20, 20). A 250 x 125 picture starts at 20 +
        // 175 = 195 across and, with 127.5 cut to 127, at 147 down.
        EXPECT_EQ(pos.left, 20 + (600 - c.shown.cx) / 2);
        EXPECT_EQ(pos.top, 20 + (380 - c.shown.cy) / 2);
        EXPECT_EQ(picture->GetState(), kShapeSelected);
        EXPECT_TRUE(window.Tools().IsSelected(picture));
        EXPECT_TRUE(picture->IsMouseEnabled());
        window.FinishRepaint();
        // Inside the selection frame and its handles.
        EXPECT_EQ(window.Pixel(pos.left + 12, pos.top + 12) & 0xFFFFFF, QelixTest::kQuarterColors[0] & 0xFFFFFF);
        EXPECT_EQ(window.Pixel(pos.right - 12, pos.bottom - 12) & 0xFFFFFF,
                  QelixTest::kQuarterColors[3] & 0xFFFFFF);
        // Pasting was recorded as one step.
        window.Tools().Undo();
        EXPECT_EQ(window.Tools().GetShapeCount(), 0);
    }
    EXPECT_TRUE(window.Overlay().toasts.empty());
}

// The picture is read into memory: its file may go once it is pasted.
TEST(PictureTool, APastedPictureLeavesItsFileFree) {
    TextCanvas window;
    const std::wstring path = WriteQuarterPicture(L"free.png", 60, 40);
    CImageToolUI* picture = Paste(window, path);
    ASSERT_NE(picture, nullptr);
    // Windows refuses this while the file is held open without delete sharing. The pixels are read
    // only afterwards, so they have to come from memory.
    EXPECT_TRUE(DeleteFileW(path.c_str()));
    // Without a selection there is no frame or handle over the pixels sampled 5 in from the
    // corners.
    window.Tools().ClearSelection();
    window.FinishRepaint();
    const RECT pos = picture->GetPos();
    EXPECT_EQ(window.Pixel(pos.left + 5, pos.top + 5) & 0xFFFFFF, QelixTest::kQuarterColors[0] & 0xFFFFFF);
    EXPECT_EQ(window.Pixel(pos.right - 5, pos.bottom - 5) & 0xFFFFFF, QelixTest::kQuarterColors[3] & 0xFFFFFF);
}

TEST(PictureTool, AFileThatCannotBeReadIsToldAndMakesNothing) {
    TextCanvas window;
    const std::wstring garbage = QelixTest::OutputPath(L"garbage.png");
    WriteBytes(garbage, std::vector<uint8_t>(300, 0x5A));
    const std::wstring huge = QelixTest::OutputPath(L"huge.png");
    WriteBytes(huge, HugePngHeader());
    const std::wstring damagedWebP = QelixTest::OutputPath(L"damaged.webp");
    // The RIFF header announces 40 bytes after its first eight, but only 11 follow, so the
    // signature is right and the content is cut short.
    WriteBytes(damagedWebP, {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' ', 1, 2, 3});
    const std::wstring files[] = {garbage, huge, damagedWebP, QelixTest::OutputPath(L"missing.png"), L""};
    for (const std::wstring& path : files) {
        // Emptied for each file, so that the count below means exactly one toast for this file
        // rather than a running total.
        window.Overlay().toasts.clear();
        EXPECT_EQ(Paste(window, path), nullptr) << WideToUtf8(path);
        ASSERT_EQ(window.Overlay().toasts.size(), 1u) << WideToUtf8(path);
        EXPECT_EQ(window.Overlay().toasts[0], kPictureUnreadableText);
        // A refused paste leaves neither a shape nor a control behind, and no undo step that would
        // appear to do nothing.
        EXPECT_EQ(window.Tools().GetShapeCount(), 0);
        EXPECT_EQ(window.Region().GetCount(), 0);
        EXPECT_FALSE(window.Tools().CanUndo());
    }
}

TEST(PictureTool, TheOpenDialogAsksForPictures) {
    // Must exist before ChooseImageFile is called: its fileAnswer is what the call returns, and it
    // keeps the title asked for. An empty answer stands for a cancelled dialog.
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = L"C:\\pictures\\chosen.png";
    EXPECT_EQ(ChooseImageFile(nullptr), L"C:\\pictures\\chosen.png");
    ASSERT_EQ(dialogs.fileDialogTitles.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogTitles[0], L"选择要贴到画布上的图片");
    dialogs.fileAnswer.clear();
    EXPECT_EQ(ChooseImageFile(nullptr), L"") << "cancelled";
}

TEST(PictureTool, HandlesResizeWithTheAspectRatioKept) {
    TextCanvas window(800, 600);
    CImageToolUI* picture = Paste(window, WriteQuarterPicture(L"handles.png", 200, 100));
    ASSERT_NE(picture, nullptr);
    const RECT start = picture->GetPos();  // 200 x 100
    const RECT corner = picture->GetHandleRect(8);
    // The corner goes to the pointer itself; the distance from the press to the corner is not
    // kept. The 7 pixel square ends at the picture's corner, so left + 107 is 100 beyond the right
    // edge, a width of 300. Downwards the pointer gives only 106, so the scale of 1.5 across wins
    // and the height becomes 150.
    window.Drag(POINT{corner.left + 3, corner.top + 3}, POINT{corner.left + 107, corner.top + 13}, 5);
    RECT pos = picture->GetPos();
    EXPECT_EQ(pos.left, start.left) << "the opposite corner stays";
    EXPECT_EQ(pos.top, start.top);
    EXPECT_EQ(SizeOf(pos).cx, 300);
    EXPECT_EQ(SizeOf(pos).cy, 150);

    const RECT edge = picture->GetHandleRect(3);
    // The pointer ends 293 in from the left edge, which would leave a width of 7. Only the dragged
    // side is held at 16 here, so the height may fall to 8.
    window.Drag(POINT{edge.left + 3, edge.top + 3}, POINT{edge.left + 3 + 290, edge.top + 3}, 5);
    pos = picture->GetPos();
    EXPECT_EQ(pos.right, start.left + 300) << "the right edge stays";
    EXPECT_EQ(SizeOf(pos).cx, 16) << "no narrower than 16";
    EXPECT_EQ(SizeOf(pos).cy, 8) << "the height follows the width";
    window.Tools().ClearSelection();
    window.FinishRepaint();
    EXPECT_EQ(window.Pixel(pos.left + 1, pos.top + 1) & 0xFFFFFF, QelixTest::kQuarterColors[0] & 0xFFFFFF);
}

TEST(PictureTool, QuarterTurnsOnlyTurnASelectedPicture) {
    TextCanvas window(800, 600);
    CImageToolUI* picture = Paste(window, WriteQuarterPicture(L"quarter.png", 200, 100));
    ASSERT_NE(picture, nullptr);
    const RECT start = picture->GetPos();
    window.Tools().ClearSelection();
    // An unselected picture refuses the turn by returning false, and its position must not change.
    EXPECT_FALSE(picture->Rotate90(false));
    EXPECT_TRUE(SameRect(picture->GetPos(), start));

    window.Tools().SelectShape(picture);
    // Starting from 0, four clockwise turns come back to 0 and not to 360. The box swaps its sides
    // at 90 and 270.
    const double turns[] = {90, 180, 270, 0};
    for (double angle : turns) {
        ASSERT_TRUE(picture->Rotate90(false));
        EXPECT_DOUBLE_EQ(picture->GetAngle(), angle);
        const SIZE size = SizeOf(picture->GetPos());
        EXPECT_EQ(size.cx, angle == 90 || angle == 270 ? 100 : 200) << angle;
        EXPECT_EQ(size.cy, angle == 90 || angle == 270 ? 200 : 100) << angle;
    }
    // A shift of one pixel in any of the turns would show up here.
    EXPECT_TRUE(SameRect(picture->GetPos(), start)) << "four quarters bring it back";
    // The argument true turns the other way, so 0 goes to 270 rather than to -90.
    ASSERT_TRUE(picture->Rotate90(true));
    EXPECT_DOUBLE_EQ(picture->GetAngle(), 270);
}

TEST(PictureTool, ATurnedPictureResizesInItsOwnFrame) {
    TextCanvas window(800, 600);
    CImageToolUI* picture = Paste(window, WriteQuarterPicture(L"turned.png", 200, 100));
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->Rotate90(false));
    const RECT start = picture->GetPos();  // 100 wide, 200 high
    // Its right edge (handle 5) now points down; its square is half
    // outside the box, so the press comes on the inner half.
    const RECT edge = picture->GetHandleRect(5);
    // The square is 7 high, 3 above the edge and 4 below it, and the integer division drops the
    // odd half.
    EXPECT_EQ((edge.top + edge.bottom) / 2, start.bottom);
    window.Drag(POINT{(edge.left + edge.right) / 2, start.bottom - 2},
                POINT{(edge.left + edge.right) / 2, start.bottom + 100}, 5);
    // GetCurrentSize gives the unrotated size, while GetPos gives the box on screen. The length is
    // 300 here although the box is 150 wide and 300 high.
    const SIZE base = picture->GetCurrentSize();
    EXPECT_EQ(base.cx, 300);
    EXPECT_EQ(base.cy, 150);
    EXPECT_EQ(picture->GetPos().top, start.top) << "its left edge stays";
}

TEST(PictureTool, APictureTurnedBeyondItsHostIsScaledIntoIt) {
    TextCanvas window(800, 220, RECT{0, 0, 800, 200});
    // Pasting makes it 250 wide and about 62.5 high. Turned, it would stand 250 high in a host of
    // 200, so it is scaled by 0.8.
    CImageToolUI* picture = Paste(window, WriteQuarterPicture(L"wide.png", 1000, 250));
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->Rotate90(false));
    RECT host{};
    window.Region().GetToolRect(&host);
    const RECT pos = picture->GetPos();
    EXPECT_GE(pos.top, host.top);
    EXPECT_LE(pos.bottom, host.bottom);
    // Whole pixels cannot keep the ratio of 4 exactly, hence the tolerance.
    EXPECT_NEAR(static_cast<double>(picture->GetCurrentSize().cx) / picture->GetCurrentSize().cy, 4.0, 0.1);
}

TEST(PictureTool, ARecordBringsThePictureBackFromItsFile) {
    TextCanvas window(800, 600);
    const std::wstring path = WriteQuarterPicture(L"record.png", 200, 100);
    CImageToolUI* picture = Paste(window, path);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->Rotate90(false));
    Json::Value record;
    picture->ToJson(record);
    EXPECT_EQ(record["tool_type"].asInt(), kToolPicture);
    EXPECT_EQ(Utf8ToWide(record["file_path"].asString()), path);
    EXPECT_DOUBLE_EQ(record["angle"].asDouble(), 90);
    EXPECT_FALSE(record.isMember("pen_color"));

    // This one is never placed in a window, so all it knows comes from the record and the picture
    // file. The recorded box is 100 x 200; with an angle of 90 and the file's ratio of 2 it gives
    // back 200 x 100.
    CImageToolUI restored;
    ASSERT_TRUE(restored.FromJson(record));
    EXPECT_TRUE(restored.HasPicture());
    EXPECT_DOUBLE_EQ(restored.GetAngle(), 90);
    EXPECT_TRUE(SameRect(restored.GetPos(), picture->GetPos()));
    EXPECT_EQ(restored.GetCurrentSize().cx, 200) << "the unrotated size from the box and the aspect ratio";
    EXPECT_EQ(restored.GetCurrentSize().cy, 100);
}

TEST(PictureTool, ARecordWhoseFileIsGoneKeepsWhatItSaid) {
    Json::Value record(Json::objectValue);
    record["left"] = 10;
    record["top"] = 20;
    record["right"] = 110;
    record["bottom"] = 220;
    record["uuid"] = "gone";
    record["tool_type"] = kToolPicture;
    record["file_path"] = WideToUtf8(QelixTest::OutputPath(L"no such picture.png"));
    record["angle"] = 90.0;
    CImageToolUI picture;
    // A missing file does not make the record invalid: loading succeeds, but the shape has an
    // empty position and cannot be hit.
    ASSERT_TRUE(picture.FromJson(record));
    EXPECT_FALSE(picture.HasPicture());
    EXPECT_TRUE(IsRectEmpty(&picture.GetPos())) << "nothing to draw or hit";
    EXPECT_EQ(picture.HitTest(POINT{50, 50}), kHitNothing);
    Json::Value again;
    picture.ToJson(again);
    for (const char* key : {"left", "top", "right", "bottom", "uuid", "file_path", "angle"}) {
        // Json::Value equality compares the type as well as the value, so the edges must come back
        // as integers and the angle as a real number. The position is empty by now, so the edges
        // have to be kept apart from it.
        EXPECT_EQ(again[key], record[key]) << key << ": saved again, nothing is lost";
    }
}

TEST(PictureTool, RecordsOfImpossibleNumbersAreRefused) {
    const std::string path = WideToUtf8(WriteQuarterPicture(L"refused.png", 40, 20));
    struct Case {
        const char* key;
        Json::Value value;
    };
    // Neither infinity nor NaN is an angle, and both 1e12 and 99999999999 exceed 2147483647, the
    // largest LONG. Converting them unchecked would give a meaningless box.
    const Case cases[] = {
        {"angle", Json::Value(std::numeric_limits<double>::infinity())},
        {"angle", Json::Value(std::numeric_limits<double>::quiet_NaN())},
        {"left", Json::Value(1e12)},
        {"bottom", Json::Value("99999999999")},
    };
    for (const Case& c : cases) {
        // Apart from the one key replaced below, the record is valid and its file exists, so only
        // that value can be the reason for the refusal.
        Json::Value record(Json::objectValue);
        record["left"] = 0;
        record["top"] = 0;
        record["right"] = 40;
        record["bottom"] = 20;
        record["file_path"] = path;
        record[c.key] = c.value;
        CImageToolUI picture;
        EXPECT_FALSE(picture.FromJson(record)) << c.key;
        EXPECT_FALSE(picture.HasPicture()) << "nothing changed";
    }
}

}  // namespace
