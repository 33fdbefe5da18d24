#pragma once
// The system libraries loaded at run time come from the system folder
// only: a library of the same name beside the program (a folder the user
// can write to, where its settings are kept) is never loaded.
#include <windows.h>

namespace Wui {

// The library of that name from the system folder (or the one of that
// name already loaded); null when it is not there and for a name with a
// folder.
HMODULE LoadSystemLibrary(const wchar_t* name);

}  // namespace Wui
