/*
 * Keeps a UTF-16 text file of image and project paths, the last added first, and turns it into
 * entries with time, file size and pixel size. Changes read the lines, edit them in memory and
 * write the whole file back, with PathKey deciding which spellings mean the same file. Listing
 * checks which files exist, falls back to scanning the save folders when none do, sorts, cuts to
 * the limit and then reads pixel sizes. Paths off the local fixed drives are asked through
 * RunAllWithin under one deadline for the whole listing or rebuild, so what has not answered by
 * then is left out or keeps no pixel size.
 */
#include "editor/HistoryStore.h"

#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <cwctype>
#include <functional>
#include <map>
#include <optional>

#include "app/shell/AppPaths.h"
#include "app/shell/BitmapUtils.h"
#include "app/shell/CheckedFileWriter.h"
#include "app/shell/FileNamePattern.h"
#include "app/shell/FilePaths.h"
#include "app/shell/OutputSettings.h"
#include "app/shell/WebPImage.h"
#include "editor/ImageHeaderSize.h"
#include "editor/PathReach.h"
#include "editor/ProjectFile.h"
#include "framework/core/UIFileHandle.h"

namespace HistoryStore {
namespace {

// 4 MiB, the size limit handed to the reader of the history file.
constexpr uint64_t kMaxHistoryFileBytes = 4u << 20;
constexpr uint64_t kOneDay = 864000000000;  // in units of 100 ns
constexpr int kRecentDays = 30;

const wchar_t* const kAcceptedExtensions[] = {L".png", L".jpg", L".jpeg", L".bmp", L".webp", L".gif", L".qelix"};

// Joins the two halves into one number that can be compared and subtracted: high 1 and low 0 give
// 4294967296.
uint64_t ToTicks(const FILETIME& time) { return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime; }

// Files last written before this are older than 30 days.
uint64_t RecentThreshold() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const uint64_t ticks = ToTicks(now);
    const uint64_t age = kRecentDays * kOneDay;
    // The test keeps the unsigned subtraction from wrapping to a huge threshold that would reject
    // every file.
    return ticks > age ? ticks - age : 0;
}

bool IsFolder(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// A path without a backslash comes back whole, and one that ends in a backslash gives an empty
// name.
std::wstring AfterLastBackslash(const std::wstring& path) {
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    return !folder.empty() && folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

// What the file system says about one path.
struct FileFacts {
    // False means the file system answered that it has no such path; an answer that came too late
    // is an empty optional around this struct instead.
    bool found = false;
    WIN32_FILE_ATTRIBUTE_DATA data{};
};

FileFacts AskFileFacts(const std::wstring& path) {
    FileFacts facts;
    facts.found = GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &facts.data) != FALSE;
    return facts;
}

struct ImageSize {
    int width = 0;
    int height = 0;
};

ImageSize AskImageSize(const std::wstring& path) {
    ImageSize size;
    // The result is not needed, since a project file without a readable preview leaves both sides
    // at 0.
    ReadImageSize(path, &size.width, &size.height);
    return size;
}

// Width and height are not set here, because reading them means opening the file; FillImageSizes
// does it for the entries that survive the limit.
HistoryEntry MakeEntry(const std::wstring& path, const std::wstring& name, const FILETIME& modified,
                       DWORD sizeHigh, DWORD sizeLow) {
    HistoryEntry entry;
    entry.path = path;
    entry.name = name;
    entry.modified = modified;
    entry.size = static_cast<uint64_t>(sizeHigh) << 32 | sizeLow;
    return entry;
}

// Calls `visit` for every item the search pattern finds.
void ForEachFound(const std::wstring& pattern, const std::function<bool(const WIN32_FIND_DATAW&)>& visit) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // A visitor returns false to end the search early; the break still reaches FindClose, so
        // the handle is released either way.
        if (!visit(found)) break;
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// The prefix must already be lower case, as GetSavedNamePrefix returns it, because it is compared
// with the lower-case key of each name.
std::vector<HistoryEntry> FindSavedImages(const std::wstring& folder, const std::wstring& prefix,
                                          uint64_t threshold) {
    std::vector<HistoryEntry> entries;
    // An empty folder would otherwise become the pattern \* and list the root of the current
    // drive.
    if (folder.empty()) return entries;
    ForEachFound(JoinPath(folder, L"*"), [&](const WIN32_FIND_DATAW& found) {
        const std::wstring name = found.cFileName;
        // The cheap tests on the found data come first and no file is opened. With the prefix
        // "qelix", Qelix_1.PNG passes, while a name shorter than the prefix compares unequal and
        // is skipped.
        if (IsFolder(found.dwFileAttributes) || !IsAcceptedExtension(name) ||
            PathKey(name).compare(0, prefix.size(), prefix) != 0 || ToTicks(found.ftLastWriteTime) < threshold) {
            return true;
        }
        entries.push_back(MakeEntry(FullPathOf(JoinPath(folder, name)), name, found.ftLastWriteTime,
                                    found.nFileSizeHigh, found.nFileSizeLow));
        return true;
    });
    return entries;
}

void AppendNewEntries(std::vector<HistoryEntry> found, std::set<std::wstring>& keys,
                      std::vector<HistoryEntry>& entries) {
    for (HistoryEntry& entry : found) {
        // insert reports whether the key was new, so the first entry for a path wins and later
        // ones are dropped; `keys` also carries this over from one folder to the next.
        if (keys.insert(PathKey(entry.path)).second) entries.push_back(std::move(entry));
    }
}

// Milliseconds left until the deadline (GetTickCount64), 0 when passed.
DWORD Remaining(ULONGLONG deadline) {
    const ULONGLONG now = GetTickCount64();
    // Comparing first keeps the unsigned difference from wrapping once the deadline has passed.
    return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

// What one listing or rebuild may spend on paths off the local fixed drives.
struct SlowPathBudget {
    // Fixed when the budget is created and shared by all steps that use it: if checking the files
    // takes the whole wait, later slow steps get 0 ms.
    ULONGLONG deadline = GetTickCount64() + kSlowPathWaitMs;
    LocalDrives drives;
};

// `ask` for every path: at once for paths on local fixed drives, on one
// worker a volume for the others, whose answers count until the deadline.
template <typename Answer>
std::vector<std::optional<Answer>> AskAbout(const std::vector<std::wstring>& paths,
                                            Answer (*ask)(const std::wstring&), SlowPathBudget& budget) {
    // Answers stand at the index of their path, and one that stays empty means no answer in time.
    std::vector<std::optional<Answer>> answers(paths.size());
    std::map<std::wstring, std::vector<size_t>> slowByVolume;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (budget.drives.IsLocalFixed(paths[i])) {
            answers[i] = ask(paths[i]);
        } else {
            // Grouping by volume makes an unresponsive share hold up its own paths and not those
            // of other volumes.
            slowByVolume[VolumeOf(paths[i])].push_back(i);
        }
    }
    if (slowByVolume.empty()) return answers;
    std::vector<std::vector<size_t>> groups;
    std::vector<std::function<std::vector<Answer>()>> jobs;
    for (auto& [volume, indexes] : slowByVolume) {
        std::vector<std::wstring> volumePaths;
        for (size_t index : indexes) volumePaths.push_back(paths[index]);
        // The job owns copies of its paths and refers to no local of this call, so it stays valid
        // even if it runs past the deadline.
        jobs.push_back([ask, volumePaths = std::move(volumePaths)] {
            std::vector<Answer> volumeAnswers;
            for (const std::wstring& path : volumePaths) volumeAnswers.push_back(ask(path));
            return volumeAnswers;
        });
        // Pushed in step with `jobs`, so that group n belongs to answer n below.
        groups.push_back(std::move(indexes));
    }
    auto volumeAnswers = RunAllWithin(std::move(jobs), Remaining(budget.deadline));
    for (size_t group = 0; group < groups.size(); ++group) {
        // A volume answers as a whole: if its job is late, all of its paths stay without an
        // answer.
        if (!volumeAnswers[group]) continue;
        // Puts answers back at their original places. If paths 0 and 2 share a volume, its group
        // is {0, 2} and its second answer goes to answers[2].
        for (size_t k = 0; k < groups[group].size(); ++k) answers[groups[group][k]] = (*volumeAnswers[group])[k];
    }
    return answers;
}

// The history files that exist, each file once.
std::vector<HistoryEntry> ExistingHistoryFiles(std::set<std::wstring>& keys, SlowPathBudget& budget) {
    std::vector<std::wstring> candidates;
    for (const std::wstring& line : ReadLines(kMaxLines)) {
        const std::wstring path = FullPathOf(line);
        // Here `keys` weeds out repeated lines, so a file is asked about once and its first line
        // wins.
        if (IsAcceptedExtension(path) && keys.insert(PathKey(path)).second) candidates.push_back(path);
    }
    const auto facts = AskAbout<FileFacts>(candidates, AskFileFacts, budget);
    std::vector<HistoryEntry> entries;
    // From here on the keys stand for files that were found. Without the clearing, a path that
    // gave no entry would still count as known, and the scan of the save folders in List would
    // drop it.
    keys.clear();
    for (size_t i = 0; i < candidates.size(); ++i) {
        // Skips paths without an answer in time, paths that do not exist and folders whose name
        // ends like an image.
        if (!facts[i] || !facts[i]->found || IsFolder(facts[i]->data.dwFileAttributes)) continue;
        const WIN32_FILE_ATTRIBUTE_DATA& data = facts[i]->data;
        keys.insert(PathKey(candidates[i]));
        entries.push_back(MakeEntry(candidates[i], AfterLastBackslash(candidates[i]), data.ftLastWriteTime,
                                    data.nFileSizeHigh, data.nFileSizeLow));
    }
    return entries;
}

struct SaveFolders {
    std::wstring autoSave;
    std::wstring quickSave;  // empty when it is the auto-save folder
};

SaveFolders ReadSaveFolders() {
    OutputSettings settings;
    settings.Load();
    SaveFolders folders{settings.GetAutoSaveFolder(), settings.GetQuickSaveFolder()};
    // Clearing the second folder when both are the same spares a second scan; users of this struct
    // skip an empty one.
    if (PathKey(folders.quickSave) == PathKey(folders.autoSave)) folders.quickSave.clear();
    return folders;
}

// Adds to `keys` and `entries` folder by folder, the auto-save folder first, so a slow one leaves
// less time for the next.
void ScanSaveFoldersWithin(const std::wstring& prefix, std::set<std::wstring>& keys,
                           std::vector<HistoryEntry>& entries, SlowPathBudget& budget) {
    const SaveFolders folders = ReadSaveFolders();
    const uint64_t threshold = RecentThreshold();
    for (const std::wstring& folder : {folders.autoSave, folders.quickSave}) {
        if (folder.empty()) continue;
        if (budget.drives.IsLocalFixed(folder)) {
            AppendNewEntries(FindSavedImages(folder, prefix, threshold), keys, entries);
            continue;
        }
        std::vector<std::function<std::vector<HistoryEntry>()>> job{
            [folder, prefix, threshold] { return FindSavedImages(folder, prefix, threshold); }};
        // There is one job, so front() is its answer, and an empty one means the folder did not
        // respond in time and adds nothing.
        if (auto found = RunAllWithin(std::move(job), Remaining(budget.deadline)).front()) {
            AppendNewEntries(std::move(*found), keys, entries);
        }
    }
}

void FillImageSizes(std::vector<HistoryEntry>& entries, SlowPathBudget& budget) {
    std::vector<std::wstring> paths;
    for (const HistoryEntry& entry : entries) paths.push_back(entry.path);
    const auto sizes = AskAbout<ImageSize>(paths, AskImageSize, budget);
    for (size_t i = 0; i < entries.size(); ++i) {
        // An entry without an answer stays in the list and keeps the size it had.
        if (!sizes[i]) continue;
        entries[i].width = sizes[i]->width;
        entries[i].height = sizes[i]->height;
    }
}

// Recent project files of one folder that `known` does not hold and whose
// preview reads, at most `wanted` of them.
std::vector<std::wstring> FindRecentProjects(const std::wstring& folder, const std::set<std::wstring>& known,
                                             uint64_t threshold, size_t wanted) {
    std::vector<std::wstring> found;
    ForEachFound(folder + L"\\*.qelix", [&](const WIN32_FIND_DATAW& item) {
        // Returning true passes over this item and goes on with the search.
        if (IsFolder(item.dwFileAttributes) || ToTicks(item.ftLastWriteTime) < threshold) return true;
        const std::wstring path = FullPathOf(folder + L'\\' + item.cFileName);
        if (known.count(PathKey(path)) != 0) return true;
        ProjectThumbnail preview;
        // The preview is read last because it opens the file, which the tests on date and known
        // paths often make unnecessary.
        if (ProjectFile::ReadThumbnail(path, preview)) found.push_back(path);
        // Ends the search once enough are found. Rebuild passes at least 1 as `wanted`, since it
        // stops when its list is full.
        return found.size() < wanted;
    });
    return found;
}

// The folders Rebuild searches: the save folders, then those of history
// files on local fixed drives.
std::vector<std::wstring> RebuildFolders(const std::vector<std::wstring>& lines, LocalDrives& drives) {
    // The result may name a folder several times, once for each history file in it; Rebuild drops
    // the repeats.
    const SaveFolders saveFolders = ReadSaveFolders();
    std::vector<std::wstring> folders{saveFolders.autoSave};
    if (!saveFolders.quickSave.empty()) folders.push_back(saveFolders.quickSave);
    for (const std::wstring& line : lines) {
        const size_t slash = line.rfind(L'\\');
        // A backslash at position 0 would leave an empty folder name. C:\a.qelix gives "C:", which
        // the search turns into C:\*.qelix.
        if (slash != std::wstring::npos && slash > 0 && drives.IsLocalFixed(line)) folders.push_back(line.substr(0, slash));
    }
    return folders;
}

std::wstring TrimTrailingBackslashes(std::wstring folder) {
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    return folder;
}

// The first `maxLines` lines of the file's text: split at LF, trailing CR
// and spaces removed, empty lines dropped.
std::vector<std::wstring> SplitLines(const wchar_t* text, size_t maxLines) {
    std::vector<std::wstring> lines;
    std::wstring line;
    auto finish = [&] {
        while (!line.empty() && (line.back() == L'\r' || line.back() == L' ')) line.pop_back();
        if (!line.empty()) lines.push_back(line);
        line.clear();
    };
    // The text must end in a zero unit, and a zero inside it ends the reading there. Dropped empty
    // lines do not count towards `maxLines`.
    for (const wchar_t* unit = text; *unit != 0 && lines.size() < maxLines; ++unit) {
        if (*unit == L'\n') {
            finish();
        } else {
            line += *unit;
        }
    }
    // The last line may lack an LF; it is added only while there is still room.
    if (lines.size() < maxLines) finish();
    return lines;
}

// Returns a bitmap the caller must free with DeleteObject, or null on failure. The canvas has no
// alpha channel, so transparent parts of the image show white.
HBITMAP DrawOnWhite(Gdiplus::Bitmap& image, int width, int height) {
    Gdiplus::Bitmap canvas(width, height, PixelFormat24bppRGB);
    if (canvas.GetLastStatus() != Gdiplus::Ok) return nullptr;
    {
        // The block ends the Graphics object, and with it any pending drawing, before the canvas
        // is read.
        Gdiplus::Graphics graphics(&canvas);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
        // Source and target are both given in pixels, so the resolution stored in the image does
        // not change its drawn size.
        graphics.DrawImage(&image, Gdiplus::Rect(0, 0, width, height), 0, 0, static_cast<INT>(image.GetWidth()),
                           static_cast<INT>(image.GetHeight()), Gdiplus::UnitPixel);
    }
    HBITMAP result = nullptr;
    if (canvas.GetHBITMAP(Gdiplus::Color(0xFFFFFFFF), &result) != Gdiplus::Ok) return nullptr;
    return result;
}

// A side scaled by `scale`, rounded, at least 1.
int ScaledSide(UINT side, double scale) { return std::max(1, static_cast<int>(side * scale + 0.5)); }

}  // namespace

std::wstring GetExeFolder() { return GetBaseDirectory(); }

// Empty when the program's folder is unknown; reading then gives no lines and writing does
// nothing.
std::wstring GetHistoryFilePath() {
    const std::wstring folder = GetExeFolder();
    return folder.empty() ? std::wstring() : folder + L"\\qelix_history.txt";
}

bool IsAcceptedExtension(const std::wstring& path) {
    const std::wstring extension = LowerCaseExtension(path);
    return std::find(std::begin(kAcceptedExtensions), std::end(kAcceptedExtensions), extension) !=
           std::end(kAcceptedExtensions);
}

bool IsProjectFile(const std::wstring& path) { return LowerCaseExtension(path) == L".qelix"; }

// Folds case and nothing else: C:\Shots\A.PNG and c:\shots\a.png get the same key, but a relative
// path and its full form do not. That is why FullPathOf is usually applied first.
std::wstring PathKey(const std::wstring& path) {
    std::wstring key = path;
    for (wchar_t& unit : key) unit = static_cast<wchar_t>(std::towlower(unit));
    return key;
}

std::wstring GetSavedNamePrefix() {
    OutputSettings settings;
    settings.Load();
    std::wstring prefix = settings.autosave_name.empty() ? GetDefaultFileNamePattern() : settings.autosave_name;
    // Keeps the fixed text before the first $ and drops any folders in it: Shots\Cap_$x gives
    // Cap_, later lower-cased to cap_. Without a $ the whole name is used.
    prefix = AfterLastBackslash(prefix.substr(0, prefix.find(L'$')));
    // A pattern that starts with $ leaves nothing, and an empty prefix would match every file
    // name, so a fixed one takes its place.
    return prefix.empty() ? L"qelix" : PathKey(prefix);
}

// No limit on lines, for callers that must see the whole file; the byte limit still applies.
std::vector<std::wstring> ReadFile() { return ReadLines(SIZE_MAX); }

std::vector<std::wstring> ReadLines(size_t maxLines) {
    const std::wstring file = GetHistoryFilePath();
    std::vector<uint8_t> bytes;
    // Any result other than Read looks the same to callers as an empty history.
    if (file.empty() || Wui::ReadFileBytes(file.c_str(), kMaxHistoryFileBytes, bytes) != Wui::UIFileReadResult::Read) {
        return {};
    }
    // One unit more than the data needs, zero-filled, gives SplitLines its end mark. An odd last
    // byte is dropped: 7 bytes become 3 units and the zero.
    std::vector<wchar_t> text(bytes.size() / 2 + 1, 0);
    std::copy(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(bytes.size() / 2 * 2),
              reinterpret_cast<uint8_t*>(text.data()));
    const wchar_t* start = text.data();
    // Skips the byte order mark that WriteFile puts first, which would otherwise become part of
    // the first path.
    if (*start == 0xFEFF) ++start;
    return SplitLines(start, maxLines);
}

void WriteFile(const std::vector<std::wstring>& paths) {
    const std::wstring file = GetHistoryFilePath();
    if (file.empty()) return;
    std::wstring text(1, wchar_t{0xFEFF});
    // Paths past kMaxLines are dropped, so whatever must be kept has to stand near the front.
    for (size_t i = 0; i < paths.size() && i < kMaxLines; ++i) text += paths[i] + L"\r\n";
    WriteWholeFile(file, text.data(), text.size() * sizeof(wchar_t));
}

// Moves a path to the front rather than listing it twice: adding B to the lines a, b, c gives B,
// a, c, with the new spelling kept. Empty paths and other file types leave the file untouched.
void AddFile(const std::wstring& path) {
    if (path.empty()) return;
    const std::wstring full = FullPathOf(path);
    if (!IsAcceptedExtension(full)) return;
    const std::wstring key = PathKey(full);
    std::vector<std::wstring> lines{full};
    for (const std::wstring& line : ReadLines(kMaxLines)) {
        if (lines.size() >= kMaxLines) break;
        if (PathKey(line) != key) lines.push_back(line);
    }
    WriteFile(lines);
}

std::vector<HistoryEntry> List(int limit) {
    if (limit <= 0) return {};
    SlowPathBudget budget;
    std::set<std::wstring> keys;
    std::vector<HistoryEntry> entries = ExistingHistoryFiles(keys, budget);
    // The scan runs when the history gave no usable entry at all; a single existing file is enough
    // to prevent it.
    if (entries.empty()) ScanSaveFoldersWithin(GetSavedNamePrefix(), keys, entries, budget);
    std::sort(entries.begin(), entries.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
        // Newest first; files with equal times have no fixed order among themselves.
        return CompareFileTime(&a.modified, &b.modified) > 0;
    });
    // Cutting before the sizes are read avoids opening files that will not be shown.
    if (entries.size() > static_cast<size_t>(limit)) entries.resize(static_cast<size_t>(limit));
    FillImageSizes(entries, budget);
    return entries;
}

// Scans one folder on the calling thread without a deadline, so a slow share holds up the caller.
// `keys` must hold PathKey values of the paths already in `entries`, and both are extended.
void ScanSaveFolders(const std::wstring& folder, const std::wstring& prefix, std::set<std::wstring>& keys,
                     std::vector<HistoryEntry>& entries) {
    AppendNewEntries(FindSavedImages(folder, prefix, RecentThreshold()), keys, entries);
}

// Searches the save folders and the folders of known files for recent projects the history lacks,
// and puts them in front of the old lines. Existing lines are kept without checking that their
// files still exist.
void Rebuild() {
    SlowPathBudget budget;
    const std::vector<std::wstring> lines = ReadLines(kMaxLines);
    std::set<std::wstring> known;
    for (const std::wstring& line : lines) known.insert(PathKey(FullPathOf(line)));
    const uint64_t threshold = RecentThreshold();
    std::set<std::wstring> searched;
    std::vector<std::wstring> found;
    for (std::wstring folder : RebuildFolders(lines, budget.drives)) {
        if (found.size() >= kMaxLines) break;
        folder = TrimTrailingBackslashes(folder);
        // The key set lets each folder be searched once, however many history files lie in it.
        if (folder.empty() || !searched.insert(PathKey(folder)).second) continue;
        // The room left in the list: with 3 projects found so far, this folder may add kMaxLines -
        // 3.
        const size_t wanted = kMaxLines - found.size();
        std::vector<std::wstring> projects;
        if (budget.drives.IsLocalFixed(folder)) {
            projects = FindRecentProjects(folder, known, threshold, wanted);
        } else {
            std::vector<std::function<std::vector<std::wstring>()>> job{
                [folder, known, threshold, wanted] { return FindRecentProjects(folder, known, threshold, wanted); }};
            if (auto answer = RunAllWithin(std::move(job), Remaining(budget.deadline)).front()) {
                projects = std::move(*answer);
            }
        }
        for (std::wstring& project : projects) {
            // The key must be taken before the move below empties the string.
            known.insert(PathKey(project));
            found.push_back(std::move(project));
        }
    }
    // With nothing new the history file is not rewritten.
    if (found.empty()) return;
    for (const std::wstring& line : lines) {
        // New projects take their places first, so when the list is full it is the last old lines
        // that fall off.
        if (found.size() >= kMaxLines) break;
        found.push_back(line);
    }
    WriteFile(found);
}

// Takes paths out of the history and leaves the files themselves alone.
void RemovePaths(const std::vector<std::wstring>& paths) {
    if (paths.empty()) return;
    std::set<std::wstring> removed;
    for (const std::wstring& path : paths) removed.insert(PathKey(FullPathOf(path)));
    const std::vector<std::wstring> lines = ReadFile();
    std::vector<std::wstring> kept;
    for (const std::wstring& line : lines) {
        if (removed.count(PathKey(line)) == 0) kept.push_back(line);
    }
    // Fewer lines mean something was removed; otherwise the file is not written.
    if (kept.size() != lines.size()) WriteFile(kept);
}

bool MoveToRecycleBin(const std::wstring& path, HWND owner, bool* aborted) {
    // Set before any return, so the caller's flag is valid even for an empty path.
    if (aborted != nullptr) *aborted = false;
    if (path.empty()) return false;
    std::wstring source = FullPathOf(path);
    // pFrom is a list of paths that ends with an empty one, so the path needs a second zero after
    // its own; without it the shell would read on past the string.
    source.append(2, L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = owner;
    operation.wFunc = FO_DELETE;
    operation.pFrom = source.c_str();
    // Without FOF_WANTNUKEWARNING a file that cannot be recycled would be
    // deleted for good without a word.
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI | FOF_WANTNUKEWARNING;
    const int result = SHFileOperationW(&operation);
    // Checked before the result code, because a cancelled operation can still return 0.
    if (operation.fAnyOperationsAborted) {
        if (aborted != nullptr) *aborted = true;
        return false;
    }
    return result == 0;
}

// Returns false with both sides 0 for a project without a usable preview. Null pointers or an
// empty path return false before anything is written.
bool ReadImageSize(const std::wstring& path, int* width, int* height) {
    if (width == nullptr || height == nullptr || path.empty()) return false;
    *width = 0;
    *height = 0;
    if (IsProjectFile(path)) {
        ProjectThumbnail preview;
        // The picture size comes from the preview data, and a side below 1 counts as unreadable.
        if (!ProjectFile::ReadThumbnail(path, preview) || preview.width < 1 || preview.height < 1) return false;
        *width = preview.width;
        *height = preview.height;
        return true;
    }
    return ReadImageFileSize(path, width, height);
}

// Returns null for a project whose preview cannot be read; otherwise the caller owns the bitmap.
std::unique_ptr<Gdiplus::Bitmap> LoadImage(const std::wstring& path) {
    if (!IsProjectFile(path)) return LoadImageFile(path);
    ProjectThumbnail preview;
    if (!ProjectFile::ReadThumbnail(path, preview)) return nullptr;
    return CreateGdiplusBitmapFromHandle(preview.thumbnail.Get());
}

// Shrinks to fit and never enlarges; a limit of 0 or less means that side is unlimited. The caller
// frees the returned bitmap.
HBITMAP FitOnWhite(Gdiplus::Bitmap& image, int maxWidth, int maxHeight) {
    if (image.GetWidth() == 0 || image.GetHeight() == 0) return nullptr;
    const UINT width = image.GetWidth();
    const UINT height = image.GetHeight();
    double scale = 1.0;
    if (maxWidth > 0 && width > static_cast<UINT>(maxWidth)) scale = static_cast<double>(maxWidth) / width;
    if (maxHeight > 0 && height > static_cast<UINT>(maxHeight)) {
        // The smaller scale satisfies both limits: 4000 x 1000 within 200 x 100 gives 0.05 and
        // 0.1, so 0.05 is used and the result is 200 x 50.
        scale = std::min(scale, static_cast<double>(maxHeight) / height);
    }
    // Very flat images keep at least one pixel: 4000 x 4 at 0.05 gives 200 x 1 instead of a height
    // of 0.
    return DrawOnWhite(image, ScaledSide(width, scale), ScaledSide(height, scale));
}

// The full image is released on return; what remains is the small bitmap, owned by the caller, or
// null if loading or drawing failed.
HBITMAP LoadThumbnail(const std::wstring& path, int maxWidth, int maxHeight) {
    std::unique_ptr<Gdiplus::Bitmap> image = LoadImage(path);
    return image ? FitOnWhite(*image, maxWidth, maxHeight) : nullptr;
}

}  // namespace HistoryStore
