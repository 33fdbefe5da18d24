#include "app/shell/CheckedFileWriter.h"

#include <windows.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "framework/core/UIFileHandle.h"

namespace {

constexpr DWORD kCopyBlockBytes = 1 << 16;
// A volume with less room than this counts as full when a write fails.
constexpr uint64_t kNearlyFullBytes = 1 << 16;

bool IsLowerHexDigit(wchar_t unit) { return (unit >= L'0' && unit <= L'9') || (unit >= L'a' && unit <= L'f'); }

// Where the run of lower-case hexadecimal digits that ends at `end` starts.
size_t HexRunBefore(const std::wstring& text, size_t end) {
    size_t start = end;
    while (start > 0 && IsLowerHexDigit(text[start - 1])) --start;
    return start;
}

// A number as the writer prints it: digits, no leading zero but for 0.
bool IsPrintedHex(const std::wstring& text, size_t start, size_t end) {
    return start < end && end - start <= 8 && (text[start] != L'0' || end - start == 1);
}

// A name beside the target that no other save (of this or another process)
// can pick: the file is created here, so a second claim on it fails.
std::wstring ReserveTemporaryPath(const std::wstring& path) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 64; ++attempt) {
        wchar_t suffix[40];
        std::swprintf(suffix, 40, L".%lx-%x.tmp", GetCurrentProcessId(), counter++);
        const std::wstring candidate = path + suffix;
        Wui::UIFileHandle file(CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.IsValid()) return candidate;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    return {};
}

// The system refuses to replace a read-only file; Wine would let the move
// through, so it is asked first.
bool IsReadOnlyFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Why the temporary file could not be made, from the system's last error.
FileWriteResult CreateFailure() {
    const DWORD error = GetLastError();
    return error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH
               ? FileWriteResult::FolderMissing
               : FileWriteResult::CannotCreate;
}

// The folder part of the path, with its separator; empty for a bare name.
std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// A short write may come without an error code: the volume then tells
// whether there was room for the bytes.
bool IsDiskFull(const std::wstring& path, size_t wanted) {
    const DWORD error = GetLastError();
    if (errno == ENOSPC || error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return true;
    const std::wstring folder = FolderOf(path);
    ULARGE_INTEGER available{};
    return GetDiskFreeSpaceExW(folder.empty() ? L"." : folder.c_str(), &available, nullptr, nullptr) &&
           available.QuadPart < std::max<uint64_t>(wanted, kNearlyFullBytes);
}

bool IsProcessRunning(unsigned long processId) {
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

// Removes the temporary files that writes into the folder left when their
// process was killed or crashed. A file of a process still running stays:
// its write may be under way, or the name is only alike.
void RemoveLeftoversIn(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        const unsigned long writer = WriterOfTemporaryName(found.cFileName);
        if (writer != 0 && !IsProcessRunning(writer)) DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

unsigned long WriterOfTemporaryName(const std::wstring& name) {
    const std::wstring ending = L".tmp";
    if (name.size() <= ending.size() || name.compare(name.size() - ending.size(), ending.size(), ending) != 0) {
        return 0;
    }
    const size_t countEnd = name.size() - ending.size();
    const size_t countStart = HexRunBefore(name, countEnd);
    if (!IsPrintedHex(name, countStart, countEnd) || countStart == 0 || name[countStart - 1] != L'-') return 0;
    const size_t processEnd = countStart - 1;
    const size_t processStart = HexRunBefore(name, processEnd);
    // The target's name comes before the dot: at least one unit.
    if (!IsPrintedHex(name, processStart, processEnd) || processStart < 2 || name[processStart - 1] != L'.') {
        return 0;
    }
    return std::wcstoul(name.substr(processStart, processEnd - processStart).c_str(), nullptr, 16);
}

CheckedFileWriter::~CheckedFileWriter() {
    Abandon();
}

bool CheckedFileWriter::Open(const std::wstring& path) {
    Abandon();
    result_ = FileWriteResult::CannotCreate;
    if (path.empty()) return false;
    RemoveLeftoversIn(FolderOf(path));
    temporary_ = ReserveTemporaryPath(path);
    if (temporary_.empty()) {
        result_ = CreateFailure();
        return false;
    }
    file_ = _wfopen(temporary_.c_str(), L"wb");
    if (!file_) {
        DeleteFileW(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    target_ = path;
    failed_ = false;
    result_ = FileWriteResult::Written;
    return true;
}

void CheckedFileWriter::FailWrite(size_t wanted) {
    if (!failed_) result_ = IsDiskFull(temporary_, wanted) ? FileWriteResult::DiskFull : FileWriteResult::CannotWrite;
    failed_ = true;
}

bool CheckedFileWriter::Write(const void* data, size_t size) {
    if (!file_ || failed_) return false;
    if (size == 0) return true;
    errno = 0;
    SetLastError(ERROR_SUCCESS);
    if (!data || fwrite(data, 1, size, file_) != size) FailWrite(size);
    return !failed_;
}

bool CheckedFileWriter::FlushToDisk() {
    if (!file_ || failed_) return false;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file_)));
    errno = 0;
    SetLastError(ERROR_SUCCESS);
    if (fflush(file_) != 0 || ferror(file_) || !FlushFileBuffers(handle)) FailWrite(0);
    return !failed_;
}

bool CheckedFileWriter::Finish() {
    if (!file_) return false;
    const bool flushed = FlushToDisk();
    const bool closed = fclose(file_) == 0;
    file_ = nullptr;
    constexpr DWORD kReplaceFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (!closed) FailWrite(0);
    if (flushed && closed &&
        (IsReadOnlyFile(target_) || !MoveFileExW(temporary_.c_str(), target_.c_str(), kReplaceFlags))) {
        result_ = FileWriteResult::CannotReplace;
    }
    if (result_ != FileWriteResult::Written) DeleteFileW(temporary_.c_str());
    temporary_.clear();
    target_.clear();
    return result_ == FileWriteResult::Written;
}

void CheckedFileWriter::Abandon() {
    if (!file_) return;
    fclose(file_);
    file_ = nullptr;
    DeleteFileW(temporary_.c_str());
    temporary_.clear();
    target_.clear();
}

FileWriteResult WriteWholeFile(const std::wstring& path, const void* data, size_t size) {
    CheckedFileWriter writer;
    if (!writer.Open(path)) return writer.GetResult();
    writer.Write(data, size);  // a failed write fails the finish
    writer.Finish();
    return writer.GetResult();
}

bool CopyWholeFile(const std::wstring& source, const std::wstring& target) {
    CheckedFileWriter writer;
    {
        // Closed before the copy replaces the target, which may be the source.
        Wui::UIFileHandle input(Wui::OpenFileForReading(source.c_str()));
        if (!input.IsValid() || !writer.Open(target)) return false;
        std::vector<char> block(kCopyBlockBytes);
        DWORD read = 0;
        do {
            if (!ReadFile(input.Get(), block.data(), kCopyBlockBytes, &read, nullptr)) return false;
            if (!writer.Write(block.data(), read)) return false;
        } while (read > 0);
    }
    return writer.Finish();
}
