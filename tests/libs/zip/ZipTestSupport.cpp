/*
 * Connects the zip tests with the host, where a Python script makes the fixture archives and
 * checks written ones. Paths stay in Unix form between the helpers and turn into Windows paths
 * only when a stream opens. Asking for the fixture folder runs the script the first time.
 */
#include "tests/libs/zip/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/HostTools.h"

namespace ZipTest {

std::pair<int, std::string> RunChecker(const std::string& arguments) {
    QelixTest::HostResult result =
        QelixTest::RunHost(std::string(QelixTest::kHostPython) + " " +
                           QelixTest::ShellQuote(QelixTest::SourceUnixPath("tests/libs/zip/check_zip.py")) + " " +
                           arguments);
    return {result.exitCode, result.output};
}

const std::string& HostFixtureFolder() {
    // A failed run is recorded as a test failure, yet the path is kept and the script is not tried
    // again.
    static const std::string folder = [] {
        std::string path = QelixTest::UnixPath(QelixTest::OutputPath(L"fixtures"));
        auto [code, output] = RunChecker("make " + QelixTest::ShellQuote(path));
        EXPECT_EQ(code, 0) << output;
        return path;
    }();
    return folder;
}

Bytes ReadHostFile(const std::string& unixPath) {
    std::ifstream in(QelixTest::WindowsPath(unixPath).c_str(), std::ios::binary);
    EXPECT_TRUE(in.good()) << unixPath;
    // A stream that did not open yields an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteHostFile(const std::string& unixPath, const Bytes& data) {
    std::ofstream out(QelixTest::WindowsPath(unixPath).c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    EXPECT_TRUE(out.good()) << unixPath;
}

std::vector<FixtureFile> FixtureFiles() {
    // Tests pick files by index, so this order matters.
    const char* names[] = {"readme.txt", "empty.bin", "hundred.bin", "skin/Main.XML", "images/noise.bin",
                           "\xe5\x90\x8d\xe5\xad\x97/\xc3\xbcn\xc3\xaf" "code.txt"};
    std::vector<FixtureFile> files;
    for (const char* name : names) files.push_back({name, ReadHostFile(HostFixtureFolder() + "/files/" + name)});
    return files;
}

}  // namespace ZipTest
