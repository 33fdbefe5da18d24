// The in-memory writer: what it writes is read back by python3's zipfile and
// by the reader.
#include <gtest/gtest.h>

#include "libs/zip/ZipReader.h"
#include "libs/zip/ZipWriter.h"
#include "tests/libs/zip/ZipTestSupport.h"
#include "tests/support/HostTools.h"

namespace {

using Zip::Status;
using ZipTest::Bytes;

// Saves the archive in the output folder and has the host script check it against the fixture
// files. A nonzero exit is recorded as a failure with the script's output, which is also returned
// for comparison. The name is widened character by character, so it must be plain ASCII.
std::string HostVerify(const Bytes& archive, const std::string& fileName) {
    std::string path = QelixTest::UnixPath(QelixTest::OutputPath(std::wstring(fileName.begin(), fileName.end())));
    ZipTest::WriteHostFile(path, archive);
    auto [code, output] = ZipTest::RunChecker("verify " + QelixTest::ShellQuote(path) + " " +
                                              QelixTest::ShellQuote(ZipTest::HostFixtureFolder() + "/files"));
    EXPECT_EQ(code, 0) << output;
    return output;
}

TEST(ZipWriter, ArchiveIsReadByIndependentToolWithEveryCrcChecked) {
    const auto files = ZipTest::FixtureFiles();
    Zip::Writer writer;
    std::string expected;
    for (size_t i = 0; i < files.size(); ++i) {
        // Alternates the two methods, so both occur in one archive, and the empty file goes
        // through deflate. The name test keeps this file compressed wherever it stands in the
        // list, as the size check at the end needs.
        bool deflated = i % 2 == 1 || files[i].name == "skin/Main.XML";
        int second = static_cast<int>(i) * 2 + 1;  // odd seconds round down
        ASSERT_EQ(writer.AddEntry(files[i].name, files[i].data.data(), files[i].data.size(),
                                  deflated ? Zip::Compression::Deflated : Zip::Compression::Stored,
                                  Zip::ToDosDateTime(2025, 12, 31, 23, 58, second)),
                  Status::Ok)
            << files[i].name;
        char line[64];
        // Must match the script's listing character for character. For the fourth file, second 7
        // is stored as 3 and reads back as 06.
        snprintf(line, sizeof line, " %d 2025-12-31 23:58:%02d\n", deflated ? 8 : 0, second - 1);
        expected += files[i].name + line;
    }
    Bytes archive;
    ASSERT_EQ(writer.Finish(archive), Status::Ok);
    EXPECT_EQ(HostVerify(archive, "written.zip"), expected + "verified\n");

    Zip::Reader reader;
    ASSERT_EQ(reader.OpenMemory(archive.data(), archive.size()), Status::Ok);
    for (const auto& file : files) {
        Bytes data;
        ASSERT_EQ(reader.Locate(file.name, Zip::NameMatch::Exact), Status::Ok) << file.name;
        EXPECT_EQ(reader.ExtractCurrentEntry(data, 1 << 20), Status::Ok) << file.name;
        EXPECT_TRUE(data == file.data) << file.name;
    }
    ASSERT_EQ(reader.Locate("skin/Main.XML", Zip::NameMatch::Exact), Status::Ok);
    Zip::EntryInfo info;
    ASSERT_EQ(reader.GetCurrentEntryInfo(info), Status::Ok);
    EXPECT_LT(info.compressedSize, info.uncompressedSize / 4);
}

TEST(ZipWriter, EmptyArchiveIsValid) {
    Zip::Writer writer;
    Bytes archive;
    ASSERT_EQ(writer.Finish(archive), Status::Ok);
    // With no entries only the 22-byte end record remains.
    EXPECT_EQ(archive.size(), 22u);
    EXPECT_EQ(HostVerify(archive, "empty.zip"), "verified\n");
}

// The refused calls stand between two good ones, so anything they left behind would show in the
// entry count or spoil the second entry.
TEST(ZipWriter, RefusedEntriesLeaveTheArchiveIntact) {
    const std::string text = "keep me";
    const std::string longName(0x10000, 'n');
    struct Case {
        const char* what;
        std::string name;
        const void* data;
        size_t size;
        Status expected;
    };
    const Case cases[] = {
        {"empty name", "", text.data(), text.size(), Status::BadArgument},
        {"name over 65535 bytes", longName, text.data(), text.size(), Status::BadArgument},
        {"name already added", "first.txt", text.data(), text.size(), Status::BadArgument},
        {"size without data", "none.bin", nullptr, 5, Status::BadArgument},
    };
    Zip::Writer writer;
    ASSERT_EQ(writer.AddEntry("first.txt", text.data(), text.size(), Zip::Compression::Deflated, {}), Status::Ok);
    for (const auto& c : cases)
        EXPECT_EQ(writer.AddEntry(c.name, c.data, c.size, Zip::Compression::Stored, {}), c.expected) << c.what;
    // Null data is fine as long as the size is zero, unlike the refused row with five bytes.
    ASSERT_EQ(writer.AddEntry("empty.txt", nullptr, 0, Zip::Compression::Deflated, {}), Status::Ok);

    Bytes archive;
    ASSERT_EQ(writer.Finish(archive), Status::Ok);
    Zip::Reader reader;
    ASSERT_EQ(reader.OpenMemory(archive.data(), archive.size()), Status::Ok);
    EXPECT_EQ(reader.EntryCount(), 2u);
    Bytes data;
    ASSERT_EQ(reader.Locate("first.txt", Zip::NameMatch::Exact), Status::Ok);
    ASSERT_EQ(reader.ExtractCurrentEntry(data, 100), Status::Ok);
    EXPECT_EQ(std::string(data.begin(), data.end()), text);
    ASSERT_EQ(reader.Locate("empty.txt", Zip::NameMatch::Exact), Status::Ok);
    EXPECT_EQ(reader.ExtractCurrentEntry(data, 100), Status::Ok);
    EXPECT_TRUE(data.empty());

    // The writer starts over after Finish.
    Bytes next;
    // Nothing was added since the last Finish, so a bare end record proves that the earlier
    // entries are gone.
    ASSERT_EQ(writer.Finish(next), Status::Ok);
    EXPECT_EQ(next.size(), 22u);
}

// Seven bits of year reach from 1980 to 2107. Times outside are moved as a whole to the nearest
// end, not field by field: 1979-12-31 23:59:59 becomes 1980-01-01 at midnight, and any time in
// 2200 becomes the last moment of 2107. Odd seconds round down, so 59 is stored as 29 and means
// 58.
TEST(ZipWriter, DosTimesStayInTheFieldsRange) {
    struct Case {
        int year, month, day, hour, minute, second;
        uint16_t date, time;
    };
    const Case cases[] = {
        {2024, 5, 6, 7, 8, 11, 44 << 9 | 5 << 5 | 6, 7 << 11 | 8 << 5 | 5},
        {1980, 1, 1, 0, 0, 0, 1 << 5 | 1, 0},
        {1979, 12, 31, 23, 59, 59, 1 << 5 | 1, 0},
        {2107, 12, 31, 23, 59, 59, 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},
        {2200, 1, 1, 0, 0, 0, 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},
    };
    for (const auto& c : cases) {
        Zip::DosDateTime when = Zip::ToDosDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(when.date, c.date) << c.year;
        EXPECT_EQ(when.time, c.time) << c.year;
    }
}

}  // namespace
