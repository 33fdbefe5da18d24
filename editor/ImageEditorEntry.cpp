/*
 * Rules out empty, missing and folder paths by attributes, then loads the whole file into a local
 * project that is dropped on return; the load only decides between toast and false.
 */
#include "editor/ImageEditorEntry.h"

#include <windows.h>

#include "annotate/DesktopToastWnd.h"
#include "app/shell/FilePaths.h"
#include "editor/ProjectFile.h"

bool OpenFileInEditor(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    LoadedProject project;
    const bool loaded =
        EndsWithNoCase(path, L".qelix") ? ProjectFile::Open(path, project) : OpenImageFile(path, project);
    if (!loaded) return false;
    ShowDesktopToast(L"图片编辑窗口暂不可用");
    return true;
}
