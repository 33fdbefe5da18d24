// The editor's results: the rendering at the image's own size, copying,
// exporting, the project save, and the annotations of an opened project.
#include <windows.h>
#include <gdiplus.h>

#include <cwchar>

#include "annotate/BoxToolUI.h"
#include "annotate/ImageToolUI.h"
#include "annotate/MosaicToolUI.h"
#include "annotate/ShapeRecord.h"
#include "annotate/ToolFactory.h"
#include "annotate/WatermarkDrawing.h"
#include "app/capture/CaptureSaveDialog.h"
#include "app/shell/AlphaPixels.h"
#include "app/shell/BitmapUtils.h"
#include "app/shell/ClipboardOutput.h"
#include "app/shell/OutputSettings.h"
#include "app/shell/SavePathDialog.h"
#include "app/shell/TextConversion.h"
#include "app/shell/ToolColors.h"
#include "editor/EditImageWnd.h"
#include "editor/EditStageUI.h"
#include "editor/EditorPaths.h"
#include "editor/HistoryStore.h"
#include "editor/ProjectFile.h"
#include "framework/core/UIRenderer.h"

namespace {

constexpr int kWatermarkFontSize = 16;

std::wstring DescribeExportFailure(SaveFailure failure) {
    return std::wstring(L"导出失败：") + DescribeSaveFailure(failure);
}

void GiveTexture(Wui::CControlUI* shape, const ScreenTexturePtr& texture) {
    if (auto* brush = dynamic_cast<CMosaicToolUI*>(shape)) brush->SetTextureBitmap(texture);
    if (auto* box = dynamic_cast<CMosaicRectToolUI*>(shape)) box->SetTextureBitmap(texture);
}

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The stage placed over the whole image at (0, 0) with no visible limit,
// showing the clear parts over `backdrop`, and put back as it was when this
// ends.
class ImageSizedStage {
public:
    ImageSizedStage(CEditStageUI& stage, SIZE image, COLORREF backdrop = kWhite)
        : stage_(stage), shown_(stage.GetPos()), limit_(stage.GetVisibleLimit()) {
        stage_.SetVisibleLimit(RECT{});
        stage_.SetPos(RECT{0, 0, image.cx, image.cy}, false);
        stage_.SetPlainBackdrop(backdrop);
    }
    ~ImageSizedStage() {
        stage_.SetCheckeredBackdrop();
        stage_.SetPos(shown_, false);
        stage_.SetVisibleLimit(limit_);
    }
    ImageSizedStage(const ImageSizedStage&) = delete;
    ImageSizedStage& operator=(const ImageSizedStage&) = delete;

private:
    CEditStageUI& stage_;
    RECT shown_;
    RECT limit_;
};

void* DibBits(HBITMAP bitmap) {
    DIBSECTION section{};
    return GetObjectW(bitmap, sizeof section, &section) == sizeof section ? section.dsBm.bmBits : nullptr;
}

}  // namespace

// Rendering. The shapes are placed from their image records over the image
// at its own size and painted there, whatever the window's size or zoom,
// then placed back for the window.
HBITMAP EditImageWnd::RenderResult() { return RenderOver(kWhite); }

bool EditImageWnd::HasClearParts() const { return stage_ != nullptr && stage_->IsTranslucent(); }

// Whatever the shapes draw with, the alpha they leave shows in how much of
// the backdrop comes through: rendered over white and over black, a pixel
// differs by what it lets through.
HBITMAP EditImageWnd::RenderTransparentResult() {
    if (!HasClearParts()) return RenderResult();
    EndEditing();
    // With nothing drawn over it, the result is the picture itself, its
    // clear parts premultiplied as the stage keeps them.
    if (tools_.GetShapes().empty() && !(watermarkOn_ && !watermarkText_.empty())) {
        return CopyToTopDownDib(document_.baseImage.Get());
    }
    Wui::UIBitmapHandle overWhite(RenderOver(kWhite));
    Wui::UIBitmapHandle overBlack(RenderOver(kBlack));
    void* white = overWhite ? DibBits(overWhite.Get()) : nullptr;
    void* black = overBlack ? DibBits(overBlack.Get()) : nullptr;
    if (white == nullptr || black == nullptr) return nullptr;
    GdiFlush();
    AlphaPixels::RecoverFromWhiteAndBlack(static_cast<const uint8_t*>(white), static_cast<uint8_t*>(black),
                                          static_cast<size_t>(imageSize_.cx) * imageSize_.cy);
    return overBlack.Release();
}

HBITMAP EditImageWnd::RenderOver(COLORREF backdrop) {
    if (stage_ == nullptr || !document_.baseImage) return nullptr;
    EndEditing();
    CaptureShapes(CurrentView());

    // Bottom-up rows, as the window's own surface has: the shape painters
    // write straight into the rows, and a top-down section may not report
    // itself as one.
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle result(Wui::CUIRenderer::CreateDib32(nullptr, imageSize_.cx, imageSize_.cy, &bits));
    if (!result) return nullptr;
    Wui::UIMemoryDc dc(nullptr);
    dc.SelectBitmap(result.Get());
    const RECT image{0, 0, imageSize_.cx, imageSize_.cy};
    FillRect(dc.Get(), &image, static_cast<HBRUSH>(GetStockObject(backdrop == kWhite ? WHITE_BRUSH : BLACK_BRUSH)));
    const bool mosaics = HasMosaicShape();
    if (mosaics) RefreshMosaicSource();
    {
        ImageSizedStage imageSized(*stage_, imageSize_, backdrop);
        const ScreenTexturePtr texture = mosaics ? MosaicSourceAtImageSize() : nullptr;
        records_.Place(tools_.GetShapes(), StageView{}, [&](Wui::CControlUI* shape) { GiveTexture(shape, texture); });
        stage_->Paint(dc.Get(), image, nullptr);
    }
    PlaceShapes();
    DrawWatermarkInto(dc.Get(), image);
    return result.Release();
}

void EditImageWnd::DrawWatermarkInto(HDC dc, const RECT& rect) {
    if (!watermarkOn_ || watermarkText_.empty()) return;
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    DrawWatermark(graphics, rect, rect, watermarkText_, watermarkColor_, watermarkOpacity_,
                  Scaled(kWatermarkFontSize), watermarkPosition_);
}

bool EditImageWnd::CopyRendering() {
    Wui::UIBitmapHandle rendering(RenderResult());
    return rendering && CopyImageToClipboard(rendering.Get(), GetHWND());
}

void EditImageWnd::CopyToClipboard() { SetInfoText(CopyRendering() ? L"已复制到剪贴板" : L"复制失败"); }

void EditImageWnd::CopyResult() {
    if (CopyRendering()) {
        Close(1);
    } else {
        SetInfoText(L"复制失败");
    }
}

void EditImageWnd::ExportImage() {
    Wui::UIBitmapHandle rendering(RenderTransparentResult());
    if (!rendering) {
        SetInfoText(DescribeExportFailure(SaveFailure::kNoPicture));
        return;
    }
    OutputSettings settings;
    settings.Load();
    SYSTEMTIME now;
    GetLocalTime(&now);
    SavePathRequest request;
    request.owner = GetHWND();
    request.filter = &GetExportFilter();
    request.filterIndex = GetExportFilterIndex(settings.saveas_format);
    request.defaultExtension = GetFormatExtension(settings.saveas_format) + 1;
    request.fileName = DefaultExportName(documentPath_, settings, now);
    request.fixPath = FixExportPathForFilter;
    SavePathChoice choice;
    if (!AskSavePath(request, &choice)) return;
    // The quality follows the format actually written.
    SaveFailure failure = SaveFailure::kNone;
    const BitmapAlpha alpha = HasClearParts() ? BitmapAlpha::kPremultiplied : BitmapAlpha::kIgnored;
    if (SaveBitmapToFile(choice.path, rendering.Get(), GetSaveQualityForPath(choice.path), &failure, alpha)) {
        HistoryStore::AddFile(choice.path);
        SetInfoText(L"已保存：" + choice.path);
    } else {
        SetInfoText(DescribeExportFailure(failure));
    }
}

void EditImageWnd::SaveProject() {
    if (!document_.baseImage || stage_ == nullptr) return;
    EndEditing();
    CaptureShapes(CurrentView());
    Json::Value records = records_.Collect(tools_.GetShapes());
    for (Json::ArrayIndex i = 0; i < keptRecords_.size(); ++i) records.append(keptRecords_[i]);

    SavePathRequest request;
    request.owner = GetHWND();
    request.filter = &GetProjectFilter();
    request.filterIndex = 1;
    request.defaultExtension = L"qelix";
    request.fileName = DefaultProjectName(documentPath_);
    request.fixPath = [](const std::wstring& path, int) { return FixProjectPath(path); };
    SavePathChoice choice;
    if (!AskSavePath(request, &choice)) return;

    document_.tools = std::move(records);
    document_.baseImageTranslucent = HasClearParts();
    document_.preview.Reset(RenderResult());
    std::string error;
    SaveFailure failure = SaveFailure::kNone;
    const bool saved = ProjectFile::Save(choice.path, document_, error, &failure);
    document_.tools = Json::Value();
    document_.preview.Reset();
    if (saved) {
        HistoryStore::AddFile(choice.path);
        documentPath_ = choice.path;
        SetInfoText(L"已保存可编辑文件：" + choice.path);
    } else {
        SetInfoText(std::wstring(L"保存失败：") + DescribeSaveFailure(failure));
    }
}

// Loading a project's annotations, once the stage has its first place.

void EditImageWnd::LoadAnnotations(const Json::Value& tools) {
    if (stage_ == nullptr || !tools.isArray()) return;
    // Records are placed wherever they lie on the image.
    const RECT limit = stage_->GetVisibleLimit();
    stage_->SetVisibleLimit(RECT{});
    Wui::CPaintManagerUI::InvalidateBatch repaint(&manager_);
    for (Json::ArrayIndex i = 0; i < tools.size(); ++i) {
        const Json::Value& record = tools[i];
        if (!record.isObject()) continue;
        const int type = RecordReader(record).Integer("tool_type");
        if (type <= kToolCaptureRegion) continue;
        if (!CreateShapeFromRecord(record)) {
            keptRecords_.append(record);
            if (type == kToolPicture) ++unreadablePictures_;
        }
    }
    stage_->SetVisibleLimit(limit);
    if (unreadablePictures_ > 0) ShowFileLabel();
}

void EditImageWnd::LoadAnnotationsAtImageSize() {
    if (stage_ == nullptr || annotationsLoaded_) return;
    annotationsLoaded_ = true;
    ImageSizedStage imageSized(*stage_, imageSize_);
    LoadAnnotations(pendingTools_);
    pendingTools_ = Json::Value();
}

// The shape of a record, placed at the current view; false (nothing made)
// for a type the editor cannot draw, a record no shape can be, or a picture
// whose file cannot be read here.
bool EditImageWnd::CreateShapeFromRecord(const Json::Value& record) {
    RecordReader reader(record);
    const int type = reader.Integer("tool_type");
    const std::string path = reader.Text("file_path");
    if (type == kToolPicture && !IsLocalFilePath(Utf8ToWide(path))) return false;
    RecordReader colorReader(record);
    uint32_t color = colorReader.Color("pen_color");
    if (!record.isMember("pen_color") || !colorReader.IsValid()) color = GetToolColor(0);
    RecordReader sizeReader(record);
    int level = sizeReader.Integer("pen_size");
    if (!record.isMember("pen_size") || !sizeReader.IsValid()) level = 1;
    RecordReader widthReader(record);
    const int width = widthReader.Integer("pen_width", 0, kRecordCoordinateLimit);

    Wui::CControlUI* control = CreateToolByType(type, color, level);
    BaseTool* shape = AsTool(control);
    if (shape == nullptr) {
        delete control;
        return false;
    }
    stage_->Add(control);
    auto* picture = dynamic_cast<CImageToolUI*>(control);
    if (!shape->FromJson(ToWindowRecord(record, CurrentView())) || (picture != nullptr && !picture->HasPicture())) {
        stage_->Remove(control);
        return false;
    }
    Json::Value master = record;
    const bool hasId = !reader.Text("uuid").empty();
    shape->SetColor(color);
    ApplySizeOrWidth(shape, level, widthReader.IsValid() ? width : 0);
    if (record.isMember("line_style")) shape->SetLineStyle(RecordReader(record).Integer("line_style"));
    shape->SetState(kShapeNormal);
    tools_.AddShape(control, !hasId);
    if (!hasId) master["uuid"] = shape->GetUuid();
    records_.Adopt(control, std::move(master));
    return true;
}
