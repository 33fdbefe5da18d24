#pragma once
// The full-screen capture overlay. When a capture starts it freezes the
// whole virtual screen (every monitor) into a bitmap, covers the virtual
// screen with one topmost window showing that picture, dims everything
// outside the selection, and lets the user pick a region (by dragging, by a
// free-form outline with the right button, or by taking the window or
// element under the cursor), annotate it with the tool box, and finish it:
// copy, save, quick save, pin, read a QR code or save a project file.
//
// One overlay exists at a time. The main window gets it with Instance()
// (or StartCapture) and creates its window; the window deletes the object
// when it is destroyed, so each capture gets a fresh one.
//
// The code is split by concern: CanvasViewWnd.cpp (window, set-up,
// rendering, toast), CanvasViewMouse.cpp (selection and mouse states),
// CanvasViewLayout.cpp (dim layer and bar placement), CanvasViewTools.cpp
// (keys, hot-key actions, the bars' delegates), CanvasViewFinish.cpp
// (copy, save, pin, QR, pictures), CanvasViewScroll.cpp (scrolling
// capture), CanvasViewGif.cpp (GIF recording). The rules themselves are pure
// functions in OverlayStates.h, OverlayGeometry.h and LiveCaptureRules.h.
#include <windows.h>
#include <imm.h>

#include <memory>
#include <string>
#include <vector>

#include "annotate/BaseTool.h"
#include "annotate/CaptureOverlay.h"
#include "annotate/GifBarUI.h"
#include "annotate/PaletteBarUI.h"
#include "annotate/ScreenTexture.h"
#include "annotate/ToolBoxUI.h"
#include "annotate/ToolsManager.h"
#include "annotate/WatermarkBarUI.h"
#include "app/overlay/OverlayGeometry.h"
#include "app/overlay/OverlayStates.h"
#include "app/overlay/ScrollCapture.h"
#include "app/shell/BackgroundScreenGrab.h"
#include "app/shell/BitmapUtils.h"
#include "framework/core/UILayoutBuilder.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIWindow.h"

class CCanvasBorderUI;
class CCanvasContainerUI;
class CCanvasUI;
class CCountdownUI;
class GifRecording;
class CMagnifierUI;
class CPreviewerUI;
class CToastUI;
class CWatermarkOverlayUI;

namespace Wui {
class CLabelUI;
}

// Private messages of the overlay window.
constexpr UINT kOverlayWheelMessage = ScrollCapture::kWheelMessage;
constexpr UINT kOverlayPressMessage = ScrollCapture::kPressMessage;
constexpr UINT kOverlayHotKeyMessage = WM_USER + 1208;   // wParam: the pending hot-key action
constexpr UINT kOverlayFinishSetUpMessage = WM_USER + 1209;  // posted by the first paint
// The recorder's, before and after a grab (GifRecording.h); lParam of the
// first: the request to answer.
constexpr UINT kOverlayHideForGrabMessage = WM_USER + 1210;
constexpr UINT kOverlayShowAfterGrabMessage = WM_USER + 1211;

// Window timers of the overlay.
enum OverlayTimer : UINT {
    kTimerAutoScroll = ScrollCapture::kAutoScrollTimer,
    kTimerToast = 2226,
    kTimerStitchRetry = ScrollCapture::kStepTimer,
    kTimerRecordingClock = 2229,
    kTimerRecordingStart = 2230,
    kTimerCountdown = 2231,
    kTimerKeepOnTop = 2232,
    kTimerMosaicSource = 2233,
    kTimerElementQuery = 2234,
};

// The application's own tags of "main_canvas.xml" (compared exactly).
class CDialogBuilderCallbackEx : public Wui::IDialogBuilderCallback {
public:
    Wui::CControlUI* CreateControl(const wchar_t* tag) override;
};

class CanvasViewWnd : public Wui::CWindowWnd,
                      public Wui::INotifyUI,
                      public Wui::IMessageFilterUI,
                      public CToolBoxUI::Delegate,
                      public CGifBarUI::Delegate,
                      public CPaletteBarUI::Delegate,
                      public CWatermarkBarUI::Delegate,
                      public ToolsManager::Delegate,
                      public Wui::ITranslateAccelerator,
                      public ICaptureOverlay,
                      public ScrollCapture::Host {
public:
    // How the main window creates the overlay's window.
    static constexpr DWORD kWindowStyle = WS_POPUP | WS_VISIBLE;
    static constexpr DWORD kWindowExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_APPWINDOW;

    // The single overlay, made on first use (its window is not created here).
    static CanvasViewWnd* Instance();
    // The overlay when its window is open, else null; never makes one.
    static CanvasViewWnd* GetOpen();
    // What the main window does for a capture or a hot-key action (0 a plain
    // capture, else a HotKeyAction): an open overlay runs the action at once
    // and is otherwise left as it is; else a new overlay window is created
    // and the action waits for the first selection. The open overlay, or null
    // when its window could not be created. `grab` takes the picture of the
    // virtual screen the new overlay freezes, and dims it.
    static CanvasViewWnd* StartCapture(int action = 0, BackgroundScreenGrab::Steps grab = {});

    CanvasViewWnd();
    ~CanvasViewWnd() override;

    // Wui::CWindowWnd.
    const wchar_t* GetWindowClassName() const override { return L"UIScrCaptureFrame"; }
    UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowDestroyed(HWND window) override;

    // Wui::INotifyUI, Wui::IMessageFilterUI, Wui::ITranslateAccelerator.
    void Notify(Wui::UINotifyRecord& record) override;
    LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT TranslateAccelerator(MSG* message) override { (void)message; return 1; }

    // What the capture region and the shapes read (ICaptureOverlay).
    int GetMouseState() override { return state_; }
    void GetToolAndBrushPreset(int* toolType, int* sizePreset) override;
    void GetSelectionLimits(RECT* limits) override;
    void GetAnnotationBounds(RECT* bounds) override;
    void UpdateSelectionLayout() override;
    // A short message over the selection; a new one replaces a shown one.
    void ShowToast(const wchar_t* text) override;

    // The main window's hot-key actions: runs one now on the selection, or
    // stores one to run after the first selection.
    bool RunHotKeyAction(int action);
    void SetPendingHotKeyAction(int action) { pendingAction_ = action; }
    int GetPendingHotKeyAction() const { return pendingAction_; }

    // The selection: the region inside its inset, in client coordinates
    // (the client area is the virtual screen, from 0,0).
    void GetSelectionRect(RECT* rect);
    void GetSelectionScreenRect(RECT* rect) override;
    bool IsPointInSelection(POINT screenPoint) override;
    bool HasSelection() const { return hasSelection_; }

    // The overlay's whole picture at client size as it would look with only
    // the frozen screen, the dim layer, the annotations and the watermark:
    // no frame, handles, bars, labels or toast. The caller deletes it.
    HBITMAP RenderCanvas();
    // The selection cut out of RenderCanvas; null without one.
    HBITMAP RenderSelection();

    void LoadWatermarkSettings();
    void UpdateWatermarkOverlay(bool invalidate);

    // Mouse (Wui messages in client coordinates).
    LRESULT DispatchMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnRButtonUp(WPARAM wParam, LPARAM lParam, bool& handled);
    void NudgeSelectionLeft() { NudgeSelection(-1, 0); }
    void NudgeSelectionRight() { NudgeSelection(1, 0); }
    void NudgeSelectionUp() { NudgeSelection(0, -1); }
    void NudgeSelectionDown() { NudgeSelection(0, 1); }

    // Placement of the bars for the current selection.
    RECT GetToolBarRect();
    RECT GetPaletteRect();
    RECT GetWatermarkBarRect();
    RECT GetGifBarRect();
    RECT GetSizeLabelRect();
    RECT GetPreviewRect();
    RECT GetCountdownRect();
    RECT GetToastRect(SIZE toastSize);
    void PlaceMagnifier();

    // CToolBoxUI::Delegate.
    void OnExitClicked() override;
    void OnFinishClicked() override;
    void OnRectangleToolClicked(bool off) override { ChooseTool(kToolRectangle, off); }
    void OnEllipseToolClicked(bool off) override { ChooseTool(kToolEllipse, off); }
    void OnTextToolClicked(bool off) override { ChooseTool(kToolText, off); }
    void OnBrushToolClicked(bool off) override { ChooseTool(kToolPen, off); }
    void OnHighlighterToolClicked(bool off) override { ChooseTool(kToolHighlighter, off); }
    void OnMosaicToolClicked(bool off) override;
    void OnArrowToolClicked(bool off) override { ChooseTool(kToolArrow, off); }
    void OnOrderToolClicked(bool off) override { ChooseTool(kToolTag, off); }
    void OnUndoClicked() override;
    void OnSaveClicked() override;
    void OnPinClicked() override;
    void OnLongCaptureClicked() override;
    void OnGifClicked() override;
    void OnQrCodeClicked() override;
    void OnWatermarkToggled(bool off) override;
    void OnEditClicked() override;
    void OnPictureClicked() override;

    // CGifBarUI::Delegate.
    void OnGifActionClicked() override;
    void OnGifCloseClicked() override;
    void OnGifFrameRateChanged(int fps) override { frameRate_ = fps; }

    // Scrolling capture (ScrollCapture): the live screen shows through the
    // selection, where the capture's wheel turns and clicks scroll the page
    // below; the growing image is previewed beside it.
    bool IsLongCaptureActive() const { return scrollCapture_ != nullptr; }
    static bool IsAutoScrolling();
    // Keeps a new whole stitched image, which the capture then owns; a null
    // one keeps the last.
    void KeepStitchedImage(HBITMAP bitmap);
    void StopLongCapture();
    void PinLongCapture();
    // A left press the mouse hook saw (screen point): on the page in the
    // selection it starts or stops automatic scrolling, and the hook
    // swallows it (true).
    bool OnHookLeftClick(POINT screenPoint);
    // The whole stitched image as it is now, or null.
    HBITMAP GetStitchedImage() const;

    // ScrollCapture::Host.
    HWND GetOverlayWindow() override { return GetHWND(); }
    bool IsOnOverlayControl(POINT screenPoint) override;
    std::vector<RECT> GetOverlayControlRects() override;
    void HideToastShowing(const wchar_t* text) override;
    void ShowPreview(HBITMAP image, SIZE part) override;
    void SetSeeThrough(bool on) override;

    // GIF recording: the GIF bar, and the recording (its 3-second
    // countdown, then the recorder running on the selection while the
    // overlay is only a frame around it) while one runs.
    static constexpr int kRecordingLimitSeconds = 300;
    void ShowGifBar();
    void CloseGifBar();
    void StartCountdown();
    void CancelCountdown();
    // Ends the recording; true when the recording went on to the GIF editor
    // (the overlay then closes).
    bool StopRecording(bool openEditor);
    bool OpenGifEditor(const std::wstring& path);
    bool IsRecording() const;
    int GetCountdownLeft() const;
    int GetRecordingSeconds() const;
    int GetFrameRate() const { return frameRate_; }

    // CPaletteBarUI::Delegate.
    void OnSizeLevelChanged(int preset) override;
    void OnColorChanged(int index) override;
    void OnFontSizeChanged(int index) override;
    void OnMosaicLevelChanged(int level) override { mosaicLevel_ = level; }
    void OnMosaicPenTypeChanged() override;
    void OnMosaicAlgorithmChanged() override;
    void OnTextStyleChanged(int style) override;
    void OnPenWidthChanged(int width) override;
    void OnLineStyleChanged(int style) override { lineStyle_ = style; }
    void OnPaletteLayoutChanged(bool) override { UpdateSelectionLayout(); }

    // CWatermarkBarUI::Delegate.
    void OnWatermarkTextChanged(std::wstring text) override;
    void OnWatermarkOpacityChanged(int opacity) override;
    void OnWatermarkColorChanged(int index) override;
    void OnWatermarkCustomColorChanged(uint32_t argb) override;
    void OnWatermarkPositionChanged(int position) override;

    // ToolsManager::Delegate.
    void OnToolCountChanged(int count) override;
    ScreenTexturePtr GetMosaicTexture(int toolType) override;

    // Tool state.
    void UpdateToolState(bool cleared);
    void EndTextEditing();
    void SetWatermarkBarOpen(bool open);
    void ApplyPenToNewAnnotation(Wui::CControlUI* control);
    void ApplyPenWidthToPalette();
    void DeleteSelectedAnnotation();
    void RebuildMosaicSource();
    void SaveWatermarkSettings();
    void CopyMagnifierHexText();
    void CopyMagnifierRgbText();

    // Finishing actions.
    bool CopyToClipboard();
    // Saves into the auto-save folder when auto-save is on; true when it
    // saved. A failed auto-save answers what to tell the user in `failure`.
    bool AutoSave(std::wstring* failure);
    bool CopyAfterSaveIfEnabled();
    // Save modes and results.
    static constexpr int kSaveQuickOrDialog = -1;  // quick save with a folder, else save as
    static constexpr int kSaveAs = 0;              // the dialog unless a folder is given
    static constexpr int kSaveQuick = 1;
    static constexpr int kSaveAuto = 2;
    static constexpr int kSaved = 0;
    static constexpr int kSaveFailed = -1;
    static constexpr int kSaveCancelled = 1;
    // `failure`, when given, gets why a save failed.
    int SaveToFile(const std::wstring& folder, int mode, SaveFailure* failure = nullptr);
    int RenderAndWriteFile(const std::wstring& path, int quality, SaveFailure* failure);
    int SaveProjectFile(const std::wstring& path, SaveFailure* failure);
    // Adds a written file to the history; kSaved.
    static int RecordSaved(const std::wstring& path);
    bool QuickSave();
    void InsertPicture(const std::wstring& path);

    // Read by tests.
    Wui::CPaintManagerUI& GetManager() { return manager_; }
    ToolsManager& GetToolsManager() { return tools_; }
    CCanvasContainerUI* GetRegion() const { return region_; }
    int GetToolType() const { return tool_; }
    Wui::CControlUI* GetCurrentAnnotation() const { return current_; }
    bool IsWatermarkOn() const { return watermarkOn_; }
    HBITMAP GetFrozenScreen() const { return grab_; }
    const RECT& GetVirtualScreen() const { return screen_; }

private:
    friend class CanvasViewWndTestAccess;
    friend class GifRecording;

    LRESULT OnCreate();
    // False when the skin lacks a control the overlay cannot work without, or
    // the screen cannot be grabbed.
    bool InitWindow();
    bool FindControls();
    void KeepScreenSize();
    bool FreezeScreen();
    void PrepareFirstFrame();
    void TakeDimmedScreen();
    void UseDimmedScreen(bool use);
    bool AddScreenImage(const wchar_t* name, HBITMAP picture, bool alpha);
    void FinishSetUp();
    void ReadFrameColors();
    void OnTimer(UINT id);

    // Live modes.
    // Whether a finishing action waits for the user to hear of a miss.
    bool HoldsFinishForMiss();
    // The result of the finishing actions: the stitched image during
    // scrolling capture, else the rendered selection. The caller deletes it.
    HBITMAP RenderResult();
    void OnRecordingTimer(UINT id);
    void OnRecordingMessage(UINT message, LPARAM lParam);
    // What the overlay shows while recording besides the frame.
    std::vector<RECT> ShownPartsWhileRecording();
    void ShapeForRecording();
    void KeepAboveOtherWindows();
    void StackAboveOtherWindows();
    bool IsLiveMode() const;
    bool KeepsSelectionFromInput(UINT message, LPARAM lParam);
    void OnLiveModeTimer(UINT id);
    void EndLiveModes();

    // Mouse.
    void OnHoverMouseMove(POINT point);
    void OnMouseDrag(POINT point, bool& handled);
    void OnRButtonDrag(POINT point);
    void DragNewSelection(POINT point);
    void DrawWithTool(POINT point, bool& handled);
    bool HasRoomForPoints(size_t added);
    void CreateAnnotationForDrag();
    void StartTextAnnotation(POINT point);
    void ReturnToHover();
    void OnElementQueryTimer();
    bool IsOnBars(POINT point);
    bool IsCanvas(Wui::CControlUI* control) const;
    // Whether a press at the point is a bar's or another control's over the
    // canvas, not the overlay's.
    bool IsTakenByControl(POINT point);
    void NudgeSelection(int dx, int dy);
    void MakeSelection();

    // Layout.
    OverlaySpace GetSpace();
    BarState GetBarState();
    void UpdateDimLayer(const OverlaySpace& space);
    int MeasureSizeText(const wchar_t* text);

    // Tools.
    // The tool drawn with from now on (0 none), when the overlay changes it
    // by itself: the tool box shows it too.
    void SetTool(int toolType);
    void ChooseTool(int toolType, bool off);
    void AttachInputMethod(bool attach);
    void RemoveAnnotation(Wui::CControlUI* control);
    bool IsEditingText() const;
    bool IsTypingIntoField() const;
    void OnEscape();
    bool IsCountdownOrRecording() const { return gifRecording_ != nullptr; }
    void CopyMagnifierText(bool hex);

    // Finishing.
    HBITMAP RenderArea(const RECT& area);
    // Copies the result: null once it is on the clipboard, else why it is
    // not, in the user's words.
    const wchar_t* CopyResultToClipboard();
    // Why there is no result to copy or save, in the user's words.
    const wchar_t* DescribeMissingResult();
    bool FinishWithCopy(bool autoSave);
    bool PinBitmap(HBITMAP bitmap, const RECT& screenRect, const RECT& imageRect);
    bool ShowQrResult(const std::wstring& text);

    static CanvasViewWnd* instance_;

    Wui::CPaintManagerUI manager_;
    ToolsManager tools_;
    CDialogBuilderCallbackEx builderCallback_;

    // Controls of "main_canvas.xml".
    Wui::CControlUI* desktopImage_ = nullptr;
    CCanvasUI* dimLayer_ = nullptr;
    CCanvasBorderUI* hoverFrame_ = nullptr;
    CCanvasContainerUI* region_ = nullptr;
    CToolBoxUI* toolBox_ = nullptr;
    CPaletteBarUI* palette_ = nullptr;
    CWatermarkBarUI* watermarkBar_ = nullptr;
    CWatermarkOverlayUI* watermarkOverlay_ = nullptr;
    Wui::CLabelUI* sizeLabel_ = nullptr;
    CMagnifierUI* magnifier_ = nullptr;
    CPreviewerUI* previewer_ = nullptr;
    CToastUI* toast_ = nullptr;
    CGifBarUI* gifBar_ = nullptr;
    CCountdownUI* countdown_ = nullptr;
    // Creation makes what the first frame shows; FinishSetUp the rest.
    enum class SetUpStage { kCreating, kFirstFrameReady, kComplete };
    SetUpStage setUp_ = SetUpStage::kCreating;

    // The virtual screen in screen coordinates; the client area is its size.
    RECT screen_{};
    // What takes the picture and dims it, and the grab running while the
    // window is set up, then dimming its copy while the window shows (kept
    // until the set-up is finished; an overlay whose creation failed waits
    // for it as it goes, before the paint manager frees the pictures). The
    // dimmed copy is waited for at the first paint.
    BackgroundScreenGrab::Steps grabSteps_;
    std::unique_ptr<BackgroundScreenGrab> pendingGrab_;
    // The frozen screen, its dimmed copy and the dim mask belong to the
    // paint manager's image records ("desktopimage", "desktopimagedimmed",
    // "desktopimagemask"), which delete them. The dimmed copy is null if it
    // could not be made.
    HBITMAP grab_ = nullptr;
    HBITMAP dimmedScreen_ = nullptr;
    bool dimmingPending_ = false;
    bool dimMaskMade_ = false;
    ScreenTexturePtr screenTexture_;
    std::unique_ptr<MosaicSourceCache> mosaicSources_;
    ScreenTexturePtr mosaicTexture_;
    int mosaicAlgorithm_ = 0;
    int mosaicTextureLevel_ = 0;

    // Selection.
    bool hasSelection_ = false;
    RECT rubberBand_{};
    RECT hoverRect_{};
    bool hoverValid_ = false;
    RECT moveStart_{};
    RECT drawBounds_{};

    // Mouse.
    int state_ = kMouseHover;
    POINT anchor_{};
    POINT last_{};
    POINT strokePoint_{};
    POINT rightPress_{};
    DWORD rightPressTick_ = 0;
    RECT freeFormBox_{};
    RECT strokeBox_{};
    bool strokeStarted_ = false;  // the stroke box holds the current stroke
    Wui::CControlUI* rotated_ = nullptr;
    // The left press going on began on a control over the canvas: its
    // drag and release are that control's.
    bool pressTakenByControl_ = false;

    // Tools.
    int tool_ = 0;
    int colorIndex_ = 0;
    int fontIndex_ = 2;
    int textStyle_ = 0;
    int sizePreset_ = 2;
    int mosaicLevel_ = 10;
    int customWidth_ = 0;
    int lineStyle_ = 0;
    // The text or tag annotation being edited, or the one the current drag makes.
    Wui::CControlUI* current_ = nullptr;
    // The text or tag the last click made, until its edit ends: only then is
    // its addition an undo step, and only when it holds text.
    Wui::CControlUI* newText_ = nullptr;
    HIMC inputContext_ = nullptr;

    // Watermark.
    bool watermarkOn_ = false;
    std::wstring watermarkText_;
    int watermarkOpacity_ = 50;
    int watermarkColor_ = 0;
    int watermarkPosition_ = 0;
    // Whether the user was told that the watermark could not be stored.
    bool watermarkNotKeptTold_ = false;
    bool paletteBeforeWatermark_ = false;

    // Bar placements last applied.
    RECT toolBarRect_{};
    RECT sizeLabelRect_{};
    RECT paletteRect_{};
    RECT watermarkBarRect_{};
    SIZE previewImage_{};
    int sizeTextWidth_ = 0;

    // Element detection.
    bool detectElement_ = false;
    bool requerying_ = false;

    // Scrolling capture: the one running, and whether the palette bar was
    // visible when it began.
    std::unique_ptr<ScrollCapture> scrollCapture_;
    bool paletteBeforeLongCapture_ = false;

    // GIF recording: the frame rate the GIF bar chose, and the recording
    // from its countdown's start until it ends.
    int frameRate_ = 15;
    std::unique_ptr<GifRecording> gifRecording_;

    int pendingAction_ = 0;
};
