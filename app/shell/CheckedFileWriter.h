#pragma once
// Writes a file so that a failure can never pass for success: every write,
// the flush and the close are checked, and a file that was not finished
// completely is removed instead of being left behind half written.
#include <cstddef>
#include <cstdio>
#include <string>

class CheckedFileWriter {
public:
    CheckedFileWriter() = default;
    ~CheckedFileWriter();  // an unfinished file is abandoned (removed)
    CheckedFileWriter(const CheckedFileWriter&) = delete;
    CheckedFileWriter& operator=(const CheckedFileWriter&) = delete;

    // Creates (or truncates) the file; false when it cannot be created.
    bool Open(const std::wstring& path);
    // False when the file is not open, after an earlier failure, or when not
    // every byte was taken.
    bool Write(const void* data, size_t size);
    // Hands everything written so far to the disk itself, not only to the
    // system's cache (before the file is moved over another, for instance).
    bool FlushToDisk();
    // Flushes and closes; true only when every write, the flush and the close
    // succeeded. On failure the file is removed.
    bool Finish();
    // Closes and removes the file.
    void Abandon();

private:
    FILE* file_ = nullptr;
    std::wstring path_;
    bool failed_ = false;
};

enum class FileWriteResult { Written, CannotCreate, CannotWrite, CannotReplace };

// Writes one block as the whole content of a file.
FileWriteResult WriteWholeFile(const std::wstring& path, const void* data, size_t size);

// Writes the block to a temporary file beside the target, hands it to the
// disk and moves it over the target in one step: on any failure the target
// is as it was and no temporary file stays behind.
FileWriteResult ReplaceFileAtomically(const std::wstring& path, const void* data, size_t size);
