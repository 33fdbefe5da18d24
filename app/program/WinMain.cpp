#include <windows.h>

#include "app/program/ProgramEntry.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    // Before anything loads a library: the program's folder is writable by
    // the user, and a library placed there must never load in its stead.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    return RunProgram(instance, commandLine);
}
