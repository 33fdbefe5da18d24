#include <windows.h>
#include <delayimp.h>

#include "app/program/ProgramEntry.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;
// The GDI+ imports (cmake/Dependencies.cmake), and the delay-load library's
// binder of one import.
extern "C" const ImgDelayDescr __DELAY_IMPORT_DESCRIPTOR_libgdiplus_delayed_a;
extern "C" FARPROC WINAPI __delayLoadHelper2(PCImgDelayDescr library, FARPROC* entry);

namespace {

// Binds every import of the delay-loaded library at once; false when one
// cannot be bound.
bool BindDelayedImports(const ImgDelayDescr& library) {
    auto* entry = reinterpret_cast<FARPROC*>(reinterpret_cast<BYTE*>(&__ImageBase) + library.rvaIAT);
    for (; *entry != nullptr; ++entry) {
        if (__delayLoadHelper2(&library, entry) == nullptr) return false;
    }
    return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    // Before anything loads a library: the program's folder is writable by
    // the user, and a library placed there must never load in its stead.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // GDI+ is imported delay-loaded (loaded with the program, the system
    // would load shcore.dll for it from the program's folder first). Its
    // imports are all bound here, before the first call: the thunk that
    // binds one on its first call loses floating-point arguments.
    if (!BindDelayedImports(__DELAY_IMPORT_DESCRIPTOR_libgdiplus_delayed_a)) return 1;
    return RunProgram(instance, commandLine);
}
