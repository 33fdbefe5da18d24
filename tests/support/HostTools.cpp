/*
 * Runs Linux commands from a Windows process under Wine and converts paths between the two
 * systems. RunHost is the centre: it writes a script into the output folder, starts it, and polls
 * for the file that holds the exit code. Paths inside a command must be in Unix form and quoted,
 * so callers combine UnixPath with ShellQuote. RunTimedTool builds on RunHost by wrapping a tool
 * in a short Python program that measures it.
 */
#include "tests/support/HostTools.h"

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace QelixTest {
namespace {

using UnixNameFunction = char*(CDECL*)(const wchar_t*);
using DosNameFunction = wchar_t*(CDECL*)(const char*);

// A missing export ends the whole process with exit code 3, so the callers use the pointer without
// checking it.
FARPROC WineExport(const char* name) {
    FARPROC function = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name);
    if (!function) {
        OutputDebugStringA("[qelix-test] not running under Wine\r\n");
        ExitProcess(3);
    }
    return function;
}

std::string ReadWholeFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::wstring& path, const std::string& data) {
    // Binary mode keeps "\n" as it is; in text mode the shell would find a carriage return at the
    // end of each script line.
    std::ofstream out(path.c_str(), std::ios::binary);
    out << data;
}

std::wstring Widen(const std::string& text) {
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

}  // namespace

std::string UnixPath(const std::wstring& windowsPath) {
    auto convert = reinterpret_cast<UnixNameFunction>(reinterpret_cast<void*>(WineExport("wine_get_unix_file_name")));
    char* unixName = convert(windowsPath.c_str());
    std::string result = unixName ? unixName : "";
    // Wine allocates the name on the process heap, so it is freed there once it has been copied.
    HeapFree(GetProcessHeap(), 0, unixName);
    return result;
}

std::wstring WindowsPath(const std::string& unixPath) {
    auto convert = reinterpret_cast<DosNameFunction>(reinterpret_cast<void*>(WineExport("wine_get_dos_file_name")));
    wchar_t* dosName = convert(unixPath.c_str());
    std::wstring result = dosName ? dosName : L"";
    HeapFree(GetProcessHeap(), 0, dosName);
    return result;
}

namespace {

// The folder a Unix path in the environment variable names (created), else
// a folder of that name below the temporary folder.
std::wstring FolderFromEnvironment(const wchar_t* variable, const wchar_t* fallbackName) {
    wchar_t unixFolder[MAX_PATH] = {};
    std::wstring result;
    if (GetEnvironmentVariableW(variable, unixFolder, MAX_PATH)) {
        // One UTF-16 unit takes at most 3 bytes in UTF-8.
        char narrow[MAX_PATH * 3] = {};
        WideCharToMultiByte(CP_UTF8, 0, unixFolder, -1, narrow, sizeof narrow, nullptr, nullptr);
        result = WindowsPath(narrow);
    } else {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        result = std::wstring(temp) + fallbackName;
    }
    SHCreateDirectoryExW(nullptr, result.c_str(), nullptr);
    return result;
}

}  // namespace

std::wstring OutputDir() {
    // The static reads the variable and creates the folder on the first call; later changes to the
    // variable have no effect.
    static const std::wstring folder = FolderFromEnvironment(L"QELIX_TEST_OUT", L"qelix-test");
    return folder;
}

std::wstring ArtifactPath(const std::wstring& fileName) {
    static const std::wstring folder = FolderFromEnvironment(L"QELIX_ARTIFACTS", L"qelix-artifacts");
    return folder + L"\\" + fileName;
}

std::wstring OutputPath(const std::wstring& fileName) { return OutputDir() + L"\\" + fileName; }

std::wstring SourcePath(const std::string& relative) {
    return WindowsPath(SourceUnixPath(relative));
}

std::wstring ProgramPath() { return WindowsPath(QELIX_PROGRAM); }

std::string SourceUnixPath(const std::string& relative) {
    return std::string(QELIX_SOURCE_DIR) + "/" + relative;
}

std::string ShellQuote(const std::string& argument) {
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Wine starts Linux programs through CreateProcess but neither waits for
// them nor passes their exit code on, so the command runs in a small script
// that leaves its output and exit code in files, and this side polls.
HostResult RunHost(const std::string& shellCommand, unsigned timeoutMs) {
    static std::atomic<int> counter{0};
    // The process id and the counter keep the files of parallel test programs and threads apart.
    std::wstring stem = OutputPath(L"host-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(counter++));
    std::wstring script = stem + L".sh", output = stem + L".out", code = stem + L".rc";
    std::string unixCode = UnixPath(code);
    // The subshell keeps an `exit` in the command from skipping the lines after it, and /dev/null
    // gives a command that reads input an immediate end. The exit code is written under another
    // name and then renamed, so the poll below cannot find a half-written file.
    WriteWholeFile(script, "( " + shellCommand + " ) >" + ShellQuote(UnixPath(output)) +
                               " 2>&1 </dev/null\necho $? >" + ShellQuote(unixCode + ".tmp") +
                               "\nmv " + ShellQuote(unixCode + ".tmp") + " " + ShellQuote(unixCode) + "\n");

    std::wstring commandLine = Widen("/bin/sh " + UnixPath(script));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    HostResult result;
    // CreateProcessW may write to its command line, so it gets the string's own mutable buffer.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        result.output = "cannot start /bin/sh";
        return result;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    // The unsigned subtraction stays right when the tick count wraps around. If time runs out,
    // exitCode keeps its -1 and the output stays empty.
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(10)) {
        if (GetFileAttributesW(code.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        // The leading "0" lets empty text read as 0 instead of throwing; "0127" still reads as
        // decimal 127.
        result.exitCode = std::stoi("0" + ReadWholeFile(code));
        result.output = ReadWholeFile(output);
        break;
    }
    for (const std::wstring& file : {script, output, code}) DeleteFileW(file.c_str());
    return result;
}

TimedToolRun RunTimedTool(const std::string& arguments, const std::wstring& input, const std::wstring& output,
                          unsigned timeoutMs) {
    // The clock runs inside Python, so neither the interpreter's start nor the polling interval
    // counts. `arguments` lands inside a single-quoted program and must not contain single quotes.
    // check=True turns a failing tool into a failing exit code.
    const HostResult host = RunHost(
        std::string(kHostPython) + " -c 'import os,subprocess,sys,time; t=time.perf_counter(); subprocess.run(" +
            arguments +
            ",check=True); print(\"%.1f %d\" % ((time.perf_counter()-t)*1000, os.path.getsize(sys.argv[2])))' " +
            ShellQuote(UnixPath(input)) + " " + ShellQuote(UnixPath(output)),
        timeoutMs);
    TimedToolRun run;
    run.output = host.output;
    // The output must begin with the two numbers, such as "12.3 4567", so a tool that prints text
    // of its own first counts as not run.
    run.ran = host.exitCode == 0 &&
              std::sscanf(host.output.c_str(), "%lf %lu", &run.milliseconds, &run.outputBytes) == 2;
    return run;
}

}  // namespace QelixTest
