#pragma once
// The image editor: a window that shows one image (an image file, a project
// file whose annotations stay editable, or a finished scrolling capture)
// on a zoomable stage, lets the user annotate it with the annotation tools
// and a watermark, and copies, exports or saves the result. Any number can
// be open; each deletes its object when its window is destroyed.
//
// The annotations are shapes in window coordinates on the stage; their
// geometry in image pixels is the master record (ShapeImageRecords), from
// which every zoom, stage move and rendering places them.
#include <windows.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "annotate/PaletteBarUI.h"
#include "annotate/ScreenTexture.h"
#include "annotate/ToolsManager.h"
#include "annotate/WatermarkBarUI.h"
#include "editor/EditorGeometry.h"
#include "editor/ProjectFile.h"
#include "editor/ShapeImageRecords.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIWindowImplBase.h"
#include "libs/json/JsonValue.h"

class BaseTool;
class CEditStageUI;
class DocumentLoading;
class CWatermarkOverlayUI;

namespace Wui {
class COptionUI;
}

// Opens the file (a ".qelix" project or an image) in a new editor window,
// shown and in front, or brings the editor that shows it already (IsSameFile)
// to the front; false, and no window, for an empty path, one that does not
// exist, a folder, or a file that cannot be read, with what to tell the
// user in `failure` when given. A file still being read after a
// moment opens a window that shows it is loading; should it turn out
// unreadable, that window closes and says why on the desktop.
bool OpenFileInEditor(const std::wstring& path, std::wstring* failure);
bool OpenFileInEditor(const std::wstring& path);
// Opens the bitmap (a finished scrolling capture) in a new editor window;
// `path` names the document (it need not exist). On success the editor
// owns the bitmap; on failure the caller keeps it.
bool OpenBitmapInEditor(HBITMAP bitmap, const std::wstring& path);

class EditImageWnd : public Wui::WindowImplBase, public CPaletteBarUI::Delegate, public CWatermarkBarUI::Delegate {
public:
    // Posted when the document is loaded: the first layout of the stage.
    static constexpr UINT kFirstLayoutMessage = 0x9301;
    // Posted when a document read in the background has been read.
    static constexpr UINT kDocumentLoadedMessage = 0x9302;
    // Retries the first layout while the canvas has no size yet.
    static constexpr UINT_PTR kFirstLayoutTimer = 4866;
    static constexpr UINT kFirstLayoutRetryMs = 30;

    // Drag states of the left button.
    enum Drag { kDragNone = 0, kDragDrawing = 1, kDragMoving = 2, kDragBand = 3, kDragRotating = 4, kDragHandle = 5 };

    EditImageWnd();
    ~EditImageWnd() override;

    const wchar_t* GetWindowClassName() const override { return L"qelix_edit_image"; }
    Wui::CUIString GetSkinFile() override { return L"edit_image.xml"; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowDestroyed(HWND window) override;
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void Notify(Wui::UINotifyRecord& record) override;
    LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    Wui::CControlUI* CreateControl(const wchar_t* tag) override;
    const wchar_t* QueryControlText(const wchar_t*, int) override { return nullptr; }

    // Loading, before the window is shown: a document read from `path`, or
    // a bitmap (false, and nothing changed, when it cannot be read).
    void TakeOver(ProjectDocument& project, const std::wstring& path);
    // While the picture is decoded: other programs' holds on the mouse are
    // ended, the window takes the size the picture needs, lays itself out
    // and makes the shapes of `tools` (a project's records, when told), and
    // the surfaces its first paint fills are made, for as long as
    // `stillDecoding` holds.
    void PrepareForImage(SIZE imageSize, const Json::Value& tools, const std::function<bool()>& stillDecoding);
    // Shows that the document is being read, and takes it over once it is;
    // shapes made meanwhile go until the picture is there to show them on.
    void AwaitDocument(std::shared_ptr<DocumentLoading> loading);
    bool IsLoading() const { return loading_ != nullptr; }
    bool OpenBitmap(HBITMAP bitmap, const std::wstring& path);
    // A window about to show for the first time is laid out with its
    // annotations, and its picture is scaled to the fit meanwhile on other
    // threads, instead of in its first paint.
    void PrepareFirstPaint();
    // Shows the window in front, the mouse freed for it.
    void ComeToFront();

    // The stage and zoom.
    double GetFitScale();
    // Places the stage at the zoom, centred in the canvas, and the shapes
    // and the mosaic texture with it when it moved.
    void LayoutStage();
    void SetZoom(double zoom);
    void ZoomIn() { SetZoom(zoom_ * kZoomStep); }
    void ZoomOut() { SetZoom(zoom_ / kZoomStep); }
    void UpdateZoomLabel();
    bool HasMosaicShape() const;

    // Tools and drawing.
    void SelectTool(int type);
    void EndEditing();
    void DeleteSelected();
    void Undo();
    void InsertPicture();

    // Results.
    // The annotated image at the image's own size, whatever the zoom, the
    // clear parts of a picture with alpha laid on white; the caller deletes
    // it. Null without an image.
    HBITMAP RenderResult();
    // The same with the picture's alpha kept (premultiplied) where the
    // picture has clear parts: a shape drawn over them makes them as opaque
    // as it is drawn. Null without an image.
    HBITMAP RenderTransparentResult();
    // Whether the picture has clear parts, which exports keep.
    bool HasClearParts() const;
    // The rendering of the file (a project or an image) as an editor that
    // opened it would export it, made in a window that is never shown; null
    // when the file cannot be read or rendered.
    static HBITMAP RenderDocument(const std::wstring& path);
    void CopyToClipboard();
    void CopyResult();
    void ExportImage();
    void SaveProject();

    // Popups and the watermark.
    void ClosePopups();
    void SetPaletteVisible(bool visible);
    void SetExportMenuVisible(bool visible);
    void SetWatermarkBarVisible(bool visible);

    // What the window shows, for its owner and tests.
    double GetZoom() const { return zoom_; }
    int GetCurrentTool() const { return currentTool_; }
    int GetDragState() const { return drag_; }
    CEditStageUI* GetStage() const { return stage_; }
    ToolsManager& GetTools() { return tools_; }
    HBITMAP GetBaseImage() const { return document_.baseImage.Get(); }
    SIZE GetImageSize() const { return imageSize_; }
    const std::wstring& GetDocumentPath() const { return documentPath_; }
    std::wstring GetInfoText() const;
    bool IsWatermarkOn() const { return watermarkOn_; }
    // The image record (image pixels) of a listed shape, after taking in
    // what the user changed.
    Json::Value GetImageRecord(Wui::CControlUI* shape);
    // The texture the mosaic shapes show (window coordinates); null while
    // no mosaic exists.
    const ScreenTexturePtr& GetMosaicTexture() const { return mosaicTexture_; }

    // CPaletteBarUI::Delegate.
    void OnSizeLevelChanged(int level) override;
    void OnColorChanged(int index) override;
    void OnFontSizeChanged(int index) override;
    void OnMosaicLevelChanged(int level) override;
    void OnMosaicPenTypeChanged() override;
    void OnMosaicAlgorithmChanged() override;
    void OnTextStyleChanged(int style) override;
    void OnPenWidthChanged(int width) override;
    void OnLineStyleChanged(int style) override;
    void OnPaletteLayoutChanged(bool expanded) override;

    // CWatermarkBarUI::Delegate.
    void OnWatermarkTextChanged(std::wstring text) override;
    void OnWatermarkOpacityChanged(int opacity) override;
    void OnWatermarkColorChanged(int index) override;
    void OnWatermarkCustomColorChanged(uint32_t argb) override;
    void OnWatermarkPositionChanged(int position) override;

private:
    // Loading (EditImageWnd.cpp).
    void SizeWindowToImage();
    void LayOutRoot();
    void FindControls();

    // Commands, keys, popups and the watermark (EditImageWnd.cpp).
    void OnClick(Wui::UINotifyRecord& record) override;
    void OnSelectChanged(Wui::CControlUI* sender);
    bool HandleKey(WPARAM key);
    bool LiesInPopup(Wui::CControlUI* control) const;
    void ShowPopup(Wui::CControlUI* popup, bool visible, void (EditImageWnd::*place)());
    void PlacePopups();
    void PlacePalette();
    void PlaceExportMenu();
    void PlaceWatermarkBar();
    void MovePopup(Wui::CControlUI* popup, const RECT& rect, bool onlyWhenChanged);
    int Scaled(int value);
    void LoadWatermarkSettings();
    void SaveWatermarkSettings();
    void ToggleWatermark();
    void UpdateWatermarkOverlay(bool invalidate);
    void SetInfoText(const std::wstring& text);
    // The file's label, with a note of the pictures that could not be read.
    void ShowFileLabel();

    // Stage, zoom and mosaic sources (EditImageStage.cpp).
    void OnFirstLayout();
    // Places the stage, at the fit until the annotations are loaded; false
    // (and a retry of the first layout) while the canvas has no size.
    bool PlaceStageAtFirst();
    void OnDocumentLoaded();
    StageView CurrentView() const;
    // Takes in what the user changed, with the view it was changed in.
    void CaptureShapes(const StageView& view);
    // Places every shape at the current view.
    void PlaceShapes();
    void UpdateMosaic();
    void RefreshMosaicSource();
    // Starts processing the image for the mosaic shapes on another thread,
    // which the next RefreshMosaicSource takes; the image must not be used
    // elsewhere meanwhile.
    void PrepareMosaicSource();
    void RebuildMosaicTexture();
    ScreenTexturePtr MosaicSourceAtImageSize() const;
    void ApplyMosaicTexture(const ScreenTexturePtr& texture);
    void ReleaseMosaic();

    // Drawing input and pen settings (EditImageInput.cpp).
    // The left button pressed, moved while down, and released. Every key
    // command first ends a running drag as a release at the last point
    // would, so that it never works on a half-made or half-turned shape.
    void BeginDrag(POINT point);
    void ContinueDrag(POINT point);
    void EndDrag(POINT point);
    RECT GetDrawingArea() const;
    void StartShape(POINT point);
    void ShapeTheCurrentShape(POINT point);
    // A press on a shape, whatever the tool: selects it and records the
    // change it starts; whether the press was one.
    bool PressShape(POINT point);
    // Whether the project keeps room for one more shape, or for `added`
    // more points of the stroke being drawn; the info label says when not.
    bool HasRoomForShape();
    bool HasRoomForPoints(size_t added);
    void HandleTextToolClick(POINT point);
    // The text or tag being typed into, or null.
    BaseTool* TypedText() const;
    void FinishEditedShape(bool dropEmpty);
    void RemoveShape(Wui::CControlUI* shape);
    void PushUndo(int operation, Wui::CControlUI* shape);
    void SyncToolButtons();
    Wui::COptionUI* GetToolButton(int type) const;
    void SyncPaletteWidth();
    void ApplyPenSettings(BaseTool* shape);
    void ApplySizeOrWidth(BaseTool* shape, int level, int width);

    // Rendering, results and annotation loading (EditImageExport.cpp).
    HBITMAP RenderOver(COLORREF backdrop);
    void DrawWatermarkInto(HDC dc, const RECT& rect);
    bool CopyRendering();
    void LoadAnnotations(const Json::Value& tools);
    // The pending annotations, placed over the image at its own size, for
    // a rendering alone (the mosaics get no texture for the window).
    void LoadAnnotationsAtImageSize();
    bool CreateShapeFromRecord(const Json::Value& record);

    // Controls, found by name after the layout is built (not owned).
    CEditStageUI* stage_ = nullptr;
    Wui::CControlUI* canvas_ = nullptr;
    CPaletteBarUI* palette_ = nullptr;
    Wui::CControlUI* exportMenu_ = nullptr;
    Wui::CControlUI* moreButton_ = nullptr;
    Wui::CControlUI* infoLabel_ = nullptr;
    Wui::CControlUI* zoomLabel_ = nullptr;
    Wui::COptionUI* selectButton_ = nullptr;
    Wui::COptionUI* rectButton_ = nullptr;
    Wui::COptionUI* circleButton_ = nullptr;
    Wui::COptionUI* arrowButton_ = nullptr;
    Wui::COptionUI* brushButton_ = nullptr;
    Wui::COptionUI* highlighterButton_ = nullptr;
    Wui::COptionUI* mosaicButton_ = nullptr;
    Wui::COptionUI* textButton_ = nullptr;
    Wui::COptionUI* orderButton_ = nullptr;
    Wui::CControlUI* pictureButton_ = nullptr;
    Wui::COptionUI* watermarkButton_ = nullptr;
    CWatermarkBarUI* watermarkBar_ = nullptr;
    CWatermarkOverlayUI* watermarkOverlay_ = nullptr;
    bool initialized_ = false;

    // The image, and what its file held that a project save writes back
    // (the shapes aside: they are the stage's).
    ProjectDocument document_;
    SIZE imageSize_{};
    std::wstring documentPath_;
    std::wstring fileLabel_;  // name · width × height

    // Stage state.
    double zoom_ = 1.0;
    ShapeImageRecords records_;
    ScreenTexturePtr mosaicSource_;  // the processed image, image coordinates, clear where the image is
    HBITMAP mosaicSourceImage_ = nullptr;
    int mosaicSourceLevel_ = 0;
    bool mosaicSourceFrosted_ = false;
    std::future<ScreenTexturePtr> preparedMosaicSource_;  // follows the image: ends before it
    ScreenTexturePtr mosaicTexture_;  // the processed stage where it shows, window coordinates
    RECT mosaicTextureArea_{};

    // Annotation state.
    ToolsManager tools_;
    std::vector<StageView> undoViews_;  // the view of each undo step
    int currentTool_ = 0;
    int drag_ = kDragNone;
    Wui::CControlUI* rotating_ = nullptr;
    Wui::CControlUI* current_ = nullptr;
    bool currentIsNew_ = false;  // a text or tag not yet finished once
    POINT lastPoint_{};
    POINT pressPoint_{};
    POINT brushPoint_{};
    RECT strokeBounds_{};
    size_t pointsElsewhere_ = 0;  // of every stroke but the one being drawn

    // The opened project.
    Json::Value pendingTools_;
    std::shared_ptr<DocumentLoading> loading_;  // while the document is read
    bool annotationsLoaded_ = false;
    bool shapesMadeAhead_ = false;  // while the picture is decoded, from the records the file told
    int unreadablePictures_ = 0;    // picture shapes whose files could not be read
    bool mouseFreed_ = false;  // while preparing for the picture, for the window's show
    Json::Value keptRecords_;  // records written back as they came (unknown tools, unreadable pictures)

    // Pen state.
    bool syncingButtons_ = false;
    int colorIndex_ = 0;
    int sizeLevel_ = 1;
    int penWidth_ = 0;
    int lineStyle_ = 0;
    int fontSizeIndex_ = 2;
    int textStyle_ = 0;
    int mosaicLevel_ = 10;
    bool frosted_ = false;

    // Watermark.
    bool watermarkOn_ = false;
    std::wstring watermarkText_;
    int watermarkOpacity_ = 50;
    int watermarkColor_ = 0;
    int watermarkPosition_ = 0;
    // Whether the user was told that the watermark could not be stored.
    bool watermarkNotKeptTold_ = false;
};
