// Every refusal of the project reader, each reached by a small hand-made file.
#include <gtest/gtest.h>

#include "editor/OpenFailureText.h"
#include "editor/ProjectBounds.h"
#include "editor/ProjectFile.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/editor/ProjectTestFiles.h"
#include "tests/support/HostTools.h"
#include "libs/json/JsonReader.h"
#include "tests/support/HostileProjects.h"
#include "tests/support/ProjectDocuments.h"

namespace {

using namespace ProjectTest;

// An archive of a picture and a project text without index.json, so the reader has to find both by
// their fixed names. Most cases below start from it and change one thing.
std::string ValidArchive() {
    return Archive({{"image.webp", SmallWebP()}, {"project.json", ProjectJson()}});
}

// Puts the bytes into a single data segment: type 1, no flags. They need not be an archive at all,
// which is how the bad zip case gets past the checks of header and segment.
std::string WithArchive(const std::string& archive) {
    return Container({Segment{1, 0, archive}});
}

// The rows are spliced in as raw JSON text, so several of them need commas between them and none
// around them.
std::string Manifest(const std::string& rows) {
    return R"({"entries":[)" + rows + R"(],"format":"qelix-zip","version":1})";
}

// Overwrites four bytes of a valid file, lowest byte first: value 2 at offset 8 leaves 02 00 00 00
// there. The cases use offset 8 for the version, 12 for the header size and 16 for the header
// flags. Nothing checks the offset, so it must leave four bytes before the end.
std::string WithHeaderField(size_t offset, uint32_t value) {
    std::string file = WithArchive(ValidArchive());
    for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<char>(value >> (8 * i));
    return file;
}

// Opens each file from disk and compares the whole message, then looks whether anything of the
// refused project is left in the document.
TEST(ProjectFileErrors, EveryBrokenFileGivesItsReason) {
    const std::string archive = ValidArchive();
    std::string wrongMagic = WithArchive(archive);
    // Only the last of the eight magic bytes differs, so a reader that compared fewer of them
    // would let this file through.
    wrongMagic[7] = 1;
    Segment shortLength{1, 0, archive};
    // One byte more than there is: the smallest overrun possible, since this segment is the last
    // in the file.
    shortLength.length = archive.size() + 1;
    Segment hugeLength{1, 0, archive};
    // This is 2^64 - 16. Added to the payload's offset of 56 it wraps round to 40, a place inside
    // the file, so a bounds check made on the sum would pass.
    hugeLength.length = 0xFFFFFFFFFFFFFFF0ull;
    Segment badMagic{1, 0, archive};
    badMagic.magic = "SEG\x02";
    Segment damagedData{1, 0, archive};
    damagedData.wrongCrc = true;
    // The reader carries segments of type 7 along without knowing them, yet their checksum counts
    // too, even with a sound data segment after them.
    Segment damagedForeign{7, 0, "kept by another version"};
    damagedForeign.wrongCrc = true;
    const std::string image = SmallWebP();
    const std::string project = ProjectJson();

    struct Case {
        const char* what;
        std::string file;
        const char* error;
    };
    // 31 bytes are one short of the header, and a header size of 33 points one past a file that is
    // only a header. Type 7 is refused for its flag 1, which marks a segment as required; flag 2
    // has no meaning to the reader. Eight bytes are too few for a 24-byte segment header and are
    // not taken for a truncated segment. An empty project text, or one a byte over 64 MiB, is
    // reported like a missing entry.
    const Case cases[] = {
        {"empty", "", "empty file"},
        {"31 bytes", FileHeader().substr(0, 31), "not a qelix file"},
        {"eighth byte", wrongMagic, "not a qelix file"},
        {"version 0", WithHeaderField(8, 0), "unsupported qelix version"},
        {"version 2", WithHeaderField(8, 2), "qelix file created by a newer version"},
        {"header size 31", WithHeaderField(12, 31), "broken qelix file (bad header)"},
        {"header beyond the file", FileHeader(1, 33), "broken qelix file (bad header)"},
        {"header flags", WithHeaderField(16, 4), "qelix file created by a newer version (unknown header flags)"},
        {"segment magic", Container({badMagic}), "broken qelix file (bad segment)"},
        {"length beyond the file", Container({shortLength}), "broken qelix file (truncated segment)"},
        {"length near 2^64", Container({hugeLength}), "broken qelix file (truncated segment)"},
        {"segment flags", Container({Segment{1, 2, archive}}),
         "qelix file created by a newer version (unknown segment flags)"},
        {"data crc", Container({damagedData}), "broken qelix file (crc mismatch)"},
        {"foreign crc", Container({damagedForeign, Segment{1, 0, archive}}), "broken qelix file (crc mismatch)"},
        {"required foreign segment", Container({Segment{7, 1, "x"}, Segment{1, 0, archive}}),
         "qelix file created by a newer version (required segment type 7)"},
        {"8 bytes after the header", FileHeader() + std::string(8, '\0'), "broken qelix file (no data segment)"},
        {"empty data segment", Container({Segment{1, 0, ""}}), "broken qelix file (no data segment)"},
        {"no archive", WithArchive("PK\x03\x04 but nothing else"), "broken qelix file (bad zip segment)"},
        {"unknown required entry",
         WithArchive(Archive({{"index.json", Manifest(R"({"name":"layers.bin","required":true,"role":"layers"})")},
                              {"layers.bin", "1"},
                              {"image.webp", image},
                              {"project.json", project}})),
         "qelix file created by a newer version (unknown data: layers in layers.bin)"},
        {"no image", WithArchive(Archive({{"project.json", project}})), "broken qelix file (missing entry)"},
        {"no project", WithArchive(Archive({{"image.webp", image}})), "broken qelix file (missing entry)"},
        {"empty project", WithArchive(Archive({{"image.webp", image}, {"project.json", ""}})),
         "broken qelix file (missing entry)"},
        {"project text beyond the bound",
         WithArchive(Archive({{"image.webp", image}, {"project.json", std::string((64 << 20) + 1, ' ')}})),
         "broken qelix file (missing entry)"},
        {"undecodable image", WithArchive(Archive({{"image.webp", "RIFF....WEBPVP8L"}, {"project.json", project}})),
         "cannot decode image"},
        {"broken tool json", WithArchive(Archive({{"image.webp", image}, {"project.json", "{\"tools\":["}})),
         "broken tool data"},
        {"tool json not an object", WithArchive(Archive({{"image.webp", image}, {"project.json", "[1]"}})),
         "broken tool data"},
    };
    const std::wstring path = ShellTest::FreshPath(L"broken.qelix");
    for (const Case& c : cases) {
        ShellTest::WriteFileBytes(path, c.file.data(), c.file.size());
        ProjectDocument project;
        // Set beforehand, so that the zero expected below shows that a refused open resets the
        // document instead of leaving it as it was.
        project.width = 5;
        EXPECT_FALSE(ProjectFile::Open(path, project)) << c.what;
        EXPECT_EQ(project.error, c.error) << c.what;
        EXPECT_FALSE(project.baseImage) << c.what;
        EXPECT_EQ(project.width, 0) << c.what;
        EXPECT_TRUE(project.foreignSegments.empty()) << c.what;
    }
}

// What one project may cost is bounded as a whole: the bytes its archive
// holds beyond the file's own, the values of its text, its shapes and the
// points of all its strokes together. A project at the bounds opens.
TEST(ProjectFileErrors, ProjectsBeyondWhatAnOpenMayCostAreRefused) {
    using namespace ProjectFile;
    using QelixTest::RepeatedJson;
    // Only the tools text and the number of extra zeros vary, so a refusal comes from the bound
    // that the case is about.
    auto project = [](const std::string& tools, uint64_t extraZeros = 0) {
        return QelixTest::HostileProjectFile({tools, "", 0, extraZeros});
    };
    struct Case {
        const char* what;
        std::string file;
        const char* error;  // empty: it opens
    };
    // The allowance counts from the file's own size, so its cases keep a margin, 8 MiB over and 1
    // MiB under, while shapes and points are tried at the exact bound. The points are split over
    // two strokes to show that they are summed: with a bound of 50000, two strokes of 25001 make
    // 50002 and are refused, though neither passes the bound alone.
    const Case cases[] = {
        {"entries holding more than the file and the allowance beyond it",
         project("[]", kMaxBytesBeyondFile + (8 << 20)), kTooLargeError},
        {"entries within the allowance", project("[]", kMaxBytesBeyondFile - (1 << 20)), ""},
        {"a text of more values than allowed", project(RepeatedJson("0", kMaxProjectValues)), kTooMuchShapeDataError},
        {"more shapes than allowed", project(RepeatedJson("{}", kMaxProjectShapes + 1)), kTooManyShapesError},
        {"as many shapes as allowed", project(RepeatedJson("{}", kMaxProjectShapes)), ""},
        {"more points than allowed among strokes", project(QelixTest::StrokesJson(2, kMaxProjectPoints / 2 + 1)),
         kTooManyPointsError},
        {"as many points as allowed", project(QelixTest::StrokesJson(2, kMaxProjectPoints / 2)), ""},
    };
    const std::wstring path = ShellTest::FreshPath(L"large.qelix");
    for (const Case& c : cases) {
        ShellTest::WriteFileBytes(path, c.file.data(), c.file.size());
        ProjectDocument loaded;
        // An empty expected error stands for success, so its first character decides what the open
        // must return.
        EXPECT_EQ(ProjectFile::Open(path, loaded), *c.error == 0) << c.what;
        EXPECT_EQ(loaded.error, c.error) << c.what;
    }
}

// The user is told which bound a refused project passes.
TEST(ProjectFileErrors, ARefusedProjectIsToldByTheBoundItPasses) {
    const std::wstring path = QelixTest::OutputPath(L"bounded.qelix");
    // The project has no tools: the text told must follow from the error handed in, not from what
    // the file holds.
    const std::string file = QelixTest::HostileProjectFile({"[]"});
    ShellTest::WriteFileBytes(path, file.data(), file.size());
    struct Case {
        const char* error;
        const wchar_t* told;
    };
    // The figures 1000 and 50000 are written out rather than taken from the constants, so a
    // message whose number changes fails here.
    const Case cases[] = {
        {ProjectFile::kTooLargeError, L"无法打开“bounded.qelix”：图片太大，内存不够"},
        {ProjectFile::kTooMuchShapeDataError, L"无法打开“bounded.qelix”：它的图形数据太多"},
        {ProjectFile::kTooManyShapesError, L"无法打开“bounded.qelix”：它的图形超过 1000 个"},
        {ProjectFile::kTooManyPointsError, L"无法打开“bounded.qelix”：它的笔画共有超过 50000 个点"},
    };
    for (const Case& c : cases) EXPECT_EQ(DescribeUnopenableFile(path, c.error), c.told) << c.error;
}

// A save holds to the same bounds as the open: what it writes opens again,
// and what could not be opened is not written (the file there stays).
TEST(ProjectFileErrors, WhatCouldNotBeOpenedAgainIsNotSaved) {
    using namespace ProjectFile;
    // A save takes parsed records, not text. A text that does not parse is reported here, but the
    // case is still built.
    const auto tools = [](const std::string& text) {
        Json::Value value;
        EXPECT_TRUE(Json::Reader().parse(text, value));
        return value;
    };
    struct Case {
        const char* what;
        Json::Value tools;
        SaveFailure failure;
    };
    // The last case passes the bound with a single stroke, the one before it reaches the bound
    // with two.
    const Case cases[] = {
        {"as many shapes as allowed", tools(QelixTest::RectanglesJson(kMaxProjectShapes)), SaveFailure::kNone},
        {"a shape more", tools(QelixTest::RectanglesJson(kMaxProjectShapes + 1)), SaveFailure::kTooManyShapes},
        {"as many points as allowed", tools(QelixTest::StrokesJson(2, kMaxProjectPoints / 2)), SaveFailure::kNone},
        {"a point more", tools(QelixTest::StrokesJson(1, kMaxProjectPoints + 1)), SaveFailure::kTooManyPoints},
    };
    Wui::UIBitmapHandle picture = ProjectTest::MakeBitmap(std::vector<uint8_t>(64 * 48 * 4, 200), 64, 48);
    for (const Case& c : cases) {
        // The path must hold no file at the start of each round. Otherwise the open below would
        // find the project of the round before and succeed after a refused save.
        const std::wstring path = ShellTest::FreshPath(L"bounded.qelix");
        std::string error;
        SaveFailure failure = SaveFailure::kNone;
        EXPECT_EQ(ProjectFile::Save(path, QelixTest::ProjectOf(picture.Get(), c.tools), error, &failure),
                  c.failure == SaveFailure::kNone)
            << c.what;
        EXPECT_EQ(failure, c.failure) << c.what;
        ProjectDocument reopened;
        // Checks both directions at once: a save that succeeded opens again, and a refused one has
        // left nothing that opens.
        EXPECT_EQ(ProjectFile::Open(path, reopened), c.failure == SaveFailure::kNone) << c.what << reopened.error;
        if (c.failure == SaveFailure::kNone) {
            EXPECT_EQ(reopened.tools, c.tools) << c.what;
        }
    }
}

TEST(ProjectFileErrors, FilesThatCannotBeReadWhole) {
    ProjectDocument project;
    EXPECT_FALSE(ProjectFile::Open(QelixTest::OutputPath(L"no such project.qelix"), project));
    EXPECT_EQ(project.error, "cannot open file");

    // A file beyond what a project can hold is refused before it is read
    // (the file is sparse: nothing is written).
    const std::wstring path = ShellTest::FreshPath(L"huge.qelix");
    {
        // Share mode 0 keeps others out while this handle is open, so it has to be closed before
        // the reader is tried.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size;
        // One byte more than 1 GiB: 1073741825.
        size.QuadPart = (1ll << 30) + 1;
        EXPECT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        CloseHandle(file);
    }
    EXPECT_FALSE(ProjectFile::Open(path, project));
    // The file could be opened, so the message differs from that of the missing file above, which
    // the same document still held until this open.
    EXPECT_EQ(project.error, "cannot read file");
    ProjectThumbnail thumbnail;
    EXPECT_FALSE(ProjectFile::ReadThumbnail(path, thumbnail));
    DeleteFileW(path.c_str());
}

}  // namespace
