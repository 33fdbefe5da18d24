#pragma once
// The skin reader's test archives, written once per run on the host by
// make_archives.py (python's zipfile and zip -P).
#include <windows.h>

#include <string>
#include <vector>

namespace CoreTest {

// The folder holding skin.zip, small.zip and secret.zip.
const std::wstring& ArchiveFolder();
std::wstring ArchivePath(const wchar_t* name);

std::vector<BYTE> ReadWholeFile(const std::wstring& path);

}  // namespace CoreTest
