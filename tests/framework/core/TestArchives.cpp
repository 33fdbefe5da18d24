#include "tests/framework/core/TestArchives.h"

#include <gtest/gtest.h>

#include "tests/support/HostTools.h"

namespace CoreTest {

const std::wstring& ArchiveFolder() {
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

}  // namespace CoreTest
