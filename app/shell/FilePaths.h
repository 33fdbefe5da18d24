#pragma once
// Small path operations of the savers: extensions, folders and free file
// names. Paths are UTF-16; only a dot inside the file-name part (after the
// last '\\' or '/') starts an extension.
#include <string>

// True when `text` ends with `suffix`, ASCII letters compared without
// regard to case.
bool EndsWithNoCase(const std::wstring& text, const std::wstring& suffix);

// Index of the dot that starts the file name's extension, or npos when the
// file name has none.
size_t FindExtensionDot(const std::wstring& path);
// The file name's extension with its dot, lower-cased; empty when none.
std::wstring LowerCaseExtension(const std::wstring& path);

// The folder without the separators at its end; a drive's root keeps its
// one ("C:\\").
std::wstring TrimFolderSeparators(const std::wstring& folder);
// The path in double quotes as one argument of a command line; a backslash
// at its end is doubled, so that it does not make the closing quote a
// character of the path.
std::wstring QuoteCommandLineArgument(const std::wstring& path);

// Creates the folder and every missing folder above it; true when the
// folder exists afterwards.
bool CreateDirectoryPath(const std::wstring& path);

// A path that names no existing file or folder: the path itself when it is
// free, else the first free of stem_2.ext ... stem_999.ext. Empty when all
// of them are taken or when whether a name is taken cannot be told (a name
// too long for the system, access denied, an invalid name).
std::wstring MakeUniqueFilePath(const std::wstring& path);

// The path made absolute (GetFullPathNameW); the text itself when that
// fails.
std::wstring FullPathOf(const std::wstring& path);

// Whether two paths name one file: the system's identity of the file (its
// volume and index, so that a hard link or another spelling counts) when
// both can be asked for it, else the full paths compared without regard to
// case.
bool IsSameFile(const std::wstring& first, const std::wstring& second);
