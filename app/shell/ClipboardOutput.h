#pragma once
// What the program puts on the clipboard: images (CF_DIB), files (CF_HDROP)
// and texts (CF_UNICODETEXT). Each operation opens the clipboard, empties it,
// sets its blocks and closes it; false when the clipboard cannot be opened
// (another program holds it) or a block was not taken.
#include <windows.h>

#include <string>
#include <vector>

// What became of a copy.
enum class ClipboardOutcome {
    kCopied,
    kNotMade,  // a block could not be made: no image, or one too large for memory
    kBusy,     // another program holds the clipboard open
    kRefused,  // the clipboard did not take a block
};

bool CopyBitmapToClipboard(HBITMAP bitmap, HWND owner);
// The image and, for a non-empty path, the file in one operation; true only
// when both were set.
bool CopyBitmapAndFileToClipboard(HBITMAP bitmap, HWND owner, const std::wstring& path);
// The file alone, with no owner window; false for an empty path.
bool CopyFileToClipboard(const std::wstring& path);
// The files as one list (CF_HDROP); false for none.
bool CopyFilesToClipboard(const std::vector<std::wstring>& paths, HWND owner);
bool CopyTextToClipboard(const std::wstring& text, HWND owner);

// A finished image as the output settings say: the image alone, or with
// clip_as_file on also as a file of clip_format in the clipboard folder
// (the image alone when that file cannot be written). Not made for a null
// bitmap.
ClipboardOutcome PutImageOnClipboard(HBITMAP bitmap, HWND owner);
// The same; true only when copied.
bool CopyImageToClipboard(HBITMAP bitmap, HWND owner);
// "qelix-clip" in the user's temporary folder; empty when that is unknown.
std::wstring GetClipFileFolder();
// Deletes the folder's files last written more than a day ago.
void DeleteOldClipFiles(const std::wstring& folder);

// A packed DIB (header, colour table, bottom-up pixels) in movable global
// memory: 1, 4 or 8 bits per pixel with a full colour table for bitmaps of
// that depth or less, 24 bits (alpha dropped) for deeper ones.
HGLOBAL CreatePackedDib(HBITMAP bitmap);
// A DROPFILES block naming the files as UTF-16, in movable global memory.
HGLOBAL CreateDropFilesBlock(const std::vector<std::wstring>& paths);
