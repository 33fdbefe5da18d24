// The editor window: the entry points, the rendering of a document in a
// window never shown, loading, initialisation, the notification and key
// commands, the floating bars and the watermark.
#include "editor/EditImageWnd.h"

#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <memory>
#include <mutex>
#include <utility>

#include "annotate/DesktopToastWnd.h"
#include "annotate/PaletteWidth.h"
#include "annotate/WatermarkDrawing.h"
#include "annotate/WatermarkOverlayUI.h"
#include "app/shell/AppSettings.h"
#include "app/shell/FilePaths.h"
#include "editor/DocumentLoading.h"
#include "editor/EditStageUI.h"
#include "editor/EditorPaths.h"
#include "editor/OpenFailureText.h"
#include "editor/ProjectFile.h"
#include "framework/controls/UIOption.h"
#include "framework/core/UIDpi.h"

namespace {

const wchar_t kEditorTitle[] = L"图片编辑";
// How long opening waits for the document before its window shows that it
// is loading: a small file opens at once, a large one never holds the
// program.
constexpr DWORD kLoadingPatienceMs = 200;

// Makes a window, loads it, and shows it; a window that cannot load is
// closed before it was ever visible.
template <typename Load>
bool OpenInNewEditor(Load load) {
    // Until Create succeeds the object belongs to this function. After that the window owns it:
    // OnWindowDestroyed deletes the object once InitWindow has run, which is why the later failure
    // closes the window and does not delete. The styles leave out WS_VISIBLE, so nothing shows
    // before ComeToFront.
    auto* editor = new EditImageWnd();
    if (editor->Create(nullptr, kEditorTitle, WS_POPUP, WS_EX_APPWINDOW) == nullptr) {
        delete editor;
        return false;
    }
    // A load may succeed without a picture, when the document is still being read.
    // PrepareFirstPaint then returns without laying anything out, and the window comes up showing
    // the text set by AwaitDocument.
    if (!load(*editor)) {
        editor->Close(1);
        return false;
    }
    editor->PrepareFirstPaint();
    editor->ComeToFront();
    return true;
}

// Climbs the parent chain starting at the control itself, so a popup counts as lying within
// itself. A null control or a null ancestor gives false.
bool IsWithin(Wui::CControlUI* control, Wui::CControlUI* ancestor) {
    if (ancestor == nullptr) return false;
    for (Wui::CControlUI* link = control; link != nullptr; link = link->GetParent()) {
        if (link == ancestor) return true;
    }
    return false;
}

bool IsVisible(Wui::CControlUI* control) { return control != nullptr && control->IsVisible(); }

// GetKeyState puts "down" in the top bit, which makes the SHORT negative. The low bit is the
// toggle state and leaves it positive.
bool IsKeyDown(int key) { return GetKeyState(key) < 0; }

// Every editor object alive, shown or not; renderings may make hidden ones
// on other threads.
std::mutex liveEditorsLock;
// Guarded by liveEditorsLock: the constructor adds the object and the destructor removes it, so a
// pointer found here under the lock is not yet past its destructor's first step.
std::vector<EditImageWnd*> liveEditors;

// The editor of this thread shown with the file (or reading it), if any.
EditImageWnd* FindEditorOf(const std::wstring& path) {
    // The lock stays held through the whole search, so an editor on another thread cannot leave
    // the list and be deleted while it is looked at.
    std::lock_guard<std::mutex> hold(liveEditorsLock);
    for (EditImageWnd* editor : liveEditors) {
        const HWND window = editor->GetHWND();
        // The thread test comes first because && stops there: the path of another thread's editor,
        // which that thread may be changing, is not read. A window handle that is null yields
        // thread 0 and never matches.
        if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() && IsWindowVisible(window) &&
            IsSameFile(editor->GetDocumentPath(), path)) {
            return editor;
        }
    }
    return nullptr;
}

// Time left until a deadline, never below zero. With 50 ms left it gives 50; when the deadline
// passed 30 ms ago, the bare cast of -30 to DWORD would give 4294967266 and the wait would seem
// endless.
DWORD MillisecondsUntil(std::chrono::steady_clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return static_cast<DWORD>(std::max<long long>(left.count(), 0));
}

}  // namespace

bool OpenFileInEditor(const std::wstring& path, std::wstring* failure) {
    // An empty path is treated like a missing file. Missing files and directories are refused
    // here, before a window or a loading is started.
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        if (failure != nullptr) *failure = DescribeUnopenableFile(path, std::string());
        return false;
    }
    // Two editors of one file would each save over the other's work.
    if (EditImageWnd* open = FindEditorOf(path)) {
        Wui::BringWindowToFront(open->GetHWND());
        return true;
    }
    // The file is read and decoded while the window is built.
    std::shared_ptr<DocumentLoading> loading = DocumentLoading::Start(path);
    // The load step ends in one of three ways: the document is taken over, it failed and the
    // window is closed unseen, or it is still being read and the window opens without it. The
    // lambda captures by reference, which holds because OpenInNewEditor runs it before returning.
    return OpenInNewEditor([&](EditImageWnd& editor) {
        // One deadline covers both waits. If the image size arrives after 30 ms and preparing the
        // window takes 50 ms, the second wait gets the remaining 120 ms, not another 200.
        const auto patience = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLoadingPatienceMs);
        SIZE imageSize{};
        // The size can be known well before the pixels are. Layout and shapes are then made ahead
        // while decoding goes on; without a size in time this step is skipped and TakeOver does
        // the work.
        if (loading->WaitForImageSize(kLoadingPatienceMs, &imageSize)) {
            editor.PrepareForImage(imageSize, loading->TakeToolsTold(), [&] { return !loading->HasEnded(); });
        }
        if (!loading->WaitFor(MillisecondsUntil(patience))) {
            // From here the opening counts as successful. A reading error found later can no
            // longer reach the failure text, so OnDocumentLoaded shows it as a toast.
            editor.AwaitDocument(std::move(loading));
            return true;
        }
        ProjectDocument& project = loading->Result();
        if (!project.error.empty()) {
            if (failure != nullptr) *failure = DescribeUnopenableFile(path, project.error);
            return false;
        }
        editor.TakeOver(project, path);
        return true;
    });
}

bool OpenFileInEditor(const std::wstring& path) { return OpenFileInEditor(path, nullptr); }

bool OpenBitmapInEditor(HBITMAP bitmap, const std::wstring& path) {
    if (bitmap == nullptr) return false;
    return OpenInNewEditor([&](EditImageWnd& editor) { return editor.OpenBitmap(bitmap, path); });
}

// Draws a document without showing a window, and returns null when the window cannot be made or
// the file cannot be read. The window is still needed, since the stage and the shapes live in it.
HBITMAP EditImageWnd::RenderDocument(const std::wstring& path) {
    // The file is read and decoded while the window is built.
    std::shared_ptr<DocumentLoading> loading = DocumentLoading::Start(path);
    auto* editor = new EditImageWnd();
    if (editor->Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW) == nullptr) {
        delete editor;
        return nullptr;
    }
    HBITMAP rendering = nullptr;
    // There is no one to show a loading text to, so this waits however long the reading takes.
    loading->WaitFor(INFINITE);
    if (ProjectDocument& project = loading->Result(); project.error.empty()) {
        editor->TakeOver(project, path);
        // The shapes have to exist before PrepareMosaicSource is called: it looks for a mosaic
        // among them and starts no processing when it finds none.
        editor->LoadAnnotationsAtImageSize();
        // The mosaics' image is processed while the rendering is set up.
        editor->PrepareMosaicSource();
        rendering = editor->RenderResult();
    }
    // A window that was laid out deletes its object as it goes.
    const bool deletesItself = editor->initialized_;
    // After this call the object may already be deleted, so the editor must not be read any more.
    // That is why the flag was copied beforehand.
    DestroyWindow(editor->GetHWND());
    if (!deletesItself) delete editor;
    return rendering;
}

// The kept records start as an empty array rather than a null value, the same state TakeOver and
// AwaitDocument reset them to.
EditImageWnd::EditImageWnd() : keptRecords_(Json::arrayValue) {
    std::lock_guard<std::mutex> hold(liveEditorsLock);
    liveEditors.push_back(this);
}

EditImageWnd::~EditImageWnd() {
    {
        // The inner block releases the lock before the stage is dealt with, so threads searching
        // or extending the list are not held up by that.
        std::lock_guard<std::mutex> hold(liveEditorsLock);
        liveEditors.erase(std::remove(liveEditors.begin(), liveEditors.end(), this), liveEditors.end());
    }
    // The stage outlives this object's members, the image among them.
    if (stage_ != nullptr) stage_->FinishPreparedCopy();
}

// Deleting the object is the last step: nothing may touch a member afterwards. InitWindow sets
// initialized_, so a window destroyed before that leaves its object for OpenInNewEditor or
// RenderDocument to delete.
void EditImageWnd::OnWindowDestroyed(HWND window) {
    Wui::WindowImplBase::OnWindowDestroyed(window);
    // A window whose layout failed is left to its creator.
    if (initialized_) delete this;
}

// Loading.

bool EditImageWnd::OpenBitmap(HBITMAP bitmap, const std::wstring& path) {
    // GetObjectW fills in the size and returns 0 for a handle it cannot describe. A bitmap without
    // a positive width and height is refused, since the fit and the layout divide space by these
    // sizes.
    BITMAP info{};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) {
        return false;
    }
    // The bare bitmap is wrapped in a document so that it goes through TakeOver exactly as a
    // loaded file does.
    ProjectDocument project;
    project.baseImage.Reset(bitmap);
    project.width = info.bmWidth;
    project.height = info.bmHeight;
    TakeOver(project, path);
    return true;
}

// Moves the document in, so the caller's project is spent afterwards. document_ has to be filled
// before the stage gets its image, because the stage is handed the handle that document_ holds.
void EditImageWnd::TakeOver(ProjectDocument& project, const std::wstring& path) {
    document_ = std::move(project);
    document_.error.clear();
    imageSize_ = SIZE{document_.width, document_.height};
    documentPath_ = path;
    if (stage_ != nullptr) {
        stage_->SetImage(document_.baseImage.Get(), document_.baseImageTopDown, document_.baseImageTranslucent);
    }
    wchar_t size[64];
    std::swprintf(size, 64, L"%d × %d", imageSize_.cx, imageSize_.cy);
    fileLabel_ = FileNameOf(path) + L" · " + size;
    ShowFileLabel();
    // The shapes are the stage's from now on; a save collects them again.
    Json::Value tools = std::exchange(document_.tools, Json::Value());
    // Shapes made ahead by PrepareForImage stay, and the document's tools are dropped as already
    // used. Otherwise the tools wait in pendingTools_, and clearing annotationsLoaded_ makes
    // OnFirstLayout load them. The exchange resets the flag, so it counts for one document.
    if (!std::exchange(shapesMadeAhead_, false)) {
        pendingTools_ = std::move(tools);
        keptRecords_ = Json::Value(Json::arrayValue);
        annotationsLoaded_ = false;
    }
    SizeWindowToImage();
    // The fit is taken after the window got its size, and before LayoutStage, which computes the
    // stage's rectangle from zoom_.
    zoom_ = GetFitScale();
    LayoutStage();
    UpdateZoomLabel();
    // A new window loads its annotations at its first layout, so its first
    // paint shows them; one laid out already loads them now.
    if (canvas_ != nullptr && !IsRectEmpty(&canvas_->GetPos())) PostMessage(kFirstLayoutMessage);
}

// Does the layout ahead of the picture, from the size alone, and makes the shapes too when their
// tools are already known. What TakeOver brings later either matches this or is laid out again.
void EditImageWnd::PrepareForImage(SIZE imageSize, const Json::Value& tools,
                                   const std::function<bool()>& stillDecoding) {
    // The file holds a picture: the window is going to show.
    Wui::EndOtherProgramsHoldOnTheMouse(GetHWND());
    // Remembered for ComeToFront, which then shows the window the shorter way, once.
    mouseFreed_ = true;
    imageSize_ = imageSize;
    SizeWindowToImage();
    // The canvas gets its rectangle from this pass. GetFitScale and LayoutStage read that
    // rectangle, so they must follow.
    LayOutRoot();
    zoom_ = GetFitScale();
    LayoutStage();
    // Placed by their image records, the shapes follow the view should the
    // decoded picture turn out to differ from the size its header told.
    if (tools.isArray()) {
        LoadAnnotations(tools);
        // The two flags work together: annotationsLoaded_ keeps OnFirstLayout from loading
        // pendingTools_ and refitting the zoom, and shapesMadeAhead_ tells TakeOver to leave these
        // shapes alone.
        annotationsLoaded_ = shapesMadeAhead_ = true;
    }
    manager_.PrepareSurface(stillDecoding);
    // The stage gets the size and not an image, for there is none yet. The predicate turns false
    // once the loading has ended.
    if (stage_ != nullptr) stage_->PrepareScaledBuffer(imageSize_, stillDecoding);
}

void EditImageWnd::ComeToFront() {
    if (std::exchange(mouseFreed_, false)) {
        Wui::ShowWindowInFront(GetHWND());
    } else {
        Wui::BringWindowToFront(GetHWND());
    }
}

void EditImageWnd::AwaitDocument(std::shared_ptr<DocumentLoading> loading) {
    // Shapes made ahead would stand on a stage without a picture, so they go, along with their
    // image records, the kept records and the count of unreadable pictures. As the flag is
    // cleared, TakeOver will make the shapes afresh from the document's tools.
    if (std::exchange(shapesMadeAhead_, false)) {
        tools_.RemoveAllFromContainer();
        records_ = ShapeImageRecords();
        keptRecords_ = Json::Value(Json::arrayValue);
        unreadablePictures_ = 0;
    }
    loading_ = std::move(loading);
    // Set before the document is there, so that opening the same file again finds this editor
    // while it is still reading.
    documentPath_ = loading_->Path();
    SetInfoText(L"正在读取“" + FileNameOf(documentPath_) + L"”…");
    // The message leads to OnDocumentLoaded, which takes loading_ back. Storing loading_ first
    // matters, as that method does nothing without it.
    loading_->NotifyWhenDone(GetHWND(), kDocumentLoadedMessage);
}

void EditImageWnd::OnDocumentLoaded() {
    if (loading_ == nullptr) return;
    // Moving the pointer out leaves loading_ empty, so a repeated message returns above. The local
    // copy keeps the result alive until TakeOver has emptied it.
    const std::shared_ptr<DocumentLoading> loading = std::move(loading_);
    ProjectDocument& project = loading->Result();
    if (!project.error.empty()) {
        ShowDesktopToast(DescribeUnopenableFile(loading->Path(), project.error).c_str());
        Close(1);
        return;
    }
    TakeOver(project, loading->Path());
}

void EditImageWnd::SizeWindowToImage() {
    if (imageSize_.cx <= 0) return;
    RECT work{};
    // This is the work area of the primary monitor, which matches the main monitor's DPI set in
    // InitWindow.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const SIZE size = EditorWindowSize(imageSize_, SIZE{work.right - work.left, work.bottom - work.top},
                                       manager_.GetDpiScaler()->GetDpi(), manager_.GetMinInfo());
    // The whole rectangle is passed, not just its size, because a taskbar at the left or top moves
    // the work area's origin away from (0, 0).
    const POINT at = CentreInWorkArea(size, work);
    SetWindowPos(GetHWND(), nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Initialisation.

void EditImageWnd::InitWindow() {
    // From here on, destroying the window deletes this object.
    initialized_ = true;
    manager_.SetDpi(Wui::CUIDpi::GetMainMonitorDpi());
    // The steps below test and use the control pointers, so they have to be looked up first.
    FindControls();
    if (palette_ != nullptr) {
        palette_->SetVisible(false);
        palette_->SetDelegate(this);
        palette_->SetPenTuningEnabled(true);
        palette_->SetToolType(currentTool_);
    }
    if (exportMenu_ != nullptr) exportMenu_->SetVisible(false);
    if (watermarkBar_ != nullptr) {
        watermarkBar_->SetDelegate(this);
        watermarkBar_->SetVisible(false);
    }
    if (watermarkOverlay_ != nullptr) {
        watermarkOverlay_->SetVisible(true);
        manager_.AddAfterPaintControl(watermarkOverlay_);
    }
    LoadWatermarkSettings();
    UpdateWatermarkOverlay(false);
    tools_.SetContainer(stage_);
    if (selectButton_ != nullptr) selectButton_->Selected(true, true);
    UpdateZoomLabel();
}

// A control that is missing from the layout, or is of another class than the cast asks for, leaves
// its pointer null. The rest of the class therefore tests these pointers before using them.
void EditImageWnd::FindControls() {
    auto find = [this](const wchar_t* name) { return manager_.FindControlByName(name); };
    auto option = [&](const wchar_t* name) { return dynamic_cast<Wui::COptionUI*>(find(name)); };
    stage_ = dynamic_cast<CEditStageUI*>(find(L"stage"));
    canvas_ = find(L"canvas_area");
    palette_ = dynamic_cast<CPaletteBarUI*>(find(L"palette_bar"));
    exportMenu_ = find(L"export_menu");
    moreButton_ = find(L"more_button");
    infoLabel_ = find(L"info_label");
    zoomLabel_ = find(L"zoom_label");
    selectButton_ = option(L"select_button");
    rectButton_ = option(L"rect_button");
    circleButton_ = option(L"circle_button");
    arrowButton_ = option(L"arrow_button");
    brushButton_ = option(L"brush_button");
    highlighterButton_ = option(L"highlighter_button");
    mosaicButton_ = option(L"mosaic_button");
    textButton_ = option(L"text_button");
    orderButton_ = option(L"order_button");
    // A plain control, not an option: it does not stay selected, and its click is handled in
    // OnClick instead of OnSelectChanged.
    pictureButton_ = find(L"picture_button");
    watermarkButton_ = option(L"watermark_button");
    watermarkBar_ = dynamic_cast<CWatermarkBarUI*>(find(L"watermark_bar"));
    watermarkOverlay_ = dynamic_cast<CWatermarkOverlayUI*>(find(L"watermark_overlay"));
    // A click on the text or tag button that shows its palette again leaves
    // the keyboard with the text being typed.
    for (Wui::COptionUI* button : {textButton_, orderButton_}) {
        if (button != nullptr) button->SetKeyboardEnabled(false);
    }
}

// Makes the controls behind the editor's own layout tags; null means the tag is not one of them.
// The casts in FindControls rely on exactly these classes being made here.
Wui::CControlUI* EditImageWnd::CreateControl(const wchar_t* tag) {
    if (std::wcscmp(tag, L"EditStage") == 0) return new CEditStageUI();
    if (std::wcscmp(tag, L"PaletteBar") == 0) return new CPaletteBarUI();
    if (std::wcscmp(tag, L"WatermarkBar") == 0) return new CWatermarkBarUI();
    if (std::wcscmp(tag, L"WatermarkOverlay") == 0) return new CWatermarkOverlayUI();
    return nullptr;
}

// Messages.

LRESULT EditImageWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // Popups and the watermark overlay are brought in line before the base class paints, so a
        // moved canvas or stage does not show them at their old place.
        PlacePopups();
        if (watermarkOverlay_ != nullptr && stage_ != nullptr && !EqualRect(&watermarkOverlay_->GetPos(), &stage_->GetPos())) {
            watermarkOverlay_->SetPos(stage_->GetPos(), true);
        }
    } else if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
        HWND next = reinterpret_cast<HWND>(lParam);
        // GetParent gives a child's parent or a popup's owner, so the climb from a dialog owned by
        // the editor ends at the editor and its popups stay open. When the newly active window is
        // unknown, the handle is null and they close.
        HWND top = next;
        while (top != nullptr && GetParent(top) != nullptr) top = GetParent(top);
        auto isPicker = [this](HWND window) {
            return window != nullptr && ((palette_ != nullptr && palette_->IsColorPickerWindow(window)) ||
                                         (watermarkBar_ != nullptr && watermarkBar_->IsColorPickerWindow(window)));
        };
        // The colour pickers are windows of their own. Without this exception, opening one from
        // the palette would hide the palette it belongs to.
        if (!isPicker(next) && !isPicker(top) && top != GetHWND()) ClosePopups();
    }
    return Wui::WindowImplBase::HandleMessage(message, wParam, lParam);
}

LRESULT EditImageWnd::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    // The macros keep the sign: with the mouse captured, a point left of or above the window is
    // negative. The value means something for the mouse messages alone; the other cases ignore it.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_TIMER:
            if (wParam == kFirstLayoutTimer) {
                // The timer serves as a single retry. If the canvas is still empty when the posted
                // message is handled, PlaceStageAtFirst sets it again.
                KillTimer(GetHWND(), kFirstLayoutTimer);
                PostMessage(kFirstLayoutMessage);
            }
            break;
        case kFirstLayoutMessage: OnFirstLayout(); break;
        case kDocumentLoadedMessage: OnDocumentLoaded(); break;
        case WM_LBUTTONDOWN: BeginDrag(point); break;
        // The message's own button state: posted input never changes the
        // thread's key state.
        case WM_MOUSEMOVE:
            if ((wParam & MK_LBUTTON) != 0) ContinueDrag(point);
            break;
        case WM_LBUTTONUP: EndDrag(point); break;
        default: break;
    }
    // The paint manager sees every one of them too.
    handled = false;
    return 0;
}

// Window notifications are handled here and then passed on to the base class. Clicks and selection
// changes end here; OnClick itself hands the names it does not know to the base class.
void EditImageWnd::Notify(Wui::UINotifyRecord& record) {
    if (record.type.Equals(L"windowinit")) {
        OnFirstLayout();
    } else if (record.type.Equals(L"windowsize")) {
        // A resize keeps zoom_ as it is: the stage is placed anew in the changed canvas, not
        // fitted to it.
        LayoutStage();
    } else if (record.type.Equals(L"click") && record.sender != nullptr) {
        OnClick(record);
        return;
    } else if (record.type.Equals(L"selectchanged") && record.sender != nullptr) {
        OnSelectChanged(record.sender);
        return;
    }
    Wui::WindowImplBase::Notify(record);
}

bool EditImageWnd::LiesInPopup(Wui::CControlUI* control) const {
    return IsWithin(control, palette_) || IsWithin(control, exportMenu_) || IsWithin(control, watermarkBar_);
}

void EditImageWnd::OnClick(Wui::UINotifyRecord& record) {
    Wui::CControlUI* sender = record.sender;
    if (sender == nullptr) return;
    // A click inside a popup leaves the popups open; one elsewhere decides first what happens to
    // them, then runs its command.
    if (!LiesInPopup(sender)) {
        const bool hasPalette = currentTool_ != kToolNone && currentTool_ != kToolCaptureRegion &&
                                currentTool_ != kToolPicture;
        // A click on the current tool's own button works as a switch for its palette.
        if (hasPalette && sender == GetToolButton(currentTool_)) {
            SetPaletteVisible(!IsVisible(palette_));
        } else if (sender == moreButton_) {
            // The menu must not be closed here. ClosePopups would hide it, and the toggle below
            // would then find it hidden and open it again, so a second click could never close it.
            SetPaletteVisible(false);
        } else {
            ClosePopups();
        }
    }
    const Wui::CUIString name = sender->GetName();
    if (name.Equals(L"close_button")) {
        Close(1);
    } else if (name.Equals(L"min_button")) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name.Equals(L"done_button")) {
        CopyResult();
    } else if (name.Equals(L"more_button")) {
        SetExportMenuVisible(!IsVisible(exportMenu_));
    } else if (name.Equals(L"menu_copy_button")) {
        SetExportMenuVisible(false);
        CopyToClipboard();
    } else if (name.Equals(L"menu_save_image_button")) {
        SetExportMenuVisible(false);
        ExportImage();
    } else if (name.Equals(L"menu_save_project_button")) {
        SetExportMenuVisible(false);
        SaveProject();
    } else if (name.Equals(L"picture_button")) {
        InsertPicture();
    } else if (name.Equals(L"undo_button")) {
        Undo();
    } else if (name.Equals(L"zoom_in_button")) {
        ZoomIn();
    } else if (name.Equals(L"zoom_out_button")) {
        ZoomOut();
    } else if (name.Equals(L"zoom_label")) {
        // A click on the label asks for 100 %; SetZoom clamps this to the range allowed for the
        // image's fit.
        SetZoom(1.0);
    } else {
        Wui::WindowImplBase::OnClick(record);
    }
}

void EditImageWnd::OnSelectChanged(Wui::CControlUI* sender) {
    // The option that loses the selection reports first, the new one last,
    // so the new tool wins; the selected state is not looked at.
    if (sender == selectButton_) {
        SelectTool(kToolNone);
    } else if (sender == rectButton_) {
        SelectTool(kToolRectangle);
    } else if (sender == circleButton_) {
        SelectTool(kToolEllipse);
    } else if (sender == arrowButton_) {
        SelectTool(kToolArrow);
    } else if (sender == brushButton_) {
        SelectTool(kToolPen);
    } else if (sender == highlighterButton_) {
        SelectTool(kToolHighlighter);
    } else if (sender == mosaicButton_) {
        // One button stands for two tools, brush and rectangle; the palette knows which of them
        // was chosen last.
        SelectTool(palette_ != nullptr ? palette_->GetMosaicToolType() : kToolMosaicBrush);
    } else if (sender == textButton_) {
        SelectTool(kToolText);
    } else if (sender == orderButton_) {
        SelectTool(kToolTag);
    } else if (sender == watermarkButton_) {
        // The watermark is a switch, not a tool: currentTool_ is not set here, and ToggleWatermark
        // does read the button's selected state.
        ToggleWatermark();
    }
}

// Keys.

LRESULT EditImageWnd::FilterMessage(UINT message, WPARAM wParam, LPARAM, bool& handled) {
    if (message == WM_KEYDOWN && HandleKey(wParam)) handled = true;
    return 0;
}

bool EditImageWnd::HandleKey(WPARAM key) {
    // A text or tag being typed into keeps every key, whether it was just
    // placed or an older one was clicked into: it holds the focus.
    Wui::CControlUI* focus = manager_.GetFocusControl();
    BaseTool* typedInto = focus != nullptr && focus->GetInterfaceByName(L"TextTool") != nullptr ? AsTool(focus) : nullptr;
    if (typedInto != nullptr && typedInto->GetState() == kShapeSelected) return false;
    // A focused edit box (the watermark text, the pen width) keeps its own
    // editing keys.
    const bool inEditBox = focus != nullptr && focus->GetInterfaceByName(L"Edit") != nullptr;
    const bool ctrl = IsKeyDown(VK_CONTROL);
    // Escape and Ctrl+S work even from an edit box. Delete and Ctrl+Z are left to the box, so they
    // edit its text and not the shapes.
    const bool command = key == VK_ESCAPE || (key == VK_DELETE && !inEditBox) ||
                         (ctrl && key == 'S') || (ctrl && key == 'Z' && !inEditBox);
    if (!command) return false;
    // A drag still going on is ended at the last known point, so that deleting, undoing or
    // exporting does not meet a half-finished one.
    EndDrag(lastPoint_);
    // Escape undoes one layer per press. With the arrow tool and its palette open, the first press
    // closes the palette, the second returns to selecting, the third closes the window.
    if (key == VK_ESCAPE) {
        if (IsVisible(watermarkBar_)) {
            // Escape here switches off the watermark itself, not just its bar, so the button and
            // the overlay are updated along with it.
            watermarkOn_ = false;
            if (watermarkButton_ != nullptr) watermarkButton_->Selected(false, false);
            SetWatermarkBarVisible(false);
            UpdateWatermarkOverlay(true);
        } else if (IsVisible(palette_) || IsVisible(exportMenu_)) {
            ClosePopups();
        } else if (currentTool_ != kToolNone) {
            if (selectButton_ != nullptr) {
                selectButton_->Selected(true, true);
            } else {
                SelectTool(kToolNone);
            }
        } else {
            Close(1);
        }
    } else if (key == VK_DELETE) {
        DeleteSelected();
    } else if (key == 'S') {
        ExportImage();
    } else {
        Undo();
    }
    return true;
}

// Popups.

int EditImageWnd::Scaled(int value) { return manager_.GetDpiScaler()->Scale(value); }

// The watermark bar is left out on purpose of this list: it stays for as long as the watermark is
// on.
void EditImageWnd::ClosePopups() {
    if (IsVisible(palette_)) palette_->SetVisible(false);
    if (IsVisible(exportMenu_)) exportMenu_->SetVisible(false);
}

void EditImageWnd::SetPaletteVisible(bool visible) { ShowPopup(palette_, visible, &EditImageWnd::PlacePalette); }

void EditImageWnd::SetExportMenuVisible(bool visible) {
    ShowPopup(exportMenu_, visible, &EditImageWnd::PlaceExportMenu);
}

void EditImageWnd::SetWatermarkBarVisible(bool visible) {
    ShowPopup(watermarkBar_, visible, &EditImageWnd::PlaceWatermarkBar);
}

// Shows the popup first, then places it by the same method PlacePopups uses at painting, so it
// lands where later paints keep it. That method may skip an unchanged rectangle, hence the layout
// at the end.
void EditImageWnd::ShowPopup(Wui::CControlUI* popup, bool visible, void (EditImageWnd::*place)()) {
    if (popup == nullptr) return;
    popup->SetVisible(visible);
    if (!visible) return;
    (this->*place)();
    // A float control is laid out only by whoever places it: what changed
    // inside it while it was hidden (another tool's panels) is laid out now.
    popup->SetPos(popup->GetPos(), true);
}

void EditImageWnd::PlacePopups() {
    if (IsVisible(palette_)) PlacePalette();
    if (IsVisible(exportMenu_)) PlaceExportMenu();
    if (IsVisible(watermarkBar_)) PlaceWatermarkBar();
}

void EditImageWnd::MovePopup(Wui::CControlUI* popup, const RECT& rect, bool onlyWhenChanged) {
    // With onlyWhenChanged, a popup already in place costs neither a layout nor a repaint.
    if (onlyWhenChanged && EqualRect(&popup->GetPos(), &rect)) return;
    popup->SetPos(rect, true);
    manager_.InvalidateWindow();
}

void EditImageWnd::PlacePalette() {
    if (palette_ == nullptr || canvas_ == nullptr) return;
    const int width = Scaled(PaletteWidth(currentTool_));
    const int height = Scaled(palette_->IsPenTunePanelVisible() ? 81 : 40);
    const RECT canvas = canvas_->GetPos();
    Wui::CControlUI* button = GetToolButton(currentTool_);
    // The palette is centred under its tool's button, or on the canvas when there is none. A
    // button from 100 to 140 has its centre at 120; a palette 300 wide then asks for left = -30,
    // and PlacePopupLeft settles the final position from the client width and the gap.
    const int centre = button != nullptr ? (button->GetPos().left + button->GetPos().right) / 2
                                         : (canvas.left + canvas.right) / 2;
    RECT client{};
    GetClientRect(GetHWND(), &client);
    const int gap = Scaled(8);
    const int left = PlacePopupLeft(centre - width / 2, width, client.right, gap, true);
    const int top = canvas.top + gap;
    MovePopup(palette_, RECT{left, top, left + width, top + height}, true);
}

void EditImageWnd::PlaceExportMenu() {
    if (exportMenu_ == nullptr || canvas_ == nullptr) return;
    RECT client{};
    GetClientRect(GetHWND(), &client);
    const int gap = Scaled(8);
    const int width = Scaled(200);
    const int height = Scaled(116);
    const RECT canvas = canvas_->GetPos();
    // The menu's right edge lines up with the button's: a button ending at 900 and a width of 200
    // ask for left = 700. Without the button it goes to the top right of the window.
    const int right = moreButton_ != nullptr ? moreButton_->GetPos().right : client.right - gap;
    const int top = moreButton_ != nullptr ? moreButton_->GetPos().bottom + gap / 2 : canvas.top + gap / 2;
    const int left = PlacePopupLeft(right - width, width, client.right, gap, false);
    MovePopup(exportMenu_, RECT{left, top, left + width, top + height}, false);
}

void EditImageWnd::PlaceWatermarkBar() {
    if (watermarkBar_ == nullptr || canvas_ == nullptr) return;
    RECT client{};
    GetClientRect(GetHWND(), &client);
    const int gap = Scaled(8);
    const int width = Scaled(700);
    const int height = Scaled(40);
    const RECT canvas = canvas_->GetPos();
    const int left = PlacePopupLeft((canvas.left + canvas.right) / 2 - width / 2, width, client.right, gap, true);
    // The bar sits a gap above the canvas's bottom, but not higher than a gap below its top. At
    // 100 %, a canvas from 50 to 600 gives 552; one from 50 to 90 would give 42 and is held at 58.
    const int top = std::max<int>(canvas.bottom - gap - height, canvas.top + gap);
    MovePopup(watermarkBar_, RECT{left, top, left + width, top + height}, true);
}

// The watermark.

void EditImageWnd::LoadWatermarkSettings() {
    if (watermarkText_.empty()) watermarkText_ = kDefaultWatermarkText;
    WatermarkSettings stored;
    if (GetAppSettings().LoadWatermark(&stored)) {
        watermarkOn_ = false;  // an editor always starts without it
        if (!stored.text.empty()) watermarkText_ = stored.text;
        // Each stored number is checked by itself, and one out of range leaves the current value
        // standing. An opacity of 120 is ignored while a valid position beside it is still used.
        if (stored.opacity >= 0 && stored.opacity <= 100) watermarkOpacity_ = stored.opacity;
        if (stored.colorIndex >= 0 && stored.colorIndex <= 7) watermarkColor_ = stored.colorIndex;
        SetCustomWatermarkColor(stored.customColor);
        if (stored.position >= 0 && stored.position <= 7) watermarkPosition_ = stored.position;
    }
    if (watermarkBar_ != nullptr) {
        // Done even when nothing was stored, so that the bar shows the defaults.
        watermarkBar_->ShowWatermark(watermarkText_, watermarkOpacity_, watermarkColor_, watermarkPosition_);
    }
    if (watermarkButton_ != nullptr) watermarkButton_->Selected(false, false);
}

void EditImageWnd::SaveWatermarkSettings() {
    WatermarkSettings settings;
    // Stored as off whatever the present state, in keeping with the editor starting without a
    // watermark.
    settings.enabled = false;
    settings.text = watermarkText_;
    settings.opacity = watermarkOpacity_;
    settings.colorIndex = watermarkColor_;
    settings.customColor = GetCustomWatermarkColor();
    settings.position = watermarkPosition_;
    KeepWatermark(GetHWND(), settings, &watermarkNotKeptTold_);
}

void EditImageWnd::ToggleWatermark() {
    watermarkOn_ = watermarkButton_ != nullptr && watermarkButton_->IsSelected();
    if (watermarkOn_ && watermarkText_.empty()) {
        // The text is copied into a string of its own within this expression, so it does not
        // depend on what GetText returned living on. An empty bar falls back to the default, so a
        // watermark just switched on has something to draw.
        const std::wstring barText = watermarkBar_ != nullptr ? watermarkBar_->GetText().GetData() : L"";
        watermarkText_ = barText.empty() ? kDefaultWatermarkText : barText;
    }
    SetWatermarkBarVisible(watermarkOn_);
    UpdateWatermarkOverlay(true);
}

// Hands the overlay the complete state, on or off, and keeps it exactly over the stage.
// LayoutStage passes false because it invalidates the stage itself.
void EditImageWnd::UpdateWatermarkOverlay(bool invalidate) {
    if (watermarkOverlay_ == nullptr) return;
    watermarkOverlay_->SetWatermark(watermarkOn_, watermarkText_, watermarkOpacity_, watermarkColor_,
                                    watermarkPosition_);
    // The overlay control stays visible even with the watermark off; watermarkOn_, passed above,
    // carries that state.
    watermarkOverlay_->SetVisible(true);
    if (stage_ == nullptr) return;
    if (!EqualRect(&watermarkOverlay_->GetPos(), &stage_->GetPos())) watermarkOverlay_->SetPos(stage_->GetPos(), true);
    if (invalidate) stage_->Invalidate();
}

// The bar's callbacks share one order: change the member, redraw, store. Both later steps read the
// members, so the change has to come first.
void EditImageWnd::OnWatermarkTextChanged(std::wstring text) {
    watermarkText_ = std::move(text);
    UpdateWatermarkOverlay(true);
    SaveWatermarkSettings();
}

void EditImageWnd::OnWatermarkOpacityChanged(int opacity) {
    watermarkOpacity_ = opacity;
    UpdateWatermarkOverlay(true);
    SaveWatermarkSettings();
}

void EditImageWnd::OnWatermarkColorChanged(int index) {
    watermarkColor_ = index;
    UpdateWatermarkOverlay(true);
    SaveWatermarkSettings();
}

void EditImageWnd::OnWatermarkCustomColorChanged(uint32_t argb) {
    SetCustomWatermarkColor(argb);
    // Index 7 stands for the custom colour, whose value is kept apart from the index. It is also
    // the highest index LoadWatermarkSettings accepts.
    watermarkColor_ = 7;
    UpdateWatermarkOverlay(true);
    SaveWatermarkSettings();
}

void EditImageWnd::OnWatermarkPositionChanged(int position) {
    watermarkPosition_ = position;
    UpdateWatermarkOverlay(true);
    SaveWatermarkSettings();
}

// The info label.

void EditImageWnd::SetInfoText(const std::wstring& text) {
    if (infoLabel_ != nullptr) infoLabel_->SetText(text.c_str());
}

// The label is composed anew from fileLabel_, which never holds the note itself, so calling this
// again after the count changed does not pile up notes.
void EditImageWnd::ShowFileLabel() {
    if (unreadablePictures_ == 0) {
        SetInfoText(fileLabel_);
        return;
    }
    wchar_t note[96];
    std::swprintf(note, 96, L" · %d 张图片无法读取，保存时原样保留", unreadablePictures_);
    SetInfoText(fileLabel_ + note);
}

// Returns a copy of what the label shows, or an empty string when the layout has no such label.
std::wstring EditImageWnd::GetInfoText() const {
    return infoLabel_ != nullptr ? std::wstring(infoLabel_->GetText().GetData()) : std::wstring();
}
