/*
 * Sends project files to the editor's renderer and other paths to the history store, so callers
 * get a GDI+ bitmap either way.
 */
#include "editor/ProjectRendering.h"

#include "app/shell/BitmapUtils.h"
#include "editor/EditImageWnd.h"
#include "editor/HistoryStore.h"
#include "framework/core/UIGdiHolders.h"

HBITMAP RenderProjectImage(const std::wstring& path) { return EditImageWnd::RenderDocument(path); }

std::unique_ptr<Gdiplus::Bitmap> LoadFullSizeImage(const std::wstring& path) {
    if (!HistoryStore::IsProjectFile(path)) return HistoryStore::LoadImage(path);
    // RenderProjectImage passes ownership on; the holder deletes the rendering on return.
    Wui::UIBitmapHandle rendering(RenderProjectImage(path));
    return rendering ? CreateGdiplusBitmapFromHandle(rendering.Get()) : nullptr;
}
