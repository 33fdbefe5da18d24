/*
 * Saves projects to real files, opens them again and compares pixels, tool records and the bytes
 * on disk, with Python on the host as a second reader that shares no code with the editor. Files
 * that a save would not produce are put together by hand from segments and archive entries: data
 * of other versions, archives without a manifest, odd sizes, oversized pictures. Saves that fail
 * are checked for what they leave in the folder. The layout relied on throughout is a 32-byte
 * header and a 24-byte segment header, so that the archive of a saved project starts at offset 56.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/ProjectFile.h"
#include "libs/json/JsonReader.h"
#include "libs/json/JsonWriter.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/editor/ProjectTestFiles.h"
#include "tests/support/HostTools.h"
#include "tests/support/ProjectDocuments.h"

namespace {

using namespace ProjectTest;
using ShellTest::ReadPixels;
using ShellTest::RgbaBytes;

// A text that does not parse is reported with its content but does not end the test; the caller
// then goes on with whatever the reader left in the value.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    EXPECT_TRUE(Json::Reader().parse(text, value)) << text;
    return value;
}

// One record of every tool type, and one of a type no version knows yet.
Json::Value EveryToolRecord() {
    // The values are chosen to be easy to lose on the way through JSON: colours such as 4294901760
    // (0xFFFF0000) that do not fit a signed 32-bit number, a negative pen size, the fraction 12.5,
    // quotes, backslashes and Chinese characters in strings, and a null inside nested arrays. The
    // last record has to come back whole although its type and its fields mean nothing to the
    // editor.
    return Parse(R"([
      {"tool_type":2,"uuid":"1001","left":1,"top":2,"right":30,"bottom":40,"pen_color":4294901760,
       "pen_size":1,"pen_width":3,"line_style":1},
      {"tool_type":3,"uuid":"1002","left":5,"top":5,"right":50,"bottom":25,"pen_color":4278190335,
       "pen_size":-1,"pen_width":7,"line_style":2},
      {"tool_type":4,"uuid":"1003","left":0,"top":0,"right":9,"bottom":9,"pen_color":4278255360,"pen_size":0,
       "pen_width":1,"line_style":0,"points":[{"x":1,"y":1},{"x":4,"y":6},{"x":8,"y":2}]},
      {"tool_type":5,"uuid":"1004","left":0,"top":0,"right":40,"bottom":40,"pen_size":2,
       "points":[{"x":10,"y":10},{"x":30,"y":30}]},
      {"tool_type":6,"uuid":"1005","left":3,"top":3,"right":60,"bottom":33,"pen_color":4294967295,"pen_size":1,
       "pen_width":6,"start_x":5,"start_y":5,"end_x":58,"end_y":31},
      {"tool_type":7,"uuid":"1006","left":10,"top":10,"right":90,"bottom":40,"pen_color":4278190080,"pen_size":3,
       "font_size":36,"text_content":"标注 text \"quoted\"","text_style":2},
      {"tool_type":8,"uuid":"1007","left":20,"top":20,"right":60,"bottom":50,"pen_size":1,
       "file_path":"C:\\Users\\me\\图片\\logo.png","angle":12.5},
      {"tool_type":9,"uuid":"1008","left":40,"top":40,"right":80,"bottom":70,"pen_color":4294934528,"pen_size":0,
       "font_size":12,"text_content":"1"},
      {"tool_type":10,"uuid":"1009","left":0,"top":50,"right":100,"bottom":90,"pen_color":4294901760,"pen_size":2,
       "pen_width":5,"line_style":0},
      {"tool_type":11,"uuid":"1010","left":0,"top":0,"right":100,"bottom":20,"pen_color":1728052992,"pen_size":1,
       "pen_width":30,"points":[{"x":0,"y":10},{"x":100,"y":10}]},
      {"tool_type":42,"uuid":"1011","left":1,"top":1,"right":2,"bottom":2,"hologram":{"depth":[1,2.5,null]}}
    ])");
}

// Deletes the folder with all it holds from an earlier run and creates it empty, because the tests
// that use it compare its complete listing. The names contain spaces, hence the quoting for the
// shell.
std::wstring FreshFolder(const std::wstring& name) {
    const std::wstring folder = QelixTest::OutputPath(name);
    QelixTest::RunHost("rm -rf " + QelixTest::ShellQuote(QelixTest::UnixPath(folder)));
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Python on the data archive of a project file: the script finds the
// archive as z and the rows of its manifest as rows.
QelixTest::HostResult RunPythonOnArchive(const std::wstring& path, const std::string& script) {
    // Bytes 40 to 47 hold the archive's length and the archive starts at 56, which is right only
    // while the data segment comes first, as it does in a saved project. The whole program stands
    // between single quotes for the shell, so a script passed in may use double quotes only. An
    // archive without index.json ends it with an error before the script runs.
    return QelixTest::RunHost(
        std::string(QelixTest::kHostPython) +
        " -c 'import io,json,sys,zipfile\n"
        "data=open(sys.argv[1],\"rb\").read()\n"
        "z=zipfile.ZipFile(io.BytesIO(data[56:56+int.from_bytes(data[40:48],\"little\")]))\n"
        "rows=json.loads(z.read(\"index.json\"))[\"entries\"]\n" +
        script + "' " + QelixTest::ShellQuote(QelixTest::UnixPath(path)));
}

// Copies the bytes instead of casting the pointer, so the offset need not be aligned. The value
// comes out in the machine's own byte order, which matches the file's on little-endian machines.
// The caller makes sure that four bytes are there.
uint32_t Read32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// As Read32, for eight bytes; the tests use it for the data segment's length at offset 40.
uint64_t Read64(const std::string& bytes, size_t at) {
    uint64_t value = 0;
    std::memcpy(&value, bytes.data() + at, 8);
    return value;
}

// Writes the expected pixels beside the project, as its path with .rgba added, and lets the Python
// script compare them with what it finds in the project; exit code 0 means that all agreed. That
// file stays in the folder afterwards. The image name goes to the shell unquoted, so it must not
// contain spaces or special characters.
QelixTest::HostResult CheckOnHost(const std::wstring& path, const std::vector<uint8_t>& rgba, int width, int height,
                                  SIZE thumbnail, const char* imageName) {
    const std::wstring raw = path + L".rgba";
    ShellTest::WriteFileBytes(raw, rgba.data(), rgba.size());
    using QelixTest::ShellQuote;
    return QelixTest::RunHost(std::string(QelixTest::kHostPython) + " " +
                              ShellQuote(QelixTest::SourceUnixPath("tests/editor/check_project.py")) + " " +
                              ShellQuote(QelixTest::UnixPath(path)) + " " + ShellQuote(QelixTest::UnixPath(raw)) +
                              " " + std::to_string(width) + " " + std::to_string(height) + " " +
                              std::to_string(thumbnail.cx) + " " + std::to_string(thumbnail.cy) + " " + imageName);
}

// Takes each picture size through save, a look at the raw bytes, open, thumbnail and the check on
// the host, so that writer and reader cannot agree on a mistake unnoticed.
TEST(ProjectFile, RoundTripsKeepPixelsAndEveryToolRecord) {
    struct Case {
        int width, height;
        SIZE thumbnail;
        const char* imageName;
        const char* saveError;  // a WebP failure that PNG made good
    };
    // Thumbnails are at most 320 wide and are never enlarged: 1000 x 700 shrinks by 0.32 to 320 x
    // 224, and 1 x 1 stays. At 17000 x 10 the height would come to 0.19 and is kept at 1. That
    // width is also beyond the 16383 pixels a side that WebP can hold, so the picture is stored as
    // PNG.
    const Case cases[] = {
        {1, 1, {1, 1}, "image.webp", ""},
        {400, 100, {320, 80}, "image.webp", ""},
        {1000, 700, {320, 224}, "image.webp", ""},
        {17000, 10, {320, 1}, "image.png", "image too large for webp"},
    };
    const Json::Value tools = EveryToolRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::vector<uint8_t> pixels = ShellTest::MakePattern(c.width, c.height);
        Wui::UIBitmapHandle base = MakeBitmap(pixels, c.width, c.height);
        const std::wstring path = ShellTest::FreshPath(L"项目 " + std::to_wstring(c.width) + L".qelix");
        // Filled beforehand to show that a successful save overwrites the text, with nothing in
        // the ordinary case.
        std::string error = "left over";
        ASSERT_TRUE(ProjectFile::Save(path, QelixTest::ProjectOf(base.Get(), tools), error)) << error;
        // A save can succeed and still report something: the wide picture returns true together
        // with the reason why WebP was not used.
        EXPECT_EQ(error, c.saveError);

        // Header, then the data segment, then the archive at offset 56 up to the end.
        const std::string bytes = ShellTest::ReadFileBytes(path);
        ASSERT_GT(bytes.size(), 56u);
        EXPECT_EQ(bytes.substr(0, 32), FileHeader());
        EXPECT_EQ(bytes.substr(32, 4), "SEG\x01");
        EXPECT_EQ(Read32(bytes, 36), 1u);
        // The length reaches exactly to the end of the file, since this project carries no foreign
        // segments that would follow.
        EXPECT_EQ(Read64(bytes, 40), bytes.size() - 56);
        EXPECT_EQ(Read32(bytes, 52), 0u);
        EXPECT_EQ(bytes.substr(56, 4), "PK\x03\x04");

        // A new document for the open, so nothing compared below can stem from the one that was
        // saved.
        ProjectDocument project;
        // The picture's size is told from its header, with the shapes'
        // records, before it is decoded.
        std::pair<int, int> told;
        Json::Value toolsTold;
        ASSERT_TRUE(ProjectFile::Open(path, project,
                                      [&](int width, int height, const Json::Value& records) {
                                          told = {width, height};
                                          toolsTold = records;
                                      }))
            << project.error;
        EXPECT_EQ(told, std::make_pair(c.width, c.height));
        EXPECT_EQ(toolsTold, tools);
        EXPECT_EQ(project.error, "");
        EXPECT_EQ(project.width, c.width);
        EXPECT_EQ(project.height, c.height);
        EXPECT_EQ(project.path, path);
        EXPECT_EQ(project.tools, tools);
        EXPECT_TRUE(project.foreignSegments.empty());
        EXPECT_TRUE(project.foreignEntries.empty());
        // The comparison is with Opaque(pixels), not with the bytes handed to MakeBitmap. It is
        // made inside EXPECT_TRUE so that a failure does not print millions of values.
        EXPECT_TRUE(RgbaBytes(ReadPixels(project.baseImage.Get())) == Opaque(pixels));

        ProjectThumbnail thumbnail;
        ASSERT_TRUE(ProjectFile::ReadThumbnail(path, thumbnail));
        // Width and height are those of the full picture; the size of the small one is read from
        // its bitmap below.
        EXPECT_EQ(thumbnail.width, c.width);
        EXPECT_EQ(thumbnail.height, c.height);
        const ShellTest::Pixels preview = ReadPixels(thumbnail.thumbnail.Get());
        EXPECT_EQ(preview.width, c.thumbnail.cx);
        EXPECT_EQ(preview.height, c.thumbnail.cy);

        const auto check = CheckOnHost(path, Opaque(pixels), c.width, c.height, c.thumbnail, c.imageName);
        EXPECT_EQ(check.exitCode, 0) << check.output;
    }
}

TEST(ProjectFile, ThumbnailShowsTheAnnotatedRendering) {
    const int width = 400, height = 200;
    const std::vector<uint8_t> black(size_t{4} * width * height, 0);
    const std::vector<uint8_t> white(black.size(), 255);
    Wui::UIBitmapHandle base = MakeBitmap(black, width, height);
    Wui::UIBitmapHandle annotated = MakeBitmap(white, width, height);
    struct Case {
        HBITMAP annotated;
        uint8_t expected;
    };
    // White over a black base tells the two sources apart: 255 can only come from the rendering.
    // With the base itself as the rendering, or with none at all, the thumbnail must be black.
    const Case cases[] = {{annotated.Get(), 255}, {base.Get(), 0}, {nullptr, 0}};
    const std::wstring path = ShellTest::FreshPath(L"annotated.qelix");
    for (const Case& c : cases) {
        std::string error;
        ProjectDocument document = QelixTest::ProjectOf(base.Get(), Json::Value(Json::arrayValue));
        if (c.annotated != nullptr) {
            // The document gets a copy because it frees its preview when it goes, while the
            // handles in the cases still belong to base and annotated and are needed after this
            // round.
            document.preview.Reset(static_cast<HBITMAP>(CopyImage(c.annotated, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        }
        ASSERT_TRUE(ProjectFile::Save(path, document, error)) << error;
        ProjectThumbnail thumbnail;
        ASSERT_TRUE(ProjectFile::ReadThumbnail(path, thumbnail));
        const ShellTest::Pixels preview = ReadPixels(thumbnail.thumbnail.Get());
        EXPECT_EQ(preview.width, 320);
        EXPECT_EQ(preview.height, 160);
        // Ends the test before a pixel is taken from an empty preview.
        ASSERT_FALSE(preview.values.empty());
        // The centre of the 320 x 160 thumbnail, in one channel; two levels are allowed for what
        // scaling and encoding may change.
        EXPECT_NEAR(preview.At(160, 80) & 0xFF, c.expected, 2);
        // The base image stays the one without annotations.
        ProjectDocument project;
        ASSERT_TRUE(ProjectFile::Open(path, project)) << project.error;
        EXPECT_TRUE(RgbaBytes(ReadPixels(project.baseImage.Get())) == Opaque(black));
    }
}

// A project that another version wrote: segments before and after the data,
// and an archive entry of a role unknown here.
struct ForeignFile {
    // The second payload begins with a zero byte, so its length of 4 is given; built from the
    // literal alone the string would end up empty. The third has no payload at all, which must not
    // make the segment disappear.
    std::vector<Segment> foreignSegments = {Segment{7, 0, "seven"}, Segment{0x1234, 0, std::string("\0\1\2\xff", 4)},
                                            Segment{99, 0, ""}};
    // Besides the usual fields the row has a description and a nested note, to show that it is
    // kept as a whole and not rebuilt from known fields. With required false an unknown role does
    // not stop the open.
    std::string layerRow =
        R"({"compression":"deflate","description":"layers of a later version","media_type":"application/x-layers",)"
        R"("name":"layers/extra.bin","note":{"kept":[1,"two"]},"required":false,"role":"layers"})";
    // 5003 bytes, nearly all alike, so that compressing them is worth while.
    std::string layerData = std::string(5000, 'L') + "end";

    // One foreign segment stands before the data segment and two after it, so the reader has to
    // pass over an unknown one before it finds the data. The layer's row is the last in the
    // manifest, as its entry is in the archive.
    std::string Bytes() const {
        const std::string manifest =
            R"({"entries":[{"name":"index.json","role":"index"},{"name":"image.webp","role":"base-image",)"
            R"("media_type":"image/webp","required":true},{"name":"project.json","role":"project","required":true},)" +
            layerRow + R"(],"format":"qelix-zip","version":1})";
        const std::string archive = Archive({{"index.json", manifest},
                                             {"image.webp", SmallWebP()},
                                             {"project.json", ProjectJson(R"([{"tool_type":2,"left":1}])")},
                                             {"layers/extra.bin", layerData}});
        return Container({foreignSegments[0], Segment{1, 0, archive}, foreignSegments[1], foreignSegments[2]});
    }
};

// Opens the file of another version, saves it under a new name and opens that again; the foreign
// parts are compared after each step and also in the raw bytes.
TEST(ProjectFile, ForeignSegmentsAndEntriesSurviveOpenAndSave) {
    const ForeignFile original;
    const std::wstring path = ShellTest::FreshPath(L"foreign.qelix");
    const std::string bytes = original.Bytes();
    ShellTest::WriteFileBytes(path, bytes.data(), bytes.size());

    ProjectDocument project;
    ASSERT_TRUE(ProjectFile::Open(path, project)) << project.error;
    ASSERT_EQ(project.foreignSegments.size(), 3u);
    // The list keeps the order of the file, although the data segment stood between the first and
    // the second.
    for (size_t i = 0; i < 3; ++i) {
        const Segment& expected = original.foreignSegments[i];
        EXPECT_EQ(project.foreignSegments[i].type, expected.type);
        EXPECT_EQ(project.foreignSegments[i].flags, expected.flags);
        EXPECT_EQ(std::string(project.foreignSegments[i].payload.begin(), project.foreignSegments[i].payload.end()),
                  expected.payload);
    }
    // Only the layer counts as foreign. The index, the picture and the project text have known
    // roles and are written anew by a save.
    ASSERT_EQ(project.foreignEntries.size(), 1u);
    EXPECT_EQ(project.foreignEntries[0].name, "layers/extra.bin");
    // Compared as parsed values, so the order of the keys and the spacing do not matter.
    EXPECT_EQ(project.foreignEntries[0].manifestRow, Parse(original.layerRow));

    // A segment of the data type in the list is never written.
    project.foreignSegments.push_back(ForeignSegment{1, 0, {'x'}});
    const std::wstring saved = ShellTest::FreshPath(L"foreign saved.qelix");
    std::string error;
    ASSERT_TRUE(ProjectFile::Save(saved, project, error)) << error;

    // The foreign segments follow the data segment, byte for byte as they were.
    const std::string savedBytes = ShellTest::ReadFileBytes(saved);
    std::string tail;
    for (const Segment& segment : original.foreignSegments) tail += SegmentBytes(segment);
    ASSERT_GT(savedBytes.size(), tail.size());
    // Header, archive and the three foreign segments account for the whole file. The added segment
    // would show here as 25 more bytes, 24 of header and one of payload.
    EXPECT_EQ(savedBytes.size(), 56 + Read64(savedBytes, 40) + tail.size());
    EXPECT_EQ(savedBytes.substr(savedBytes.size() - tail.size()), tail);

    ProjectDocument reopened;
    ASSERT_TRUE(ProjectFile::Open(saved, reopened)) << reopened.error;
    EXPECT_EQ(reopened.tools, project.tools);
    ASSERT_EQ(reopened.foreignSegments.size(), 3u);
    ASSERT_EQ(reopened.foreignEntries.size(), 1u);
    EXPECT_EQ(reopened.foreignEntries[0].manifestRow, Parse(original.layerRow));
    // The layer was marked as deflated in its row, and it has to stay so, or the kept row would no
    // longer describe the entry.
    EXPECT_TRUE(reopened.foreignEntries[0].compressed);
    EXPECT_EQ(std::string(reopened.foreignEntries[0].data.begin(), reopened.foreignEntries[0].data.end()),
              original.layerData);

    // Python's zipfile finds the kept entry, and the manifest row as it was.
    const auto check = RunPythonOnArchive(saved,
                                          "print(z.namelist()[-1], len(z.read(\"layers/extra.bin\")),"
                                          "      json.dumps(rows[-1],sort_keys=True,separators=(\",\",\":\")))");
    // Sorted keys and separators without spaces give the form that FastWriter produces, and the
    // line break it ends with matches the one from print. So the two texts can be compared
    // directly.
    EXPECT_EQ(check.output, "layers/extra.bin 5003 " + Json::FastWriter().write(Parse(original.layerRow)));
}

// Entries of unknown roles come back with the next save only under names
// that, unpacked into a folder, stay inside it.
TEST(ProjectFile, KeptEntriesNeverNameAPlaceOutsideTheArchive) {
    struct Case {
        const char* name;
        bool kept;
    };
    // Names are dropped for a parent step with either slash, a drive letter with or without a
    // slash after it, a leading slash or a server path. A part that merely begins or ends with
    // dots is an ordinary name: "..more/x" and "a/b..c/x.." stay.
    const Case cases[] = {
        {"../../x", false},        {"..\\..\\x", false},   {"C:/x", false},         {"c:x", false},
        {"/etc/x", false},         {"\\\\server\\x", false}, {"a/../../x", false},    {"a\\..", false},
        {"..", false},             {"layers/extra.bin", true}, {"..more/x", true},      {"a/b..c/x..", true},
    };
    // Left open at the end: the loop adds a row for each case, and the closing brackets come after
    // it.
    std::string manifest =
        R"({"format":"qelix-zip","version":1,"entries":[{"name":"index.json","role":"index"},)"
        R"({"name":"image.webp","role":"base-image","media_type":"image/webp","required":true},)"
        R"({"name":"project.json","role":"project","required":true})";
    Entries entries = {{"image.webp", SmallWebP()}, {"project.json", ProjectJson()}};
    for (const Case& c : cases) {
        Json::Value row(Json::objectValue);
        row["name"] = c.name;
        // The role is unknown and the row does not say required, so the open accepts the entry
        // instead of refusing the project.
        row["role"] = "layers";
        manifest += "," + Json::FastWriter().write(row);
        entries.push_back({c.name, std::string("data of ") + c.name});
    }
    // The index goes to the front only now, because its text is not complete before the loop has
    // run.
    entries.insert(entries.begin(), {"index.json", manifest + "]}"});
    const std::string bytes = Container({Segment{1, 0, Archive(entries)}});
    const std::wstring path = ShellTest::FreshPath(L"climbing names.qelix");
    ShellTest::WriteFileBytes(path, bytes.data(), bytes.size());

    ProjectDocument project;
    // Names that lead outside do not make the project unreadable; what counts is that they are
    // absent from the next save.
    ASSERT_TRUE(ProjectFile::Open(path, project)) << project.error;
    const std::wstring saved = ShellTest::FreshPath(L"climbing names saved.qelix");
    std::string error;
    ASSERT_TRUE(ProjectFile::Save(saved, project, error)) << error;

    // Python's zipfile lists the saved archive and its manifest.
    const auto listing = RunPythonOnArchive(saved,
                                            "for n in z.namelist(): print(\"entry\", n)\n"
                                            "for r in rows: print(\"row\", r[\"name\"])");
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    for (const Case& c : cases) {
        for (const char* where : {"entry ", "row "}) {
            // The word in front and the line break behind make this a match of the full name.
            // Without them ".." would be found within "..more/x" and count as listed.
            const bool listed = listing.output.find(std::string(where) + c.name + "\n") != std::string::npos;
            EXPECT_EQ(listed, c.kept) << where << c.name;
        }
    }
}

// The old project must survive byte for byte when the new one does not fit, so a save may not
// touch the target before the new content is written completely.
TEST(ProjectFile, FailedSaveOnAFullDiskLeavesTheOldFile) {
    ShellTest::SmallDisk disk;
    // Without the small file system there is no way to run out of space here, so the test is
    // skipped rather than failed.
    if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill";
    const std::wstring path = disk.Path(L"kept.qelix");
    Wui::UIBitmapHandle small = MakeBitmap(ShellTest::MakePattern(2, 2), 2, 2);
    std::string error;
    ASSERT_TRUE(ProjectFile::Save(path, QelixTest::ProjectOf(small.Get(), EveryToolRecord()), error)) << error;
    const std::string old = ShellTest::ReadFileBytes(path);

    // Noise does not compress: this project needs far more than the disk has.
    Wui::UIBitmapHandle noisy = MakeBitmap(ShellTest::MakeNoise(300, 300), 300, 300);
    // 300 x 300 pixels of noise are 360000 bytes before encoding, against the 2 x 2 picture that
    // fitted.
    EXPECT_FALSE(ProjectFile::Save(path, QelixTest::ProjectOf(noisy.Get(), Json::Value(Json::arrayValue)), error));
    EXPECT_EQ(error, "cannot write file");
    EXPECT_TRUE(ShellTest::ReadFileBytes(path) == old) << "the old file changed";
    // The old project is alone on the disk: the half-written file has been removed as well.
    EXPECT_EQ(ShellTest::Listing(disk.Path(L"")), "kept.qelix\n");
}

// Lets a save fail at different stages and expects the folder to look afterwards as it did before.
TEST(ProjectFile, FailedSavesLeaveNoTemporaryFile) {
    const std::wstring folder = FreshFolder(L"failed saves");
    Wui::UIBitmapHandle base = MakeBitmap(ShellTest::MakePattern(8, 8), 8, 8);
    const Json::Value tools(Json::arrayValue);
    struct Case {
        std::wstring path;
        HBITMAP base;
        const char* error;
    };
    // A folder where the project should go cannot be replaced by it.
    CreateDirectoryW((folder + L"\\a folder.qelix").c_str(), nullptr);
    // The first case gets furthest: only putting the finished file in place fails, so there is a
    // temporary file to clear away. The second fails on creating a file in a folder that does not
    // exist. The last two have no usable picture: a null handle, and a brush passed off as a
    // bitmap.
    const Case cases[] = {
        {folder + L"\\a folder.qelix", base.Get(), "cannot replace file"},
        {folder + L"\\no such folder\\x.qelix", base.Get(), "cannot create file"},
        {folder + L"\\no image.qelix", nullptr, "empty image"},
        {folder + L"\\not a bitmap.qelix", reinterpret_cast<HBITMAP>(GetStockObject(BLACK_BRUSH)),
         "cannot read bitmap"},
    };
    for (const Case& c : cases) {
        std::string error;
        ProjectDocument document;
        document.baseImage.Reset(c.base);  // borrowed for the save
        EXPECT_FALSE(ProjectFile::Save(c.path, document, error));
        // Has to come before the document goes out of scope, which would otherwise delete the
        // bitmap that base owns and later cases use.
        document.baseImage.Release();
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(ShellTest::Listing(folder), "a folder.qelix\n");
}

// A save must replace whatever stands at its path and nothing beside it.
TEST(ProjectFile, SaveReplacesTheOldFileAndLeavesOtherFilesAlone) {
    const std::wstring folder = FreshFolder(L"replaced");
    const std::wstring path = folder + L"\\shot.qelix";
    // A file of the user's own with the name a fixed temporary name would take.
    const std::wstring users = path + L".tmp";
    // Were the temporary file always called path plus .tmp, the save would overwrite this one or
    // remove it.
    ShellTest::WriteFileBytes(users, "mine", 4);
    ShellTest::WriteFileBytes(path, "older content", 13);
    Wui::UIBitmapHandle base = MakeBitmap(ShellTest::MakePattern(30, 20), 30, 20);
    std::string error;
    ASSERT_TRUE(ProjectFile::Save(path, QelixTest::ProjectOf(base.Get(), EveryToolRecord()), error)) << error;
    // The first save replaces plain bytes, this one a real project. The empty tools read back at
    // the end show that nothing of the eleven earlier records was kept.
    ASSERT_TRUE(ProjectFile::Save(path, QelixTest::ProjectOf(base.Get(), Json::Value(Json::arrayValue)), error)) << error;
    EXPECT_EQ(ShellTest::ReadFileBytes(users), "mine");
    // The complete listing also shows that neither save left a temporary file of another name.
    EXPECT_EQ(ShellTest::Listing(folder), "shot.qelix\nshot.qelix.tmp\n");
    ProjectDocument project;
    ASSERT_TRUE(ProjectFile::Open(path, project)) << project.error;
    EXPECT_EQ(project.tools, Json::Value(Json::arrayValue));
}

// The full reader checks the checksum over the whole data segment; the thumbnail reader gets by
// without it, so a damaged picture does not cost the preview.
TEST(ProjectFile, DamagedImageFailsTheFullReaderButNotTheThumbnailReader) {
    const std::wstring path = ShellTest::FreshPath(L"damaged.qelix");
    Wui::UIBitmapHandle base = MakeBitmap(ShellTest::MakePattern(64, 48), 64, 48);
    std::string error;
    ASSERT_TRUE(ProjectFile::Save(path, QelixTest::ProjectOf(base.Get(), Json::Value(Json::arrayValue)), error)) << error;
    std::string bytes = ShellTest::ReadFileBytes(path);
    // The stored image follows its local header's name.
    const size_t name = bytes.find("image.webp");
    ASSERT_NE(name, std::string::npos);
    // Ten bytes for the name and forty more lead into the picture's own data. The exclusive or
    // with a value other than zero changes the byte whatever it was, so the checksum cannot match
    // by chance.
    bytes[name + 10 + 40] ^= 0x55;
    ShellTest::WriteFileBytes(path, bytes.data(), bytes.size());

    ProjectDocument project;
    EXPECT_FALSE(ProjectFile::Open(path, project));
    EXPECT_EQ(project.error, "broken qelix file (crc mismatch)");
    ProjectThumbnail thumbnail;
    EXPECT_TRUE(ProjectFile::ReadThumbnail(path, thumbnail));
    // The size comes from the project text, which the damage did not touch.
    EXPECT_EQ(thumbnail.width, 64);
}

// With no index.json there are no roles to go by, so the entries are found by name. The picture is
// a PNG here, so image.png is looked for as well as image.webp.
TEST(ProjectFile, ArchiveWithoutManifestOpensByTheFixedNames) {
    const std::vector<uint8_t> pixels = Opaque(ShellTest::MakePattern(3, 2));
    const std::string png = PngBytes(pixels, 3, 2);
    const std::string file = Container({Segment{1, 0, Archive({{"image.png", png}, {"project.json", ProjectJson()}})}});
    const std::wstring path = ShellTest::FreshPath(L"fixed names.qelix");
    ShellTest::WriteFileBytes(path, file.data(), file.size());
    ProjectDocument project;
    ASSERT_TRUE(ProjectFile::Open(path, project)) << project.error;
    EXPECT_EQ(RgbaBytes(ReadPixels(project.baseImage.Get())), pixels);
    EXPECT_EQ(project.width, 3);
    EXPECT_EQ(project.tools, Json::Value(Json::arrayValue));
}

// The file stores plain colour values, while the bitmap holds them multiplied by alpha: 200 at
// alpha 128 becomes 200 * 128 / 255 = 100.4, so 100, and 250 at alpha 77 becomes 75.5 at most,
// shown as 75. Alpha 0 clears the colour and 255 leaves it alone. The WebP has to be lossless for
// an exact comparison.
TEST(ProjectFile, TranslucentWebPPicturesOpenPremultiplied) {
    const std::vector<uint8_t> stored = {200, 100, 50, 128, 255, 255, 255, 0, 10, 20, 30, 255, 90, 180, 250, 77};
    const std::vector<uint8_t> premultiplied = {100, 50, 25, 128, 0, 0, 0, 0, 10, 20, 30, 255, 27, 54, 75, 77};
    const std::string webp = LosslessWebP(stored, 2, 2);
    const std::string file = Container({Segment{1, 0, Archive({{"image.webp", webp}, {"project.json", ProjectJson()}})}});
    const std::wstring path = ShellTest::FreshPath(L"translucent.qelix");
    ShellTest::WriteFileBytes(path, file.data(), file.size());
    ProjectDocument project;
    ASSERT_TRUE(ProjectFile::Open(path, project)) << project.error;
    EXPECT_EQ(RgbaBytes(ReadPixels(project.baseImage.Get())), premultiplied);
}

TEST(ProjectFile, ThumbnailReaderTakesTheImageSizeLoosely) {
    struct Case {
        const char* projectText;  // null: no project entry
        int width, height;
    };
    // Fractions are cut towards zero, so -2.5 gives -2. Strings count by the number they start
    // with, sign included, and true counts as 1. What does not fit an int gives 0 and does not
    // wrap: 4294967297 is 2^32 + 1 and would otherwise turn into 1. Other kinds of value, and a
    // text that is not an object, give 0 too.
    const Case cases[] = {
        {R"({"width":640.9,"height":-2.5})", 640, -2},
        {R"({"width":"1280px","height":"+720"})", 1280, 720},
        {R"({"width":true,"height":"-33"})", 1, -33},
        {R"({"width":4294967297,"height":[1]})", 0, 0},
        {R"({"width":"x9","height":{"v":1}})", 0, 0},
        {R"({"width":"99999999999","height":null})", 0, 0},
        {R"([640,480])", 0, 0},
        {R"({"width":)", 7, 8},  // does not parse: the caller's values stay
        {nullptr, 7, 8},
    };
    const std::string thumb = SmallWebP();
    const std::wstring path = ShellTest::FreshPath(L"sizes.qelix");
    for (const Case& c : cases) {
        // There is no base picture in these archives; the thumbnail reader does not ask for one.
        Entries entries = {{"thumb.webp", thumb}};
        if (c.projectText) entries.push_back({"project.json", c.projectText});
        const std::string file = Container({Segment{1, 0, Archive(entries)}});
        ShellTest::WriteFileBytes(path, file.data(), file.size());
        ProjectThumbnail thumbnail;
        // Neither 7 nor 8 occurs in the project texts, so finding them afterwards means that the
        // reader left the fields alone.
        thumbnail.width = 7;
        thumbnail.height = 8;
        ASSERT_TRUE(ProjectFile::ReadThumbnail(path, thumbnail)) << (c.projectText ? c.projectText : "none");
        EXPECT_EQ(thumbnail.width, c.width) << (c.projectText ? c.projectText : "none");
        EXPECT_EQ(thumbnail.height, c.height) << (c.projectText ? c.projectText : "none");
    }
    // Without a thumbnail there is nothing to show.
    const std::string bare = Container({Segment{1, 0, Archive({{"project.json", ProjectJson()}})}});
    ShellTest::WriteFileBytes(path, bare.data(), bare.size());
    ProjectThumbnail thumbnail;
    EXPECT_FALSE(ProjectFile::ReadThumbnail(path, thumbnail));
}

TEST(ProjectFile, ImagesTooLargeToHoldAreRefusedBeforeDecoding) {
    // 17000 x 16000 would take more than 1 GiB as 32-bit pixels.
    const std::string huge = BlackPng(17000, 16000);
    // The size in the PNG's header is enough for the refusal: 17000 * 16000 * 4 is 1088000000
    // bytes, against the 1073741824 of 1 GiB.
    const std::string file = Container({Segment{1, 0, Archive({{"image.png", huge}, {"project.json", ProjectJson()}})}});
    const std::wstring path = ShellTest::FreshPath(L"huge image.qelix");
    ShellTest::WriteFileBytes(path, file.data(), file.size());
    ProjectDocument project;
    EXPECT_FALSE(ProjectFile::Open(path, project));
    EXPECT_EQ(project.error, "cannot decode image");

    // The history reads thumbnails of any file it finds: a 4096 x 4096 one is refused.
    const std::string manifest =
        R"({"entries":[{"media_type":"image/png","name":"big.png","role":"thumbnail"}],"format":"qelix-zip"})";
    // The manifest names big.png as the thumbnail, so the reader reaches it by its role. Decoded,
    // it would take 64 MiB.
    const std::string big = Container({Segment{
        1, 0, Archive({{"index.json", manifest}, {"big.png", BlackPng(4096, 4096)}, {"project.json", ProjectJson()}})}});
    ShellTest::WriteFileBytes(path, big.data(), big.size());
    ProjectThumbnail thumbnail;
    EXPECT_FALSE(ProjectFile::ReadThumbnail(path, thumbnail));
    EXPECT_FALSE(thumbnail.thumbnail);
}

// Plain pictures go through OpenImageFile, which fills the same kind of document as the project
// reader.
TEST(ProjectFile, OrdinaryImageFilesOpenWithoutTools) {
    const std::vector<uint8_t> pixels = Opaque(ShellTest::MakePattern(5, 4));
    const std::string png = PngBytes(pixels, 5, 4);
    const std::wstring path = ShellTest::FreshPath(L"图像.png");
    ShellTest::WriteFileBytes(path, png.data(), png.size());
    ProjectDocument project;
    ASSERT_TRUE(OpenImageFile(path, project)) << project.error;
    EXPECT_EQ(project.width, 5);
    EXPECT_EQ(project.height, 4);
    EXPECT_EQ(project.path, path);
    // Null, not an empty array: this is how a plain picture differs from a project that has no
    // shapes.
    EXPECT_TRUE(project.tools.isNull());
    EXPECT_EQ(RgbaBytes(ReadPixels(project.baseImage.Get())), pixels);

    const std::wstring garbage = ShellTest::FreshPath(L"not an image.png");
    ShellTest::WriteFileBytes(garbage, "no picture here", 15);
    // A file that is no picture and a path without a file give the same message. The document
    // still holds the PNG opened above, so the empty base image shows that a failed open clears
    // it.
    for (const std::wstring& missing : {garbage, QelixTest::OutputPath(L"missing.png")}) {
        EXPECT_FALSE(OpenImageFile(missing, project));
        EXPECT_EQ(project.error, "cannot open image");
        EXPECT_FALSE(project.baseImage);
    }
}

}  // namespace
