#pragma once
// The skin archive reader: opens a ZIP archive held in memory, in an open
// file or in a named file, finds entries by name and unpacks them into a
// buffer or a file. Every operation answers one of the result codes below.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/UIFileHandle.h"
#include "framework/core/UIString.h"

namespace Zip {
class Input;
class Reader;
}  // namespace Zip

namespace Wui {

enum UIZipResult : uint32_t {
    kZipOk = 0,
    kZipCannotOpen = 0x200,        // archive or target file cannot be opened or created
    kZipWriteFailed = 0x400,       // writing the target file failed
    kZipNotFound = 0x500,          // no entry of that name
    kZipMoreData = 0x600,          // the buffer filled before the end of the entry
    kZipBadLocalHeader = 0x700,    // the entry's local header is inconsistent
    kZipBadExtraData = 0x800,      // the entry's local extra data cannot be read
    kZipWrongPassword = 0x1000,
    kZipBadArgument = 0x10000,     // null handle, index out of range, unknown kind
    kZipForeignHandle = 0x80000,   // the handle was not made by this reader
    kZipAlreadyOpen = 0x1000000,   // the reader has an archive open already
    kZipCannotSeek = 0x2000000,    // the source file handle cannot be positioned
    kZipDecompressFailed = 0x5000000,
};

// Kinds of archive sources and unpack targets.
enum UIZipKind : int { kZipFileHandle = 1, kZipFileName = 2, kZipMemory = 3 };

struct UIZipEntry {
    int32_t index;
    wchar_t name[MAX_PATH];
    uint32_t attributes;  // FILE_ATTRIBUTE_ bits
    FILETIME accessTime;
    FILETIME creationTime;
    FILETIME modificationTime;
    uint32_t compressedSize;
    uint32_t uncompressedSize;
};

class CUIZipReader;

struct UIZipHandle {
    int32_t kind;  // 1 for every handle made by CUIZipReader
    CUIZipReader* reader;
};

class CUIZipReader {
public:
    static constexpr uint32_t kUnpackBlock = 16384;

    // Null when the archive cannot be opened. password may be null.
    static UIZipHandle* OpenFromMemory(const void* bytes, DWORD size, const char* password);
    static UIZipHandle* OpenFromFile(const wchar_t* fileName, const char* password);
    static UIZipHandle* Open(const void* source, DWORD size, int kind, const char* password);
    static uint32_t Close(UIZipHandle* handle);

    static uint32_t FindItem(UIZipHandle* handle, const wchar_t* name, bool ignoreCase, int* index,
                             UIZipEntry* entry);
    // Unpacks into a buffer; called again with the same index it goes on
    // where the last call stopped (kZipMoreData until the end is reached).
    static uint32_t UnzipItem(UIZipHandle* handle, int index, void* buffer, DWORD size);

    ~CUIZipReader();

    uint32_t OpenSource(const void* source, DWORD size, int kind);
    uint32_t LocateItem(const wchar_t* name, bool ignoreCase, int* index, UIZipEntry* entry);
    // index -1: the archive summary (index = number of entries).
    uint32_t GetItem(int index, UIZipEntry* entry);
    // kind 3: into a buffer of size bytes; 1: into an open file handle;
    // 2: into a file named by target, below the base folder (the folder
    // current at open time) unless absolute; a relative target is refused
    // with kZipCannotOpen when that folder could not be read.
    uint32_t UnzipItemTo(int index, const void* target, DWORD size, int kind);
    // Creates base, then each folder of path below it, outermost first.
    static bool CreateFolders(const wchar_t* base, const wchar_t* path);

private:
    explicit CUIZipReader(const char* password);

    uint32_t PositionOn(int index);
    void CloseItem();
    uint32_t UnzipToMemory(int index, void* buffer, DWORD size);
    uint32_t UnzipToFile(int index, const void* target, int kind);
    uint32_t CopyItemToFile(HANDLE file, const UIZipEntry& entry);
    int GetItemCount() const;

    std::unique_ptr<Zip::Reader> m_archive;
    std::unique_ptr<Zip::Input> m_source;
    UIFileHandle m_ownedFile;  // a source opened by name
    int m_currentItem = -1;
    std::string m_password;
    bool m_hasPassword = false;
    std::unique_ptr<unsigned char[]> m_unpackBuffer;
    CUIString m_baseFolder;
    UIZipEntry m_cachedEntry = {};
    int m_cachedIndex = -1;
};

FILETIME DosDateTimeToFileTime(WORD date, WORD time);

}  // namespace Wui
