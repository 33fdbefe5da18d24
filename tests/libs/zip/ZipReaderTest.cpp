// The reader against archives of independent tools, and against damaged copies.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "libs/zip/ZipReader.h"
#include "tests/libs/zip/ZipTestSupport.h"
#include "tests/support/DeflatedArchive.h"
#include "tests/support/DesktopState.h"

namespace {

using Zip::Status;
using ZipTest::Bytes;

// The first call also triggers the making of the fixtures. An unreadable file is recorded as a
// test failure and comes back empty.
Bytes Fixture(const std::string& name) { return ZipTest::ReadHostFile(ZipTest::HostFixtureFolder() + "/" + name); }

// Opens, locates and extracts in turn, and returns the status of the first step that fails. The
// reader is new on each call, so nothing carries over between damaged copies. Entries above 1 MiB
// would be refused.
Status Extract(const Bytes& archive, const std::string& name, Bytes& data, const char* password = nullptr) {
    Zip::Reader reader;
    Status status = reader.OpenMemory(archive.data(), archive.size());
    if (status == Status::Ok) status = reader.Locate(name, Zip::NameMatch::Exact);
    if (status == Status::Ok) status = reader.ExtractCurrentEntry(data, 1 << 20, password);
    return status;
}

TEST(ZipReader, ReadsArchivesOfIndependentTools) {
    struct Case {
        const char* archive;
        const char* password;
        bool hasUnicodeName;
    };
    const Case cases[] = {
        {"stored.zip", nullptr, true},
        {"deflated.zip", nullptr, true},
        {"zip64.zip", nullptr, true},
        {"encrypted.zip", "secret", false},
    };
    // The expected content comes from the files the archives were made of, so the reader is never
    // compared with itself.
    const auto files = ZipTest::FixtureFiles();
    for (const auto& c : cases) {
        Bytes archive = Fixture(c.archive);
        Zip::Reader reader;
        ASSERT_EQ(reader.OpenMemory(archive.data(), archive.size()), Status::Ok) << c.archive;
        // The encrypted archive lacks the one file with a non-ASCII name, hence one entry fewer.
        EXPECT_EQ(reader.EntryCount(), c.hasUnicodeName ? files.size() : files.size() - 1) << c.archive;
        for (const auto& file : files) {
            // A first byte with its top bit set is the start of a multi-byte UTF-8 character,
            // which picks out that one file.
            if (!c.hasUnicodeName && file.name[0] & 0x80) continue;
            ASSERT_EQ(reader.Locate(file.name, Zip::NameMatch::Exact), Status::Ok) << c.archive << " " << file.name;
            Bytes data;
            EXPECT_EQ(reader.ExtractCurrentEntry(data, 1 << 20, c.password), Status::Ok) << c.archive << " " << file.name;
            EXPECT_TRUE(data == file.data) << c.archive << " " << file.name;
        }
    }
}

TEST(ZipReader, WalksEntriesInDirectoryOrder) {
    Bytes archive = Fixture("deflated.zip");
    Zip::Reader reader;
    ASSERT_EQ(reader.OpenMemory(archive.data(), archive.size()), Status::Ok);
    std::vector<std::string> names;
    // Any status other than Ok ends the loop. An early stop shows up below, where the collected
    // names are compared with the full list.
    for (Status status = reader.GoToFirstEntry(); status == Status::Ok; status = reader.GoToNextEntry()) {
        Zip::EntryInfo info;
        ASSERT_EQ(reader.GetCurrentEntryInfo(info), Status::Ok);
        names.push_back(info.name);
        EXPECT_EQ(reader.CurrentIndex(), static_cast<int64_t>(names.size() - 1));
    }
    // Asking again after the end must keep giving the same answer.
    EXPECT_EQ(reader.GoToNextEntry(), Status::EndOfList);
    std::vector<std::string> expected;
    for (const auto& file : ZipTest::FixtureFiles()) expected.push_back(file.name);
    EXPECT_EQ(names, expected);
}

// Takes the central fields from one archive and the Unix-specific ones from another, since they
// depend on the tool that made it. The indexes 3 and 5 rely on the order in which FixtureFiles
// lists its names.
TEST(ZipReader, ReportsEntryInfoAndLocalExtraData) {
    const auto files = ZipTest::FixtureFiles();
    const auto& text = files[3];  // skin/Main.XML
    // Computed from the source file, so the recorded CRC is checked against the content and not
    // against another field of the archive.
    uint32_t crc = static_cast<uint32_t>(crc32(0, text.data.data(), static_cast<uInt>(text.data.size())));

    Bytes pythonArchive = Fixture("deflated.zip");
    Zip::Reader reader;
    ASSERT_EQ(reader.OpenMemory(pythonArchive.data(), pythonArchive.size()), Status::Ok);
    ASSERT_EQ(reader.Locate(text.name, Zip::NameMatch::Exact), Status::Ok);
    Zip::EntryInfo info;
    ASSERT_EQ(reader.GetCurrentEntryInfo(info), Status::Ok);
    EXPECT_EQ(info.method, 8);
    EXPECT_EQ(info.crc, crc);
    EXPECT_EQ(info.uncompressedSize, text.data.size());
    EXPECT_LT(info.compressedSize, info.uncompressedSize / 4);
    // The year counts from 1980 in the top seven bits, then four bits of month and five of day:
    // 2024-05-06 is 44, 5 and 6, or 0x58A6.
    EXPECT_EQ(info.dosDate, (2024 - 1980) << 9 | 5 << 5 | 6);
    // Seconds are kept in steps of two to fit five bits, so 07:08:10 stores 5.
    EXPECT_EQ(info.dosTime, 7 << 11 | 8 << 5 | 10 / 2);
    EXPECT_FALSE(info.encrypted);

    ASSERT_EQ(reader.Locate(files[5].name, Zip::NameMatch::Exact), Status::Ok);
    ASSERT_EQ(reader.GetCurrentEntryInfo(info), Status::Ok);
    EXPECT_TRUE(info.utf8Name);

    // zip stores Unix modes and an extended timestamp block in the local header.
    Bytes zipArchive = Fixture("encrypted.zip");
    // An open reader refuses another open with BadArgument, so it has to be closed before it takes
    // the second archive.
    reader.Close();
    ASSERT_EQ(reader.OpenMemory(zipArchive.data(), zipArchive.size()), Status::Ok);
    ASSERT_EQ(reader.Locate(text.name, Zip::NameMatch::Exact), Status::Ok);
    ASSERT_EQ(reader.GetCurrentEntryInfo(info), Status::Ok);
    // The high byte tells which system's attributes follow; 3 is Unix, which gives the mode test
    // below its meaning.
    EXPECT_EQ(info.versionMadeBy >> 8, 3);
    // The Unix mode sits in the upper 16 bits, and the octal mask keeps only its file type.
    EXPECT_EQ(info.externalAttributes >> 16 & 0170000, 0100000u);  // a regular file
    EXPECT_TRUE(info.encrypted);
    // Nine bytes are the least such a block takes with one time in it: two of tag, two of length,
    // one of flags and four of time. The assertion also keeps the two-byte read below in range.
    ASSERT_GE(info.localExtra.size(), 9u);
    EXPECT_EQ(std::string(info.localExtra.begin(), info.localExtra.begin() + 2), "UT");
}

TEST(ZipReader, LocatesNamesExactlyOrIgnoringAsciiCase) {
    Bytes archive = Fixture("deflated.zip");
    Zip::Reader reader;
    ASSERT_EQ(reader.OpenMemory(archive.data(), archive.size()), Status::Ok);
    struct Case {
        const char* name;
        Zip::NameMatch match;
        Status expected;
    };
    // Besides case, the rows pin down that a backslash does not stand for a slash, and that a name
    // one character short does not match as a prefix.
    const Case cases[] = {
        {"skin/Main.XML", Zip::NameMatch::Exact, Status::Ok},
        {"SKIN/main.xml", Zip::NameMatch::Exact, Status::NotFound},
        {"SKIN/main.xml", Zip::NameMatch::IgnoreAsciiCase, Status::Ok},
        {"skin\\Main.XML", Zip::NameMatch::IgnoreAsciiCase, Status::NotFound},
        {"skin/Main.XM", Zip::NameMatch::IgnoreAsciiCase, Status::NotFound},
        // Only ASCII letters fold: U+00FC and U+00DC stay different.
        {"\xe5\x90\x8d\xe5\xad\x97/\xc3\x9cn\xc3\xaf" "code.txt", Zip::NameMatch::IgnoreAsciiCase, Status::NotFound},
        {"\xe5\x90\x8d\xe5\xad\x97/\xc3\xbcN\xc3\xaf" "CODE.TXT", Zip::NameMatch::IgnoreAsciiCase, Status::Ok},
    };
    for (const auto& c : cases) {
        // A failed lookup must leave the reader on the entry it had, so callers can probe for a
        // name without losing their place.
        int64_t before = reader.CurrentIndex();
        EXPECT_EQ(reader.Locate(c.name, c.match), c.expected) << c.name;
        if (c.expected != Status::Ok) {
            EXPECT_EQ(reader.CurrentIndex(), before) << c.name;
        }
    }
}

// The offsets recorded in an archive count from its original start, so with 1000 bytes in front a
// header recorded at 0 really sits at 1000. The Zip64 archive is tried as well because its extra
// end structures hold an offset of their own.
TEST(ZipReader, ReadsArchivesWithBytesInFront) {
    const auto files = ZipTest::FixtureFiles();
    for (const char* archiveName : {"deflated.zip", "zip64.zip"}) {
        Bytes archive(1000, 'J');  // a self-extractor's program part, say
        Bytes original = Fixture(archiveName);
        archive.insert(archive.end(), original.begin(), original.end());
        for (const auto& file : files) {
            Bytes data;
            EXPECT_EQ(Extract(archive, file.name, data), Status::Ok) << archiveName << " " << file.name;
            EXPECT_TRUE(data == file.data) << archiveName << " " << file.name;
        }
    }
}

TEST(ZipReader, StreamsAnEntryInPieces) {
    for (const char* archiveName : {"stored.zip", "deflated.zip"}) {
        Bytes archive = Fixture(archiveName);
        Zip::Reader reader;
        ASSERT_EQ(reader.OpenMemory(archive.data(), archive.size()), Status::Ok);
        ASSERT_EQ(reader.Locate("hundred.bin", Zip::NameMatch::Exact), Status::Ok);
        ASSERT_EQ(reader.OpenCurrentEntry(), Status::Ok);
        unsigned char buffer[40];
        Bytes data;
        // A 100-byte entry read through a 40-byte buffer comes as 40, 40 and 20. The end is
        // flagged by the read that delivers the last bytes, and one more read is still Ok with
        // nothing in it.
        const struct { size_t got; bool atEnd; } expected[] = {{40, false}, {40, false}, {20, true}, {0, true}};
        for (const auto& step : expected) {
            size_t got = 0;
            bool atEnd = false;
            ASSERT_EQ(reader.ReadCurrentEntry(buffer, sizeof buffer, got, atEnd), Status::Ok) << archiveName;
            EXPECT_EQ(got, step.got) << archiveName;
            EXPECT_EQ(atEnd, step.atEnd) << archiveName;
            data.insert(data.end(), buffer, buffer + got);
        }
        EXPECT_EQ(data, ZipTest::FixtureFiles()[2].data) << archiveName;

        ASSERT_EQ(reader.Locate("empty.bin", Zip::NameMatch::Exact), Status::Ok);
        EXPECT_FALSE(reader.IsEntryOpen());  // moving on closed the previous entry
        ASSERT_EQ(reader.OpenCurrentEntry(), Status::Ok);
        // Both start with the opposite of what is expected, so the read has to set them. An empty
        // entry reports its end on the very first read.
        size_t got = 1;
        bool atEnd = false;
        EXPECT_EQ(reader.ReadCurrentEntry(buffer, sizeof buffer, got, atEnd), Status::Ok);
        EXPECT_EQ(got, 0u);
        EXPECT_TRUE(atEnd);
    }
}

TEST(ZipReader, ReportsAWrongPasswordAsSuch) {
    Bytes archive = Fixture("encrypted.zip");
    Bytes data;
    // No password at all gets the same status as a wrong one.
    EXPECT_EQ(Extract(archive, "readme.txt", data), Status::WrongPassword);
    // The check byte lets one wrong password in 256 through; the CRC then
    // catches it. Over three entries at least one open must say so.
    int reportedAsWrongPassword = 0;
    for (const char* name : {"readme.txt", "hundred.bin", "skin/Main.XML"}) {
        Status status = Extract(archive, name, data, "secreT");
        EXPECT_NE(status, Status::Ok) << name;
        // Adds 1 or 0. For all three entries to slip past a one-byte check has a chance of about
        // one in 16 million.
        reportedAsWrongPassword += status == Status::WrongPassword;
    }
    EXPECT_GT(reportedAsWrongPassword, 0);
}

// Limits are inclusive: the entry has 227653 bytes, so a limit one lower refuses it and the exact
// size passes. A refused open leaves the reader free to open again, and a refused extraction stays
// on the same entry, so no second Locate is needed.
TEST(ZipReader, RefusesWhatExceedsTheCallersLimits) {
    Bytes archive = Fixture("deflated.zip");
    Zip::Reader reader;
    EXPECT_EQ(reader.OpenMemory(archive.data(), archive.size(), Zip::ReaderLimits{100}), Status::TooLarge);
    ASSERT_EQ(reader.OpenMemory(archive.data(), archive.size()), Status::Ok);
    // Opening again without Close is an error, even for the same bytes.
    EXPECT_EQ(reader.OpenMemory(archive.data(), archive.size()), Status::BadArgument);
    ASSERT_EQ(reader.Locate("skin/Main.XML", Zip::NameMatch::Exact), Status::Ok);
    Bytes data;
    EXPECT_EQ(reader.ExtractCurrentEntry(data, 227652), Status::TooLarge);
    EXPECT_EQ(reader.ExtractCurrentEntry(data, 227653), Status::Ok);
}

// tiny.zip: one deflated entry "a.txt", no extra fields, nothing in front.
struct TinyLayout {
    size_t local = 0;      // local header
    size_t data = 35;      // 30 + name length 5
    size_t central = 0;    // central record
    size_t end = 0;        // end record
};

// Works only for an archive without a comment, whose end record is then its last 22 bytes. The
// directory offset is stored at byte 16 of that record. The other fields keep their defaults,
// which suit a first entry at byte 0 with a five-byte name and no extra field.
TinyLayout Layout(const Bytes& archive) {
    TinyLayout layout;
    layout.end = archive.size() - 22;
    // The number is little-endian, so reading runs from the last byte back: 2A 01 00 00 gives
    // 0x12A.
    for (int i = 3; i >= 0; --i) layout.central = layout.central << 8 | archive[layout.end + 16 + i];
    return layout;
}

// Overwrites in place, lowest byte first as ZIP stores numbers: 5000 (0x1388) becomes 88 13 00 00.
// All four bytes must lie inside the vector.
void Put32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

void Put16(Bytes& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<unsigned char>(value);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

// Sizes, CRC and method are stored twice, in the local header and in the central record. A row
// that changes one copy tests the comparison between them; a row that changes both alike gets past
// it and tests a later check.
TEST(ZipReader, DamagedArchivesGiveTheirErrors) {
    const Bytes tiny = Fixture("tiny.zip");
    const TinyLayout at = Layout(tiny);
    struct Case {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing; the layout
        // reaches them as an argument.
        void (*damage)(Bytes&, const TinyLayout&);
        Status expected;
    };
    const Case cases[] = {
        {"end record missing", [](Bytes& b, const TinyLayout& l) { b[l.end] = 'X'; }, Status::NotAnArchive},
        {"directory offset beyond the file", [](Bytes& b, const TinyLayout& l) { Put32(b, l.end + 16, 0x7FFFFFF0); },
         Status::BadArchive},
        {"directory size beyond the file", [](Bytes& b, const TinyLayout& l) { Put32(b, l.end + 12, 0xFFFFFF00); },
         Status::BadArchive},
        {"directory overlapping the entries",
         [](Bytes& b, const TinyLayout& l) {
             // Offset 0 with a size of l.end still ends exactly at the end record, so the sum
             // alone looks right. The range now starts with a local header instead of a central
             // record.
             Put32(b, l.end + 16, 0);
             Put32(b, l.end + 12, static_cast<uint32_t>(l.end));
         },
         Status::BadArchive},
        {"more entries than the directory holds", [](Bytes& b, const TinyLayout& l) {
             // Both counts are raised together; if only one changed, the row would test
             // disagreeing counts, as the next one does.
             Put16(b, l.end + 8, 2);
             Put16(b, l.end + 10, 2);
         }, Status::BadArchive},
        {"entry count disagreeing between fields", [](Bytes& b, const TinyLayout& l) { Put16(b, l.end + 8, 0); },
         Status::Unsupported},
        {"name running past the directory", [](Bytes& b, const TinyLayout& l) { Put16(b, l.central + 28, 900); },
         Status::BadArchive},
        {"local header offset inside the directory",
         [](Bytes& b, const TinyLayout& l) { Put32(b, l.central + 42, static_cast<uint32_t>(l.central)); },
         Status::BadArchive},
        {"compressed size beyond the data", [](Bytes& b, const TinyLayout& l) {
             // Changed in both places so that the size itself is refused and not a difference
             // between the copies.
             Put32(b, l.central + 20, 5000);
             Put32(b, l.local + 18, 5000);
         }, Status::BadArchive},
        {"local header signature", [](Bytes& b, const TinyLayout& l) { b[l.local] = 'X'; }, Status::BadLocalHeader},
        {"local method differs", [](Bytes& b, const TinyLayout& l) { Put16(b, l.local + 8, 0); },
         Status::BadLocalHeader},
        {"local crc differs", [](Bytes& b, const TinyLayout& l) { b[l.local + 14] ^= 1; }, Status::BadLocalHeader},
        {"local extra beyond the directory", [](Bytes& b, const TinyLayout& l) { Put16(b, l.local + 28, 0xFFFF); },
         Status::BadExtraData},
        {"crc differs from the data", [](Bytes& b, const TinyLayout& l) {
             // The same bit flips in both copies, so they still agree and only the CRC of the
             // extracted bytes can reveal the change.
             b[l.local + 14] ^= 1;
             b[l.central + 16] ^= 1;
         }, Status::CrcMismatch},
        {"uncompressed size too small", [](Bytes& b, const TinyLayout& l) {
             Put32(b, l.local + 22, 50);
             Put32(b, l.central + 24, 50);
         }, Status::DataError},
        {"uncompressed size too large", [](Bytes& b, const TinyLayout& l) {
             Put32(b, l.local + 22, 500);
             Put32(b, l.central + 24, 500);
         }, Status::DataError},
        {"compressed data cut short", [](Bytes& b, const TinyLayout& l) {
             // Ten bytes end before the deflate stream does, although both headers agree on the
             // length.
             Put32(b, l.local + 18, 10);
             Put32(b, l.central + 20, 10);
         }, Status::DataError},
        {"unknown method", [](Bytes& b, const TinyLayout& l) {
             Put16(b, l.local + 8, 12);
             Put16(b, l.central + 10, 12);
         }, Status::Unsupported},
        {"deflate data garbled", [](Bytes& b, const TinyLayout& l) { b[l.data] = 0xFF; }, Status::DataError},
    };
    for (const auto& c : cases) {
        // Every row starts from an undamaged copy, so damage does not add up.
        Bytes damaged = tiny;
        c.damage(damaged, at);
        Zip::Reader reader;
        Status status = reader.OpenMemory(damaged.data(), damaged.size());
        // Damage may surface on opening, on reading the entry's info or on extracting. The first
        // failure counts, and whenever opening succeeds the name must still be found.
        if (status == Status::Ok) {
            ASSERT_EQ(reader.Locate("a.txt", Zip::NameMatch::Exact), Status::Ok) << c.what;
            Zip::EntryInfo info;
            status = reader.GetCurrentEntryInfo(info);
            Bytes data;
            if (status == Status::Ok) status = reader.ExtractCurrentEntry(data, 1 << 20);
        }
        EXPECT_EQ(status, c.expected) << c.what;
    }
}

// An archive may record any size for an entry: one its compressed bytes
// cannot inflate to is refused before anything is read, and one they could
// reach but do not costs only the bytes that came out.
TEST(ZipReader, AnEntryTakesOnlyTheMemoryItsBytesFill) {
    // A fixed seed gives the same bytes on every run. The top byte is taken because the low bits
    // of such a generator repeat after short periods.
    uint32_t noise = 12345;
    std::string incompressible(1 << 20, '\0');
    for (char& byte : incompressible) {
        noise = noise * 1103515245u + 12345u;
        byte = static_cast<char>(noise >> 24);
    }
    struct Case {
        const char* what;
        std::string data;
        uint32_t recorded;
    };
    // Deflate expands at most about 1032 to 1. A mebibyte of noise could therefore stand for
    // nearly a gibibyte, which puts 512 MiB within reach, while a thousand equal letters shrink to
    // far too few bytes to ever give 1 GiB.
    const Case cases[] = {
        {"within reach, but the bytes end first", incompressible, 512u << 20},
        {"beyond what its compressed bytes can inflate to", std::string(1000, 'a'), 1u << 30},
    };
    for (const Case& c : cases) {
        const std::string made = QelixTest::DeflatedArchive({{"a.txt", c.data}});
        Bytes archive(made.begin(), made.end());
        const TinyLayout at = Layout(archive);
        // Both copies of the size get the same false value, or the mismatch would be refused
        // first.
        Put32(archive, at.local + 22, c.recorded);
        Put32(archive, at.central + 24, c.recorded);
        // Taken before the reader exists. The peak of a process does not fall, so the later
        // subtraction cannot go below zero.
        const size_t peakBefore = QelixTest::PeakWorkingSetBytes();
        Zip::Reader reader;
        ASSERT_EQ(reader.OpenMemory(archive.data(), archive.size()), Status::Ok) << c.what;
        ASSERT_EQ(reader.Locate("a.txt", Zip::NameMatch::Exact), Status::Ok) << c.what;
        Bytes data;
        // The limit of 2 GiB lies above both recorded sizes, so TooLarge cannot be the reason for
        // the refusal.
        EXPECT_EQ(reader.ExtractCurrentEntry(data, size_t{1} << 31), Status::DataError) << c.what;
        EXPECT_TRUE(data.empty()) << c.what;
        const size_t grown = QelixTest::PeakWorkingSetBytes() - peakBefore;
        // 64 MiB leaves ample room for the real mebibyte of output but is far below either
        // recorded size.
        EXPECT_LT(grown, size_t{64} << 20) << c.what << ": the peak grew by " << (grown >> 20) << " MiB";
    }
}

TEST(ZipReader, AnyCutOrFlippedByteIsCaughtOrHarmless) {
    const Bytes tiny = Fixture("tiny.zip");
    Bytes original;
    ASSERT_EQ(Extract(tiny, "a.txt", original), Status::Ok);
    // Covers every proper prefix, the empty one included. The end record comes last, so each cut
    // damages it.
    for (size_t length = 0; length < tiny.size(); ++length) {
        Bytes cut(tiny.begin(), tiny.begin() + length), data;
        EXPECT_NE(Extract(cut, "a.txt", data), Status::Ok) << length;
    }
    // Flips the lowest bit, the highest bit and then all bits of each byte in turn. Success is
    // allowed, since some header bytes do not bear on the content, but then the content must be
    // unchanged.
    for (size_t i = 0; i < tiny.size(); ++i)
        for (unsigned char mask : {0x01, 0x80, 0xFF}) {
            Bytes damaged = tiny, data;
            damaged[i] ^= mask;
            if (Extract(damaged, "a.txt", data) == Status::Ok) {
                EXPECT_EQ(data, original) << i << " " << int(mask);
            }
        }
}

TEST(ZipReader, Zip64LocatorPointingNowhereIsRefused) {
    Bytes archive = Fixture("zip64.zip");
    Zip::Reader reader;
    // Shows that the untouched archive opens, so the later refusal is due to the changed byte.
    ASSERT_EQ(reader.OpenMemory(archive.data(), archive.size()), Status::Ok);
    reader.Close();
    // The Zip64 end record sits right before its 20-byte locator and the 22-byte end record.
    size_t record = archive.size() - 22 - 20 - 56;
    // Confirms that the arithmetic really landed on a record, which starts with the letters PK. It
    // holds while the Zip64 end record has its plain 56 bytes with nothing appended.
    ASSERT_EQ(archive[record], 'P');
    archive[record] = 'X';
    EXPECT_EQ(reader.OpenMemory(archive.data(), archive.size()), Status::BadArchive);
}

// A caller's input that fails after a while, as a file on a failing disk would.
class FailingInput : public Zip::Input {
public:
    FailingInput(const Bytes& data, size_t readsBeforeFailure) : memory_(data.data(), data.size()), left_(readsBeforeFailure) {}
    // The budget counts calls, not bytes, and is used up before the read. With a budget of 1 the
    // first call delivers data and each later one returns 0.
    size_t Read(void* buffer, size_t size) override { return left_ == 0 ? 0 : (--left_, memory_.Read(buffer, size)); }
    // Seeking and telling go on working after the budget is spent, so only reading fails.
    bool Seek(int64_t offset, Zip::SeekOrigin origin) override { return memory_.Seek(offset, origin); }
    int64_t Tell() override { return memory_.Tell(); }

private:
    Zip::MemoryInput memory_;
    size_t left_;
};

// The budgets depend on how many Read calls the reader makes: one is too few to open the archive,
// four get as far as the entry's data. A change in how the reader buffers may need other numbers
// here.
TEST(ZipReader, InputFailuresAreReported) {
    Bytes archive = Fixture("deflated.zip");
    for (size_t reads : {0, 1}) {
        FailingInput input(archive, reads);
        Zip::Reader reader;
        EXPECT_EQ(reader.Open(input), Status::ReadFailed) << reads;
    }
    // Directory and local header read fine; the data does not.
    FailingInput input(archive, 4);
    // Declared after the input, so it is destroyed first and does not outlive what it reads from.
    Zip::Reader reader;
    ASSERT_EQ(reader.Open(input), Status::Ok);
    ASSERT_EQ(reader.Locate("skin/Main.XML", Zip::NameMatch::Exact), Status::Ok);
    Bytes data;
    EXPECT_EQ(reader.ExtractCurrentEntry(data, 1 << 20), Status::ReadFailed);
    // A failed extraction hands over no partial data.
    EXPECT_TRUE(data.empty());
}

}  // namespace
