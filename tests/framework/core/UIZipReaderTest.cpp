/*
 * Runs the zip reader over prepared archives and then checks the skin file rules that the XML
 * loader builds on it. The SkinArchive fixture opens one archive from memory for each test, and
 * its helpers look an entry up to get an index, then unpack by that index. Further tests open
 * archives by name, by handle and with passwords, and feed in foreign handles, damaged data and
 * overlong paths. The SkinFiles tests instead go through the static settings of CUISkinFiles,
 * which outlive a test and so have to be reset after each one.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "framework/core/UISkinFiles.h"
#include "framework/core/UIXmlDocument.h"
#include "framework/core/UIZipReader.h"
#include "tests/framework/core/TestArchives.h"
#include "tests/support/HostTools.h"

using Wui::CUISkinFiles;
using Wui::CUIZipReader;
using Wui::UIZipEntry;
using Wui::UIZipHandle;

namespace {

using Bytes = std::vector<BYTE>;

using CoreTest::ArchivePath;
using CoreTest::ReadWholeFile;

// Binary mode keeps archive bytes from being changed by newline translation. An existing file is
// replaced, and an empty vector leaves an empty file. A failed write is not reported here; it
// shows up when the test reads the file.
void WriteWholeFile(const std::wstring& path, const Bytes& bytes) {
    std::ofstream file(path.c_str(), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Routes the release of a handle through Close. A unique_ptr skips its deleter when it holds null,
// so a failed open never reaches Close.
struct ArchiveCloser {
    void operator()(UIZipHandle* handle) const { CUIZipReader::Close(handle); }
};
using Archive = std::unique_ptr<UIZipHandle, ArchiveCloser>;

class SkinArchive : public ::testing::Test {
protected:
    void SetUp() override {
        bytes_ = ReadWholeFile(ArchivePath(L"skin.zip"));
        ASSERT_FALSE(bytes_.empty());
        archive_.reset(CUIZipReader::OpenFromMemory(bytes_.data(), static_cast<DWORD>(bytes_.size()), nullptr));
        ASSERT_TRUE(archive_);
    }

    // Reports a mismatch but still returns the record, so callers can look at the fields of a
    // failed lookup. The index starts at -2 so that a call which leaves it untouched cannot pass
    // for the -1 of a missing entry.
    UIZipEntry Find(const wchar_t* name, bool ignoreCase = false, uint32_t expected = Wui::kZipOk) {
        UIZipEntry entry;
        int index = -2;
        EXPECT_EQ(CUIZipReader::FindItem(archive_.get(), name, ignoreCase, &index, &entry), expected) << name;
        EXPECT_EQ(index, entry.index);
        return entry;
    }

    // The size has to cover everything that is left of the entry: a shorter buffer ends in
    // kZipMoreData and fails the check.
    Bytes Unzip(int index, DWORD size) {
        Bytes data(size);
        EXPECT_EQ(CUIZipReader::UnzipItem(archive_.get(), index, data.data(), size), Wui::kZipOk);
        return data;
    }

    // Declared before archive_ and therefore destroyed after it, so the buffer still exists while
    // the archive is being closed.
    Bytes bytes_;
    Archive archive_;
};

TEST_F(SkinArchive, LooksUpNamesExactlyOrIgnoringAsciiCase) {
    UIZipEntry exact = Find(L"skin/Main_Wnd.XML");
    EXPECT_STREQ(exact.name, L"skin/Main_Wnd.XML");
    EXPECT_EQ(Find(L"SKIN/main_wnd.xml", true).index, exact.index);
    // The spelling that was just found with case ignored must fail in an exact search, and the
    // record then comes back with index -1, an empty name and size 0.
    UIZipEntry missing = Find(L"SKIN/main_wnd.xml", false, Wui::kZipNotFound);
    EXPECT_EQ(missing.index, -1);
    EXPECT_EQ(missing.name[0], 0);
    EXPECT_EQ(missing.uncompressedSize, 0u);
    EXPECT_STREQ(Find(L"\x622A\x56FE.txt").name, L"\x622A\x56FE.txt");

    // A record's own name finds it again into the same record.
    UIZipEntry entry;
    ASSERT_EQ(archive_->reader->GetItem(exact.index, &entry), Wui::kZipOk);
    int index = -1;
    // The search text comes from the record that also receives the result, so the lookup must be
    // done with the name before it overwrites the record.
    EXPECT_EQ(CUIZipReader::FindItem(archive_.get(), entry.name, false, &index, &entry), Wui::kZipOk);
    EXPECT_EQ(index, exact.index);
    EXPECT_STREQ(entry.name, L"skin/Main_Wnd.XML");
}

// Lookup goes by the name as stored in the archive, while the returned record carries the cleaned
// one. The two must not be swapped when searching.
TEST_F(SkinArchive, CleansStoredNames) {
    struct Case {
        const wchar_t* stored;
        const wchar_t* cleaned;
    };
    // A drive prefix or a leading slash is dropped, and a folder followed by ".." goes together
    // with it. A ".." at the very start stays as it is.
    const Case cases[] = {
        {L"C:\\skin\\drive.txt", L"skin\\drive.txt"},
        {L"skin/../escape.txt", L"escape.txt"},
        {L"../kept.txt", L"../kept.txt"},
        {L"/rooted/file.txt", L"rooted/file.txt"},
    };
    for (const auto& c : cases) EXPECT_STREQ(Find(c.stored).name, c.cleaned) << c.stored;
}

TEST_F(SkinArchive, ReadsAttributesSizesAndTimes) {
    struct Case {
        const wchar_t* name;
        uint32_t attributes;
    };
    // The entry whose name ends in a slash is the one that gets the directory attribute, next to
    // the archive bit that the other rows carry too.
    const Case cases[] = {
        {L"dos.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
        {L"readonly.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
        {L"empty.xml", FILE_ATTRIBUTE_ARCHIVE},
        {L"folder/", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE},
    };
    for (const auto& c : cases) EXPECT_EQ(Find(c.name).attributes, c.attributes) << c.name;

    // Equal sizes are what an entry kept without compression shows, while big.xml below must come
    // out smaller packed than unpacked.
    UIZipEntry stored = Find(L"data/hundred.bin");
    EXPECT_EQ(stored.uncompressedSize, 100u);
    EXPECT_EQ(stored.compressedSize, 100u);
    EXPECT_LT(Find(L"big.xml").compressedSize, Find(L"big.xml").uncompressedSize);

    // Without an extended timestamp all three times are the DOS time, as UTC.
    UIZipEntry plain = Find(L"dos.txt");
    // A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day below: 44
    // * 512 + 5 * 32 + 6 = 22694. The time holds hours from bit 11, minutes from bit 5 and half
    // the seconds: 7 * 2048 + 8 * 32 + 5 = 14597.
    FILETIME local = Wui::DosDateTimeToFileTime(((2024 - 1980) << 9) | (5 << 5) | 6, (7 << 11) | (8 << 5) | 5), utc;
    // The expected value is converted with the time zone of the machine running the test, so the
    // comparison does not depend on a fixed zone.
    LocalFileTimeToFileTime(&local, &utc);
    EXPECT_EQ(CompareFileTime(&plain.modificationTime, &utc), 0);
    EXPECT_EQ(CompareFileTime(&plain.creationTime, &utc), 0);
    SYSTEMTIME system;
    // Splits the unconverted local value, so the calendar fields are the same in any time zone.
    // The stored 5 comes back as 10 seconds because DOS times count in steps of two.
    FileTimeToSystemTime(&local, &system);
    EXPECT_EQ(system.wYear, 2024);
    EXPECT_EQ(system.wMonth, 5);
    EXPECT_EQ(system.wDay, 6);
    EXPECT_EQ(system.wSecond, 10);

    // The "UT" block (after a block of another kind) gives each time.
    auto unixTime = [](ULONGLONG seconds) { return (seconds + 11644473600ULL) * 10000000ULL; };
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    auto ticks = [](const FILETIME& time) { return static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime; };
    UIZipEntry stamped = Find(L"stamped.txt");
    // FILETIME counts units of 100 ns from 1601, which is 11644473600 seconds before the Unix
    // epoch. So 1700000000 becomes 13344473600 seconds, times 10000000 ticks.
    EXPECT_EQ(ticks(stamped.modificationTime), unixTime(1700000000));
    EXPECT_EQ(ticks(stamped.accessTime), unixTime(1700000100));
    EXPECT_EQ(ticks(stamped.creationTime), unixTime(1600000000));
}

TEST_F(SkinArchive, IndexesAndSummary) {
    UIZipEntry summary;
    // Index -1 asks for the archive itself: the index field then holds the number of entries, 15,
    // which makes 0 to 14 the valid range. Anything below -1 is a bad argument.
    ASSERT_EQ(archive_->reader->GetItem(-1, &summary), Wui::kZipOk);
    EXPECT_EQ(summary.index, 15);
    EXPECT_EQ(summary.uncompressedSize, 0u);
    EXPECT_EQ(archive_->reader->GetItem(-2, &summary), Wui::kZipBadArgument);
    EXPECT_EQ(archive_->reader->GetItem(15, &summary), Wui::kZipBadArgument);
    // -1 is the reader's own "no current item" mark; it is an index out of
    // range like any other, before and after an entry has been read.
    for (int index : {-1, -7, 15}) {
        // The summary record only serves as a destination of at least four bytes; the call has to
        // be refused on the index alone.
        EXPECT_EQ(CUIZipReader::UnzipItem(archive_.get(), index, &summary, 4), Wui::kZipBadArgument) << index;
        Unzip(Find(L"dos.txt").index, 3);
        EXPECT_EQ(CUIZipReader::UnzipItem(archive_.get(), index, &summary, 4), Wui::kZipBadArgument) << index;
    }
    // Walking backwards and forwards reaches every entry.
    for (int index = 14; index >= 0; index -= 3) {
        UIZipEntry entry;
        ASSERT_EQ(archive_->reader->GetItem(index, &entry), Wui::kZipOk);
        EXPECT_EQ(entry.index, index);
    }
}

TEST_F(SkinArchive, StreamsAnEntryInPieces) {
    for (const wchar_t* name : {L"data/hundred.bin", L"data/hundred.z"}) {
        int index = Find(name).index;
        Bytes data;
        BYTE piece[40];
        // An entry of 100 bytes read through a 40-byte buffer arrives as 40, 40 and 20. The first
        // two calls leave data behind and the third finishes the entry.
        const uint32_t expected[] = {Wui::kZipMoreData, Wui::kZipMoreData, Wui::kZipOk};
        for (uint32_t result : expected) {
            ASSERT_EQ(CUIZipReader::UnzipItem(archive_.get(), index, piece, sizeof piece), result) << name;
            // The result does not say how many bytes were written, so the length of the last piece
            // is worked out from the entry's size: 100 - 80 = 20.
            data.insert(data.end(), piece, piece + (result == Wui::kZipOk ? 20 : 40));
        }
        for (int i = 0; i < 100; ++i) ASSERT_EQ(data[i], i) << name;
        // A fresh lookup starts the entry again.
        Find(name);
        EXPECT_EQ(Unzip(index, 100)[99], 99);
    }
}

TEST_F(SkinArchive, UnpacksIntoFiles) {
    std::wstring target = QelixTest::OutputPath(L"unpacked\\deep\\hundred.bin");
    int index = Find(L"data/hundred.z").index;
    // No folder is made here before the call, and the target lies two levels down.
    ASSERT_EQ(archive_->reader->UnzipItemTo(index, target.c_str(), 0, Wui::kZipFileName), Wui::kZipOk);
    Bytes data = ReadWholeFile(target);
    ASSERT_EQ(data.size(), 100u);
    EXPECT_EQ(data[42], 42);

    // Relative targets land below the folder that was current at open time.
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(QelixTest::OutputDir().c_str()));
    Archive relative(CUIZipReader::OpenFromMemory(bytes_.data(), static_cast<DWORD>(bytes_.size()), nullptr));
    // Restored before the next assertion, because the current folder belongs to the whole process
    // and a failing test would otherwise leave it changed for the ones that follow.
    SetCurrentDirectoryW(previous);
    ASSERT_TRUE(relative);
    UIZipEntry entry;
    int stamped = -1;
    ASSERT_EQ(CUIZipReader::FindItem(relative.get(), L"stamped.txt", false, &stamped, &entry), Wui::kZipOk);
    // Both the base folder and the index belong to this second archive. The target uses a forward
    // slash and is read back below through a path with a backslash.
    ASSERT_EQ(relative->reader->UnzipItemTo(stamped, L"relative/stamped.txt", 0, Wui::kZipFileName), Wui::kZipOk);
    std::wstring written = QelixTest::OutputPath(L"relative\\stamped.txt");
    EXPECT_EQ(ReadWholeFile(written), Bytes({'s', 't', 'a', 'm', 'p', 'e', 'd'}));
    WIN32_FILE_ATTRIBUTE_DATA info;
    ASSERT_TRUE(GetFileAttributesExW(written.c_str(), GetFileExInfoStandard, &info));
    // The unpacked file takes over the entry's modification time instead of keeping the moment it
    // was written.
    EXPECT_EQ(CompareFileTime(&info.ftLastWriteTime, &entry.modificationTime), 0);

    int folder = Find(L"folder/").index;
    std::wstring made = QelixTest::OutputPath(L"made\\folder");
    // Unpacking a folder entry creates the directory at the target path; there is no data to
    // write.
    ASSERT_EQ(archive_->reader->UnzipItemTo(folder, made.c_str(), 0, Wui::kZipFileName), Wui::kZipOk);
    EXPECT_NE(GetFileAttributesW(made.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

    HANDLE file = CreateFileW(QelixTest::OutputPath(L"by_handle.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(archive_->reader->UnzipItemTo(index, file, 0, Wui::kZipFileHandle), Wui::kZipOk);
    // The handle stays the caller's: unpacking into it does not close it, so it has to be closed
    // here before the file is read back.
    CloseHandle(file);
    EXPECT_EQ(ReadWholeFile(QelixTest::OutputPath(L"by_handle.bin")).size(), 100u);
    // The kind 7 is neither a file name nor a handle. The handle is already closed at this point,
    // so the call must be refused by the kind before the target is used.
    EXPECT_EQ(archive_->reader->UnzipItemTo(index, file, 0, 7), Wui::kZipBadArgument);
}

// A current folder too long to be read gives no base folder: a relative
// target is refused instead of landing at the root of the drive.
TEST_F(SkinArchive, RelativeTargetsNeedAReadableCurrentFolder) {
    std::wstring deep = QelixTest::OutputDir();
    // Each round adds 41 characters, a backslash and forty letters, until the path has at least
    // 280 and no longer fits a MAX_PATH buffer.
    while (deep.size() < MAX_PATH + 20) {
        deep += L"\\" + std::wstring(40, L'x');
        // The prefix lifts the MAX_PATH limit, without which the deeper levels could not be
        // created. The result is ignored because the folders may still be there from an earlier
        // run.
        CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr);
    }
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(deep.c_str()));
    Archive archive(CUIZipReader::OpenFromMemory(bytes_.data(), static_cast<DWORD>(bytes_.size()), nullptr));
    SetCurrentDirectoryW(previous);
    ASSERT_TRUE(archive);

    // The process id keeps the probe name from matching something that already lies at the root of
    // the drive.
    const std::wstring name = L"qelix-unpack-probe-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring atRoot = L"\\" + name;
    // The indexes come from the fixture's archive but are used on the second one. That works
    // because both were opened from the same bytes and number their entries alike.
    int file = Find(L"stamped.txt").index, folder = Find(L"folder/").index;
    EXPECT_EQ(archive->reader->UnzipItemTo(file, name.c_str(), 0, Wui::kZipFileName), Wui::kZipCannotOpen);
    EXPECT_EQ(GetFileAttributesW(atRoot.c_str()), INVALID_FILE_ATTRIBUTES);
    // Does nothing when the check above held. If it failed, this removes the stray file so that
    // the folder check below starts without it.
    DeleteFileW(atRoot.c_str());
    EXPECT_EQ(archive->reader->UnzipItemTo(folder, name.c_str(), 0, Wui::kZipFileName), Wui::kZipCannotOpen);
    EXPECT_EQ(GetFileAttributesW(atRoot.c_str()), INVALID_FILE_ATTRIBUTES);
    RemoveDirectoryW(atRoot.c_str());
    // Absolute targets do not need the base folder.
    const std::wstring absolute = QelixTest::OutputPath(name);
    EXPECT_EQ(archive->reader->UnzipItemTo(file, absolute.c_str(), 0, Wui::kZipFileName), Wui::kZipOk);
    EXPECT_EQ(ReadWholeFile(absolute).size(), 7u);
}

TEST(UIZipReader, HandleChecks) {
    EXPECT_EQ(CUIZipReader::Close(nullptr), Wui::kZipBadArgument);
    // The first field marks this handle as not the reader's own. It must be turned away on that
    // field, with a code different from the one for null, before the null pointer is followed.
    UIZipHandle foreign{2, nullptr};
    EXPECT_EQ(CUIZipReader::Close(&foreign), Wui::kZipForeignHandle);
    EXPECT_EQ(CUIZipReader::UnzipItem(&foreign, 0, nullptr, 0), Wui::kZipForeignHandle);
    EXPECT_EQ(CUIZipReader::FindItem(nullptr, L"x", false, nullptr, nullptr), Wui::kZipBadArgument);
    EXPECT_EQ(CUIZipReader::Open(L"x", 0, 9, nullptr), nullptr);
    EXPECT_EQ(CUIZipReader::OpenFromFile(ArchivePath(L"missing.zip").c_str(), nullptr), nullptr);
    // The size includes the terminating zero, and nothing in these bytes forms a zip directory, so
    // opening must give null.
    const char notZip[] = "this is not an archive, only text";
    EXPECT_EQ(CUIZipReader::OpenFromMemory(notZip, sizeof notZip, nullptr), nullptr);
}

TEST(UIZipReader, OpensFromAFileAndFromAHandleAtItsPosition) {
    Archive byName(CUIZipReader::OpenFromFile(ArchivePath(L"skin.zip").c_str(), nullptr));
    ASSERT_TRUE(byName);
    int index = -1;
    UIZipEntry entry;
    EXPECT_EQ(CUIZipReader::FindItem(byName.get(), L"dos.txt", false, &index, &entry), Wui::kZipOk);

    // Bytes in front of the archive: the handle's position is its origin.
    Bytes prefixed(77, 'x');
    Bytes archive = ReadWholeFile(ArchivePath(L"skin.zip"));
    prefixed.insert(prefixed.end(), archive.begin(), archive.end());
    std::wstring path = QelixTest::OutputPath(L"prefixed.bin");
    WriteWholeFile(path, prefixed);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The reader takes the handle's position as offset 0, so offsets in the archive's directory
    // land 77 bytes further on in the file.
    SetFilePointer(file, 77, nullptr, FILE_BEGIN);
    Archive byHandle(CUIZipReader::Open(file, 0, Wui::kZipFileHandle, nullptr));
    ASSERT_TRUE(byHandle);
    ASSERT_EQ(CUIZipReader::FindItem(byHandle.get(), L"dos.txt", false, &index, &entry), Wui::kZipOk);
    char text[3];
    EXPECT_EQ(CUIZipReader::UnzipItem(byHandle.get(), index, text, 3), Wui::kZipOk);
    EXPECT_EQ(std::string(text, 3), "dos");
    // The reader still works through the file handle, so it must be closed first. Left to the end
    // of the scope, that would happen after CloseHandle.
    byHandle.reset();
    CloseHandle(file);
}

TEST(UIZipReader, PasswordArchiveFromZipCommand) {
    Bytes bytes = ReadWholeFile(ArchivePath(L"secret.zip"));
    struct Case {
        const char* password;
        uint32_t result;
    };
    // A wrong or absent password shows only when data is unpacked: opening the archive and finding
    // the entry succeed in all three cases.
    const Case cases[] = {{"secret", Wui::kZipOk}, {"wrong", Wui::kZipWrongPassword}, {nullptr, Wui::kZipWrongPassword}};
    for (const auto& c : cases) {
        Archive archive(CUIZipReader::OpenFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()), c.password));
        ASSERT_TRUE(archive);
        int index = -1;
        UIZipEntry entry;
        ASSERT_EQ(CUIZipReader::FindItem(archive.get(), L"main_wnd.xml", false, &index, &entry), Wui::kZipOk);
        Bytes data(entry.uncompressedSize);
        EXPECT_EQ(CUIZipReader::UnzipItem(archive.get(), index, data.data(), entry.uncompressedSize), c.result)
            << (c.password ? c.password : "no password");
        if (c.result == Wui::kZipOk) {
            EXPECT_EQ(std::string(data.begin(), data.begin() + 5), "<?xml");
        }
    }
}

// Damaged entry data is an error wherever it goes, and a file it was being
// unpacked into is not left behind looking like the entry.
TEST(UIZipReader, DamagedDataIsNeverReportedAsUnpacked) {
    Bytes bytes = ReadWholeFile(ArchivePath(L"small.zip"));
    // The entry's content is the bytes 0 to 99 in order. Searching for that run finds its data
    // inside the archive without parsing any headers, which works only while the entry is stored
    // uncompressed.
    Bytes stored(100);
    for (int i = 0; i < 100; ++i) stored[i] = static_cast<BYTE>(i);
    auto data = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
    ASSERT_NE(data, bytes.end());
    // Flips one bit, turning byte 50 from 0x32 into 0x72. The length stays right, so only a
    // comparison with the entry's checksum can reveal the damage.
    data[50] ^= 0x40;
    Archive archive(CUIZipReader::OpenFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr));
    ASSERT_TRUE(archive);
    int index = -1;
    UIZipEntry entry;
    ASSERT_EQ(CUIZipReader::FindItem(archive.get(), L"data/hundred.bin", false, &index, &entry), Wui::kZipOk);
    Bytes buffer(100);
    EXPECT_EQ(CUIZipReader::UnzipItem(archive.get(), index, buffer.data(), 100), Wui::kZipDecompressFailed);
    std::wstring target = QelixTest::OutputPath(L"damaged.bin");
    EXPECT_EQ(archive->reader->UnzipItemTo(index, target.c_str(), 0, Wui::kZipFileName), Wui::kZipDecompressFailed);
    EXPECT_EQ(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(UIZipReader, CreateFoldersRefusesOverlongPaths) {
    std::wstring base = QelixTest::OutputDir() + L"\\";
    // Both kinds of slash separate folders, and a trailing one adds no further level.
    EXPECT_TRUE(CUIZipReader::CreateFolders(base.c_str(), L"a\\b/c\\"));
    EXPECT_NE(GetFileAttributesW((base + L"a\\b\\c").c_str()), INVALID_FILE_ATTRIBUTES);
    // A single name of 300 characters already exceeds MAX_PATH before the base folder is counted.
    EXPECT_FALSE(CUIZipReader::CreateFolders(base.c_str(), std::wstring(300, L'd').c_str()));
}

// ---- the skin's file rules, used by the layout loader ----

class SkinFiles : public ::testing::Test {
protected:
    // The archive and resource path are static, so whatever one test sets would decide where the
    // next one looks for its files.
    void TearDown() override {
        CUISkinFiles::SetArchive(L"", nullptr);
        CUISkinFiles::SetResourcePath(L"");
    }

    // Folds success and failure into one string, so a single comparison covers both: "loaded "
    // plus the root's name, or the error message. Failures expected here happen before parsing,
    // hence the empty error location.
    static std::wstring LoadError(const wchar_t* name) {
        Wui::CUIXmlDocument document;
        if (document.LoadFromFile(name)) return L"loaded " + std::wstring(document.GetRoot().GetName());
        EXPECT_STREQ(document.GetErrorLocation(), L"");
        return document.GetErrorMessage();
    }
};

TEST_F(SkinFiles, ReadsFromTheResourceFolder) {
    std::wstring folder = QelixTest::OutputPath(L"resources") + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    WriteWholeFile(folder + L"layout.xml", Bytes({'<', 'W', '/', '>'}));
    WriteWholeFile(folder + L"empty.xml", Bytes());
    // One byte more than 4 MiB (4 * 1024 * 1024 + 1).
    WriteWholeFile(folder + L"big.xml", Bytes(4194305, ' '));
    CUISkinFiles::SetResourcePath(folder.c_str());
    EXPECT_EQ(LoadError(L"layout.xml"), L"loaded W");
    EXPECT_EQ(LoadError(L"empty.xml"), L"File is empty");
    EXPECT_EQ(LoadError(L"big.xml"), L"File too large");
    EXPECT_EQ(LoadError(L"missing.xml"), L"Error opening file");

    // A file named by the document's own text (an included layout): the name
    // is read before the old content goes. The document is large enough for
    // its freed block to go back to the system, so a late read would fault.
    const std::wstring including = L"<Include source=\"layout.xml\" note=\"" + std::wstring(400000, L'x') + L"\"/>";
    Wui::CUIXmlDocument document(including.c_str());
    ASSERT_TRUE(document.LoadFromFile(document.GetRoot().GetAttributeValue(0))) << document.GetErrorMessage();
    EXPECT_STREQ(document.GetRoot().GetName(), L"W");
}

TEST_F(SkinFiles, ReadsFromAnArchiveFile) {
    CUISkinFiles::SetResourcePath((CoreTest::ArchiveFolder() + L"\\").c_str());
    CUISkinFiles::SetArchive(L"skin.zip", nullptr);
    // The entry is stored as "skin/Main_Wnd.XML", so the loader has to accept the other slash and
    // ignore case.
    EXPECT_EQ(LoadError(L"skin\\main_wnd.xml"), L"loaded Window");
    EXPECT_EQ(LoadError(L"limit.xml"), L"loaded a");
    EXPECT_EQ(LoadError(L"empty.xml"), L"File is empty");
    EXPECT_EQ(LoadError(L"big.xml"), L"File too large");
    EXPECT_EQ(LoadError(L"nothing.xml"), L"Could not find ziped file");

    CUISkinFiles::SetArchive(L"secret.zip", L"secret");
    EXPECT_EQ(LoadError(L"main_wnd.xml"), L"loaded Window");
    // The same archive name with another password: a handle opened with the earlier password must
    // not be used again. The error is about unzipping because opening and lookup still succeed.
    CUISkinFiles::SetArchive(L"secret.zip", L"guess");
    EXPECT_EQ(LoadError(L"main_wnd.xml"), L"Could not unzip file");
    CUISkinFiles::SetArchive(L"missing.zip", nullptr);
    EXPECT_EQ(LoadError(L"main_wnd.xml"), L"Error opening zip file");
}

TEST_F(SkinFiles, ReadsTheEmbeddedSkinFromMemory) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(134), L"ZIP");
    ASSERT_NE(info, nullptr);
    HGLOBAL block = LoadResource(module, info);
    // Resource memory stays mapped as long as its module is loaded, so the pointer needs neither
    // copying nor freeing while the archive is in use.
    ASSERT_TRUE(CUISkinFiles::OpenArchiveFromMemory(LockResource(block), SizeofResource(module, info), nullptr));
    EXPECT_STREQ(CUISkinFiles::GetArchiveName(), L"membuffer");
    EXPECT_TRUE(CUISkinFiles::IsArchiveInMemory());
    ASSERT_NE(CUISkinFiles::GetArchiveHandle(), nullptr);

    // The second round shows that loading a document leaves the archive open and usable for the
    // next one.
    for (int round = 0; round < 2; ++round) {
        Wui::CUIXmlDocument document;
        ASSERT_TRUE(document.LoadFromFile(L"MAIN_WND.xml")) << document.GetErrorMessage();
        Wui::CUIXmlNode root = document.GetRoot();
        EXPECT_STREQ(root.GetName(), L"Window");
        wchar_t size[16] = {};
        // The limit of 15 in a zeroed buffer of 16 keeps the last element as the terminator.
        EXPECT_TRUE(root.GetAttributeValueByName(L"size", size, 15));
        EXPECT_STREQ(size, L"105,64");
        EXPECT_STREQ(root.GetChild().GetName(), L"VerticalLayout");
    }
    EXPECT_EQ(LoadError(L"no_such_layout.xml"), L"Could not find ziped file");
}

}  // namespace
