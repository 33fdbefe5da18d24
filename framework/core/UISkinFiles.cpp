/*
 * Serves skin files from one shared state that records the resource folder, the archive's name and
 * password, and an optional archive held in memory. Read picks the source: no archive name means
 * the folder, an in-memory archive is read through its open handle, and a named archive file is
 * opened and closed around each read. Failures come back as string literals, which the caller must
 * not free. Nothing here locks the shared state.
 */
#include "framework/core/UISkinFiles.h"

#include <memory>

#include "framework/core/UIFileHandle.h"
#include "framework/core/UIXmlDocument.h"

namespace Wui {

namespace {

struct SkinState {
    CUIString resourcePath;
    CUIString archiveName;
    CUIString archivePassword;
    std::vector<BYTE> memoryCopy;
    UIZipHandle* memoryArchive = nullptr;
    bool inMemory = false;

    // The reader was opened on memoryCopy's buffer, so it is closed before that buffer is
    // released.
    void DropMemoryArchive() {
        if (memoryArchive) CUIZipReader::Close(memoryArchive);
        memoryArchive = nullptr;
        memoryCopy.clear();
        memoryCopy.shrink_to_fit();
        inMemory = false;
    }
};

SkinState& State() {
    static SkinState state;
    return state;
}

struct ArchiveCloser {
    void operator()(UIZipHandle* handle) const { CUIZipReader::Close(handle); }
};

}  // namespace

void CUISkinFiles::SetResourcePath(const wchar_t* path) { State().resourcePath.Assign(path); }

const wchar_t* CUISkinFiles::GetResourcePath() { return State().resourcePath.GetData(); }

bool CUISkinFiles::OpenArchiveFromMemory(const void* bytes, DWORD size, const wchar_t* password) {
    SkinState& state = State();
    // The name is set even if opening fails, so a repeated call does not try again: it answers
    // false until SetArchive puts another name in place.
    if (state.archiveName.Equals(kMemoryArchiveName)) return state.memoryArchive != nullptr;
    state.DropMemoryArchive();
    state.archiveName.Assign(kMemoryArchiveName);
    if (bytes && size) state.memoryCopy.assign(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + size);
    state.inMemory = true;
    state.archivePassword.Assign(password);
    // A null password is passed on as null; other text is converted to the ANSI code page for the
    // reader.
    std::unique_ptr<char[]> ansiPassword(password ? WideToMultiByte(password, CP_ACP) : nullptr);
    state.memoryArchive =
        CUIZipReader::OpenFromMemory(state.memoryCopy.data(), static_cast<DWORD>(state.memoryCopy.size()),
                                     ansiPassword.get());
    return state.memoryArchive != nullptr;
}

void CUISkinFiles::SetArchive(const wchar_t* name, const wchar_t* password) {
    SkinState& state = State();
    state.DropMemoryArchive();
    state.archiveName.Assign(name);
    state.archivePassword.Assign(password);
}

const wchar_t* CUISkinFiles::GetArchiveName() { return State().archiveName.GetData(); }

const wchar_t* CUISkinFiles::GetArchivePassword() { return State().archivePassword.GetData(); }

bool CUISkinFiles::IsArchiveInMemory() { return State().inMemory; }

UIZipHandle* CUISkinFiles::GetArchiveHandle() { return State().memoryArchive; }

const wchar_t* CUISkinFiles::Read(const wchar_t* name, std::vector<BYTE>& bytes, DWORD maxSize) {
    // Cleared first, so that a failed read does not leave the caller with bytes from an earlier
    // one.
    bytes.clear();
    if (!name) name = L"";
    SkinState& state = State();
    if (state.archiveName.IsEmpty()) return ReadFromFolder(name, bytes, maxSize);
    if (state.inMemory) {
        if (!state.memoryArchive) return L"Error opening zip file";
        return ReadFromArchive(state.memoryArchive, name, bytes, maxSize);
    }
    CUIString path(state.resourcePath);
    // No separator is inserted here, so the resource path has to end with one.
    path.AppendString(state.archiveName);
    std::unique_ptr<char[]> password(
        state.archivePassword.IsEmpty() ? nullptr : WideToMultiByte(state.archivePassword.GetData(), CP_ACP));
    // The deleter closes the archive on each way out, after ReadFromArchive has finished with the
    // handle.
    std::unique_ptr<UIZipHandle, ArchiveCloser> archive(CUIZipReader::OpenFromFile(path.GetData(), password.get()));
    if (!archive) return L"Error opening zip file";
    return ReadFromArchive(archive.get(), name, bytes, maxSize);
}

const wchar_t* CUISkinFiles::ReadFromFolder(const wchar_t* name, std::vector<BYTE>& bytes, DWORD maxSize) {
    CUIString path(State().resourcePath);
    path.AppendText(name);
    return ReadWholeFile(path.GetData(), bytes, maxSize);
}

const wchar_t* CUISkinFiles::ReadWholeFile(const wchar_t* path, std::vector<BYTE>& bytes, DWORD maxSize) {
    switch (ReadFileBytes(path, maxSize, bytes)) {
    case UIFileReadResult::Read: return nullptr;
    case UIFileReadResult::CannotOpen: return L"Error opening file";
    case UIFileReadResult::Empty: return L"File is empty";
    case UIFileReadResult::TooLarge: return L"File too large";
    case UIFileReadResult::ReadFailed: break;
    }
    return L"Could not read file";
}

const wchar_t* CUISkinFiles::ReadFromArchive(UIZipHandle* archive, const wchar_t* name, std::vector<BYTE>& bytes,
                                             DWORD maxSize) {
    CUIString entryName(name);
    entryName.Replace(L"\\", L"/");
    int index = -1;
    UIZipEntry entry;
    if (CUIZipReader::FindItem(archive, entryName.GetData(), true, &index, &entry) != kZipOk)
        return L"Could not find ziped file";
    if (entry.uncompressedSize == 0) return L"File is empty";
    // Tested before the resize, so maxSize also bounds the memory allocated for an entry.
    if (entry.uncompressedSize > maxSize) return L"File too large";
    bytes.resize(entry.uncompressedSize);
    uint32_t result = CUIZipReader::UnzipItem(archive, index, bytes.data(), entry.uncompressedSize);
    // kZipMoreData counts as success too; the buffer has exactly the uncompressed size reported
    // for the entry.
    if (result != kZipOk && result != kZipMoreData) {
        bytes.clear();
        return L"Could not unzip file";
    }
    return nullptr;
}

}  // namespace Wui
