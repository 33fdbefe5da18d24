/*
 * Points Wui::CUISkinFiles at the ZIP resource of the running executable or at a folder on disk.
 */
#include "tests/support/SkinKit.h"

#include "framework/core/UISkinFiles.h"

namespace QelixTest {

bool UseEmbeddedSkin() {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(134), L"ZIP");
    HGLOBAL block = info != nullptr ? LoadResource(module, info) : nullptr;
    const void* bytes = block != nullptr ? LockResource(block) : nullptr;
    // A null from any step above ends here, before the archive setting is touched.
    if (bytes == nullptr) return false;
    Wui::CUISkinFiles::SetArchive(L"", nullptr);
    return Wui::CUISkinFiles::OpenArchiveFromMemory(bytes, SizeofResource(module, info), nullptr);
}

void UseSkinFolder(const std::wstring& folder) {
    Wui::CUISkinFiles::SetArchive(L"", nullptr);
    std::wstring path = folder;
    // Adds the backslash only where it is missing; an empty folder stays empty.
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    Wui::CUISkinFiles::SetResourcePath(path.c_str());
}

}  // namespace QelixTest
