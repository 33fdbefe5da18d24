#include "app/shell/CheckedFileWriter.h"

#include <windows.h>
#include <io.h>

#include <atomic>
#include <cwchar>
#include <vector>

#include "framework/core/UIFileHandle.h"

namespace {

constexpr DWORD kCopyBlockBytes = 1 << 16;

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

}  // namespace

CheckedFileWriter::~CheckedFileWriter() {
    Abandon();
}

bool CheckedFileWriter::Open(const std::wstring& path) {
    Abandon();
    result_ = FileWriteResult::CannotCreate;
    if (path.empty()) return false;
    temporary_ = ReserveTemporaryPath(path);
    if (temporary_.empty()) return false;
    file_ = _wfopen(temporary_.c_str(), L"wb");
    if (!file_) {
        DeleteFileW(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    target_ = path;
    failed_ = false;
    return true;
}

bool CheckedFileWriter::Write(const void* data, size_t size) {
    if (!file_ || failed_) return false;
    if (size == 0) return true;
    if (!data || fwrite(data, 1, size, file_) != size) failed_ = true;
    return !failed_;
}

bool CheckedFileWriter::FlushToDisk() {
    if (!file_ || failed_) return false;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file_)));
    if (fflush(file_) != 0 || ferror(file_) || !FlushFileBuffers(handle)) failed_ = true;
    return !failed_;
}

bool CheckedFileWriter::Finish() {
    if (!file_) return false;
    const bool flushed = FlushToDisk();
    const bool closed = fclose(file_) == 0;
    file_ = nullptr;
    constexpr DWORD kReplaceFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (!flushed || !closed) {
        result_ = FileWriteResult::CannotWrite;
    } else if (IsReadOnlyFile(target_) || !MoveFileExW(temporary_.c_str(), target_.c_str(), kReplaceFlags)) {
        result_ = FileWriteResult::CannotReplace;
    } else {
        result_ = FileWriteResult::Written;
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
    if (!writer.Open(path)) return FileWriteResult::CannotCreate;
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
