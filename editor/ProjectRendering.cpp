#include "editor/ProjectRendering.h"

#include <memory>

#include "annotate/BaseTool.h"
#include "annotate/BoxToolUI.h"
#include "annotate/MosaicToolUI.h"
#include "annotate/ScreenTexture.h"
#include "annotate/ToolFactory.h"
#include "editor/ProjectFile.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIRenderer.h"

namespace {

// The image editor's mosaic on opening: a pixel mosaic of 10-pixel cells.
constexpr int kPixelMosaic = 1;
constexpr int kOpeningMosaicLevel = 10;

void GiveTexture(Wui::CControlUI* shape, MosaicSourceCache& sources) {
    const BaseTool* tool = AsTool(shape);
    if (tool->GetToolType() == kToolMosaicBrush) {
        static_cast<CMosaicToolUI*>(shape)->SetTextureBitmap(sources.Get(kPixelMosaic, kOpeningMosaicLevel));
    } else if (tool->GetToolType() == kToolMosaicRect) {
        static_cast<CMosaicRectToolUI*>(shape)->SetTextureBitmap(sources.Get(kPixelMosaic, kOpeningMosaicLevel));
    }
}

// The base image copied into a new 32-bit DIB section; null on failure.
// Its rows run bottom-up: the shape painter writes the pixels of such a
// section itself, and the system reports a top-down section's rows as
// bottom-up ones.
HBITMAP CopyToDib(HDC screen, HBITMAP source, int width, int height) {
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle picture(Wui::CUIRenderer::CreateDib32(screen, width, height, &bits));
    Wui::UIMemoryDc target(screen);
    Wui::UIMemoryDc from(screen);
    if (!picture || !target || !from || !target.SelectBitmap(picture.Get()) || !from.SelectBitmap(source)) return nullptr;
    BitBlt(target.Get(), 0, 0, width, height, from.Get(), 0, 0, SRCCOPY);
    return picture.Release();
}

}  // namespace

HBITMAP RenderProjectImage(const std::wstring& path) {
    LoadedProject project;
    if (!ProjectFile::Open(path, project) || project.width <= 0 || project.height <= 0) return nullptr;
    Wui::UIWindowDc screen;
    Wui::UIBitmapHandle picture(CopyToDib(screen.Get(), project.baseImage.Get(), project.width, project.height));
    Wui::UIMemoryDc canvas(screen.Get());
    if (!picture || !canvas || !canvas.SelectBitmap(picture.Get())) return nullptr;
    MosaicSourceCache sources(project.baseImage.Get());
    const RECT whole{0, 0, project.width, project.height};
    const Json::ArrayIndex count = project.tools.isArray() ? project.tools.size() : 0;
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        std::unique_ptr<Wui::CControlUI> shape(CreateToolFromRecord(project.tools[i]));
        if (!shape) continue;
        GiveTexture(shape.get(), sources);
        shape->Paint(canvas.Get(), whole, nullptr);
    }
    GdiFlush();
    return picture.Release();
}
