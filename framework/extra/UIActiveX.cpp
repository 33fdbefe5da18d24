/*
 * Hosts an ActiveX object inside a control: creates it from a class id, gives it a client site,
 * activates it in the manager's window and passes position, painting and input on to it.
 * CActiveXUI holds the object and its site, and both are taken down together. A windowed object
 * lives in a host window, whose messages CActiveXWnd handles; a windowless one is drawn by
 * PaintContent and gets its input through FilterMessage. Creation needs the manager's window, so a
 * class id set earlier waits for SetPos. The object's code and the listeners can call back and
 * release the object, so members are tested again after such calls.
 */
#include "framework/extra/UIActiveX.h"

#include <cwchar>
#include <initializer_list>
#include <utility>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UISystemLibrary.h"
#include "framework/extra/UIActiveXGuids.h"
#include "framework/extra/UIActiveXSite.h"

namespace Wui {

namespace {

constexpr int kMaxClassIdText = 99;
constexpr UINT_PTR kCaretTimerId = 6553;

// The range includes the vertical wheel, whose coordinates differ from the others; MessagePoint
// allows for that.
bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_XBUTTONDBLCLK; }
bool IsKeyMessage(UINT message) { return message >= WM_KEYDOWN && message <= WM_UNICHAR; }

POINT SignedPoint(LPARAM lParam) {
    // Each half passes through short to keep its sign: 0xFFF6 becomes -10, as happens left of the
    // window during capture or on a monitor left of the primary one.
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Pixels to HIMETRIC (hundredths of a millimetre) at the screen's DPI.
SIZEL ExtentOf(const RECT& rect) {
    HDC screen = ::GetDC(nullptr);
    // An inch is 2540 units, so 192 pixels at 96 DPI become 192 * 2540 / 96 = 5080.
    const SIZEL extent{MulDiv(rect.right - rect.left, 2540, GetDeviceCaps(screen, LOGPIXELSX)),
                       MulDiv(rect.bottom - rect.top, 2540, GetDeviceCaps(screen, LOGPIXELSY))};
    ::ReleaseDC(nullptr, screen);
    return extent;
}

RECTL ToRectL(const RECT& rect) { return RECTL{rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

CActiveXUI::CActiveXUI() = default;

// This class's own release: a subclass has released its parts already.
CActiveXUI::~CActiveXUI() { CActiveXUI::ReleaseHostedObject(); }

CControlUI* CActiveXUI::CreateInstance() { return new CActiveXUI(); }

const wchar_t* CActiveXUI::GetClassName() const { return L"ActiveXUI"; }

void* CActiveXUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"ActiveX") == 0) return this;
    return CControlUI::GetInterfaceByName(name);
}

// Text starting with a brace is parsed as a class id, other text as a ProgID. Text that does not
// resolve leaves the earlier class and object in place. The result speaks of the id only: true is
// returned even when creating the object fails or has to wait.
bool CActiveXUI::SetClassId(const wchar_t* text) {
    if (text == nullptr) return false;
    // Copies at most 99 units, so longer text is cut before it is parsed.
    const CUIString limited(text, static_cast<int>(wcsnlen(text, kMaxClassIdText)));
    CLSID id{};
    wchar_t* writable = const_cast<wchar_t*>(limited.GetData());
    const HRESULT parsed = limited.GetData()[0] == L'{' ? CLSIDFromString(writable, &id)
                                                        : CLSIDFromProgID(writable, &id);
    if (FAILED(parsed) || IsEqualGUID(id, GUID_NULL)) return false;
    // Clearing this lets the new class be created even if an object exists already. If creation is
    // delayed or there is no window yet, the old object stays until the next SetPos replaces it.
    created_ = false;
    classId_ = id;
    if (!delayedCreation_) CreateHostedObject();
    return true;
}

HRESULT CActiveXUI::QueryHostedInterface(REFIID id, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // E_PENDING tells a caller that the object does not exist yet, as opposed to lacking the
    // interface. On success the caller owns the returned reference.
    if (!object_) return E_PENDING;
    return object_->QueryInterface(id, object);
}

bool CActiveXUI::IsDelayedCreation() const { return delayedCreation_; }

void CActiveXUI::SetDelayedCreation(bool on) {
    if (on == delayedCreation_) return;
    delayedCreation_ = on;
    // Switching the delay off makes up for the creation it held back, but only if a class is set
    // and no attempt has been made for it.
    if (!on && !created_ && !IsEqualGUID(classId_, GUID_NULL)) CreateHostedObject();
}

bool CActiveXUI::IsObjectKeptOpen() const { return keepOpen_; }
// Read at release time only: when set, ReleaseHostedObject detaches the object without calling
// Close on it.
void CActiveXUI::SetObjectKeptOpen(bool on) { keepOpen_ = on; }

void CActiveXUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (std::wcscmp(name, L"clsid") == 0) {
        // May create the object at once, so modulename and delaycreate have to be set before clsid
        // to affect that creation.
        SetClassId(value);
    } else if (std::wcscmp(name, L"modulename") == 0) {
        moduleName_.Assign(value);
    } else if (std::wcscmp(name, L"delaycreate") == 0) {
        // Only the exact text "true" turns the delay on; any other value turns it off and can
        // start the creation.
        SetDelayedCreation(std::wcscmp(value, L"true") == 0);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

// Creating --------------------------------------------------------------

bool CActiveXUI::CreateHostedObject() {
    // The object is activated in the manager's window: without one, creation
    // waits for the next position (created stays clear).
    CPaintManagerUI* manager = GetManager();
    if (manager == nullptr || manager->GetWindowHandle() == nullptr) return false;
    ReleaseHostedObject();
    // Set before the attempt, so a class that fails is not tried again at each SetPos, and a
    // SetPos that arrives during activation does not start a second creation. SetClassId clears
    // it.
    created_ = true;
    UIComPtr<IUnknown> instance = MakeInstance();
    return instance && SetUpAndActivate(std::move(instance));
}

UIComPtr<IUnknown> CActiveXUI::MakeInstanceFromModule() {
    UIComPtr<IUnknown> instance;
    if (moduleName_.IsEmpty()) return instance;
    // The module stays loaded: its objects may outlive this control. It
    // comes from the system folder only, never from the program's own
    // folder, which whoever may write there could fill.
    HMODULE module = LoadSystemLibrary(moduleName_.GetData());
    if (module == nullptr) return instance;
    // Asking the module directly for its class factory works without the class being registered.
    // Each failure here returns null, which makes MakeInstance go on to CoCreateInstance.
    const auto getClassObject =
        reinterpret_cast<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>(
            reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    if (getClassObject == nullptr) return instance;
    UIComPtr<IClassFactory> factory;
    if (FAILED(getClassObject(classId_, kIidClassFactory, factory.ReceiveVoid())) || !factory) return instance;
    factory->CreateInstance(nullptr, kIidOleObject, instance.ReceiveVoid());
    return instance;
}

UIComPtr<IUnknown> CActiveXUI::MakeInstance() {
    UIComPtr<IUnknown> instance = MakeInstanceFromModule();
    if (!instance) CoCreateInstance(classId_, nullptr, CLSCTX_ALL, kIidOleControl, instance.ReceiveVoid());
    return instance;
}

bool CActiveXUI::SetUpAndActivate(UIComPtr<IUnknown> instance) {
    // The instance came through either of two interfaces, so the one needed here is queried.
    // Dropping instance then leaves object_ as this control's reference.
    object_ = instance.Query<IOleObject>(kIidOleObject);
    instance.Reset();
    if (!object_) return false;
    // Paired with the Release in ReleaseHostedObject. The object may hold references of its own,
    // so the site can outlive this control.
    site_ = new CActiveXCtrl(this);

    DWORD misc = 0;
    object_->GetMiscStatus(DVASPECT_CONTENT, &misc);
    UIComPtr<IOleClientSite> clientSite;
    site_->QueryInterface(kIidOleClientSite, clientSite.ReceiveVoid());
    // Some objects read their container's properties while they initialise and ask through this
    // flag for the site before InitNew. The others get it afterwards; exactly one of the two
    // SetClientSite calls runs.
    const bool siteFirst = (misc & OLEMISC_SETCLIENTSITEFIRST) != 0;
    if (siteFirst) object_->SetClientSite(clientSite.Get());
    if (auto persist = object_.Query<IPersistStreamInit>(kIidPersistStreamInit)) {
        if (FAILED(persist->InitNew())) return false;
    }
    if (!siteFirst) object_->SetClientSite(clientSite.Get());

    // The newest view interface the object has.
    for (const IID* viewId : {&kIidViewObjectEx, &kIidViewObject2, &kIidViewObject}) {
        if (auto view = object_.Query<IViewObject>(*viewId)) {
            // The flag records whether the view is an IViewObjectEx, the only one of the three
            // that can answer the hit tests HitsObject makes.
            site_->TakeViewObject(std::move(view), viewId == &kIidViewObjectEx);
            break;
        }
    }
    object_->SetHostNames(L"UIActiveX", nullptr);

    CPaintManagerUI* manager = GetManager();
    // Sent before activation, so listeners can still set up the object before it appears.
    if (manager != nullptr) manager->SendNotify(this, L"showactivex");
    // Stays S_OK when activation is skipped, so an object that is invisible at run time counts as
    // created.
    HRESULT activated = S_OK;
    // The notification's listeners may have released the object again.
    if (object_ && (misc & OLEMISC_INVISIBLEATRUNTIME) == 0 && manager != nullptr) {
        RECT pos = GetPos();
        activated = object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite.Get(), 0,
                                    manager->GetWindowHandle(), &pos);
    }
    // Activation runs the object's own code, which may have led to a release, so object_ is tested
    // once more.
    if (object_) {
        if (auto withSite = object_.Query<IObjectWithSite>(kIidObjectWithSite)) {
            withSite->SetSite(static_cast<IOleClientSite*>(site_));
        }
    }
    return SUCCEEDED(activated);
}

// Takes the connection apart from the outside in: first no more filtered messages, then the site
// is withdrawn, the object closed and its reference dropped. A second call finds null members and
// does nothing.
void CActiveXUI::ReleaseHostedObject() {
    StopFiltering();
    if (object_) {
        if (auto withSite = object_.Query<IObjectWithSite>(kIidObjectWithSite)) withSite->SetSite(nullptr);
        if (!keepOpen_) object_->Close(OLECLOSE_NOSAVE);
        object_->SetClientSite(nullptr);
        object_.Reset();
    }
    if (site_ != nullptr) {
        // The object may keep the site alive after this, so the site must lose its pointer to the
        // control first. CActiveXWnd::Owner then answers null.
        site_->ForgetOwner();
        // The member is cleared before Release runs, so code called from Release does not find a
        // pointer that is about to go.
        std::exchange(site_, nullptr)->Release();
    }
    hostWindow_ = nullptr;
}

// Remembers the manager that accepted the filter, so StopFiltering removes it there even if the
// control has moved to another manager since. A set filterManager_ also prevents a second
// registration.
void CActiveXUI::StartFiltering() {
    CPaintManagerUI* manager = GetManager();
    if (filterManager_ != nullptr || manager == nullptr) return;
    if (manager->AddMessageFilter(this)) filterManager_ = manager;
}

void CActiveXUI::StopFiltering() {
    if (filterManager_ != nullptr) filterManager_->RemoveMessageFilter(this);
    filterManager_ = nullptr;
}

HRESULT CActiveXUI::ConnectEventPoint(IUnknown* source, REFIID events, IUnknown* receiver, DWORD& cookie,
                                      bool advise) {
    // A non-zero cookie means connected. Connecting twice, or disconnecting without a connection,
    // answers S_FALSE and changes nothing.
    if (source == nullptr || advise == (cookie != 0)) return S_FALSE;
    UIComPtr<IConnectionPointContainer> container;
    HRESULT result = source->QueryInterface(kIidConnectionPointContainer, container.ReceiveVoid());
    if (FAILED(result)) return result;
    UIComPtr<IConnectionPoint> point;
    result = container->FindConnectionPoint(events, point.Receive());
    if (FAILED(result)) return result;
    if (advise) return point->Advise(receiver, &cookie);
    result = point->Unadvise(cookie);
    // Cleared even when Unadvise fails, so the connection counts as gone and a later advise can go
    // ahead.
    cookie = 0;
    return result;
}

LRESULT CActiveXUI::TranslateForObject(MSG* message, IUnknown* object) const {
    if (message == nullptr || !IsKeyMessage(message->message)) return S_FALSE;
    if (object == nullptr) return E_NOTIMPL;
    // Climbs from the focused window through its parents, because the focus is often in a child
    // that the object made. Only if the host window is on that path does the object get the key;
    // otherwise S_FALSE lets the message go on.
    for (HWND window = ::GetFocus(); window != nullptr; window = ::GetParent(window)) {
        if (window != hostWindow_) continue;
        UIComPtr<IOleInPlaceActiveObject> active;
        object->QueryInterface(kIidOleInPlaceActiveObject, active.ReceiveVoid());
        return active ? active->TranslateAccelerator(message) : S_FALSE;
    }
    return S_FALSE;
}

// Keeps the accepting manager, as StartFiltering does, so that the translator is removed from the
// same one.
void CActiveXUI::AddKeyTranslator(ITranslateAccelerator* translator) {
    CPaintManagerUI* manager = GetManager();
    if (translatorManager_ != nullptr || manager == nullptr) return;
    if (manager->AddTranslateAccelerator(translator)) translatorManager_ = manager;
}

void CActiveXUI::RemoveKeyTranslator(ITranslateAccelerator* translator) {
    if (translatorManager_ != nullptr) translatorManager_->RemoveTranslateAccelerator(translator);
    translatorManager_ = nullptr;
}

// Position and visibility ----------------------------------------------

bool CActiveXUI::IsWindowed() const { return site_ != nullptr && !site_->IsWindowless(); }

void CActiveXUI::PlaceHostWindow(bool repaint) {
    if (!IsWindowed() || hostWindow_ == nullptr) return;
    const RECT& pos = GetPos();
    MoveWindow(hostWindow_, pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top, repaint);
}

void CActiveXUI::SetPos(const RECT& rect, bool invalidate) {
    CControlUI::SetPos(rect, invalidate);
    // This is where a creation that was delayed or lacked a window takes place. If it fails,
    // created_ is set and the next call does not repeat it.
    if (!created_) CreateHostedObject();
    if (!object_ || site_ == nullptr) return;
    SIZEL extent = ExtentOf(GetPos());
    object_->SetExtent(DVASPECT_CONTENT, &extent);
    if (IOleInPlaceObject* inPlace = site_->GetInPlaceObject()) {
        RECT objectRect = GetPos();
        // A windowed object is placed relative to its host window: a control at (100, 50, 300,
        // 150) passes (0, 0, 200, 100). A windowless one shares the manager's window and keeps the
        // full coordinates.
        if (IsWindowed()) OffsetRect(&objectRect, -objectRect.left, -objectRect.top);
        inPlace->SetObjectRects(&objectRect, &objectRect);
    }
    PlaceHostWindow(true);
}

void CActiveXUI::Move(SIZE offset, bool invalidate) {
    CControlUI::Move(offset, invalidate);
    PlaceHostWindow(true);
}

void CActiveXUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    // The window follows IsVisible, not the argument, because the control's own state is only one
    // part of the answer; the base class must be updated first. SetParentVisible does the same for
    // the parent's part.
    if (hostWindow_ != nullptr && IsWindowed()) ShowWindow(hostWindow_, IsVisible() ? SW_SHOW : SW_HIDE);
}

void CActiveXUI::SetParentVisible(bool visible) {
    CControlUI::SetParentVisible(visible);
    if (hostWindow_ != nullptr && IsWindowed()) ShowWindow(hostWindow_, IsVisible() ? SW_SHOW : SW_HIDE);
}

bool CActiveXUI::PaintContent(HDC dc, const RECT&, CControlUI*) {
    // A windowed object draws in its own window, so only a windowless one with a view is drawn
    // here.
    if (site_ == nullptr || !site_->IsWindowless() || site_->GetViewObject() == nullptr) return true;
    const RECTL bounds = ToRectL(GetPos());
    site_->GetViewObject()->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, &bounds, nullptr, 0);
    return true;
}

// Windowless input ------------------------------------------------------

POINT CActiveXUI::MessagePoint(UINT message, LPARAM lParam) const {
    POINT point{};
    HWND window = GetManager() != nullptr ? GetManager()->GetWindowHandle() : hostWindow_;
    if (message == WM_SETCURSOR) {
        // Its lParam holds a hit-test code, not a point.
        GetCursorPos(&point);
        ScreenToClient(window, &point);
    } else if (message == WM_MOUSEWHEEL) {
        // The wheel message carries screen coordinates, unlike the other mouse messages, which are
        // already relative to the window.
        point = SignedPoint(lParam);
        ScreenToClient(window, &point);
    } else {
        point = SignedPoint(lParam);
    }
    return point;
}

bool CActiveXUI::HitsObject(POINT point) const {
    IViewObjectEx* view = site_->GetViewObjectEx();
    // Without the extended view nothing counts as a hit, so such an object gets mouse messages
    // only while it holds the capture.
    if (view == nullptr) return false;
    const RECT pos = GetPos();
    DWORD hit = HITRESULT_OUTSIDE;
    // Only a full hit counts; answers such as transparent or close leave the message to the
    // controls.
    return SUCCEEDED(view->QueryHitPoint(DVASPECT_CONTENT, &pos, point, 0, &hit)) && hit == HITRESULT_HIT;
}

// Offers the manager's messages to a windowless object that is active in place. The result goes
// back in each case, but handled is set only when the object took a mouse or key message with
// S_OK; cursor, help and context menu messages stay open for others.
LRESULT CActiveXUI::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (site_ == nullptr || !site_->IsWindowless() || !site_->IsInPlaceActive()) return 0;
    IOleInPlaceObjectWindowless* object = site_->GetWindowlessObject();
    // A hidden object takes no input.
    if (object == nullptr || !IsVisible()) return 0;
    bool takesMessage = false;
    if (message == WM_SETCURSOR || IsMouseMessage(message)) {
        if (IsMouseMessage(message) && !IsMouseEnabled()) return 0;
        // During capture the hit test is skipped, so a drag goes on when the pointer leaves the
        // object.
        if (!site_->IsCaptured() && !HitsObject(MessagePoint(message, lParam))) return 0;
        takesMessage = message != WM_SETCURSOR;
    } else if (IsKeyMessage(message)) {
        // The object has no window to hold the focus, so the control's focus decides who gets the
        // keys.
        if (!IsFocused()) return 0;
        takesMessage = true;
    } else if (message != WM_HELP && message != WM_CONTEXTMENU) {
        return 0;
    }
    LRESULT result = 0;
    if (object->OnWindowMessage(message, wParam, lParam, &result) == S_OK && takesMessage) handled = true;
    return result;
}

// The host window -------------------------------------------------------

const wchar_t* CActiveXWnd::GetWindowClassName() const { return L"ActiveXWnd"; }

// Null once the site has forgotten its control. The window can outlive the control's release, so
// each handler asks again through this.
CActiveXUI* CActiveXWnd::Owner() const { return site_ != nullptr ? site_->GetOwner() : nullptr; }

void CActiveXWnd::ActivateObject(LONG verb) {
    CActiveXUI* owner = Owner();
    if (owner == nullptr || !owner->object_) return;
    UIComPtr<IOleClientSite> clientSite;
    site_->QueryInterface(kIidOleClientSite, clientSite.ReceiveVoid());
    RECT pos = owner->GetPos();
    owner->object_->DoVerb(verb, nullptr, clientSite.Get(), 0, GetHWND(), &pos);
}

// Draws the object's view over the client area for WM_PRINT, then the caret on top if it is in the
// visible half of its blink.
void CActiveXWnd::PaintInto(HDC dc) {
    CActiveXUI* owner = Owner();
    if (owner == nullptr) return;
    RECT client{};
    GetClientRect(GetHWND(), &client);
    if (IViewObject* view = site_->GetViewObject()) {
        const RECTL bounds = ToRectL(client);
        view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, &bounds, nullptr, 0);
    }
    if (caretShown_) DrawCaret(dc, *owner);
}

// The caret of the thread's focused window, drawn into the picture that a
// layered window composes (the system caret does not show there).
void CActiveXWnd::DrawCaret(HDC dc, const CActiveXUI& owner) {
    GUITHREADINFO thread{sizeof thread};
    if (!GetGUIThreadInfo(GetCurrentThreadId(), &thread) || thread.hwndCaret == nullptr) return;
    POINT top{thread.rcCaret.left, thread.rcCaret.top};
    POINT bottom{thread.rcCaret.left, thread.rcCaret.bottom};
    HWND managerWindow = owner.GetManager() != nullptr ? owner.GetManager()->GetWindowHandle() : nullptr;
    // The caret position is relative to the window that owns it. It is first mapped to the
    // manager's window, where GetPos applies, so a caret outside this control is left out.
    MapWindowPoints(thread.hwndCaret, managerWindow, &top, 1);
    MapWindowPoints(thread.hwndCaret, managerWindow, &bottom, 1);
    if (!PtInRect(&owner.GetPos(), top)) return;
    // Into this window's coordinates, where the DC draws.
    MapWindowPoints(managerWindow, GetHWND(), &top, 1);
    MapWindowPoints(managerWindow, GetHWND(), &bottom, 1);
    // One pixel wide and as high as the system caret.
    RECT line{top.x, top.y, top.x + 1, bottom.y};
    FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void CActiveXWnd::OnCaretTimer() {
    caretShown_ = !caretShown_;
    // Invalidating the control has the picture composed again with the caret's new state.
    if (CActiveXUI* owner = Owner()) owner->Invalidate();
}

LRESULT CActiveXWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    CActiveXUI* owner = Owner();
    // After the control has let go of the site, only the default handling is left. Past this line
    // site_ is valid, because the owner was reached through it.
    if (owner == nullptr) return CWindowWnd::HandleMessage(message, wParam, lParam);
    CPaintManagerUI* manager = owner->GetManager();
    switch (message) {
        case WM_CREATE:
            // A layered manager composes the picture itself, so it has to know this window, and
            // the caret needs a timer at the system's blink rate.
            if (manager != nullptr && manager->IsLayered()) {
                manager->AddLayeredChildWindow(GetHWND(), owner);
                SetTimer(GetHWND(), kCaretTimerId, GetCaretBlinkTime(), nullptr);
            }
            return 0;
        case WM_SETFOCUS:
            site_->SetFocused(true);
            // Focus can arrive without activation, by keyboard for example, so the object is made
            // UI active here unless it is already.
            if (!site_->IsUIActive()) ActivateObject(OLEIVERB_UIACTIVATE);
            break;
        case WM_KILLFOCUS:
            site_->SetFocused(false);
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            // The empty pair only validates the window, since Windows would otherwise keep sending
            // WM_PAINT. This class does its drawing under WM_PRINT.
            BeginPaint(GetHWND(), &paint);
            EndPaint(GetHWND(), &paint);
            return 1;
        }
        case WM_ERASEBKGND:
            // With a view to cover the area, reporting the background as erased avoids flicker.
            if (site_->GetViewObject() != nullptr) return 1;
            break;
        case WM_MOUSEACTIVATE: {
            DWORD misc = 0;
            if (owner->object_) owner->object_->GetMiscStatus(DVASPECT_CONTENT, &misc);
            // An object that declines UI activation, or a missing one, ends the message here
            // without being activated or reaching the base class.
            if (!owner->object_ || (misc & OLEMISC_NOUIACTIVATE) != 0) return 0;
            if (!site_->IsInPlaceActive()) ActivateObject(OLEIVERB_INPLACEACTIVATE);
            break;
        }
        case WM_TIMER:
            // Timers with other ids go on to the base class.
            if (wParam != kCaretTimerId) break;
            OnCaretTimer();
            return 0;
        case WM_MOUSEWHEEL:
            return 0;
        case WM_PRINT:
            PaintInto(reinterpret_cast<HDC>(wParam));
            return 1;
        default:
            break;
    }
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void CActiveXWnd::OnWindowDestroyed(HWND window) {
    CActiveXUI* owner = Owner();
    if (owner == nullptr) return;
    // Undoes the registration made in WM_CREATE, so the manager does not keep a window that no
    // longer exists.
    if (owner->GetManager() != nullptr && owner->GetManager()->IsLayered()) {
        owner->GetManager()->RemoveLayeredChildWindow(window);
    }
    // Ended from outside (with its parent): the control has no window left.
    if (owner->hostWindow_ == window) owner->hostWindow_ = nullptr;
}

}  // namespace Wui
