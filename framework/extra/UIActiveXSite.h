#pragma once
// The COM objects the ActiveX host control gives its embedded object: the
// client site, which answers the container's side of in-place activation
// (windowless or in a CActiveXWnd), the in-place frame, and the enumerator
// of the container's objects. The site, frame and enumerator delete
// themselves when their last reference goes.
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <memory>
#include <utility>

#include "framework/core/UIComPtr.h"

namespace Wui {

class CActiveXUI;
class CActiveXWnd;

class CActiveXCtrl final : public IOleClientSite,
                     public IOleInPlaceSiteWindowless,
                     public IOleControlSite,
                     public IObjectWithSite,
                     public IOleContainer {
public:
    explicit CActiveXCtrl(CActiveXUI* owner);
    CActiveXCtrl(const CActiveXCtrl&) = delete;
    CActiveXCtrl& operator=(const CActiveXCtrl&) = delete;

    // The control lets go of the site (and of the frames it gave out):
    // nothing reaches it from now on.
    void ForgetOwner() { *owner_ = nullptr; }
    CActiveXUI* GetOwner() const { return *owner_; }
    bool IsWindowless() const { return windowless_; }
    bool IsInPlaceActive() const { return inPlaceActive_; }
    bool IsUIActive() const { return uiActive_; }
    bool IsCaptured() const { return captured_; }
    bool IsFocused() const { return focused_; }
    bool IsLocked() const { return locked_; }
    void SetFocused(bool focused) { focused_ = focused; }
    IOleInPlaceObject* GetInPlaceObject() const { return inPlaceObject_.Get(); }
    // The windowless interface of the in-place object, null when windowed.
    IOleInPlaceObjectWindowless* GetWindowlessObject() const;
    IViewObject* GetViewObject() const { return viewObject_.Get(); }
    // The object's IViewObjectEx, IViewObject2 or IViewObject, the first
    // it has; `extended` tells whether it is the first.
    void TakeViewObject(UIComPtr<IViewObject> view, bool extended);
    // Its IViewObjectEx, null when the object has only an older one.
    IViewObjectEx* GetViewObjectEx() const;
    // The window of a windowed object, null otherwise.
    CActiveXWnd* GetWindowObject() const { return window_.get(); }
    HACCEL GetAcceleratorTable() const { return accelerators_; }

    // IUnknown.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IOleClientSite.
    HRESULT STDMETHODCALLTYPE SaveObject() override;
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override;
    HRESULT STDMETHODCALLTYPE OnShowWindow(WINBOOL show) override;
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override;

    // IOleWindow, IOleInPlaceSite, IOleInPlaceSiteEx.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(WINBOOL enterMode) override;
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnUIActivate() override;
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT posRect, LPRECT clipRect,
                                               LPOLEINPLACEFRAMEINFO frameInfo) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE extent) override;
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(WINBOOL undoable) override;
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override;
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override;
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT posRect) override;
    HRESULT STDMETHODCALLTYPE OnInPlaceActivateEx(WINBOOL* noRedraw, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivateEx(WINBOOL noRedraw) override;
    HRESULT STDMETHODCALLTYPE RequestUIActivate() override;

    // IOleInPlaceSiteWindowless.
    HRESULT STDMETHODCALLTYPE CanWindowlessActivate() override;
    HRESULT STDMETHODCALLTYPE GetCapture() override;
    HRESULT STDMETHODCALLTYPE SetCapture(WINBOOL capture) override;
    HRESULT STDMETHODCALLTYPE GetFocus() override;
    HRESULT STDMETHODCALLTYPE SetFocus(WINBOOL focus) override;
    HRESULT STDMETHODCALLTYPE GetDC(LPCRECT rect, DWORD flags, HDC* dc) override;
    HRESULT STDMETHODCALLTYPE ReleaseDC(HDC dc) override;
    HRESULT STDMETHODCALLTYPE InvalidateRect(LPCRECT rect, WINBOOL erase) override;
    HRESULT STDMETHODCALLTYPE InvalidateRgn(HRGN region, WINBOOL erase) override;
    HRESULT STDMETHODCALLTYPE ScrollRect(INT dx, INT dy, LPCRECT scroll, LPCRECT clip) override;
    HRESULT STDMETHODCALLTYPE AdjustRect(LPRECT rect) override;
    HRESULT STDMETHODCALLTYPE OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                                 LRESULT* result) override;

    // IOleControlSite.
    HRESULT STDMETHODCALLTYPE OnControlInfoChanged() override;
    HRESULT STDMETHODCALLTYPE LockInPlaceActive(WINBOOL lock) override;
    HRESULT STDMETHODCALLTYPE GetExtendedControl(IDispatch** dispatch) override;
    HRESULT STDMETHODCALLTYPE TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message, DWORD modifiers) override;
    HRESULT STDMETHODCALLTYPE OnFocus(WINBOOL gotFocus) override;
    HRESULT STDMETHODCALLTYPE ShowPropertyFrame() override;

    // IObjectWithSite.
    HRESULT STDMETHODCALLTYPE SetSite(IUnknown* site) override;
    HRESULT STDMETHODCALLTYPE GetSite(REFIID id, void** site) override;

    // IParseDisplayName, IOleContainer.
    HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx* context, LPOLESTR name, ULONG* eaten,
                                               IMoniker** moniker) override;
    HRESULT STDMETHODCALLTYPE EnumObjects(DWORD flags, IEnumUnknown** objects) override;
    HRESULT STDMETHODCALLTYPE LockContainer(WINBOOL lock) override;

private:
    ~CActiveXCtrl();

    HWND ManagerWindow() const;
    // The owner's position, moved to the origin when the object has a
    // window of its own (whose client area starts there).
    RECT ObjectRect() const;
    HRESULT CreateHostWindow();
    void DestroyHostWindow();
    // Takes back the running lock and the in-place object.
    void DropInPlaceObject();

    ULONG references_ = 1;
    // Not counted; shared with the frames, which the object may keep
    // longer than the control lives. The owner clears it before its last
    // release.
    std::shared_ptr<CActiveXUI*> owner_;
    std::unique_ptr<CActiveXWnd> window_;
    UIComPtr<IUnknown> objectSite_;
    UIComPtr<IViewObject> viewObject_;
    bool viewObjectExtended_ = false;
    UIComPtr<IOleInPlaceObject> inPlaceObject_;
    HACCEL accelerators_ = nullptr;  // made at the first GetWindowContext
    bool runningLocked_ = false;
    bool locked_ = false;
    bool focused_ = false;
    bool captured_ = false;
    bool uiActive_ = false;
    bool inPlaceActive_ = false;
    bool windowless_ = true;
};

// Reaches the control through the owner its site shares, so a frame the
// object keeps longer than the control answers without an owner.
class CActiveXFrameWnd final : public IOleInPlaceFrame {
public:
    explicit CActiveXFrameWnd(std::shared_ptr<CActiveXUI*> owner) : owner_(std::move(owner)) {}
    CActiveXFrameWnd(const CActiveXFrameWnd&) = delete;
    CActiveXFrameWnd& operator=(const CActiveXFrameWnd&) = delete;

    IOleInPlaceActiveObject* GetActiveObject() const { return activeObject_.Get(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(WINBOOL enterMode) override;
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT border) override;
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS widths) override;
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS widths) override;
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) override;
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU shared) override;
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR text) override;
    HRESULT STDMETHODCALLTYPE EnableModeless(WINBOOL enable) override;
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message, WORD id) override;

private:
    ~CActiveXFrameWnd() = default;

    ULONG references_ = 1;
    std::shared_ptr<CActiveXUI*> owner_;
    UIComPtr<IOleInPlaceActiveObject> activeObject_;
};

// Lists the one object of the container.
class CActiveXEnum final : public IEnumUnknown {
public:
    explicit CActiveXEnum(IUnknown* object) { object_.Share(object); }
    CActiveXEnum(const CActiveXEnum&) = delete;
    CActiveXEnum& operator=(const CActiveXEnum&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Next(ULONG count, IUnknown** objects, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumUnknown** copy) override;

private:
    ~CActiveXEnum() = default;

    ULONG references_ = 1;
    ULONG position_ = 0;
    UIComPtr<IUnknown> object_;
};

}  // namespace Wui
