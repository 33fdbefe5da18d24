#pragma once
// The skin reader's test archives, written once per run on the host by
// make_archives.py (python's zipfile and zip -P).
#include <string>

namespace CoreTest {

// The folder holding skin.zip, small.zip and secret.zip.
const std::wstring& ArchiveFolder();

}  // namespace CoreTest
