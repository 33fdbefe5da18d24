/*
 * Implements the COM side that an embedded object sees: the client site, the in-place frame it
 * hands out, and an enumerator over the one hosted object. Activation is the centre: the object
 * calls OnInPlaceActivateEx, which settles whether it is windowless or windowed, keeps its
 * in-place interface and sets the host window in the owning control. Later calls for drawing,
 * capture, focus and default message handling go through that host window. Site and frames share
 * one slot holding the control pointer, and calls that need the control return E_UNEXPECTED once
 * the slot is null. Deactivation, or the last Release of the site, drops the interface before the
 * window.
 */
#include "framework/extra/UIActiveXSite.h"

#include "framework/core/UIPaintManager.h"
#include "framework/extra/UIActiveX.h"
#include "framework/extra/UIActiveXGuids.h"

namespace Wui {

namespace {

// The two clip styles keep painting in this window off overlapping siblings and off any child
// windows that the object creates inside it.
constexpr DWORD kHostWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

// The client site -------------------------------------------------------

CActiveXCtrl::CActiveXCtrl(CActiveXUI* owner) : owner_(std::make_shared<CActiveXUI*>(owner)) {}

CActiveXCtrl::~CActiveXCtrl() {
    // GetWindowContext lends this handle to the object, so the table has to last as long as the
    // site and is freed only here.
    if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
}

HRESULT CActiveXCtrl::QueryInterface(REFIID id, void** object) {
    IUnknown* part = nullptr;
    // The site inherits several COM interfaces, each with its own vtable, so every id must be cast
    // to the branch it belongs to. IUnknown always resolves to the same branch, because COM
    // compares IUnknown pointers to decide whether two interfaces belong to one object.
    if (IsEqualIID(id, kIidUnknown) || IsEqualIID(id, kIidOleWindow) || IsEqualIID(id, kIidOleInPlaceSite) ||
        IsEqualIID(id, kIidOleInPlaceSiteEx) || IsEqualIID(id, kIidOleInPlaceSiteWindowless)) {
        part = static_cast<IOleInPlaceSiteWindowless*>(this);
    } else if (IsEqualIID(id, kIidOleClientSite)) {
        part = static_cast<IOleClientSite*>(this);
    } else if (IsEqualIID(id, kIidOleControlSite)) {
        part = static_cast<IOleControlSite*>(this);
    } else if (IsEqualIID(id, kIidObjectWithSite)) {
        part = static_cast<IObjectWithSite*>(this);
    } else if (IsEqualIID(id, kIidOleContainer)) {
        part = static_cast<IOleContainer*>(this);
    }
    return HandOutInterface(part, object);
}

ULONG CActiveXCtrl::AddRef() { return ++references_; }

ULONG CActiveXCtrl::Release() {
    // The last reference runs the whole teardown while the site is still a working object, since
    // the hosted object may call back into it; the memory goes only at the end.
    if (--references_ != 0) return references_;
    // The object's calls back during the teardown must not end the site
    // a second time.
    references_ = 1;
    if (inPlaceActive_ && inPlaceObject_) {
        // The extra reference keeps the object alive through the call: InPlaceDeactivate can call
        // back into OnInPlaceDeactivateEx, which resets inPlaceObject_ while the object is still
        // executing.
        UIComPtr<IOleInPlaceObject> object;
        object.Share(inPlaceObject_.Get());
        object->InPlaceDeactivate();
    }
    // Repeats the cleanup of OnInPlaceDeactivateEx for an object that was not active or did not
    // call back. If the callback has already run, the pointers are null and these two calls find
    // nothing left to free.
    DropInPlaceObject();
    // Must come before the delete, because the window object holds an uncounted pointer back to
    // this site.
    DestroyHostWindow();
    objectSite_.Reset();
    viewObject_.Reset();
    delete this;
    return 0;
}

HWND CActiveXCtrl::ManagerWindow() const {
    CActiveXUI* owner = GetOwner();
    // The result is null both when the control has let go of the site and when the control has no
    // manager.
    CPaintManagerUI* manager = owner != nullptr ? owner->GetManager() : nullptr;
    return manager != nullptr ? manager->GetWindowHandle() : nullptr;
}

RECT CActiveXCtrl::ObjectRect() const {
    CActiveXUI* owner = GetOwner();
    RECT rect = owner != nullptr ? static_cast<RECT>(owner->GetPos()) : RECT{};
    // A windowless object is placed in the client coordinates of the manager's window, a windowed
    // one in those of its own child window. A control at (10,20)-(110,70) therefore gives that
    // same rectangle when windowless and (0,0)-(100,50) when windowed. Without an owner the
    // rectangle is empty.
    if (!windowless_) OffsetRect(&rect, -rect.left, -rect.top);
    return rect;
}

IOleInPlaceObjectWindowless* CActiveXCtrl::GetWindowlessObject() const {
    // The downcast relies on OnInPlaceActivateEx: windowless_ stays set there only if
    // inPlaceObject_ was filled by a query for the windowless interface. After deactivation the
    // flag may still be set, but the pointer is null and so is the result.
    return windowless_ ? static_cast<IOleInPlaceObjectWindowless*>(inPlaceObject_.Get()) : nullptr;
}

void CActiveXCtrl::TakeViewObject(UIComPtr<IViewObject> view, bool extended) {
    viewObject_ = std::move(view);
    // Tests the member, not the parameter, which has just been moved from. A null view thus clears
    // the flag too, and GetViewObjectEx may downcast whenever the flag is set.
    viewObjectExtended_ = extended && viewObject_;
}

IViewObjectEx* CActiveXCtrl::GetViewObjectEx() const {
    return viewObjectExtended_ ? static_cast<IViewObjectEx*>(viewObject_.Get()) : nullptr;
}

HRESULT CActiveXCtrl::CreateHostWindow() {
    CActiveXUI* owner = GetOwner();
    // A live window is reused, so GetWindow and OnInPlaceActivateEx can both ask for one in either
    // order.
    if (window_ != nullptr && window_->GetHWND() != nullptr) return S_OK;
    if (owner == nullptr) return E_UNEXPECTED;
    auto window = std::make_unique<CActiveXWnd>(this);
    HWND handle = window->CreateInRect(ManagerWindow(), L"UIActiveX", kHostWindowStyle, 0, RECT{});
    if (handle == nullptr) return E_FAIL;
    // Stored only after creation succeeded, so a failure leaves no half-made window behind.
    // Messages sent during creation arrive while window_ and the owner's hostWindow_ are not yet
    // set.
    window_ = std::move(window);
    owner->hostWindow_ = handle;
    return S_OK;
}

void CActiveXCtrl::DestroyHostWindow() {
    CActiveXUI* owner = GetOwner();
    // The system window goes before its C++ object, which still has to handle the messages that
    // destruction sends. For a windowless object window_ is null, so the manager's window is left
    // alone and only the owner's handle to it is cleared.
    if (window_ != nullptr && window_->GetHWND() != nullptr) DestroyWindow(window_->GetHWND());
    window_.reset();
    if (owner != nullptr) owner->hostWindow_ = nullptr;
}

void CActiveXCtrl::DropInPlaceObject() {
    // Unlocking needs the interface pointer, so it comes before the reset. Clearing the flag keeps
    // each lock matched by no more than one unlock.
    if (runningLocked_ && inPlaceObject_) OleLockRunning(inPlaceObject_.Get(), FALSE, FALSE);
    runningLocked_ = false;
    inPlaceObject_.Reset();
}

// IOleClientSite.

HRESULT CActiveXCtrl::SaveObject() { return E_NOTIMPL; }

HRESULT CActiveXCtrl::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker != nullptr) *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT CActiveXCtrl::GetContainer(IOleContainer** container) {
    if (container == nullptr) return E_POINTER;
    *container = nullptr;
    // A container offered by the site set through SetSite takes precedence; this site acts as the
    // container only when there is none.
    if (objectSite_ && SUCCEEDED(objectSite_->QueryInterface(kIidOleContainer, reinterpret_cast<void**>(container)))) {
        return S_OK;
    }
    return QueryInterface(kIidOleContainer, reinterpret_cast<void**>(container));
}

HRESULT CActiveXCtrl::ShowObject() {
    CActiveXUI* owner = GetOwner();
    if (owner == nullptr) return E_UNEXPECTED;
    // A windowless object shows in the window's off-screen paint.
    if (windowless_) {
        owner->Invalidate();
        return S_OK;
    }
    HWND host = owner->GetHostWindow();
    HDC dc = host != nullptr ? ::GetDC(host) : nullptr;
    if (dc == nullptr) return E_FAIL;
    // Without a view object nothing is drawn, and the call still succeeds. The -1 asks for the
    // content as a whole rather than one piece of it.
    if (viewObject_) {
        const RECT rect = ObjectRect();
        const RECTL bounds{rect.left, rect.top, rect.right, rect.bottom};
        viewObject_->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, &bounds, nullptr, 0);
    }
    ::ReleaseDC(host, dc);
    return S_OK;
}

HRESULT CActiveXCtrl::OnShowWindow(WINBOOL) { return E_NOTIMPL; }
HRESULT CActiveXCtrl::RequestNewObjectLayout() { return E_NOTIMPL; }

// IOleWindow, IOleInPlaceSite, IOleInPlaceSiteEx.

HRESULT CActiveXCtrl::GetWindow(HWND* window) {
    CActiveXUI* owner = GetOwner();
    if (window == nullptr) return E_POINTER;
    *window = nullptr;
    if (owner == nullptr) return E_UNEXPECTED;
    // An object may ask for its window before it reports activation, so the child window is made
    // on demand. The result is not checked here because a failure shows up as a null handle below.
    // A windowless object that is already active has the manager's window as host, so no child is
    // made for it.
    if (owner->GetHostWindow() == nullptr) CreateHostWindow();
    *window = owner->GetHostWindow();
    return *window != nullptr ? S_OK : E_FAIL;
}

HRESULT CActiveXCtrl::ContextSensitiveHelp(WINBOOL) { return S_OK; }
HRESULT CActiveXCtrl::CanInPlaceActivate() { return S_OK; }

HRESULT CActiveXCtrl::OnInPlaceActivate() {
    WINBOOL noRedraw = FALSE;
    // Flags of 0 carry no ACTIVATE_WINDOWLESS, so an object using this older call always takes the
    // windowed path.
    return OnInPlaceActivateEx(&noRedraw, 0);
}

HRESULT CActiveXCtrl::OnUIActivate() {
    uiActive_ = true;
    return S_OK;
}

HRESULT CActiveXCtrl::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT posRect,
                                       LPRECT clipRect, LPOLEINPLACEFRAMEINFO frameInfo) {
    if (frame == nullptr || document == nullptr || posRect == nullptr || clipRect == nullptr) return E_POINTER;
    *frame = nullptr;
    *document = nullptr;
    if (GetOwner() == nullptr) return E_UNEXPECTED;
    *posRect = ObjectRect();
    *clipRect = *posRect;
    *frame = new CActiveXFrameWnd(owner_);
    // One table for the life of the site, with one empty entry.
    if (accelerators_ == nullptr) {
        ACCEL empty{};
        accelerators_ = CreateAcceleratorTableW(&empty, 1);
    }
    if (frameInfo != nullptr) {
        frameInfo->cb = sizeof(OLEINPLACEFRAMEINFO);
        frameInfo->fMDIApp = FALSE;
        // The same window that the frame's own GetWindow reports, so the object gets one
        // consistent answer.
        frameInfo->hwndFrame = ManagerWindow();
        frameInfo->haccel = accelerators_;
        frameInfo->cAccelEntries = accelerators_ != nullptr ? 1 : 0;
    }
    return S_OK;
}

HRESULT CActiveXCtrl::Scroll(SIZE) { return E_NOTIMPL; }

HRESULT CActiveXCtrl::OnUIDeactivate(WINBOOL) {
    uiActive_ = false;
    return S_OK;
}

HRESULT CActiveXCtrl::OnInPlaceDeactivate() { return OnInPlaceDeactivateEx(TRUE); }
HRESULT CActiveXCtrl::DiscardUndoState() { return E_NOTIMPL; }
HRESULT CActiveXCtrl::DeactivateAndUndo() { return E_NOTIMPL; }
HRESULT CActiveXCtrl::OnPosRectChange(LPCRECT) { return E_NOTIMPL; }

// Tries the windowless mode if the object asks for it and falls back to a child window if the
// object lacks the windowless interface. Both paths fill inPlaceObject_, and the result of the
// last query decides whether the site counts as active.
HRESULT CActiveXCtrl::OnInPlaceActivateEx(WINBOOL* noRedraw, DWORD flags) {
    CActiveXUI* owner = GetOwner();
    if (noRedraw != nullptr) *noRedraw = FALSE;
    if (owner == nullptr || !owner->object_) return E_UNEXPECTED;
    IOleObject* object = owner->object_.Get();
    // The flag stops a repeated activation from taking a second lock that DropInPlaceObject would
    // not undo.
    if (!runningLocked_) runningLocked_ = SUCCEEDED(OleLockRunning(object, TRUE, FALSE));
    HRESULT found = E_NOINTERFACE;
    if ((flags & ACTIVATE_WINDOWLESS) != 0) {
        windowless_ = true;
        found = object->QueryInterface(kIidOleInPlaceObjectWindowless, inPlaceObject_.ReceiveVoid());
        if (SUCCEEDED(found)) {
            // A windowless object borrows the manager's window and has no window procedure of its
            // own, so its messages reach it only through the control's message filter.
            owner->hostWindow_ = ManagerWindow();
            owner->StartFiltering();
        }
    }
    // Entered in two cases: the windowless query failed, or it was never made and found still has
    // its initial E_NOINTERFACE.
    if (FAILED(found)) {
        // Has to be reset before ObjectRect is used below, since the flag selects the coordinate
        // system.
        windowless_ = false;
        const HRESULT created = CreateHostWindow();
        if (FAILED(created)) {
            // Unlocks directly, because DropInPlaceObject does so only while inPlaceObject_ is
            // set, and here it has not been obtained.
            if (runningLocked_) OleLockRunning(object, FALSE, FALSE);
            runningLocked_ = false;
            return created;
        }
        found = object->QueryInterface(kIidOleInPlaceObject, inPlaceObject_.ReceiveVoid());
    }
    if (inPlaceObject_ && !owner->IsObjectKeptOpen()) {
        const RECT rect = ObjectRect();
        inPlaceObject_->SetObjectRects(&rect, &rect);
    }
    // Release reads this flag to decide whether the object still has to be deactivated.
    inPlaceActive_ = SUCCEEDED(found);
    return found;
}

HRESULT CActiveXCtrl::OnInPlaceDeactivateEx(WINBOOL) {
    CActiveXUI* owner = GetOwner();
    // Cleared first, so that a later final Release does not deactivate the object again.
    inPlaceActive_ = false;
    // Filtering ends before the in-place pointer is dropped, so the filter is not left running for
    // an object that is gone.
    if (owner != nullptr) owner->StopFiltering();
    DropInPlaceObject();
    DestroyHostWindow();
    return S_OK;
}

HRESULT CActiveXCtrl::RequestUIActivate() { return S_OK; }

// IOleInPlaceSiteWindowless.

HRESULT CActiveXCtrl::CanWindowlessActivate() { return S_OK; }

HRESULT CActiveXCtrl::GetCapture() {
    if (GetOwner() == nullptr) return E_UNEXPECTED;
    // Answers from the flag kept by the site and does not ask Windows; S_FALSE is the regular way
    // to say no, not an error.
    return captured_ ? S_OK : S_FALSE;
}

HRESULT CActiveXCtrl::SetCapture(WINBOOL capture) {
    CActiveXUI* owner = GetOwner();
    if (owner == nullptr) return E_UNEXPECTED;
    captured_ = capture == TRUE;
    if (captured_) {
        ::SetCapture(owner->GetHostWindow());
    } else {
        ::ReleaseCapture();
    }
    return S_OK;
}

HRESULT CActiveXCtrl::GetFocus() {
    if (GetOwner() == nullptr) return E_UNEXPECTED;
    return focused_ ? S_OK : S_FALSE;
}

HRESULT CActiveXCtrl::SetFocus(WINBOOL focus) {
    CActiveXUI* owner = GetOwner();
    if (owner == nullptr) return E_UNEXPECTED;
    if (focus == TRUE) owner->SetFocus();
    // Written after the owner's SetFocus, so whatever that call sets off, the flag ends up as the
    // object requested.
    focused_ = focus == TRUE;
    return S_OK;
}

HRESULT CActiveXCtrl::GetDC(LPCRECT, DWORD flags, HDC* dc) {
    CActiveXUI* owner = GetOwner();
    if (dc == nullptr) return E_POINTER;
    *dc = nullptr;
    if (owner == nullptr) return E_UNEXPECTED;
    // A windowless object draws only through the control's paint.
    if (windowless_) return S_FALSE;
    HWND host = owner->GetHostWindow();
    *dc = host != nullptr ? ::GetDC(host) : nullptr;
    if (*dc == nullptr) return E_FAIL;
    if ((flags & OLEDC_PAINTBKGND) != 0) {
        // Only a windowed object gets this far, so the rectangle starts at (0,0) and fits the
        // device context of the child window.
        const RECT rect = ObjectRect();
        FillRect(*dc, &rect, GetSysColorBrush(COLOR_WINDOW));
    }
    return S_OK;
}

HRESULT CActiveXCtrl::ReleaseDC(HDC dc) {
    CActiveXUI* owner = GetOwner();
    if (owner == nullptr) return E_UNEXPECTED;
    ::ReleaseDC(owner->GetHostWindow(), dc);
    return S_OK;
}

HRESULT CActiveXCtrl::InvalidateRect(LPCRECT rect, WINBOOL erase) {
    CActiveXUI* owner = GetOwner();
    if (owner == nullptr) return E_UNEXPECTED;
    HWND host = owner->GetHostWindow();
    if (host == nullptr) return E_FAIL;
    // The rectangle is passed on unconverted: a windowless object already works in the client
    // coordinates of the manager's window, which is its host window.
    return ::InvalidateRect(host, rect, erase) ? S_OK : E_FAIL;
}

HRESULT CActiveXCtrl::InvalidateRgn(HRGN region, WINBOOL erase) {
    CActiveXUI* owner = GetOwner();
    if (owner == nullptr) return E_UNEXPECTED;
    HWND host = owner->GetHostWindow();
    if (host == nullptr) return E_FAIL;
    return ::InvalidateRgn(host, region, erase) ? S_OK : E_FAIL;
}

HRESULT CActiveXCtrl::ScrollRect(INT, INT, LPCRECT, LPCRECT) { return S_OK; }
HRESULT CActiveXCtrl::AdjustRect(LPRECT) { return S_OK; }

HRESULT CActiveXCtrl::OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    CActiveXUI* owner = GetOwner();
    if (owner == nullptr) return E_UNEXPECTED;
    if (result == nullptr) return E_POINTER;
    *result = DefWindowProcW(owner->GetHostWindow(), message, wParam, lParam);
    return S_OK;
}

// IOleControlSite.

HRESULT CActiveXCtrl::OnControlInfoChanged() { return S_OK; }
HRESULT CActiveXCtrl::LockInPlaceActive(WINBOOL) { return S_OK; }

HRESULT CActiveXCtrl::GetExtendedControl(IDispatch** dispatch) {
    CActiveXUI* owner = GetOwner();
    if (dispatch == nullptr) return E_POINTER;
    *dispatch = nullptr;
    if (owner == nullptr || !owner->object_) return E_UNEXPECTED;
    // The hosted object's own IDispatch is handed out; the site puts no extended wrapper around
    // it.
    return owner->object_->QueryInterface(kIidDispatch, reinterpret_cast<void**>(dispatch));
}

HRESULT CActiveXCtrl::TransformCoords(POINTL*, POINTF*, DWORD) { return S_OK; }
// S_FALSE tells the object that the site did not use the key, so the object goes on handling it.
HRESULT CActiveXCtrl::TranslateAccelerator(MSG*, DWORD) { return S_FALSE; }

HRESULT CActiveXCtrl::OnFocus(WINBOOL gotFocus) {
    focused_ = gotFocus == TRUE;
    return S_OK;
}

HRESULT CActiveXCtrl::ShowPropertyFrame() { return E_NOTIMPL; }

// IObjectWithSite.

HRESULT CActiveXCtrl::SetSite(IUnknown* site) {
    // GetContainer asks this outer site first when the object looks for its container.
    objectSite_.Share(site);
    return S_OK;
}

HRESULT CActiveXCtrl::GetSite(REFIID id, void** site) {
    if (site == nullptr) return E_POINTER;
    *site = nullptr;
    if (!objectSite_) return E_FAIL;
    return objectSite_->QueryInterface(id, site);
}

// IParseDisplayName, IOleContainer.

HRESULT CActiveXCtrl::ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) { return E_NOTIMPL; }

HRESULT CActiveXCtrl::EnumObjects(DWORD, IEnumUnknown** objects) {
    CActiveXUI* owner = GetOwner();
    if (objects == nullptr) return E_POINTER;
    *objects = nullptr;
    if (owner == nullptr || !owner->object_) return E_UNEXPECTED;
    *objects = new CActiveXEnum(owner->object_.Get());
    return S_OK;
}

HRESULT CActiveXCtrl::LockContainer(WINBOOL lock) {
    locked_ = lock != FALSE;
    return S_OK;
}

// The in-place frame ----------------------------------------------------

HRESULT CActiveXFrameWnd::QueryInterface(REFIID id, void** object) {
    const bool known = IsEqualIID(id, kIidUnknown) || IsEqualIID(id, kIidOleWindow) ||
                       IsEqualIID(id, kIidOleInPlaceUIWindow) || IsEqualIID(id, kIidOleInPlaceFrame);
    // The four interfaces form a single inheritance chain ending in IOleInPlaceFrame, so one
    // pointer serves them all.
    return HandOutInterface(known ? static_cast<IOleInPlaceFrame*>(this) : nullptr, object);
}

ULONG CActiveXFrameWnd::AddRef() { return ++references_; }

ULONG CActiveXFrameWnd::Release() {
    // The frame is counted separately from the site and may outlive it while the object still
    // holds a reference.
    if (--references_ != 0) return references_;
    delete this;
    return 0;
}

HRESULT CActiveXFrameWnd::GetWindow(HWND* window) {
    if (window == nullptr) return E_POINTER;
    *window = nullptr;
    // Read from the shared slot on each call instead of being cached, because the control may have
    // gone since the frame was handed out.
    CActiveXUI* owner = *owner_;
    if (owner == nullptr || owner->GetManager() == nullptr) return E_UNEXPECTED;
    *window = owner->GetManager()->GetWindowHandle();
    return S_OK;
}

HRESULT CActiveXFrameWnd::ContextSensitiveHelp(WINBOOL) { return S_OK; }
HRESULT CActiveXFrameWnd::GetBorder(LPRECT) { return S_OK; }
// Refusing border space tells the object that it cannot place toolbars around the frame's edge.
HRESULT CActiveXFrameWnd::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
HRESULT CActiveXFrameWnd::SetBorderSpace(LPCBORDERWIDTHS) { return S_OK; }

HRESULT CActiveXFrameWnd::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
    activeObject_.Share(object);
    return S_OK;
}

HRESULT CActiveXFrameWnd::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return S_OK; }
HRESULT CActiveXFrameWnd::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
HRESULT CActiveXFrameWnd::RemoveMenus(HMENU) { return S_OK; }
HRESULT CActiveXFrameWnd::SetStatusText(LPCOLESTR) { return S_OK; }
HRESULT CActiveXFrameWnd::EnableModeless(WINBOOL) { return S_OK; }
HRESULT CActiveXFrameWnd::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

// The object enumerator ---------------------------------------------------

HRESULT CActiveXEnum::QueryInterface(REFIID id, void** object) {
    const bool known = IsEqualIID(id, kIidUnknown) || IsEqualIID(id, kIidEnumUnknown);
    return HandOutInterface(known ? static_cast<IEnumUnknown*>(this) : nullptr, object);
}

ULONG CActiveXEnum::AddRef() { return ++references_; }

ULONG CActiveXEnum::Release() {
    if (--references_ != 0) return references_;
    delete this;
    return 0;
}

// One object a call, whatever the count asked for.
HRESULT CActiveXEnum::Next(ULONG, IUnknown** objects, ULONG* fetched) {
    if (fetched != nullptr) *fetched = 0;
    if (objects == nullptr) return E_POINTER;
    // position_ counts the entries passed. From 0 the first call makes it 1 and hands out the
    // object; the second makes it 2 and returns S_FALSE. Skip(1) on a fresh enumerator has the
    // same effect as that first call, and Reset makes the object available again.
    if (++position_ > 1) return S_FALSE;
    objects[0] = object_.Get();
    // The caller owns this reference and must release it. The pointer is used without a check
    // because EnumObjects refuses to create an enumerator when there is no object.
    objects[0]->AddRef();
    if (fetched != nullptr) *fetched = 1;
    return S_OK;
}

HRESULT CActiveXEnum::Skip(ULONG count) {
    position_ += count;
    return S_OK;
}

HRESULT CActiveXEnum::Reset() {
    position_ = 0;
    return S_OK;
}

HRESULT CActiveXEnum::Clone(IEnumUnknown** copy) {
    if (copy != nullptr) *copy = nullptr;
    return E_NOTIMPL;
}

}  // namespace Wui
