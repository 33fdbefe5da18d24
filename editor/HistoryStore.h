#pragma once
// The history of saved captures: a list of full paths, newest first, in
// "qelix_history.txt" beside the executable (UTF-16 with a byte-order mark,
// one path a line, at most 80 lines written). Every image or project file
// the program writes is added; the history window lists the files that
// still exist, brings recent project files of the save folders back into
// the list, moves files to the recycle bin and loads their pictures.
//
// There is no object: every call reads the file and rewrites it when it
// changes something. Paths on shares and on drives that are not fixed are
// asked about on worker threads, which the listing waits for only briefly
// (PathReach.h), so a share that does not answer never freezes a window.
#include <windows.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One row of the listing.
struct HistoryEntry {
    std::wstring path;
    std::wstring name;  // after the last backslash
    FILETIME modified{};
    uint64_t size = 0;
    int width = 0;  // 0 when not read
    int height = 0;
};

namespace HistoryStore {

constexpr size_t kMaxLines = 80;
// How long one listing or one rebuild waits for paths off the local fixed
// drives; those not answered by then are left out of that listing.
constexpr DWORD kSlowPathWaitMs = 150;

// Puts the file at the top (an existing line naming the same file, in any
// letter case, goes); only accepted extensions are added.
void AddFile(const std::wstring& path);
std::vector<std::wstring> ReadFile();
// The first `maxLines` lines only: listing, rebuilding and adding read no
// further than the kMaxLines the file keeps, however long it grew elsewhere.
std::vector<std::wstring> ReadLines(size_t maxLines);
void WriteFile(const std::vector<std::wstring>& paths);

// The existing history files, newest first by modification time, at most
// `limit` of them with their pixel sizes. When the history names no
// existing file, the images of the last 30 days in the save folders whose
// names begin with the saved-name prefix stand in.
std::vector<HistoryEntry> List(int limit);
// Brings project files of the last 30 days back to the top of the history:
// those in the save folders and in the folders of history files on local
// fixed drives, whose preview can be read and which the history does not
// name yet.
void Rebuild();
// Drops the lines naming these files.
void RemovePaths(const std::vector<std::wstring>& paths);
// True when the file went to the recycle bin. A file that cannot be
// recycled is deleted for good only when the user agrees; a refusal (or
// any other abort) sets `aborted` and answers false.
bool MoveToRecycleBin(const std::wstring& path, HWND owner, bool* aborted);
// Appends the folder's accepted files of the last 30 days whose lower-cased
// names begin with `prefix` and whose keys are not in `keys` yet.
void ScanSaveFolders(const std::wstring& folder, const std::wstring& prefix, std::set<std::wstring>& keys,
                     std::vector<HistoryEntry>& entries);

// From the file's header (a project's from its preview reader); true when
// both are 1..INT_MAX, else both are 0.
bool ReadImageSize(const std::wstring& path, int* width, int* height);
// The picture; for a project file its preview. Null when it cannot be read.
std::unique_ptr<Gdiplus::Bitmap> LoadImage(const std::wstring& path);
// The picture scaled down (never up), keeping its proportions, to fit
// `maxWidth` × `maxHeight` (0: that side is not limited), on white; null
// when it cannot be drawn. The caller deletes the bitmap.
HBITMAP FitOnWhite(Gdiplus::Bitmap& image, int maxWidth, int maxHeight);
// The file's picture (a project's preview) fitted the same way; null when
// it cannot be read.
HBITMAP LoadThumbnail(const std::wstring& path, int maxWidth, int maxHeight);

// .png .jpg .jpeg .bmp .webp .gif .qelix, in any letter case.
bool IsAcceptedExtension(const std::wstring& path);
bool IsProjectFile(const std::wstring& path);
// The path lower-cased: two paths name one file when their keys are equal.
std::wstring PathKey(const std::wstring& path);
// The auto-save name pattern before its first "$" and after its last
// backslash, lower-cased; "qelix" when nothing is left.
std::wstring GetSavedNamePrefix();
std::wstring GetExeFolder();
// Empty when the executable's folder is unknown.
std::wstring GetHistoryFilePath();

}  // namespace HistoryStore
