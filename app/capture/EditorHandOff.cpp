/*
 * Refuses every bitmap by returning false without touching it.
 */
#include "app/capture/EditorHandOff.h"

bool OpenBitmapInEditor(HBITMAP, const std::wstring&) { return false; }
