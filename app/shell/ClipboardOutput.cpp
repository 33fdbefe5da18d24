/*
 * Builds bitmaps, file lists and text as movable global memory blocks and hands them to the
 * Windows clipboard. Blocks are made before the clipboard is opened, so one that cannot be made
 * leaves the earlier clipboard content in place. SetClipboardBlocks takes over the blocks it is
 * given: each ends up owned by the clipboard or freed. With clip_as_file on, an image is also
 * saved to a folder under the temporary path, after files older than a day are cleared from it,
 * and is then offered as image and file in one pass.
 */
#include "app/shell/ClipboardOutput.h"

#include <shlobj.h>

#include <cstring>
#include <initializer_list>
#include <utility>

#include "app/shell/BitmapUtils.h"
#include "app/shell/FileNamePattern.h"
#include "app/shell/OutputSettings.h"
#include "framework/core/UIGdiHolders.h"

namespace {

// 86,400 seconds times 10,000,000 units a second, the scale FILETIME counts in.
constexpr uint64_t kOneDay = 864000000000;  // in units of 100 ns

// Packed DIBs larger than this are not made.
constexpr size_t kMaxDibBytes = 0x40000000;

// A global memory block until the clipboard takes it.
class GlobalBlock {
public:
    explicit GlobalBlock(HGLOBAL block = nullptr) : block_(block) {}
    ~GlobalBlock() {
        if (block_) GlobalFree(block_);
    }
    // Empties the source, so that only one of the two destructors frees the block.
    GlobalBlock(GlobalBlock&& other) noexcept : block_(other.Release()) {}
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;

    HGLOBAL Get() const { return block_; }
    HGLOBAL Release() { return std::exchange(block_, nullptr); }

private:
    HGLOBAL block_;
};

// A locked global block for the length of a scope.
class LockedBlock {
public:
    // GlobalLock gives null on failure, so callers test Bytes() before writing; the destructor
    // unlocks only what was locked.
    explicit LockedBlock(HGLOBAL block) : block_(block), bytes_(static_cast<uint8_t*>(GlobalLock(block))) {}
    ~LockedBlock() {
        if (bytes_) GlobalUnlock(block_);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;

    uint8_t* Bytes() const { return bytes_; }

private:
    HGLOBAL block_;
    uint8_t* bytes_;
};

// Owns nothing: a block in an item that never reaches SetClipboardBlocks would leak.
struct ClipboardItem {
    UINT format;
    HGLOBAL block;
};

void FreeBlocks(std::initializer_list<ClipboardItem> items) {
    for (const ClipboardItem& item : items) GlobalFree(item.block);
}

// Puts the blocks on the emptied clipboard; every block it does not take is
// freed. Copied only when the clipboard took all of them.
ClipboardOutcome SetClipboardBlocks(HWND owner, std::initializer_list<ClipboardItem> items) {
    // One null block rejects the whole set before the clipboard is touched; the blocks that were
    // made are freed with it.
    for (const ClipboardItem& item : items) {
        if (item.block == nullptr) {
            FreeBlocks(items);
            return ClipboardOutcome::kNotMade;
        }
    }
    if (!OpenClipboard(owner)) {
        FreeBlocks(items);
        return ClipboardOutcome::kBusy;
    }
    EmptyClipboard();
    bool complete = true;
    for (const ClipboardItem& item : items) {
        // A block the clipboard accepts belongs to the system and must not be freed here. After a
        // refusal the loop goes on, so kRefused can still leave the other formats on the
        // clipboard.
        if (!SetClipboardData(item.format, item.block)) {
            GlobalFree(item.block);
            complete = false;
        }
    }
    CloseClipboard();
    return complete ? ClipboardOutcome::kCopied : ClipboardOutcome::kRefused;
}

bool IsCopied(ClipboardOutcome outcome) { return outcome == ClipboardOutcome::kCopied; }

// The image, and the file too for a non-empty path.
ClipboardOutcome PutBitmapAndFile(HBITMAP bitmap, HWND owner, const std::wstring& path) {
    if (path.empty()) return SetClipboardBlocks(owner, {{CF_DIB, CreatePackedDib(bitmap)}});
    return SetClipboardBlocks(owner, {{CF_DIB, CreatePackedDib(bitmap)}, {CF_HDROP, CreateDropFilesBlock({path})}});
}

// Rounds up to a depth a DIB supports: 2 bits become 4, while 16 and 32 bits both become 24.
WORD DibBitCount(WORD bitmapBits) {
    if (bitmapBits <= 1) return 1;
    if (bitmapBits <= 4) return 4;
    if (bitmapBits <= 8) return 8;
    return 24;
}

}  // namespace

HGLOBAL CreatePackedDib(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || GetObjectW(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 || info.bmHeight == 0) {
        return nullptr;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = info.bmWidth;
    // A positive height marks the rows as bottom-up, so a negative one is turned round.
    header.biHeight = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = DibBitCount(static_cast<WORD>(info.bmBitsPixel * info.bmPlanes));
    header.biCompression = BI_RGB;
    // DIB rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32
    // = 4 units, so 16 bytes for 15 bytes of colour.
    const size_t rowBytes = (static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    const size_t imageBytes = rowBytes * static_cast<size_t>(header.biHeight);
    if (imageBytes > kMaxDibBytes) return nullptr;
    header.biSizeImage = static_cast<DWORD>(imageBytes);
    // A full table has one entry for each colour value: 8 bits give 256 entries of 4 bytes, 1024
    // in all. At 24 bits there is none and the pixels follow the header directly.
    const size_t tableBytes = header.biBitCount <= 8 ? (size_t{1} << header.biBitCount) * sizeof(RGBQUAD) : 0;

    GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof header + tableBytes + imageBytes));
    if (!block.Get()) return nullptr;
    {
        // The inner scope unlocks the block before it is released to the caller, since the
        // clipboard needs it unlocked. An early return frees it through GlobalBlock.
        LockedBlock locked(block.Get());
        if (!locked.Bytes()) return nullptr;
        std::memcpy(locked.Bytes(), &header, sizeof header);
        Wui::UIWindowDc screen;
        HPALETTE oldPalette = SelectPalette(screen.Get(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        RealizePalette(screen.Get());
        // GetDIBits writes the colour table straight after the header and the pixels at the given
        // address, so the offset must match tableBytes. Fewer lines than the height count as
        // failure, not as a partial image.
        const int lines = GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(header.biHeight),
                                    locked.Bytes() + sizeof header + tableBytes,
                                    reinterpret_cast<BITMAPINFO*>(locked.Bytes()), DIB_RGB_COLORS);
        if (oldPalette) SelectPalette(screen.Get(), oldPalette, FALSE);
        if (lines != header.biHeight) return nullptr;
        // GetDIBits may leave the image size at 0 for uncompressed bitmaps.
        reinterpret_cast<BITMAPINFOHEADER*>(locked.Bytes())->biSizeImage = header.biSizeImage;
    }
    return block.Release();
}

// For one path of 4 units the list takes 1 + 5 = 6 units, or 12 bytes after the DROPFILES header.
// The zero fill of the allocation supplies the last terminator, which the loop never writes.
HGLOBAL CreateDropFilesBlock(const std::vector<std::wstring>& paths) {
    // Each name ends with a zero, and one more zero ends the list.
    size_t units = 1;
    for (const std::wstring& path : paths) units += path.size() + 1;
    GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + units * sizeof(wchar_t)));
    if (!block.Get()) return nullptr;
    {
        LockedBlock locked(block.Get());
        if (!locked.Bytes()) return nullptr;
        auto* files = reinterpret_cast<DROPFILES*>(locked.Bytes());
        // The offset from the start of the block to the first name, not a pointer.
        files->pFiles = sizeof(DROPFILES);
        files->fWide = TRUE;
        uint8_t* name = locked.Bytes() + sizeof(DROPFILES);
        for (const std::wstring& path : paths) {
            std::memcpy(name, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
            name += (path.size() + 1) * sizeof(wchar_t);
        }
    }
    return block.Release();
}

bool CopyBitmapToClipboard(HBITMAP bitmap, HWND owner) {
    return IsCopied(PutBitmapAndFile(bitmap, owner, std::wstring()));
}

bool CopyBitmapAndFileToClipboard(HBITMAP bitmap, HWND owner, const std::wstring& path) {
    return IsCopied(PutBitmapAndFile(bitmap, owner, path));
}

// An empty path is turned away because an empty name would end the list at once.
bool CopyFileToClipboard(const std::wstring& path) {
    if (path.empty()) return false;
    return IsCopied(SetClipboardBlocks(nullptr, {{CF_HDROP, CreateDropFilesBlock({path})}}));
}

bool CopyFilesToClipboard(const std::vector<std::wstring>& paths, HWND owner) {
    if (paths.empty()) return false;
    return IsCopied(SetClipboardBlocks(owner, {{CF_HDROP, CreateDropFilesBlock(paths)}}));
}

bool CopyTextToClipboard(const std::wstring& text, HWND owner) {
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!block.Get()) return false;
    {
        LockedBlock locked(block.Get());
        if (!locked.Bytes()) return false;
        std::memcpy(locked.Bytes(), text.c_str(), bytes);
    }
    // Release comes with the call, because SetClipboardBlocks disposes of the block on failure
    // too.
    return IsCopied(SetClipboardBlocks(owner, {{CF_UNICODETEXT, block.Release()}}));
}

ClipboardOutcome PutImageOnClipboard(HBITMAP bitmap, HWND owner) {
    if (!bitmap) return ClipboardOutcome::kNotMade;
    OutputSettings output;
    output.Load();
    // An empty folder stands for two cases, the option being off and the temporary path being
    // unknown; both put the image alone on the clipboard.
    const std::wstring folder = output.clip_as_file ? GetClipFileFolder() : std::wstring();
    if (folder.empty()) return PutBitmapAndFile(bitmap, owner, std::wstring());
    CreateDirectoryW(folder.c_str(), nullptr);
    // Files up to a day old stay, so a recent copy still on the clipboard keeps the file it names.
    DeleteOldClipFiles(folder);
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::wstring path =
        folder + L"\\" + ExpandFileNamePattern(std::wstring(), now) + GetFormatExtension(output.clip_format);
    const bool written = SaveBitmapToFile(path, bitmap, GetFormatQuality(output.clip_format));
    return PutBitmapAndFile(bitmap, owner, written ? path : std::wstring());
}

bool CopyImageToClipboard(HBITMAP bitmap, HWND owner) { return IsCopied(PutImageOnClipboard(bitmap, owner)); }

std::wstring GetClipFileFolder() {
    wchar_t temporary[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
    // On success the length excludes the final zero, so at most MAX_PATH fits the buffer; a larger
    // value is the size that would have been needed.
    if (length == 0 || length > MAX_PATH) return std::wstring();
    std::wstring folder(temporary, length);
    if (folder.back() != L'\\') folder += L'\\';
    return folder + L"qelix-clip";
}

void DeleteOldClipFiles(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FILETIME nowTime;
    GetSystemTimeAsFileTime(&nowTime);
    auto ticks = [](const FILETIME& time) { return uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime; };
    const uint64_t now = ticks(nowTime);
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const uint64_t written = ticks(found.ftLastWriteTime);
        // The first test guards the unsigned subtraction: a write time in the future would wrap to
        // a huge age and the file would be deleted.
        if (now > written && now - written > kOneDay) DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}
