#include "app/shell/CheckedFileWriter.h"

#include <windows.h>
#include <io.h>

#include <atomic>
#include <cwchar>

#include "framework/core/UIFileHandle.h"

namespace {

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

}  // namespace

CheckedFileWriter::~CheckedFileWriter() {
    Abandon();
}

bool CheckedFileWriter::Open(const std::wstring& path) {
    Abandon();
    if (path.empty()) return false;
    file_ = _wfopen(path.c_str(), L"wb");
    if (!file_) return false;
    path_ = path;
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
    if (fflush(file_) != 0 || !FlushFileBuffers(handle)) failed_ = true;
    return !failed_;
}

bool CheckedFileWriter::Finish() {
    if (!file_) return false;
    bool ok = !failed_ && fflush(file_) == 0 && !ferror(file_);
    ok = (fclose(file_) == 0) && ok;
    file_ = nullptr;
    if (!ok) DeleteFileW(path_.c_str());
    path_.clear();
    return ok;
}

void CheckedFileWriter::Abandon() {
    if (!file_) return;
    fclose(file_);
    file_ = nullptr;
    DeleteFileW(path_.c_str());
    path_.clear();
}

FileWriteResult WriteWholeFile(const std::wstring& path, const void* data, size_t size) {
    CheckedFileWriter writer;
    if (!writer.Open(path)) return FileWriteResult::CannotCreate;
    if (!writer.Write(data, size) || !writer.Finish()) return FileWriteResult::CannotWrite;
    return FileWriteResult::Written;
}

FileWriteResult ReplaceFileAtomically(const std::wstring& path, const void* data, size_t size) {
    const std::wstring temporary = ReserveTemporaryPath(path);
    if (temporary.empty()) return FileWriteResult::CannotCreate;
    CheckedFileWriter writer;
    if (!writer.Open(temporary)) {
        DeleteFileW(temporary.c_str());
        return FileWriteResult::CannotCreate;
    }
    if (!writer.Write(data, size) || !writer.FlushToDisk() || !writer.Finish()) {
        writer.Abandon();
        return FileWriteResult::CannotWrite;
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return FileWriteResult::CannotReplace;
    }
    return FileWriteResult::Written;
}
