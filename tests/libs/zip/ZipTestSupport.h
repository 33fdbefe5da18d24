#pragma once
// Archives made on the host by independent tools (python3's zipfile, zip -P),
// and the files they were made of.
#include <string>
#include <vector>

namespace ZipTest {

using Bytes = std::vector<unsigned char>;

// The folder the host script filled (Unix path), made once per run.
const std::string& HostFixtureFolder();

Bytes ReadHostFile(const std::string& unixPath);
void WriteHostFile(const std::string& unixPath, const Bytes& data);

// Stored names of the files in the fixture archives, with their content.
struct FixtureFile {
    std::string name;
    Bytes data;
};
std::vector<FixtureFile> FixtureFiles();

// Runs check_zip.py with the arguments; returns {exit code, output}.
std::pair<int, std::string> RunChecker(const std::string& arguments);

}  // namespace ZipTest
