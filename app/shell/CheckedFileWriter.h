#pragma once
// Writes a file so that a failure can neither pass for success nor cost the
// file that was there before: the bytes go to a temporary file beside the
// target (the target's name followed by a suffix of its own that ends in
// ".tmp"), and only once every byte is on the disk does that file replace
// the target, in one step. Until then the target is untouched; a write that
// fails or is abandoned leaves the target as it was and no temporary file.
// A read-only target is never replaced. A write whose process was killed
// leaves its temporary file; the next write into the same folder, whatever
// its target, removes it.
#include <cstddef>
#include <cstdio>
#include <string>

// Written, or the step that failed and why.
enum class FileWriteResult {
    Written,
    CannotCreate,   // the folder takes no new file
    FolderMissing,
    CannotWrite,
    DiskFull,
    CannotReplace,
};

class CheckedFileWriter {
public:
    CheckedFileWriter() = default;
    ~CheckedFileWriter();  // an unfinished write is abandoned
    CheckedFileWriter(const CheckedFileWriter&) = delete;
    CheckedFileWriter& operator=(const CheckedFileWriter&) = delete;

    // Starts a write of the file: creates the temporary file beside it;
    // false when that cannot be done (an empty path, a missing folder:
    // GetResult tells which).
    bool Open(const std::wstring& path);
    // False when no write is open, after an earlier failure, or when not
    // every byte was taken.
    bool Write(const void* data, size_t size);
    // Hands everything written so far to the disk itself, not only to the
    // system's cache.
    bool FlushToDisk();
    // Hands every byte to the disk, closes the temporary file and moves it
    // over the target. True only when every write, the flush, the close and
    // the move succeeded; otherwise the temporary file is removed and the
    // target is as it was (GetResult tells which step failed and why).
    bool Finish();
    // Removes the temporary file; the target stays as it was.
    void Abandon();
    // The outcome so far: Written while every step of the write succeeded,
    // else the first failure.
    FileWriteResult GetResult() const { return result_; }

private:
    // Notes the first failure of a write of `wanted` bytes (0: of what was
    // buffered) and why.
    void FailWrite(size_t wanted);

    FILE* file_ = nullptr;
    std::wstring target_;
    std::wstring temporary_;
    bool failed_ = false;
    FileWriteResult result_ = FileWriteResult::CannotCreate;
};

// The process whose write made a temporary file of that name (without its
// folder), or 0 for a name the writer never gives: a target's name, ".",
// the writer's process id and a count (each in lower-case hexadecimal
// without leading zeros, joined by "-") and ".tmp".
unsigned long WriterOfTemporaryName(const std::wstring& name);

// Writes one block as the whole content of a file, through the writer above.
FileWriteResult WriteWholeFile(const std::wstring& path, const void* data, size_t size);
// Copies the bytes of the source file to the target through the writer
// above; false when the source cannot be read whole or the target cannot
// be written.
bool CopyWholeFile(const std::wstring& source, const std::wstring& target);
