#include <gtest/gtest.h>

#include "app/shell/CheckedFileWriter.h"
#include "tests/app/shell/ShellTestFiles.h"

namespace {

using ShellTest::FileExists;

TEST(CheckedFileWriter, WritesEveryBlockToANonAnsiPath) {
    const std::wstring path = ShellTest::FreshPath(L"写入_\u0416\u03A9.bin");
    CheckedFileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    EXPECT_TRUE(writer.Write("abc", 3));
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
    writer.Write(block.data(), block.size());
    writer.Write(block.data(), block.size());  // buffered: the failure may show only at the flush
    EXPECT_FALSE(writer.FlushToDisk());
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(FileExists(path));

    const std::wstring whole = disk.Path(L"whole.bin");
    const std::string large(1 << 20, 'y');
    EXPECT_EQ(WriteWholeFile(whole, large.data(), large.size()), FileWriteResult::CannotWrite);
    EXPECT_FALSE(FileExists(whole));
    // The same disk takes a file that fits.
    EXPECT_EQ(WriteWholeFile(whole, block.data(), block.size()), FileWriteResult::Written);
    EXPECT_EQ(ShellTest::ReadFileBytes(whole), block);
}

TEST(CheckedFileWriter, UnfinishedFileIsRemoved) {
    const std::wstring path = ShellTest::FreshPath(L"unfinished.bin");
    {
        CheckedFileWriter writer;
        ASSERT_TRUE(writer.Open(path));
        ASSERT_TRUE(writer.Write("part", 4));
    }
    EXPECT_FALSE(FileExists(path));
}

TEST(CheckedFileWriter, MissingFolderCannotBeCreated) {
    const std::wstring path = QelixTest::OutputPath(L"no-such-folder\\file.bin");
    EXPECT_EQ(WriteWholeFile(path, "x", 1), FileWriteResult::CannotCreate);
    CheckedFileWriter writer;
    EXPECT_FALSE(writer.Open(L""));
    EXPECT_FALSE(writer.Write("x", 1));
    EXPECT_FALSE(writer.Finish());
}

}  // namespace
