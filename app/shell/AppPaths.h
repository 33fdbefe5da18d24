#pragma once
// The program's folder and settings file, and the user's special folders.
// All paths are UTF-16; each is empty when the system cannot give it.
#include <string>

// The executable's full path.
std::wstring GetExecutablePath();
// The folder of the executable, without a trailing backslash.
std::wstring GetBaseDirectory();
// "qelix.ini" in the executable's folder.
std::wstring GetIniFilePath();
std::wstring GetPicturesFolder();
std::wstring GetDesktopFolder();

// True for an existing file or folder.
bool FileExists(const std::wstring& path);
