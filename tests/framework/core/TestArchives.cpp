/*
 * Runs a Python script on the host to write the test archives, then builds paths into their folder
 * and reads whole files as bytes.
 */
#include "tests/framework/core/TestArchives.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/HostTools.h"

namespace CoreTest {

const std::wstring& ArchiveFolder() {
    // The static initializer runs the script on the first call only; later calls return the stored
    // path. EXPECT is used because ASSERT cannot appear in a lambda that returns a value.
    static const std::wstring folder = [] {
        std::wstring path = QelixTest::OutputDir();
        std::string command = std::string(QelixTest::kHostPython) + " " +
                              QelixTest::ShellQuote(QelixTest::SourceUnixPath("tests/framework/core/make_archives.py")) +
                              " " + QelixTest::ShellQuote(QelixTest::UnixPath(path));
        QelixTest::HostResult result = QelixTest::RunHost(command);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return path;
    }();
    return folder;
}

std::wstring ArchivePath(const wchar_t* name) { return ArchiveFolder() + L"\\" + name; }

std::vector<BYTE> ReadWholeFile(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace CoreTest
