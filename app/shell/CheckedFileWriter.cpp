#include "app/shell/CheckedFileWriter.h"

#include <windows.h>
#include <io.h>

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
