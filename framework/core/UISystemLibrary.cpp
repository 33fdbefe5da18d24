#include "framework/core/UISystemLibrary.h"

#include <cwchar>

namespace Wui {

HMODULE LoadSystemLibrary(const wchar_t* name) {
    // A name with a folder in it is loaded from that folder, whatever the
    // search flag says.
    if (name == nullptr || std::wcspbrk(name, L"\\/:") != nullptr) return nullptr;
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace Wui
