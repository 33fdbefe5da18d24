#include "editor/ProjectRendering.h"

#include "editor/EditImageWnd.h"
#include "editor/ProjectFile.h"

HBITMAP RenderProjectImage(const std::wstring& path) {
    LoadedProject project;
    if (!ProjectFile::Open(path, project) || project.width <= 0 || project.height <= 0) return nullptr;
    return EditImageWnd::RenderDocument(project, path);
}
