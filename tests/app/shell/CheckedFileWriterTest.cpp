/*
 * Checks that a file written through CheckedFileWriter appears complete or not at all. Bytes
 * passed to Write go to a temporary file next to the target, and only a successful Finish puts
 * them in the target's place. The tests end writes in different ways, such as a full disk,
 * Abandon, a destructor without Finish, a read-only target and a killed process, then compare the
 * old bytes and list the folder. Temporary names carry the id of the process that wrote them,
 * which lets a later write clear what a dead process left behind.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>

#include "app/shell/CheckedFileWriter.h"
#include "app/shell/TextConversion.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/support/ChildRun.h"

namespace {

using ShellTest::FileExists;

TEST(CheckedFileWriter, WritesEveryBlockToANonAnsiPath) {
    const std::wstring path = ShellTest::FreshPath(L"写入_\u0416\u03A9.bin");
    CheckedFileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    EXPECT_TRUE(writer.Write("abc", 3));
    // An empty block counts as success and adds nothing, so callers need not test for it.
    EXPECT_TRUE(writer.Write("", 0));
    EXPECT_TRUE(writer.Write("defg", 4));
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(ShellTest::ReadFileBytes(path), "abcdefg");
}

TEST(CheckedFileWriter, FailedWriteIsReportedAndRemovesTheFile) {
    ShellTest::SmallDisk disk;
    if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill";
    const std::string block(3000, 'x');
    const std::wstring path = disk.Path(L"blocks.bin");
    CheckedFileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    // The results of these two writes are not checked, since a block may sit in a buffer and seem
    // to succeed. One block of 3000 bytes fits on the disk, two do not.
    writer.Write(block.data(), block.size());
    writer.Write(block.data(), block.size());  // buffered: the failure may show only at the flush
    EXPECT_FALSE(writer.FlushToDisk());
    // The failure sticks: once the flush has failed, Finish must report it too, and GetResult
    // keeps the cause.
    EXPECT_FALSE(writer.Finish());
    EXPECT_EQ(writer.GetResult(), FileWriteResult::DiskFull);
    EXPECT_FALSE(FileExists(path));

    const std::wstring whole = disk.Path(L"whole.bin");
    const std::string large(1 << 20, 'y');
    EXPECT_EQ(WriteWholeFile(whole, large.data(), large.size()), FileWriteResult::DiskFull);
    EXPECT_FALSE(FileExists(whole));
    // The same disk takes a file that fits.
    EXPECT_EQ(WriteWholeFile(whole, block.data(), block.size()), FileWriteResult::Written);
    EXPECT_EQ(ShellTest::ReadFileBytes(whole), block);
}

TEST(CheckedFileWriter, TargetChangesOnlyWhenEveryByteIsWritten) {
    const std::wstring path = ShellTest::FreshPath(L"replaced.bin");
    ShellTest::WriteFileBytes(path, "old content", 11);
    CheckedFileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    ASSERT_TRUE(writer.Write("new", 3));
    ASSERT_TRUE(writer.FlushToDisk());
    // Even after a flush the new bytes are only in the temporary file; a reader of the target
    // still sees the old content until Finish.
    EXPECT_EQ(ShellTest::ReadFileBytes(path), "old content");
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(ShellTest::ReadFileBytes(path), "new");
}

// Each row ends a write over an existing file without success; the file
// stays byte for byte and nothing else is left on the disk.
TEST(CheckedFileWriter, FailedOverwriteKeepsTheOldFile) {
    ShellTest::SmallDisk disk(64);
    if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill";
    const std::wstring path = disk.Path(L"kept.bin");
    const std::string old(1000, 'o');
    // More than the whole disk: the write fails part way, after the bytes
    // that fit beside the old file.
    const std::string large(100 * 1024, 'n');
    struct Case {
        const char* name;
        // The writer is passed by reference and stays with the test, which calls Finish on it
        // after the row's writes.
        std::function<void(CheckedFileWriter&)> write;
    };
    const Case cases[] = {
        {"the disk fills up", [&](CheckedFileWriter& w) { w.Write(large.data(), large.size()); }},
        {"the disk fills up in small blocks",
         [&](CheckedFileWriter& w) {
             for (size_t at = 0; at < large.size(); at += 1000) w.Write(large.data() + at, 1000);
         }},
    };
    for (const Case& c : cases) {
        // Each row starts again from known content, so a failure in one does not carry over to the
        // next.
        ShellTest::WriteFileBytes(path, old.data(), old.size());
        CheckedFileWriter writer;
        ASSERT_TRUE(writer.Open(path)) << c.name;
        c.write(writer);
        // The rows ignore what Write returns; a caller who checks Finish alone must still learn of
        // the failure.
        EXPECT_FALSE(writer.Finish()) << c.name;
        EXPECT_TRUE(ShellTest::ReadFileBytes(path) == old) << c.name << ": the old file changed";
        EXPECT_EQ(ShellTest::Listing(disk.Path(L"")), "kept.bin\n") << c.name;
    }
    {
        CheckedFileWriter abandoned;
        ASSERT_TRUE(abandoned.Open(path));
        // 4096 bytes fit beside the old file, so here the write ends because it is given up and
        // not because the disk is full.
        abandoned.Write(large.data(), 4096);
        abandoned.Abandon();
        CheckedFileWriter unfinished;
        ASSERT_TRUE(unfinished.Open(path));
        // No Finish and no Abandon follow, so the destructor at the end of this block has to drop
        // the write.
        unfinished.Write(large.data(), 4096);
    }
    EXPECT_TRUE(ShellTest::ReadFileBytes(path) == old) << "an abandoned write changed the old file";
    EXPECT_EQ(WriteWholeFile(path, large.data(), large.size()), FileWriteResult::DiskFull);
    EXPECT_TRUE(ShellTest::ReadFileBytes(path) == old) << "a whole-file write changed the old file";
    EXPECT_EQ(ShellTest::Listing(disk.Path(L"")), "kept.bin\n");
}

// A file the user made read-only keeps its bytes and its protection.
TEST(CheckedFileWriter, ReadOnlyTargetIsNotReplaced) {
    const std::wstring folder = QelixTest::OutputPath(L"read-only");
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\kept.ini";
    // A run that stopped early may have left the file read-only, which would keep the next line
    // from resetting its content.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ShellTest::WriteFileBytes(path, "old content", 11);
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    // The refusal has its own result, so a caller can tell a protected target from a full disk or
    // a missing folder.
    EXPECT_EQ(WriteWholeFile(path, "new", 3), FileWriteResult::CannotReplace);
    EXPECT_EQ(ShellTest::ReadFileBytes(path), "old content");
    EXPECT_NE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(ShellTest::Listing(folder), "kept.ini\n");
    // Lifts the protection again so the file can be replaced or deleted later.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(CheckedFileWriter, UnfinishedFileIsRemoved) {
    const std::wstring path = ShellTest::FreshPath(L"unfinished.bin");
    {
        CheckedFileWriter writer;
        ASSERT_TRUE(writer.Open(path));
        // The writer leaves scope here without Finish, and its destructor must remove what was
        // written.
        ASSERT_TRUE(writer.Write("part", 4));
    }
    EXPECT_FALSE(FileExists(path));
}

std::wstring FreshFolder(const std::wstring& name) {
    const std::wstring folder = QelixTest::OutputPath(name);
    // The folder is removed with its content through the host's shell, so leftovers of an earlier
    // run cannot disturb a listing. The path is quoted because a folder name may hold a blank, as
    // the one below does.
    QelixTest::RunHost("rm -rf " + QelixTest::ShellQuote(QelixTest::UnixPath(folder)));
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Parent and child both build the path from this name. The parent has to create the folder before
// it starts the child.
const wchar_t kKilledWriteFolder[] = L"killed write";
// Differs from the 0 and 1 a googletest run ends with, so the parent can tell that the child got
// as far as ending itself.
constexpr unsigned kKilledExitCode = 7;

// Run in a child: the process ends half way through a write, as when it is
// killed.
TEST(CheckedFileWriter, DISABLED_KilledWhileWriting) {
    // The DISABLED_ prefix keeps the test out of normal runs. This check covers runs that include
    // disabled tests, where ending the process would take all remaining tests with it.
    if (!QelixTest::IsChildRun()) GTEST_SKIP() << "runs in a child process";
    CheckedFileWriter writer;
    ASSERT_TRUE(writer.Open(QelixTest::OutputPath(kKilledWriteFolder) + L"\\shot.png"));
    ASSERT_TRUE(writer.Write("half a picture", 14));
    // Makes sure the temporary file holds bytes on the disk before the process ends.
    ASSERT_TRUE(writer.FlushToDisk());
    // TerminateProcess runs no destructors, so the writer gets no chance to clean up and its
    // temporary file stays.
    TerminateProcess(GetCurrentProcess(), kKilledExitCode);
}

TEST(CheckedFileWriter, TemporaryNamesTellTheirWriter) {
    struct Case {
        const wchar_t* name;
        unsigned long writer;  // 0: not a name the writer gives
    };
    // An accepted name is the target's name, a dot, the process id, a dash, a second number and
    // ".tmp". Both numbers are lower-case hex without leading zeros, so 1f4 means process 500. The
    // rows with 0 each break one part of this: no target name, upper-case digits, a leading zero,
    // nine digits, a missing number or one too many.
    const Case cases[] = {
        {L"shot.png.1f4-0.tmp", 0x1f4},
        {L"SHOT.PNG.abcdef01-12.tmp", 0xabcdef01},
        {L"截图 2026.png.a-ff.tmp", 0xa},
        {L"a.b.c.qelix.20-1.tmp", 0x20},
        {L"x.tmp", 0},
        {L".1f4-0.tmp", 0},
        {L"shot.png.backup.tmp", 0},
        {L"shot.png.1f4-0.tmp.txt", 0},
        {L"shot.png.1f4-0.TMP", 0},
        {L"shot.png.2AB-0.tmp", 0},
        {L"shot.png.01f4-0.tmp", 0},
        {L"shot.png.1f4-00.tmp", 0},
        {L"shot.png.123456789-0.tmp", 0},
        {L"shot.png.1f4-.tmp", 0},
        {L"shot.png.-0.tmp", 0},
        {L"shot.png.1f4-0-1.tmp", 0},
        {L"shot.png1f4-0.tmp", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(WriterOfTemporaryName(c.name), c.writer) << WideToUtf8(c.name);
}

// What a killed write left goes with the next write into its folder,
// whatever that write's target: saves take a new name each time. Files of
// a process still running stay (a write under way, or a name only alike),
// and so do the user's own.
TEST(CheckedFileWriter, NextWriteIntoTheFolderRemovesWhatAKilledWriteLeft) {
    const std::wstring folder = FreshFolder(kKilledWriteFolder);
    ASSERT_EQ(QelixTest::RunTestInChild("CheckedFileWriter.DISABLED_KilledWhileWriting"),
              static_cast<int>(kKilledExitCode));
    const std::string killedLeft = ShellTest::Listing(folder);
    // One line break means one file: the killed write left its temporary file and no shot.png.
    ASSERT_EQ(std::count(killedLeft.begin(), killedLeft.end(), '\n'), 1) << killedLeft;
    // The listing ends in a line break, which is cut off to get the bare file name.
    ASSERT_NE(WriterOfTemporaryName(Utf8ToWide(killedLeft.substr(0, killedLeft.size() - 1))), 0u) << killedLeft;

    wchar_t running[16];
    // Prints the id as the writer does, in lower-case hex without leading zeros. This process is
    // running, so a file under its id has to stay.
    std::swprintf(running, 16, L"%lx", GetCurrentProcessId());
    struct Case {
        std::wstring name;
        bool removed;
    };
    const Case cases[] = {
        {L"other.png.fffffff0-3.tmp", true},  // no process has that id
        {std::wstring(L"other.png.") + running + L"-0.tmp", false},
        {L"x.tmp", false},
        {L"shot.png.backup.tmp", false},
        {L"shot.png.2AB-0.tmp", false},
    };
    for (const Case& c : cases) ShellTest::WriteFileBytes(folder + L"\\" + c.name, "x", 1);
    // Opened before the next write, so its temporary file is in the folder when the clean-up
    // happens.
    CheckedFileWriter underWay;
    ASSERT_TRUE(underWay.Open(folder + L"\\shot.png"));
    ASSERT_TRUE(underWay.Write("under way", 9));

    // The target has another name than the killed write's shot.png, so the clean-up cannot depend
    // on the target matching.
    const std::wstring next = folder + L"\\qelix_2026-12-14_10-00-00.png";
    ASSERT_EQ(WriteWholeFile(next, "new", 3), FileWriteResult::Written);
    const std::string after = ShellTest::Listing(folder);
    EXPECT_EQ(after.find(killedLeft), std::string::npos) << after;
    for (const Case& c : cases) {
        const bool left = ShellTest::FileExists(folder + L"\\" + c.name);
        EXPECT_EQ(left, !c.removed) << WideToUtf8(c.name);
    }
    // Finish can only succeed if the clean-up left this writer's temporary file alone.
    EXPECT_TRUE(underWay.Finish()) << "the write under way lost its file";
    EXPECT_EQ(ShellTest::ReadFileBytes(folder + L"\\shot.png"), "under way");
}

TEST(CheckedFileWriter, MissingFolderCannotBeCreated) {
    const std::wstring path = QelixTest::OutputPath(L"no-such-folder\\file.bin");
    EXPECT_EQ(WriteWholeFile(path, "x", 1), FileWriteResult::FolderMissing);
    CheckedFileWriter writer;
    EXPECT_FALSE(writer.Open(L""));
    // A writer whose Open failed refuses further calls with false, so a caller may go on to Finish
    // without a special case.
    EXPECT_FALSE(writer.Write("x", 1));
    EXPECT_FALSE(writer.Finish());
}

}  // namespace
