/*
 * Path helpers of two kinds: some work on the text alone, others ask the file system about it.
 * Those that ask keep "cannot tell" apart from a clear answer: the search for a free name gives up
 * on it, while the comparison of two files falls back on their full paths.
 */
#include "app/shell/FilePaths.h"

#include <windows.h>

namespace {

constexpr int kLastUniqueNumber = 999;

// Folds A to Z only, so the result does not depend on the user's locale.
wchar_t FoldAscii(wchar_t unit) {
    return unit >= L'A' && unit <= L'Z' ? static_cast<wchar_t>(unit - L'A' + L'a') : unit;
}

bool IsSeparator(wchar_t unit) { return unit == L'\\' || unit == L'/'; }

// kUnknown is separate so that a name that could not be checked is never handed out as free.
enum class PathState { kFree, kTaken, kUnknown };

// A missing folder counts as free too, since no file can be in it. The error is read straight
// after the failed call, before another call can replace it.
PathState StateOf(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return PathState::kTaken;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathState::kFree : PathState::kUnknown;
}

struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
};

// Asked with no access to the file's content, so that a file another
// program holds without sharing still answers. A file system that gives
// no index (0) tells nothing.
bool ReadFileIdentity(const std::wstring& path, FileIdentity* identity) {
    // The backup flag is what lets CreateFileW open a folder as well as a file.
    const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Zeroed, so a failed query leaves an index of 0.
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != FALSE;
    CloseHandle(file);
    *identity = FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
    return known && (identity->indexHigh != 0 || identity->indexLow != 0);
}

}  // namespace

bool EndsWithNoCase(const std::wstring& text, const std::wstring& suffix) {
    if (text.size() < suffix.size()) return false;
    const size_t start = text.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i) {
        if (FoldAscii(text[start + i]) != FoldAscii(suffix[i])) return false;
    }
    return true;
}

std::wstring TrimFolderSeparators(const std::wstring& folder) {
    size_t end = folder.size();
    while (end > 0 && IsSeparator(folder[end - 1])) --end;
    // "C:\" trims to "C:", which would mean the current folder on that drive, so one separator is
    // put back. A plain "C:" had none and stays as it is.
    const bool isDriveRoot = end == 2 && folder[1] == L':' && end < folder.size();
    return folder.substr(0, isDriveRoot ? end + 1 : end);
}

std::wstring QuoteCommandLineArgument(const std::wstring& path) {
    const bool endsInBackslash = !path.empty() && path.back() == L'\\';
    // `C:\` becomes `"C:\\"`; with a single backslash the closing quote would be read as part of
    // the argument.
    return L"\"" + path + (endsInBackslash ? L"\\" : L"") + L"\"";
}

size_t FindExtensionDot(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    const size_t dot = path.rfind(L'.');
    // In "C:\a.b\file" the last dot belongs to the folder, so there is no extension. A leading dot
    // does count: ".cfg" is all extension.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return std::wstring::npos;
    return dot;
}

std::wstring LowerCaseExtension(const std::wstring& path) {
    const size_t dot = FindExtensionDot(path);
    if (dot == std::wstring::npos) return std::wstring();
    std::wstring extension = path.substr(dot);
    for (wchar_t& unit : extension) unit = FoldAscii(unit);
    return extension;
}

bool CreateDirectoryPath(const std::wstring& path) {
    if (path.empty()) return false;
    // Every folder above the last one first; those that exist (and a drive
    // such as "C:") only fail, which is harmless.
    for (size_t i = 1; i < path.size(); ++i) {
        if (IsSeparator(path[i])) CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
    }
    CreateDirectoryW(path.c_str(), nullptr);
    // The result is judged by what is there now, because CreateDirectoryW also fails for a folder
    // that exists. A file of that name gives false.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring MakeUniqueFilePath(const std::wstring& path) {
    switch (StateOf(path)) {
        case PathState::kFree: return path;
        case PathState::kUnknown: return std::wstring();
        case PathState::kTaken: break;
    }
    const size_t dot = FindExtensionDot(path);
    // Without an extension `dot` is npos, and substr then takes the whole path.
    const std::wstring stem = path.substr(0, dot);
    const std::wstring extension = dot == std::wstring::npos ? std::wstring() : path.substr(dot);
    // Starts at 2, the unnumbered file being the first: "shot.png" is followed by "shot_2.png".
    for (int number = 2; number <= kLastUniqueNumber; ++number) {
        std::wstring candidate = stem + L"_" + std::to_wstring(number) + extension;
        switch (StateOf(candidate)) {
            case PathState::kFree: return candidate;
            // Stops at once, as the next numbers would probably meet the same obstacle.
            case PathState::kUnknown: return std::wstring();
            case PathState::kTaken: break;
        }
    }
    return std::wstring();
}

std::wstring FullPathOf(const std::wstring& path) {
    if (path.empty()) return path;
    // Asked for no units, the call returns the size needed with the terminator; the second call
    // returns the length without it.
    const DWORD units = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (units == 0) return path;
    std::wstring full(units, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), units, full.data(), nullptr);
    // A length that does not fit means the path grew between the calls, for instance by a change
    // of the current folder.
    if (length == 0 || length >= units) return path;
    full.resize(length);
    return full;
}

bool IsSameFile(const std::wstring& first, const std::wstring& second) {
    if (first.empty() || second.empty()) return false;
    FileIdentity a, b;
    // Both identities are needed; a file that does not exist yet has none, so its path is compared
    // instead.
    if (ReadFileIdentity(first, &a) && ReadFileIdentity(second, &b)) {
        return a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
    }
    const std::wstring fullFirst = FullPathOf(first), fullSecond = FullPathOf(second);
    return CompareStringOrdinal(fullFirst.c_str(), static_cast<int>(fullFirst.size()), fullSecond.c_str(),
                                static_cast<int>(fullSecond.size()), TRUE) == CSTR_EQUAL;
}
