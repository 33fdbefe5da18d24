#pragma once
// Where the framework's layouts, images and fonts come from: files in the
// resource folder, or entries of the skin archive (held in memory for the
// life of the process, or a file in the resource folder opened for each
// read). The window code keeps its own accessors over this state.
#include <windows.h>

#include <vector>

#include "framework/core/UIString.h"
#include "framework/core/UIZipReader.h"

namespace Wui {

class CUISkinFiles {
public:
    // The name under which the archive held in memory is known.
    static constexpr const wchar_t* kMemoryArchiveName = L"membuffer";

    static void SetResourcePath(const wchar_t* path);
    static const wchar_t* GetResourcePath();

    // Takes a copy of the archive's bytes and keeps it open; nothing happens
    // when an archive is held in memory already. False when it cannot be opened.
    static bool OpenArchiveFromMemory(const void* bytes, DWORD size, const wchar_t* password);
    // Names an archive file in the resource folder (empty: no archive, files
    // are read from the folder); drops an archive held in memory.
    static void SetArchive(const wchar_t* name, const wchar_t* password);

    static const wchar_t* GetArchiveName();
    static const wchar_t* GetArchivePassword();
    static bool IsArchiveInMemory();
    static UIZipHandle* GetArchiveHandle();

    // Reads a whole file (1 to maxSize bytes) by the skin's rules: from the
    // archive when one is named (backslashes as slashes, case ignored), else
    // from the resource folder. Null on success, else the reason
    // ("File is empty", "Could not find ziped file", ...).
    static const wchar_t* Read(const wchar_t* name, std::vector<BYTE>& bytes, DWORD maxSize);
    // Reads a whole file (1 to maxSize bytes) by its path. Null on success,
    // else "Error opening file", "File is empty", "File too large" or
    // "Could not read file".
    static const wchar_t* ReadWholeFile(const wchar_t* path, std::vector<BYTE>& bytes, DWORD maxSize);

private:
    static const wchar_t* ReadFromFolder(const wchar_t* name, std::vector<BYTE>& bytes, DWORD maxSize);
    static const wchar_t* ReadFromArchive(UIZipHandle* archive, const wchar_t* name, std::vector<BYTE>& bytes,
                                          DWORD maxSize);
};

}  // namespace Wui
