#pragma once
// Where tests take layouts and images from: the skin archive embedded in the
// test executable, or a folder of their own.
#include <windows.h>

#include <string>

namespace QelixTest {

// The skin archive built into this executable (resource ZIP 134), in memory;
// false when the resource is missing or cannot be opened.
bool UseEmbeddedSkin();
// Layouts and images are read from files in the folder, no archive.
void UseSkinFolder(const std::wstring& folder);

}  // namespace QelixTest
