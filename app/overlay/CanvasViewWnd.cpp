// The overlay's window: creation and set-up from "main_canvas.xml", the
// frozen screen, message routing, timers, the toast, the selection
// rectangles, rendering and tear-down.
#include "app/overlay/CanvasViewWnd.h"


#include <algorithm>

#include "annotate/ArrowToolUI.h"
#include "annotate/BoxToolUI.h"
#include "annotate/CanvasContainerUI.h"
#include "annotate/CanvasUI.h"
#include "annotate/MagnifierUI.h"
#include "annotate/MosaicToolUI.h"
#include "annotate/PencileUI.h"
#include "annotate/PreviewerUI.h"
#include "annotate/ToastUI.h"
#include "annotate/WatermarkDrawing.h"
#include "annotate/WatermarkOverlayUI.h"
#include "app/capture/ElementDetector.h"
#include "app/overlay/GifRecording.h"
#include "app/shell/AppSettings.h"
#include "app/shell/BitmapUtils.h"
#include "app/shell/ScreenSurface.h"
#include "editor/color/CountdownUI.h"
#include "framework/controls/UILabel.h"
#include "framework/core/UIRenderer.h"

namespace {

RECT VirtualScreen() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// The bars and panels the first frame does not show build their layouts
// only when the overlay finishes its set-up. (The palette is built at once:
// it takes its first selections from the window's "windowinit".)
Wui::CControlUI* Deferred(CBarUI* bar) {
    bar->DeferLayout();
    return bar;
}

template <typename Control>
Control* FindAs(Wui::CPaintManagerUI& manager, const wchar_t* name, const wchar_t* interfaceName) {
    Wui::CControlUI* control = manager.FindControlByName(name);
    return control != nullptr ? static_cast<Control*>(control->GetInterfaceByName(interfaceName)) : nullptr;
}

}  // namespace

Wui::CControlUI* CDialogBuilderCallbackEx::CreateControl(const wchar_t* tag) {
    struct Entry {
        const wchar_t* tag;
        Wui::CControlUI* (*make)();
    };
    static const Entry entries[] = {
        {L"Canvas", [] () -> Wui::CControlUI* { return new CCanvasUI(); }},
        {L"CanvasBorder", [] () -> Wui::CControlUI* { return new CCanvasBorderUI(); }},
        {L"CanvasContainer", [] () -> Wui::CControlUI* { return new CCanvasContainerUI(); }},
        {L"ToolBox", [] () -> Wui::CControlUI* { return Deferred(new CToolBoxUI()); }},
        {L"Magnifer", [] () -> Wui::CControlUI* { return Deferred(new CMagnifierUI()); }},
        {L"RectangleTool", [] () -> Wui::CControlUI* { return new CRectangleToolUI(); }},
        {L"EllipseTool", [] () -> Wui::CControlUI* { return new CEllipseToolUI(); }},
        {L"PenclieTool", [] () -> Wui::CControlUI* { return new CPencileUI(); }},
        {L"MosaicTool", [] () -> Wui::CControlUI* { return new CMosaicToolUI(); }},
        {L"ArrowTool", [] () -> Wui::CControlUI* { return new CArrowToolUI(); }},
        {L"PaletteBar", [] () -> Wui::CControlUI* { return new CPaletteBarUI(); }},
        {L"MosaicRectTool", [] () -> Wui::CControlUI* { return new CMosaicRectToolUI(); }},
        {L"Previewer", [] () -> Wui::CControlUI* { return new CPreviewerUI(); }},
        {L"Toast", [] () -> Wui::CControlUI* { return Deferred(new CToastUI()); }},
        {L"Countdown", [] () -> Wui::CControlUI* { return new CCountdownUI(); }},
        {L"GifBar", [] () -> Wui::CControlUI* { return Deferred(new CGifBarUI()); }},
        {L"WatermarkBar", [] () -> Wui::CControlUI* { return Deferred(new CWatermarkBarUI()); }},
        {L"WatermarkOverlay", [] () -> Wui::CControlUI* { return new CWatermarkOverlayUI(); }},
    };
    for (const Entry& entry : entries) {
        if (tag != nullptr && std::wcscmp(tag, entry.tag) == 0) return entry.make();
    }
    return nullptr;
}

CanvasViewWnd* CanvasViewWnd::instance_ = nullptr;

CanvasViewWnd* CanvasViewWnd::Instance() {
    if (instance_ == nullptr) instance_ = new CanvasViewWnd();
    return instance_;
}

CanvasViewWnd* CanvasViewWnd::GetOpen() {
    return instance_ != nullptr && IsWindowVisible(instance_->GetHWND()) ? instance_ : nullptr;
}

CanvasViewWnd* CanvasViewWnd::StartCapture(int action, BackgroundScreenGrab::Steps grab) {
    if (CanvasViewWnd* open = GetOpen()) {
        if (action == kHotKeyCapture) {
            // The keyboard may have gone to another window since it opened.
            Wui::BringWindowToFront(open->GetHWND());
        } else {
            open->RunHotKeyAction(action);
        }
        return open;
    }
    CanvasViewWnd* overlay = Instance();
    overlay->grabSteps_ = grab;
    // Made at the size it takes: the window system need not make and map
    // a default-sized window first.
    const RECT screen = VirtualScreen();
    if (overlay->GetHWND() == nullptr &&
        overlay->Create(nullptr, L"", kWindowStyle, kWindowExStyle, screen.left, screen.top,
                        screen.right - screen.left, screen.bottom - screen.top) == nullptr) {
        // A window that failed in its creation has deleted the object already.
        if (instance_ == overlay) delete overlay;
        return nullptr;
    }
    overlay->SetPendingHotKeyAction(action);
    return overlay;
}

CanvasViewWnd::CanvasViewWnd() = default;

CanvasViewWnd::~CanvasViewWnd() {
    EndLiveModes();
    if (previewer_ != nullptr) previewer_->Clear();
    manager_.RemoveTranslateAccelerator(this);
    manager_.RemoveLoopMessageFilter(this);
    if (instance_ == this) instance_ = nullptr;
    tools_.RemoveAllFromContainer();
    // The paint manager goes last and takes the controls and the frozen
    // pictures with it.
}

void CanvasViewWnd::OnWindowDestroyed(HWND) { delete this; }

// The grab runs on a worker while the still hidden window is set up: it is
// waited for where the picture is first needed (FreezeScreen), and the
// window shows only afterwards. Started here rather than before the window
// is created, as creating a window waits on a running grab.
LRESULT CanvasViewWnd::OnCreate() {
    pendingGrab_ = std::make_unique<BackgroundScreenGrab>(grabSteps_);
    manager_.Init(GetHWND());
    manager_.AddLoopMessageFilter(this);
    Wui::CUILayoutBuilder builder;
    Wui::CControlUI* root = builder.Create(L"main_canvas.xml", nullptr, &builderCallback_, &manager_);
    if (root == nullptr) {
        OutputDebugStringW(builder.GetError());
        return -1;
    }
    manager_.AttachRoot(root);
    manager_.AddNotifier(this);
    manager_.AddTranslateAccelerator(this);
    if (!InitWindow()) return -1;
    setUp_ = SetUpStage::kFirstFrameReady;
    return 0;
}

bool CanvasViewWnd::FindControls() {
    desktopImage_ = manager_.FindControlByName(L"desktopimage");
    dimLayer_ = FindAs<CCanvasUI>(manager_, L"desktopmask", L"Canvas");
    hoverFrame_ = FindAs<CCanvasBorderUI>(manager_, L"desktopmaskborder", L"CanvasBorder");
    region_ = FindAs<CCanvasContainerUI>(manager_, L"desktopcanvascontainer", L"CanvasContainer");
    toolBox_ = FindAs<CToolBoxUI>(manager_, L"toolbar", L"ToolBox");
    palette_ = FindAs<CPaletteBarUI>(manager_, L"palette_bar", L"PaletteBar");
    watermarkBar_ = FindAs<CWatermarkBarUI>(manager_, L"watermark_bar", L"WatermarkBar");
    watermarkOverlay_ = FindAs<CWatermarkOverlayUI>(manager_, L"watermark_overlay", L"WatermarkOverlay");
    sizeLabel_ = FindAs<Wui::CLabelUI>(manager_, L"size_label", L"Label");
    magnifier_ = FindAs<CMagnifierUI>(manager_, L"magnifer", L"Magnifer");
    previewer_ = FindAs<CPreviewerUI>(manager_, L"preview", L"Previewer");
    toast_ = FindAs<CToastUI>(manager_, L"toast", L"Toast");
    gifBar_ = FindAs<CGifBarUI>(manager_, L"gif_bar", L"GifBar");
    countdown_ = FindAs<CCountdownUI>(manager_, L"gif_countdown", L"Countdown");
    return desktopImage_ != nullptr && dimLayer_ != nullptr && hoverFrame_ != nullptr && region_ != nullptr &&
           toolBox_ != nullptr && palette_ != nullptr && watermarkBar_ != nullptr && sizeLabel_ != nullptr &&
           magnifier_ != nullptr && gifBar_ != nullptr;
}

bool CanvasViewWnd::InitWindow() {
    screen_ = VirtualScreen();
    manager_.SetDpi(Wui::CUIDpi::GetMainMonitorDpi());
    KeepScreenSize();
    if (!FindControls()) {
        OutputDebugStringW(L"[qelix] main_canvas.xml lacks a control of the capture overlay\n");
        return false;
    }
    toolBox_->SetDelegate(this);
    toolBox_->SetVisible(false);
    gifBar_->SetDelegate(this);
    gifBar_->SetVisible(false);
    if (countdown_ != nullptr) countdown_->SetVisible(false);
    palette_->SetDelegate(this);
    palette_->SetPenTuningEnabled(true);
    watermarkBar_->SetVisible(false);
    if (watermarkOverlay_ != nullptr) {
        watermarkOverlay_->SetVisible(true);
        manager_.AddAfterPaintControl(watermarkOverlay_);
    }
    palette_->SetVisible(false);
    ReadFrameColors();
    detectElement_ = GetAppSettings().GetDetectElement();
    ClearAccessibleCache();
    region_->SetOverlay(this);
    tools_.SetContainer(region_);
    tools_.SetDelegate(this);
    if (ImmIsIME(GetKeyboardLayout(0))) inputContext_ = ImmAssociateContext(GetHWND(), nullptr);
    PrepareFirstFrame();
    // Last: the picture is waited for only where it is first needed.
    if (!FreezeScreen()) {
        OutputDebugStringW(L"[qelix] the screen cannot be grabbed\n");
        return false;
    }
    return true;
}

// A new scale resizes a window by it; the overlay keeps the screen's size.
void CanvasViewWnd::KeepScreenSize() {
    RECT frame{};
    GetWindowRect(GetHWND(), &frame);
    if (EqualRect(&frame, &screen_)) return;
    MoveWindow(GetHWND(), screen_.left, screen_.top, screen_.right - screen_.left, screen_.bottom - screen_.top, FALSE);
}

void CanvasViewWnd::ReadFrameColors() {
    DWORD frame = kDefaultFrameColor;
    GetAppSettings().GetClipBorderColor(&frame);
    region_->SetBorderColor(frame);
    if (previewer_ != nullptr) previewer_->SetFrameColor(frame);
    DWORD loupe = kDefaultFrameColor;
    GetAppSettings().GetMagnifierBorderColor(&loupe);
    magnifier_->SetPenColor(loupe);
}

// The grab, its dimmed copy and the dim mask become image records of the
// paint manager, which owns them from then on. The grab's thread dims the
// grab only once both are kept: the manager frees a picture it refuses,
// and frees those it keeps only after the thread has ended.
bool CanvasViewWnd::FreezeScreen() {
    HBITMAP grab = pendingGrab_->Take();
    if (grab == nullptr || !AddScreenImage(L"desktopimage", grab, false)) return false;
    pendingGrab_->DimInto(dimmedScreen_);
    grab_ = grab;
    desktopImage_->SetBackgroundImage(L"desktopimage");
    magnifier_->SetSourceBitmap(grab_);
    mosaicSources_ = std::make_unique<MosaicSourceCache>(grab_);
    dimLayer_->SetImage(L"desktopimagemask", nullptr);
    dimmingPending_ = true;
    return true;
}

// While the grab runs, and never longer: the picture it is dimmed into (on
// the grab's thread, while the window is shown) and the window's off-screen
// surface are made and their memory mapped, which would otherwise hold up
// the first paint.
void CanvasViewWnd::PrepareFirstFrame() {
    const auto grabbing = [this] { return !pendingGrab_->IsGrabbed(); };
    const int width = screen_.right - screen_.left, height = screen_.bottom - screen_.top;
    uint8_t* bits = nullptr;
    HBITMAP dimmed = CreateTopDownDib(width, height, &bits);
    if (dimmed != nullptr && AddScreenImage(L"desktopimagedimmed", dimmed, false)) {
        Wui::CUIRenderer::TouchPages(bits, static_cast<size_t>(width) * height * 4, grabbing);
        dimmedScreen_ = dimmed;
    }
    manager_.PrepareSurface(grabbing);
}

// Waited for where the frozen screen is first painted or used.
void CanvasViewWnd::TakeDimmedScreen() {
    if (!dimmingPending_) return;
    dimmingPending_ = false;
    if (!pendingGrab_->TakeDimmed()) dimmedScreen_ = nullptr;
    UseDimmedScreen(true);
}

// The dim layer copies what it shows from the dimmed screen. It blends its
// mask as it paints where something else lies beneath it (the long
// capture's live view) or the dimmed screen could not be made; the mask is
// made when first needed.
void CanvasViewWnd::UseDimmedScreen(bool use) {
    if (use && dimmedScreen_ != nullptr) {
        dimLayer_->SetBlendedPicture(dimmedScreen_);
        return;
    }
    dimLayer_->SetBlendedPicture(nullptr);
    if (dimMaskMade_) return;
    HBITMAP mask = CreateDimMaskBitmap();
    dimMaskMade_ = mask != nullptr && AddScreenImage(L"desktopimagemask", mask, true);
}

// The paint manager owns the picture from here on, and frees it if it
// cannot be added.
bool CanvasViewWnd::AddScreenImage(const wchar_t* name, HBITMAP picture, bool alpha) {
    return manager_.AddBitmapImage(name, picture, screen_.right - screen_.left, screen_.bottom - screen_.top, alpha) !=
           nullptr;
}

// What the first frame does not show: the bars' and panels' layouts with
// the values they show, and the frozen screen as the texture of a closed
// free-form region. It follows the first paint, or comes first when input
// comes sooner (HandleMessage, FilterMessage, RunHotKeyAction).
void CanvasViewWnd::FinishSetUp() {
    if (setUp_ != SetUpStage::kFirstFrameReady) return;
    setUp_ = SetUpStage::kComplete;
    TakeDimmedScreen();
    // Its thread ends here, where the first frame no longer waits for it.
    pendingGrab_.reset();
    for (CBarUI* bar : {static_cast<CBarUI*>(toolBox_), static_cast<CBarUI*>(watermarkBar_),
                        static_cast<CBarUI*>(gifBar_), static_cast<CBarUI*>(magnifier_), static_cast<CBarUI*>(toast_)}) {
        if (bar != nullptr) bar->BuildLayout();
    }
    // The bar reports some of the stored values it is given: it hears the
    // overlay only afterwards, so loading never writes them back.
    LoadWatermarkSettings();
    watermarkBar_->SetDelegate(this);
    screenTexture_ = ScreenTexture::FromBitmap(grab_);
    region_->SetMaskTexture(screenTexture_);
}

void CanvasViewWnd::Notify(Wui::UINotifyRecord& record) {
    if (!record.type.Equals(L"windowinit")) return;
    Wui::BringWindowToFront(GetHWND());
    // Handled once the first paint is done.
    ::PostMessageW(GetHWND(), kOverlayFinishSetUpMessage, 0, 0);
}

LRESULT CanvasViewWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return OnCreate();
    if (message == WM_PAINT) TakeDimmedScreen();
    if (!IsFirstFrameMessage(message)) FinishSetUp();
    if (message == kOverlayFinishSetUpMessage) return 0;
    if (message == kOverlayHotKeyMessage) {
        RunHotKeyAction(static_cast<int>(wParam));
        return 0;
    }
    if (message == kOverlayHideForGrabMessage || message == kOverlayShowAfterGrabMessage) {
        OnRecordingMessage(message, lParam);
        return 0;
    }
    if (message == kOverlayWheelMessage) {
        if (scrollCapture_) scrollCapture_->RelayWheel(static_cast<int>(wParam));
        return 0;
    }
    if (message == kOverlayPressMessage) {
        OnHookLeftClick(MouseHookThread::PressPoint(lParam));
        return 0;
    }
    if (message == WM_TIMER && wParam >= kTimerAutoScroll && wParam <= kTimerElementQuery) {
        OnTimer(static_cast<UINT>(wParam));
        return 0;
    }
    bool handled = false;
    LRESULT result = DispatchMouseMessage(message, wParam, lParam, handled);
    if (handled) return result;
    if (manager_.HandleWindowMessage(message, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

LRESULT CanvasViewWnd::DispatchMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = false;
    if (KeepsSelectionFromInput(message, lParam)) {
        handled = true;
        return 0;
    }
    switch (message) {
        case WM_NCHITTEST:
            handled = IsRecording();
            return handled ? gifRecording_->HitTest(lParam) : 0;
        case WM_MOUSEMOVE: return OnMouseMove(wParam, lParam, handled);
        case WM_LBUTTONDOWN: return OnLButtonDown(wParam, lParam, handled);
        case WM_LBUTTONUP: return OnLButtonUp(wParam, lParam, handled);
        case WM_LBUTTONDBLCLK: return OnLButtonDblClk(wParam, lParam, handled);
        case WM_RBUTTONDOWN: return OnRButtonDown(wParam, lParam, handled);
        case WM_RBUTTONUP: return OnRButtonUp(wParam, lParam, handled);
        default: return 0;
    }
}

void CanvasViewWnd::OnTimer(UINT id) {
    switch (id) {
        case kTimerToast:
            KillTimer(GetHWND(), kTimerToast);
            if (toast_ != nullptr) toast_->SetVisible(false);
            ShapeForRecording();
            break;
        case kTimerMosaicSource:
            RebuildMosaicSource();
            break;
        case kTimerElementQuery:
            OnElementQueryTimer();
            break;
        default:
            OnLiveModeTimer(id);
            break;
    }
}

void CanvasViewWnd::ShowToast(const wchar_t* text) {
    if (toast_ == nullptr || text == nullptr) return;
    toast_->SetText(text);
    toast_->SetPos(GetToastRect(toast_->GetMeasuredSize()), true);
    toast_->SetVisible(true);
    ShapeForRecording();
    ::SetTimer(GetHWND(), kTimerToast, ToastMilliseconds(std::wcslen(text)), nullptr);
}

void CanvasViewWnd::GetToolAndBrushPreset(int* toolType, int* sizePreset) {
    *toolType = tool_;
    *sizePreset = sizePreset_;
}

void CanvasViewWnd::GetSelectionRect(RECT* rect) {
    *rect = RECT{};
    if (region_ == nullptr) return;
    *rect = region_->GetPos();
    const int inset = region_->GetInset().left;
    InflateRect(rect, -inset, -inset);
}

void CanvasViewWnd::GetSelectionScreenRect(RECT* rect) {
    GetSelectionRect(rect);
    MapWindowPoints(GetHWND(), nullptr, reinterpret_cast<POINT*>(rect), 2);
}

bool CanvasViewWnd::IsPointInSelection(POINT screenPoint) {
    RECT selection;
    GetSelectionRect(&selection);
    ScreenToClient(GetHWND(), &screenPoint);
    return PtInRect(&selection, screenPoint) != FALSE;
}

void CanvasViewWnd::GetSelectionLimits(RECT* limits) {
    *limits = RECT{};
    if (region_ == nullptr) return;
    const RECT inset = region_->GetInset();
    *limits = RECT{-inset.left, -inset.top, screen_.right - screen_.left + inset.right,
                   screen_.bottom - screen_.top + inset.bottom};
}

void CanvasViewWnd::GetAnnotationBounds(RECT* bounds) { *bounds = tools_.GetShapesBounds(); }

HBITMAP CanvasViewWnd::RenderCanvas() {
    RECT client{};
    GetClientRect(GetHWND(), &client);
    return RenderArea(client);
}

HBITMAP CanvasViewWnd::RenderSelection() {
    RECT selection;
    GetSelectionRect(&selection);
    RECT client{};
    GetClientRect(GetHWND(), &client);
    if (!IntersectRect(&selection, &selection, &client)) return nullptr;
    Wui::UIBitmapHandle whole(RenderArea(selection));
    return whole ? CropBitmap(whole.Get(), selection) : nullptr;
}

// The result layers only: the frozen screen, the dim layer, the region's
// content without its frame, and the watermark. The bars, labels, the toast
// and the handles of selected or edited annotations never reach a result.
HBITMAP CanvasViewWnd::RenderArea(const RECT& area) {
    RECT client{};
    GetClientRect(GetHWND(), &client);
    if (IsRectEmpty(&client) || desktopImage_ == nullptr) return nullptr;
    EndTextEditing();
    tools_.ClearSelection();
    // Bottom-up rows, as the paint manager's own surface: the shapes' pixel
    // painter cannot tell a top-down section from the bitmap's header.
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(manager_.GetPaintContext(), client.right,
                                                               client.bottom, &bits));
    if (!bitmap) return nullptr;
    {
        Wui::UIMemoryDc dc(manager_.GetPaintContext());
        Wui::UISelection select(dc.Get(), bitmap.Get());
        IntersectClipRect(dc.Get(), area.left, area.top, area.right, area.bottom);
        desktopImage_->Paint(dc.Get(), area, nullptr);
        if (dimLayer_->IsVisible()) dimLayer_->Paint(dc.Get(), area, nullptr);
        const int border = region_->GetBorderSize();
        region_->SetBorderSize(-1);
        if (region_->IsVisible()) region_->Paint(dc.Get(), area, nullptr);
        region_->SetBorderSize(border);
        if (watermarkOverlay_ != nullptr && watermarkOverlay_->IsVisible()) watermarkOverlay_->PaintOverlay(dc.Get(), area);
    }
    return bitmap.Release();
}

void CanvasViewWnd::LoadWatermarkSettings() {
    if (watermarkText_.empty()) watermarkText_ = L"qelix";
    WatermarkSettings stored;
    if (GetAppSettings().LoadWatermark(&stored)) {
        // Every capture starts without a watermark, whatever was stored.
        watermarkOn_ = false;
        if (!stored.text.empty()) watermarkText_ = stored.text;
        if (stored.opacity >= 0 && stored.opacity <= 100) watermarkOpacity_ = stored.opacity;
        if (stored.colorIndex >= 0 && stored.colorIndex <= 7) watermarkColor_ = stored.colorIndex;
        if (stored.position >= 0 && stored.position <= 7) watermarkPosition_ = stored.position;
        SetCustomWatermarkColor(stored.customColor);
    }
    if (watermarkBar_ != nullptr) {
        watermarkBar_->ShowWatermark(watermarkText_, watermarkOpacity_, watermarkColor_, watermarkPosition_);
    }
    if (toolBox_ != nullptr) toolBox_->SetWatermarkOn(false);
    UpdateWatermarkOverlay(false);
}

void CanvasViewWnd::UpdateWatermarkOverlay(bool invalidate) {
    if (watermarkOverlay_ == nullptr) return;
    watermarkOverlay_->SetWatermark(watermarkOn_, watermarkText_, watermarkOpacity_, watermarkColor_,
                                    watermarkPosition_);
    watermarkOverlay_->SetVisible(true);
    RECT selection;
    GetSelectionRect(&selection);
    watermarkOverlay_->SetPos(selection, false);
    if (invalidate) manager_.Invalidate(selection);
}
