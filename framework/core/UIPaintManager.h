#pragma once
// The per-window hub of the framework: every native window that shows
// controls owns one. It binds the window and the root of its control tree,
// keeps the window's resources (fonts, images, default attributes, styles,
// option groups, control names), routes input to the controls, runs their
// timers and notifications, paints the tree off screen, and reaches the
// process-wide shared set and skin archive.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "framework/core/UIDpi.h"
#include "framework/core/UIDrawInfo.h"
#include "framework/core/UIDropTarget.h"
#include "framework/core/UIEvents.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIListeners.h"
#include "framework/core/UIPtrArray.h"
#include "framework/core/UIResourceInfo.h"
#include "framework/core/UIShadow.h"
#include "framework/core/UIString.h"
#include "framework/core/UIStringMap.h"
#include "framework/core/UIZipReader.h"

namespace Wui {

class CControlUI;
class COptionUI;

class CPaintManagerUI : public CIDropTarget {
public:
    CPaintManagerUI();
    ~CPaintManagerUI() override;
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Binding.
    void Init(HWND window, const wchar_t* name = nullptr);
    // Makes the control the root of the window's tree; an earlier root is
    // queued for deletion. False for null.
    bool AttachRoot(CControlUI* control);
    // Binds a subtree built later to this window (parent: where it hangs,
    // else the control's own parent) and registers its names.
    bool BindControlTree(CControlUI* control, CControlUI* parent = nullptr);
    // Called by a control's destructor: no reference to it stays behind.
    void ForgetControl(CControlUI* control);
    bool IsAttached() const { return window_ != nullptr && root_ != nullptr; }
    HWND GetWindowHandle() const { return window_; }
    HDC GetPaintContext() const { return windowDc_; }
    CControlUI* GetRoot() const { return root_; }
    CShadowUI* GetShadow() { return &shadow_; }
    CUIDpi* GetDpiScaler();
    POINT GetMousePos() const { return lastMousePos_; }
    bool IsUseGdiplusText() const { return gdiplusText_; }
    UINT GetTextRenderingHint() const { return textRenderingHint_; }
    void SetGdiplusText(bool on) { gdiplusText_ = on; }
    void SetTextRenderingHint(UINT hint) { textRenderingHint_ = hint; }
    void GetWindowRectInClient(RECT& rect, HWND other) const;

    // Window geometry from the layout's root element (96-DPI values).
    SIZE GetInitialSize() const { return initialSize_; }
    void SetInitialSize(int cx, int cy);
    RECT GetSizeBox();
    void SetSizeBox(const RECT& rect) { sizeBox_ = rect; }
    RECT GetCaptionRect();
    void SetCaptionRect(const RECT& rect) { captionRect_ = rect; }
    SIZE GetRoundCorner();
    void SetRoundCorner(int cx, int cy) { roundCorner_ = SIZE{cx, cy}; }
    SIZE GetMinInfo();
    void SetMinInfo(int cx, int cy) { minInfo_ = SIZE{cx, cy}; }
    SIZE GetMaxInfo();
    void SetMaxInfo(int cx, int cy) { maxInfo_ = SIZE{cx, cy}; }

    // Process-wide state.
    static HINSTANCE GetInstanceHandle();
    static void SetInstanceHandle(HINSTANCE instance);
    static HINSTANCE GetResourceInstance();
    static const wchar_t* GetResourcePath();
    static const wchar_t* GetSkinArchiveName();
    static UIZipHandle* GetSkinArchiveHandle();
    static const wchar_t* GetSkinArchivePassword();
    static bool IsSkinArchiveInMemory();
    static CUIPtrArray* GetControlCreators();
    static bool GetHsl(short* hue, short* saturation, short* lightness);
    static void OpenSkinArchiveFromMemory(const BYTE* bytes, DWORD size, const wchar_t* password);
    static const CUIPtrArray& GetLiveManagers();

    // Fonts.
    HFONT AddFont(int id, const wchar_t* face, int size, bool bold, bool underline, bool italic,
                  bool shared = false);
    void SetDefaultFont(const wchar_t* face, int size, bool bold, bool underline, bool italic, bool shared = false);
    UIFontRecord* GetDefaultFontInfo();
    HFONT GetFontById(int id);
    UIFontRecord* GetFontInfoById(int id);
    UIFontRecord* GetFontInfoByHandle(HFONT font);
    HFONT FindFont(const wchar_t* face, int size, bool bold, bool underline, bool italic);
    void AddFontFile(const wchar_t* fileName);

    // Default colours (ARGB).
    DWORD GetDefaultDisabledColor() const { return resources_.disabledColor; }
    DWORD GetDefaultFontColor() const { return resources_.fontColor; }
    DWORD GetDefaultLinkFontColor() const { return resources_.linkFontColor; }
    DWORD GetDefaultLinkHoverFontColor() const { return resources_.linkHoverFontColor; }
    DWORD GetDefaultSelectedBkColor() const { return resources_.selectedBkColor; }
    void SetDefaultDisabledColor(DWORD color, bool shared = false);
    void SetDefaultFontColor(DWORD color, bool shared = false);
    void SetDefaultLinkFontColor(DWORD color, bool shared = false);
    void SetDefaultLinkHoverFontColor(DWORD color, bool shared = false);
    void SetDefaultSelectedBkColor(DWORD color, bool shared = false);

    // Default attributes, styles and names.
    void SetTagDefaults(const wchar_t* tag, const wchar_t* attributes, bool shared = false);
    const wchar_t* GetTagDefaults(const wchar_t* tag);
    bool AddStyle(const wchar_t* name, const wchar_t* attributes, bool shared = false);
    const wchar_t* GetStyle(const wchar_t* name);
    CControlUI* FindControlByName(const wchar_t* name);
    void SetShareResources(bool on) { shareResources_ = on; }

    // Option groups.
    bool AddOptionGroup(const wchar_t* group, COptionUI* option);
    CUIPtrArray* GetOptionGroup(const wchar_t* group);
    void RemoveOptionGroup(const wchar_t* group, COptionUI* option);

    // Images and image attribute strings.
    UIDrawInfo* GetDrawInfo(const wchar_t* draw, const wchar_t* modify);
    UIImageRecord* AddImage(const wchar_t* name, const wchar_t* resourceType, DWORD mask, bool keepHsl,
                            bool gdiplus, bool shared = false, HINSTANCE instance = nullptr);
    // Takes the bitmap, and frees it when it refuses it (a taken name, a
    // missing name or an empty size).
    UIImageRecord* AddBitmapImage(const wchar_t* name, HBITMAP bitmap, int width, int height, bool alpha,
                                  bool shared = false);
    UIImageRecord* FindOrLoadImage(const wchar_t* name, const wchar_t* resourceType, DWORD mask, bool keepHsl,
                                   bool gdiplus, HINSTANCE instance = nullptr);

    // Input routing, focus, capture, hover and tooltips. The window calls
    // HandleWindowMessage from its procedure and falls back to its default
    // procedure when the answer is false.
    bool HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool AddMessageFilter(IMessageFilterUI* filter);
    bool RemoveMessageFilter(IMessageFilterUI* filter);
    CControlUI* FindControlAtPoint(POINT point);
    CControlUI* GetFocusControl() const { return focus_; }
    void SetFocus(CControlUI* control);
    void SetPendingFocus(CControlUI* control);
    bool MoveFocusToNextTabStop(bool forward = true);
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const { return captured_; }
    static WORD GetKeyStateFlags();
    void SetHoverTime(DWORD milliseconds) { hoverTime_ = milliseconds; }
    void SetNoActivate(bool on) { noActivate_ = on; }
    bool IsNoActivate() const { return noActivate_; }
    void ShowToolTipAt(POINT point);
    HWND GetToolTipWindow() const { return toolTip_; }
    // The control's tooltip text changed: a tip it shows now is out of date
    // and goes.
    void OnToolTipChanged(const CControlUI* control);

    // Outgoing drags of the picture of a control with the "drag" attribute:
    // off unless switched on. A drag handler that answers true for the
    // pressed control takes the drag instead.
    using DragHandler = bool (*)(CControlUI* control);
    void SetDragEnabled(bool on) { dragEnabled_ = on; }
    void SetDragHandler(DragHandler handler) { dragHandler_ = handler; }
    bool IsDragging() const { return dragging_; }
    // A drop on the window (once registered as a drop target): the dropped
    // picture goes to the window with STM_SETIMAGE.
    bool OnDrop(FORMATETC* format, STGMEDIUM& medium, DWORD* effect) override;

    // Control timers, mapped onto timers of the window; each tick reaches
    // the control as a Timer event carrying the control's own id.
    bool SetTimer(CControlUI* control, UINT id, UINT elapse);
    bool KillTimer(CControlUI* control, UINT id);
    void KillTimersOfControl(CControlUI* control);
    void RemoveAllTimers();

    // Notifications, delivered at once or queued until WM_APP+1.
    void SendNotify(CControlUI* sender, const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool asynchronous = false);
    void SendNotifyRecord(UINotifyRecord& record, bool asynchronous = false);
    bool AddNotifier(INotifyUI* listener);
    bool RemoveNotifier(INotifyUI* listener);
    void SetUseVirtualWindow(bool on) { useVirtualWindow_ = on; }
    // The control leaves the tree now and is deleted on the next WM_APP+1.
    void QueueControlForDeletion(CControlUI* control);

    // The process's message loop and the steps it runs before a message is
    // translated and dispatched.
    bool AddTranslateAccelerator(ITranslateAccelerator* listener);
    bool RemoveTranslateAccelerator(ITranslateAccelerator* listener);
    bool AddLoopMessageFilter(IMessageFilterUI* filter);
    bool RemoveLoopMessageFilter(IMessageFilterUI* filter);
    bool TranslateAccelerator(MSG* message);
    bool FilterLoopMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    static bool TranslateLoopMessage(MSG* message);
    static void RunMessageLoop();

    // Painting, layered windows and DPI.
    void Invalidate(const RECT& rect);
    void InvalidateWindow();
    // Makes the off-screen surface for the client area's size now, and maps
    // its memory while `worthIt` holds (CUIRenderer::TouchPages): for a
    // window whose creation waits on something else anyway, so that its
    // first paint need not.
    void PrepareSurface(const std::function<bool()>& worthIt);
    // While a batch is open, Invalidate gathers its rectangles instead of
    // passing each to the window, and when the last open batch closes their
    // union reaches the window in one call: an operation that repaints many
    // controls costs one round trip, not one a control. Batches nest; a null
    // manager makes a batch that does nothing.
    class InvalidateBatch {
    public:
        explicit InvalidateBatch(CPaintManagerUI* manager);
        ~InvalidateBatch();
        InvalidateBatch(const InvalidateBatch&) = delete;
        InvalidateBatch& operator=(const InvalidateBatch&) = delete;

    private:
        CPaintManagerUI* manager_;
    };
    void RequestLayout() { layoutNeeded_ = true; }
    bool AddAfterPaintControl(CControlUI* control);
    bool RemoveAfterPaintControl(CControlUI* control);
    // A native child window whose picture is composed into a layered window.
    bool AddLayeredChildWindow(HWND window, CControlUI* control);
    bool RemoveLayeredChildWindow(HWND window);
    void SetLayered(bool on);
    bool IsLayered() const { return layered_; }
    // A part of a layered window that shows nothing of the window, whatever
    // its controls paint there: the windows below show through it, and a
    // grab of the screen there holds only them. An empty rectangle: none.
    void SetSeeThroughRect(const RECT& rect);
    const RECT& GetSeeThroughRect() const { return seeThrough_; }
    void SetOpacity(BYTE alpha);
    void SetLayeredOpacity(BYTE alpha);
    void SetLayeredImage(const wchar_t* image);
    void SetShowDirty(bool on) { showDirty_ = on; }
    void SetDpi(int dpi);
    void ResetDpiAssets();
    // The off-screen picture of the last paint: premultiplied BGRA rows of
    // the client width, bottom row first; null before the first paint.
    const BYTE* GetOffscreenBits() const { return offscreen_.bits; }

private:
    struct TimerRecord {
        CControlUI* control;
        UINT id;        // the control's own id
        UINT nativeId;  // the window timer's id
        bool killed;    // kept for re-arming under the same native id
    };
    // A 32-bit bitmap selected into a memory DC for as long as it lives.
    struct Surface {
        UIBitmapHandle bitmap;
        std::unique_ptr<UIMemoryDc> dc;
        BYTE* bits = nullptr;
        int width = 0;
        int height = 0;
        bool painted = false;  // since it was made
        // Every pixel of a surface just made is 0.
        bool Make(HDC compatibleWith, int surfaceWidth, int surfaceHeight);
        void Reset();
        // Whether it is one just made, of the client area's size.
        bool IsBlank(const RECT& client) const;
        // Lets go of the bitmap, which the next surface of its size takes
        // up instead of a new one.
        void Recycle();

    private:
        bool TakeSpare(int surfaceWidth, int surfaceHeight);
    };

    template <typename Item>
    static bool AddUnique(std::vector<Item*>& list, Item* item) {
        if (item == nullptr || std::find(list.begin(), list.end(), item) != list.end()) return false;
        list.push_back(item);
        return true;
    }
    template <typename Item>
    static bool RemoveFirst(std::vector<Item*>& list, Item* item) {
        const auto found = std::find(list.begin(), list.end(), item);
        if (found == list.end()) return false;
        list.erase(found);
        return true;
    }

    // Input (one handler per message family).
    void RecordFilteredMousePoint(UINT message, LPARAM lParam);
    void SendEvent(CControlUI* control, UIEventType type, POINT point, WPARAM wParam, LPARAM lParam, WORD keyState,
                   WORD key = 0);
    void OnMouseMove(WPARAM wParam, LPARAM lParam);
    void OnMouseHover(WPARAM wParam, LPARAM lParam);
    void OnMouseLeave();
    void OnButtonDown(UINT message, WPARAM wParam, LPARAM lParam);
    void OnButtonUp(UINT message, WPARAM wParam, LPARAM lParam);
    void OnContextMenu(WPARAM wParam, LPARAM lParam);
    void OnMouseWheel(WPARAM wParam, LPARAM lParam);
    bool OnSetCursor(WPARAM wParam, LPARAM lParam);
    void OnClose();
    bool FocusWantsTab() const;
    void DropFocus(CControlUI* taker);
    void HideToolTip();
    bool IsOwnControl(const CControlUI* control) const;
    bool HandleShortcut(wchar_t letter);

    // Drags.
    void ArmDrag(CControlUI* control);
    void StartDrag();

    // Timers, queues.
    void OnTimer(WPARAM wParam, LPARAM lParam);
    void FlushQueues();
    void PostFlush();
    void DeliverNotification(UINotifyRecord& record);

    // Painting.
    void OnPaint();
    void OnPrintClient(HDC dc, LPARAM flags);
    void InvalidateBatched();
    void LayOutPendingControls();
    void ComposeLayeredChildren(const RECT& update);
    void CopyToWindow(HDC picture, const RECT& update, const std::vector<RECT>& regionRects);
    void ApplyLayeredAlpha(const RECT& update);
    void UpdateLayered();
    void RebuildFont(UIFontRecord& record);
    void RefreshRichEditFonts();
    static HPEN GetUpdatePen();

    UIResourceInfo& TargetResources(bool shared);
    SIZE Scaled(SIZE size);
    RECT Scaled(const RECT& rect);
    void ReadMetrics(UIFontRecord& record);
    UIFontRecord* WithMetrics(UIFontRecord* record);
    void SetDefaultColor(DWORD UIResourceInfo::*color, DWORD value, bool shared);
    void DeleteOptionGroups();

    CUIString name_;
    HWND window_ = nullptr;
    HDC windowDc_ = nullptr;
    Surface offscreen_;
    Surface background_;
    HWND toolTip_ = nullptr;
    TOOLINFOW toolInfo_{};
    // The control whose tip shows, and the control pressed last, whose tip
    // stays away until the pointer has left it.
    CControlUI* tipControl_ = nullptr;
    CControlUI* pressedWithoutTip_ = nullptr;
    DWORD hoverTime_ = 400;
    bool noActivate_ = false;
    bool showDirty_ = false;
    CControlUI* root_ = nullptr;
    CControlUI* focus_ = nullptr;
    CControlUI* hover_ = nullptr;
    CControlUI* click_ = nullptr;
    CControlUI* rightClick_ = nullptr;
    CControlUI* key_ = nullptr;
    POINT lastMousePos_{-1, -1};
    SIZE minInfo_{};
    SIZE maxInfo_{};
    SIZE initialSize_{};
    RECT sizeBox_{};
    SIZE roundCorner_{};
    RECT captionRect_{};
    UINT timerSeed_ = 0x1000;
    bool firstLayout_ = true;
    bool layoutNeeded_ = false;
    bool focusNeeded_ = false;
    BYTE opacity_ = 255;
    bool layered_ = false;
    bool layeredRepaint_ = false;
    RECT seeThrough_{};
    RECT pendingUpdate_{};
    int invalidateBatches_ = 0;    // open batches
    std::vector<RECT> batched_;    // what they gathered
    UIDrawInfo layeredImage_;
    bool mouseTracking_ = false;
    bool captured_ = false;
    bool useVirtualWindow_ = false;
    bool flushPosted_ = false;
    std::vector<INotifyUI*> notifiers_;
    std::vector<TimerRecord> timers_;
    std::vector<ITranslateAccelerator*> translators_;
    std::vector<IMessageFilterUI*> loopFilters_;
    std::vector<IMessageFilterUI*> messageFilters_;
    std::vector<CControlUI*> afterPaint_;
    std::vector<HWND> layeredChildWindows_;
    std::vector<CControlUI*> layeredChildControls_;
    std::vector<CControlUI*> deletionQueue_;  // owned
    std::vector<std::unique_ptr<UINotifyRecord>> asyncNotify_;
    std::vector<CControlUI*> found_;  // scratch list of tree searches
    CUIStringMap nameMap_{83};
    CUIPtrArray memoryFonts_;  // handles from AddFontMemResourceEx (null ones too)
    CUIStringMap optionGroups_{83};
    bool shareResources_ = false;
    UIResourceInfo resources_;
    CShadowUI shadow_;
    std::unique_ptr<CUIDpi> dpi_;
    bool gdiplusText_ = false;
    UINT textRenderingHint_ = 0;
    bool dragEnabled_ = false;
    bool dragging_ = false;
    UIBitmapHandle dragImage_;
    DragHandler dragHandler_ = nullptr;
};

}  // namespace Wui
