#include "editor/ProjectRendering.h"

#include "editor/EditImageWnd.h"

HBITMAP RenderProjectImage(const std::wstring& path) { return EditImageWnd::RenderDocument(path); }
