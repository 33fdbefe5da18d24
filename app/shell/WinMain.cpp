/*
 * Passes the instance and command line to RunProgram, returning its result.
 */
#include <windows.h>

#include "app/shell/ProgramEntry.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) { return RunProgram(instance, commandLine); }
