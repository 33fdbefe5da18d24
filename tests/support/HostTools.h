#pragma once
// Bridges between the Windows test process and the Linux host it runs on
// under Wine: path conversion, the test's output folder, and independent
// host-side checkers (python3 with PIL and zipfile, webpinfo, pdftoppm, ...).
#include <string>

namespace QelixTest {

// Debian's python3 (with PIL), not whatever python3 comes first on PATH.
constexpr const char* kHostPython = "/usr/bin/python3";

// "Z:\\work\\x" <-> "/work/x", through Wine's own mapping.
std::string UnixPath(const std::wstring& windowsPath);
std::wstring WindowsPath(const std::string& unixPath);

// A folder for this test executable's output files, created on first use.
std::wstring OutputDir();
std::wstring OutputPath(const std::wstring& fileName);

// A file in build/artifacts, where screenshots of windows shown by tests are kept.
std::wstring ArtifactPath(const std::wstring& fileName);

// A file of the source tree, e.g. SourcePath("tests/libs/zip/check.py").
std::wstring SourcePath(const std::string& relative);
std::string SourceUnixPath(const std::string& relative);

// The program this build made (qelix.exe).
std::wstring ProgramPath();

struct HostResult {
    int exitCode = -1;    // -1 when the command did not finish in time
    std::string output;   // stdout and stderr together
};

// Runs a /bin/sh command line on the host and waits for it to finish.
HostResult RunHost(const std::string& shellCommand, unsigned timeoutMs = 120000);

// Runs a host tool that reads `input` and writes `output`, timing it as a
// process: `arguments` is its command as a Python list, naming the files
// sys.argv[1] and sys.argv[2], e.g. ["optipng","-out",sys.argv[2],sys.argv[1]].
struct TimedToolRun {
    bool ran = false;
    double milliseconds = 0;
    unsigned long outputBytes = 0;
    std::string output;   // what the run printed
};
TimedToolRun RunTimedTool(const std::string& arguments, const std::wstring& input, const std::wstring& output,
                          unsigned timeoutMs = 120000);

// Quotes one argument for /bin/sh.
std::string ShellQuote(const std::string& argument);

}  // namespace QelixTest
