/*
 * Reads a ZIP archive through Zip::Reader and unpacks its entries into memory or files. The static
 * functions check a UIZipHandle and pass the call to the CUIZipReader it owns; OpenSource has to
 * succeed before entries can be found or unpacked. Zip::Reader has one current entry, which
 * lookups, record queries and unpacking all move, so these methods reposition it before reading
 * from it. m_currentItem marks an entry left open between partial reads into memory, and
 * m_cachedIndex the last record built, which is answered without touching the archive.
 */
#include "framework/core/UIZipReader.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "libs/zip/ZipInput.h"
#include "libs/zip/ZipReader.h"

namespace Wui {

namespace {

// A file read from the position it had when the archive was opened, which
// becomes the archive's origin.
class FileInput final : public Zip::Input {
public:
    FileInput(HANDLE file, int64_t origin) : m_file(file), m_origin(origin) {}

    // Repeats ReadFile until the request is filled, the file ends or a read fails. The caller sees
    // the last two only as a count smaller than size.
    size_t Read(void* buffer, size_t size) override {
        size_t total = 0;
        auto* out = static_cast<unsigned char*>(buffer);
        while (total < size) {
            // ReadFile takes a 32-bit count, so a larger size_t request is split into pieces of at
            // most 1 GiB; a 5 GiB request takes at least five calls.
            DWORD chunk = static_cast<DWORD>(size - total > 0x40000000 ? 0x40000000 : size - total);
            DWORD got = 0;
            if (!ReadFile(m_file, out + total, chunk, &got, nullptr) || got == 0) break;
            total += got;
        }
        return total;
    }

    // Only Begin needs the origin added: with an origin of 100, offset 20 lands on file position
    // 120. Current and End are already relative to places in the real file.
    bool Seek(int64_t offset, Zip::SeekOrigin origin) override {
        LARGE_INTEGER target;
        DWORD method = FILE_BEGIN;
        switch (origin) {
            case Zip::SeekOrigin::Begin: target.QuadPart = m_origin + offset; break;
            case Zip::SeekOrigin::Current: target.QuadPart = offset; method = FILE_CURRENT; break;
            case Zip::SeekOrigin::End: target.QuadPart = offset; method = FILE_END; break;
        }
        LARGE_INTEGER reached;
        if (!SetFilePointerEx(m_file, target, &reached, method)) return false;
        // A move from the current position or the end can land before the archive. With an origin
        // of 100 in a file of 150 bytes, End with -80 reaches 70; the position is then put back to
        // 100 and the call fails.
        if (reached.QuadPart < m_origin) {
            LARGE_INTEGER back;
            back.QuadPart = m_origin;
            SetFilePointerEx(m_file, back, nullptr, FILE_BEGIN);
            return false;
        }
        return true;
    }

    // Subtracts the origin so that the result can be given back to Seek with SeekOrigin::Begin. -1
    // means the position could not be read.
    int64_t Tell() override {
        LARGE_INTEGER zero = {}, position;
        if (!SetFilePointerEx(m_file, zero, &position, FILE_CURRENT)) return -1;
        return position.QuadPart - m_origin;
    }

private:
    HANDLE m_file;
    int64_t m_origin;
};

// A move by zero reports the current position without changing it, and fails for a handle that
// cannot be positioned.
bool HasFilePosition(HANDLE file, int64_t* position) {
    LARGE_INTEGER zero = {}, current;
    if (!SetFilePointerEx(file, zero, &current, FILE_CURRENT)) return false;
    *position = current.QuadPart;
    return true;
}

bool IsSeparator(wchar_t unit) { return unit == L'\\' || unit == L'/'; }

// A target that names its own root: a leading separator or a drive colon.
bool IsAbsolute(const wchar_t* path) { return IsSeparator(path[0]) || (path[0] && path[1] == L':'); }

// Strips drive prefixes, leading separators and everything up to a parent
// reference, so an entry name never climbs out of the folder it unpacks to.
const wchar_t* CleanEntryName(const wchar_t* name) {
    static const wchar_t* const kParentParts[] = {L"\\..\\", L"\\../", L"/../", L"/..\\"};
    // One strip can uncover another prefix, so passes repeat until one changes nothing.
    // "C:\a\..\b.txt" loses "C:" and then the separator, and the search for "\..\" leaves "b.txt";
    // the second pass finds nothing. The result points into name and lives only as long as that
    // buffer.
    for (bool changed = true; changed;) {
        changed = false;
        if (name[0] && name[1] == L':') {
            name += 2;
            changed = true;
        }
        if (IsSeparator(name[0])) {
            ++name;
            changed = true;
        }
        for (const wchar_t* part : kParentParts) {
            if (const wchar_t* found = wcsstr(name, part)) {
                name = found + wcslen(part);
                changed = true;
                break;
            }
        }
    }
    return name;
}

// The high byte of versionMadeBy selects how the external attributes are read. For the four hosts
// tested here the low bits already are FILE_ATTRIBUTE_ values and are only masked.
uint32_t AttributesOf(const Zip::EntryInfo& info) {
    int host = info.versionMadeBy >> 8;
    uint32_t external = info.externalAttributes;
    if (host == 0 || host == 7 || host == 11 || host == 14)
        return external & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE);
    // Unix-style hosts keep the mode in the high word.
    uint32_t attributes = FILE_ATTRIBUTE_ARCHIVE;
    // The tests look at mode bits shifted up by 16. A folder of mode 040755 is 0x41ED0000: bit
    // 0x800000 is set, so it is not read-only, and 0x40000000 adds the directory flag. A file of
    // mode 0444 lacks the first bit and becomes read-only.
    if (!(external & 0x800000)) attributes |= FILE_ATTRIBUTE_READONLY;
    if (external & 0x40000000) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    return attributes;
}

FILETIME UnixTimeToFileTime(int32_t seconds) {
    // FILETIME counts 100 ns ticks from 1601, and 11644473600 seconds lie between that and 1970.
    // Widening to 64 bits before adding keeps times before 1970 right: -1 becomes 11644473599
    // seconds, and no 32-bit input gives a negative sum.
    uint64_t ticks = (static_cast<uint64_t>(static_cast<int64_t>(seconds) + 11644473600LL)) * 10000000ULL;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

// The first "UT" (extended timestamp) block of the local extra data
// overrides the DOS time with its fields, read only where they lie inside
// both the block and the extra data.
void ApplyExtendedTimestamp(const std::vector<unsigned char>& extra, UIZipEntry* entry) {
    size_t position = 0;
    // A block is a two-byte id, a two-byte length, both low byte first, and then length bytes of
    // data. The loop needs the four header bytes to be present before it reads them.
    while (position + 4 <= extra.size()) {
        unsigned id = extra[position] | extra[position + 1] << 8;
        size_t length = extra[position + 2] | extra[position + 3] << 8;
        // The bytes 'U' (0x55) and 'T' (0x54) read low byte first give 0x5455. Other blocks are
        // stepped over with their header: one of length 9 at position 0 leads on to position 13.
        if (id != 0x5455) {
            position += length + 4;
            continue;
        }
        size_t end = position + 4 + length;
        if (end > extra.size()) end = extra.size();
        size_t field = position + 4;
        if (field >= end) return;
        unsigned flags = extra[field++];
        FILETIME* targets[] = {&entry->modificationTime, &entry->accessTime, &entry->creationTime};
        for (int bit = 0; bit < 3; ++bit) {
            // A time whose flag bit is clear takes up no bytes, so the later ones move up. With
            // flags 5 the modification time comes first and the creation time directly after it,
            // and the access time keeps its DOS value.
            if (!(flags & (1u << bit))) continue;
            // When the block is cut short, the times not yet reached keep the values derived from
            // the DOS time.
            if (field + 4 > end) return;
            int32_t seconds = static_cast<int32_t>(extra[field] | extra[field + 1] << 8 | extra[field + 2] << 16 |
                                                   static_cast<uint32_t>(extra[field + 3]) << 24);
            *targets[bit] = UnixTimeToFileTime(seconds);
            field += 4;
        }
        return;
    }
}

bool ToUtf8(const wchar_t* text, std::string& utf8) {
    // Passing -1 makes the count include the terminator. "ab" gives 3, the string is sized for
    // that so the second call has room, and the resize below drops the final zero. An empty text
    // succeeds with an empty string.
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return false;
    utf8.assign(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], length, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(length) - 1);
    return true;
}

// The record holds 32-bit sizes. A larger size is capped, since a plain cast would turn
// 0x100000010 into 16.
uint32_t Clamp32(uint64_t value) { return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value); }

// The caller must have ruled out a null handle first, since this reads through it.
bool IsOwnHandle(const UIZipHandle* handle) { return handle->kind == 1 && handle->reader; }

}  // namespace

// Unpacks the DOS bit fields. Date 0x5A21 gives year 45 + 1980 = 2025, month 1, day 1; time 0x6C2F
// gives 13:33 and 15 * 2 = 30 seconds, so odd seconds cannot occur. A date that
// SystemTimeToFileTime rejects, such as month 0, leaves the zero time.
FILETIME DosDateTimeToFileTime(WORD date, WORD time) {
    SYSTEMTIME system = {};
    system.wYear = static_cast<WORD>((date >> 9) + 1980);
    system.wMonth = static_cast<WORD>((date >> 5) & 15);
    system.wDay = static_cast<WORD>(date & 31);
    system.wHour = static_cast<WORD>(time >> 11);
    system.wMinute = static_cast<WORD>((time >> 5) & 63);
    system.wSecond = static_cast<WORD>((time & 31) * 2);
    FILETIME result = {};
    SystemTimeToFileTime(&system, &result);
    return result;
}

// ---- handles ----

CUIZipReader::CUIZipReader(const char* password) : m_hasPassword(password != nullptr) {
    // m_hasPassword is kept apart from the text, so an empty password still differs from none when
    // an entry is opened.
    if (password) m_password = password;
}

// The order matters: closing the entry needs the archive, and the archive was opened over
// m_source. Left to the members' own destruction, m_source would go before m_archive, because it
// is declared after it.
CUIZipReader::~CUIZipReader() {
    CloseItem();
    m_archive.reset();
    m_source.reset();
}

UIZipHandle* CUIZipReader::OpenFromMemory(const void* bytes, DWORD size, const char* password) {
    return Open(bytes, size, kZipMemory, password);
}

UIZipHandle* CUIZipReader::OpenFromFile(const wchar_t* fileName, const char* password) {
    return Open(fileName, 0, kZipFileName, password);
}

// The returned handle owns the reader and both are freed by Close. Each failure of OpenSource ends
// as null, so the result code itself does not reach the caller.
UIZipHandle* CUIZipReader::Open(const void* source, DWORD size, int kind, const char* password) {
    auto* reader = new CUIZipReader(password);
    if (reader->OpenSource(source, size, kind) != kZipOk) {
        delete reader;
        return nullptr;
    }
    return new UIZipHandle{1, reader};
}

// Frees the handle as well as the reader, so the pointer must not be used afterwards. A handle of
// another kind is refused and left untouched.
uint32_t CUIZipReader::Close(UIZipHandle* handle) {
    if (!handle) return kZipBadArgument;
    if (!IsOwnHandle(handle)) return kZipForeignHandle;
    delete handle->reader;
    delete handle;
    return kZipOk;
}

uint32_t CUIZipReader::FindItem(UIZipHandle* handle, const wchar_t* name, bool ignoreCase, int* index,
                                UIZipEntry* entry) {
    if (!handle) return kZipBadArgument;
    if (!IsOwnHandle(handle)) return kZipForeignHandle;
    return handle->reader->LocateItem(name, ignoreCase, index, entry);
}

uint32_t CUIZipReader::UnzipItem(UIZipHandle* handle, int index, void* buffer, DWORD size) {
    if (!handle) return kZipBadArgument;
    if (!IsOwnHandle(handle)) return kZipForeignHandle;
    return handle->reader->UnzipItemTo(index, buffer, size, kZipMemory);
}

// ---- the archive ----

uint32_t CUIZipReader::OpenSource(const void* source, DWORD size, int kind) {
    if (m_archive || m_currentItem != -1) return kZipAlreadyOpen;
    // A current folder that cannot be read, or is too long for a path, leaves
    // no base folder: relative targets are then refused, not put at the root.
    wchar_t folder[MAX_PATH] = {};
    // On success this is the length without the terminator, on a short buffer the size needed, and
    // on failure 0. The range test below therefore accepts only a complete path.
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
    m_baseFolder.Empty();
    if (length > 0 && length < MAX_PATH) {
        m_baseFolder.Assign(folder);
        // A root such as "C:\" already ends in a separator, while "C:\skin" needs one, because
        // UnzipToFile joins base and target by plain concatenation.
        if (!IsSeparator(folder[length - 1])) m_baseFolder.AppendChar(L'\\');
    }

    switch (kind) {
        case kZipFileHandle: {
            auto file = static_cast<HANDLE>(const_cast<void*>(source));
            int64_t origin = 0;
            // The position at this moment becomes the archive's origin, so an archive may start in
            // the middle of a file. The handle stays the caller's: FileInput does not close it.
            if (!HasFilePosition(file, &origin)) return kZipCannotSeek;
            m_source = std::make_unique<FileInput>(file, origin);
            break;
        }
        case kZipFileName: {
            if (!source) return kZipCannotOpen;
            // FileInput only borrows the handle, so m_ownedFile has to keep the file open for as
            // long as m_source is read.
            m_ownedFile.Reset(OpenFileForReading(static_cast<const wchar_t*>(source)));
            if (!m_ownedFile.IsValid()) return kZipCannotOpen;
            m_source = std::make_unique<FileInput>(m_ownedFile.Get(), 0);
            break;
        }
        case kZipMemory:
            if (!source) return kZipCannotOpen;
            m_source = std::make_unique<Zip::MemoryInput>(source, size);
            break;
        default: return kZipBadArgument;
    }
    auto archive = std::make_unique<Zip::Reader>();
    // m_archive is assigned only after a successful open, so the other methods can take a non-null
    // m_archive to mean a usable archive.
    if (archive->Open(*m_source) != Zip::Status::Ok) return kZipCannotOpen;
    m_archive = std::move(archive);
    return kZipOk;
}

// Item indexes are int, so the 64-bit count is capped at the largest one. Without an archive the
// count is 0, which makes each index test fail.
int CUIZipReader::GetItemCount() const {
    uint64_t count = m_archive ? m_archive->EntryCount() : 0;
    return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
}

// Ends a partial read by UnzipToMemory. The next read of the same index then starts again at the
// beginning of the entry.
void CUIZipReader::CloseItem() {
    if (m_currentItem != -1 && m_archive) m_archive->CloseCurrentEntry();
    m_currentItem = -1;
}

// Walks to the entry: from the first one when it lies behind, else onward.
uint32_t CUIZipReader::PositionOn(int index) {
    if (!m_archive || index < 0 || index >= GetItemCount()) return kZipBadArgument;
    // Entries are reached one by one. From entry 5, a request for 3 goes back to the first and
    // takes three steps, while a request for 7 takes two. A negative current index means there is
    // no position yet.
    int64_t current = m_archive->CurrentIndex();
    if (current < 0 || index < current) {
        if (m_archive->GoToFirstEntry() != Zip::Status::Ok) return kZipBadArgument;
        current = 0;
    }
    for (; current < index; ++current)
        if (m_archive->GoToNextEntry() != Zip::Status::Ok) return kZipBadArgument;
    return kZipOk;
}

uint32_t CUIZipReader::LocateItem(const wchar_t* name, bool ignoreCase, int* index, UIZipEntry* entry) {
    // The name is taken before the outputs are cleared: it may be the name
    // held in the very record to fill.
    std::string utf8;
    bool named = name && ToUtf8(name, utf8);
    if (index) *index = -1;
    if (entry) {
        *entry = UIZipEntry{};
        entry->index = -1;
    }
    if (!m_archive || !named) return kZipNotFound;
    if (m_archive->Locate(utf8, ignoreCase ? Zip::NameMatch::IgnoreAsciiCase : Zip::NameMatch::Exact) !=
        Zip::Status::Ok)
        return kZipNotFound;
    // The archive now stands on the found entry, so a half-read one cannot go on; its next read
    // has to position anew.
    CloseItem();
    int found = static_cast<int>(m_archive->CurrentIndex());
    if (index) *index = found;
    // A local record serves callers that pass no entry, and leaves the caller's record cleared
    // when GetItem fails. The index output keeps the found position even then.
    UIZipEntry record;
    uint32_t result = GetItem(found, &record);
    if (entry && result == kZipOk) *entry = record;
    return result;
}

uint32_t CUIZipReader::GetItem(int index, UIZipEntry* entry) {
    if (!entry) return kZipBadArgument;
    if (index == -1) {
        *entry = UIZipEntry{};
        entry->index = GetItemCount();
        return kZipOk;
    }
    if (index < -1 || index >= GetItemCount()) return kZipBadArgument;
    // A cached answer neither moves the archive nor ends a partial read. Callers that go on to
    // read the entry must therefore call PositionOn themselves.
    if (index == m_cachedIndex) {
        *entry = m_cachedEntry;
        return kZipOk;
    }
    // Building a record moves the archive's only current entry, so an entry still open for reading
    // is closed first.
    CloseItem();
    uint32_t result = PositionOn(index);
    if (result != kZipOk) return result;
    Zip::EntryInfo info;
    switch (m_archive->GetCurrentEntryInfo(info)) {
        case Zip::Status::Ok: break;
        case Zip::Status::BadExtraData: return kZipBadExtraData;
        default: return kZipBadLocalHeader;
    }

    UIZipEntry record = {};
    record.index = index;
    // Stored names longer than a path are cut, as a path buffer would.
    std::string stored = info.name.substr(0, MAX_PATH - 1);
    wchar_t decoded[MAX_PATH] = {};
    // Given an explicit length, this call writes no terminator; the zeroed buffer and the limit of
    // MAX_PATH - 1 units supply it. The same holds for the wcsncpy into the zeroed record.
    MultiByteToWideChar(CP_UTF8, 0, stored.data(), static_cast<int>(stored.size()), decoded, MAX_PATH - 1);
    wcsncpy(record.name, CleanEntryName(decoded), MAX_PATH - 1);
    record.attributes = AttributesOf(info);
    FILETIME local = DosDateTimeToFileTime(info.dosDate, info.dosTime), utc = {};
    // DOS times are local time and FILETIME fields are UTC. The single DOS time fills all three
    // fields first, and the extended block then replaces just those it carries.
    LocalFileTimeToFileTime(&local, &utc);
    record.accessTime = record.creationTime = record.modificationTime = utc;
    ApplyExtendedTimestamp(info.localExtra, &record);
    record.compressedSize = Clamp32(info.compressedSize);
    record.uncompressedSize = Clamp32(info.uncompressedSize);

    // The cache is filled only here, after every step that can fail, so it never holds a
    // half-built record.
    m_cachedEntry = record;
    m_cachedIndex = index;
    *entry = record;
    return kZipOk;
}

// ---- unpacking ----

uint32_t CUIZipReader::UnzipItemTo(int index, const void* target, DWORD size, int kind) {
    switch (kind) {
        case kZipMemory: return UnzipToMemory(index, const_cast<void*>(target), size);
        case kZipFileHandle:
        case kZipFileName: return UnzipToFile(index, target, kind);
        default: return kZipBadArgument;
    }
}

// Keeps the entry open across calls. A 10000-byte entry read through a 4096-byte buffer gives
// kZipMoreData twice, and the last 1808 bytes come with kZipOk once the end is reported. The size
// of a piece is not returned, so the caller takes it from uncompressedSize.
uint32_t CUIZipReader::UnzipToMemory(int index, void* buffer, DWORD size) {
    if (!buffer && size) return kZipBadArgument;
    // -1 is also the "no current item" mark: it must not pass for the item.
    if (index < 0) {
        CloseItem();
        return kZipBadArgument;
    }
    // A different index ends the old partial read and opens the new entry; the same index skips
    // this and reads on.
    if (index != m_currentItem) {
        CloseItem();
        uint32_t result = PositionOn(index);
        if (result != kZipOk) return result;
        switch (m_archive->OpenCurrentEntry(m_hasPassword ? m_password.c_str() : nullptr)) {
            case Zip::Status::Ok: break;
            case Zip::Status::WrongPassword: return kZipWrongPassword;
            default: return kZipDecompressFailed;
        }
        // Set only after the entry has opened, so that CloseItem closes just what was opened.
        m_currentItem = index;
    }
    size_t got = 0;
    bool atEnd = false;
    Zip::Status status = m_archive->ReadCurrentEntry(buffer, size, got, atEnd);
    // An entry that delivered bytes stays open, even at its end, until a read brings none or
    // another call closes it.
    if (status != Zip::Status::Ok || got == 0) CloseItem();
    if (status == Zip::Status::WrongPassword) return kZipWrongPassword;
    if (status != Zip::Status::Ok) return kZipDecompressFailed;
    if (atEnd) return kZipOk;
    // No bytes and no end counts as failure, which keeps a caller that loops on kZipMoreData from
    // looping forever. A buffer of size 0 ends this way too, unless the end is reported.
    return got > 0 ? kZipMoreData : kZipDecompressFailed;
}

// Expects the archive to stand on the entry already and leaves it open on every path; UnzipToFile
// closes it.
uint32_t CUIZipReader::CopyItemToFile(HANDLE file, const UIZipEntry& entry) {
    switch (m_archive->OpenCurrentEntry(m_hasPassword ? m_password.c_str() : nullptr)) {
        case Zip::Status::Ok: break;
        case Zip::Status::WrongPassword: return kZipWrongPassword;
        default: return kZipDecompressFailed;
    }
    // Allocated on the first unpack to a file and kept for later ones.
    if (!m_unpackBuffer) m_unpackBuffer.reset(new unsigned char[kUnpackBlock]);
    for (;;) {
        size_t got = 0;
        bool atEnd = false;
        if (m_archive->ReadCurrentEntry(m_unpackBuffer.get(), kUnpackBlock, got, atEnd) != Zip::Status::Ok)
            return kZipDecompressFailed;
        // A read that gives nothing and does not report the end would otherwise repeat without
        // limit.
        if (got == 0 && !atEnd) return kZipDecompressFailed;
        DWORD written = 0;
        // An empty entry reaches its end with no bytes and skips the write. A short write counts
        // as a failure even when WriteFile reports success.
        if (got && (!WriteFile(file, m_unpackBuffer.get(), static_cast<DWORD>(got), &written, nullptr) ||
                    written != got))
            return kZipWriteFailed;
        if (atEnd) break;
    }
    // Comes after the last write, which would otherwise move the modification time to now.
    SetFileTime(file, &entry.creationTime, &entry.accessTime, &entry.modificationTime);
    return kZipOk;
}

// The target comes from the caller alone; the entry's record supplies the attributes and times,
// not the file name.
uint32_t CUIZipReader::UnzipToFile(int index, const void* target, int kind) {
    CloseItem();
    if (!target || index < 0) return kZipBadArgument;
    UIZipEntry entry;
    uint32_t result = GetItem(index, &entry);
    if (result != kZipOk) return result;
    result = PositionOn(index);  // a cached record leaves the archive where it was
    if (result != kZipOk) return result;

    if (kind == kZipFileHandle) {
        // A folder has no content to write, so an open file is left as it is and the call
        // succeeds.
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) return kZipOk;
        result = CopyItemToFile(static_cast<HANDLE>(const_cast<void*>(target)), entry);
        // CloseItem would not do this: m_currentItem stays -1 here, as the entry was opened
        // outside UnzipToMemory.
        m_archive->CloseCurrentEntry();
        return result;
    }

    const wchar_t* path = static_cast<const wchar_t*>(target);
    const bool absolute = IsAbsolute(path);
    if (!absolute && m_baseFolder.IsEmpty()) return kZipCannotOpen;
    const wchar_t* base = absolute ? L"" : m_baseFolder.GetData();
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) return CreateFolders(base, path) ? kZipOk : kZipCannotOpen;

    const wchar_t* lastSeparator = nullptr;
    for (const wchar_t* unit = path; *unit; ++unit)
        if (IsSeparator(*unit)) lastSeparator = unit;
    // The folder part keeps its separator: "skins\blue\a.png" splits into "skins\blue\" and
    // "a.png". Without a separator the folder is empty and no folders are created.
    CUIString folder = lastSeparator ? CUIString(path, static_cast<int>(lastSeparator - path + 1)) : CUIString();
    CUIString fullPath(base);
    fullPath.AppendString(folder).AppendText(lastSeparator ? lastSeparator + 1 : path);
    // Tested before CreateFolders, so a path that is too long leaves no new folders behind.
    if (fullPath.GetLength() >= MAX_PATH) return kZipCannotOpen;
    if (!folder.IsEmpty() && !CreateFolders(base, folder.GetData())) return kZipCannotOpen;

    DWORD attributes = entry.attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY);
    // An existing file is replaced. A read-only attribute binds later opens only, so this handle
    // can still write the content.
    UIFileHandle file(CreateFileW(fullPath.GetData(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return kZipCannotOpen;
    result = CopyItemToFile(file.Get(), entry);
    m_archive->CloseCurrentEntry();
    // The file was opened without sharing, so it must be closed before it can be deleted below.
    file.Reset();
    if (result != kZipOk) {
        // A partial file is never left behind as if it were the entry.
        SetFileAttributesW(fullPath.GetData(), FILE_ATTRIBUTE_NORMAL);
        // DeleteFileW refuses a read-only file, which is why the attributes are reset first.
        DeleteFileW(fullPath.GetData());
    }
    return result;
}

// Recurses on the parent before making the folder itself. For base "C:\app\" and path "a\b\", the
// path is trimmed to "a\b", the inner call creates "a" and this one then "a\b". Of base only the
// last folder is created, so its parent must exist.
bool CUIZipReader::CreateFolders(const wchar_t* base, const wchar_t* path) {
    if (!base || !path) return false;
    size_t baseLength = wcslen(base), pathLength = wcslen(path);
    if (baseLength + pathLength >= MAX_PATH) return false;
    if (baseLength && GetFileAttributesW(base) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(base, nullptr);

    // Trailing separators name the same folder.
    while (pathLength && IsSeparator(path[pathLength - 1])) --pathLength;
    if (!pathLength) return true;
    size_t parentLength = pathLength;
    while (parentLength && !IsSeparator(path[parentLength - 1])) --parentLength;
    // A length of 0 means no parent, and 1 means just a leading separator; neither leaves a folder
    // to create first.
    if (parentLength > 1 && !CreateFolders(base, CUIString(path, static_cast<int>(parentLength - 1)).GetData()))
        return false;

    CUIString folder(base);
    folder.AppendString(CUIString(path, static_cast<int>(pathLength)));
    DWORD attributes = GetFileAttributesW(folder.GetData());
    if (attributes == INVALID_FILE_ATTRIBUTES) return CreateDirectoryW(folder.GetData(), nullptr) != FALSE;
    // An existing folder counts as success, a file of that name as failure.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace Wui
