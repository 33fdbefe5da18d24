#include "tests/support/activex/TestObjects.h"

#include <exdispid.h>
#include <olectl.h>

#include <cwchar>

#include "framework/extra/UIActiveXGuids.h"

namespace TestControl {

namespace {

constexpr wchar_t kWindowClass[] = L"QelixTestControlWindow";

// The window of a windowed test control paints its colour and logs keys.
LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(window, &paint);
            const auto color = static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA));
            HBRUSH brush = CreateSolidBrush(color);
            FillRect(dc, &paint.rcPaint, brush);
            DeleteObject(brush);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_KEYDOWN:
            Log(L"Key 0x%02X", static_cast<unsigned>(wParam));
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void RegisterWindowClass() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = ModuleInstance();
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);
}

RECT ToRect(const RECTL& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

HRESULT NotImplemented(void** out) {
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
}

VARIANTARG Variant(VARTYPE type) {
    VARIANTARG value;
    VariantInit(&value);
    value.vt = type;
    return value;
}

}  // namespace

// The control ---------------------------------------------------------------

TestObject::TestObject() : settings_(CurrentSettings()) {}

TestObject::~TestObject() {
    if (inPlaceActive_) Log(L"Deleted while active");
    EndWindow();
}

IUnknown* TestObject::FindPart(REFIID id) {
    if (IsEqualIID(id, kIidUnknown) || IsEqualIID(id, Wui::kIidOleObject)) return static_cast<IOleObject*>(this);
    if (IsEqualIID(id, Wui::kIidOleControl)) return static_cast<IOleControl*>(this);
    if (IsEqualIID(id, Wui::kIidPersistStreamInit)) return static_cast<IPersistStreamInit*>(this);
    if (IsEqualIID(id, Wui::kIidViewObject) || IsEqualIID(id, Wui::kIidViewObject2) ||
        IsEqualIID(id, Wui::kIidViewObjectEx)) {
        return static_cast<IViewObjectEx*>(this);
    }
    if (IsEqualIID(id, Wui::kIidOleInPlaceObject) ||
        (IsEqualIID(id, Wui::kIidOleInPlaceObjectWindowless) && !settings_.refuseWindowless)) {
        return static_cast<IOleInPlaceObjectWindowless*>(this);
    }
    if (IsEqualIID(id, Wui::kIidOleInPlaceActiveObject)) return static_cast<IOleInPlaceActiveObject*>(this);
    if (IsEqualIID(id, Wui::kIidObjectWithSite)) return static_cast<IObjectWithSite*>(this);
    if (IsEqualIID(id, Wui::kIidRunnableObject)) return static_cast<IRunnableObject*>(this);
    return nullptr;
}

HRESULT TestObject::QueryInterface(REFIID id, void** object) {
    if (object == nullptr) return E_POINTER;
    IUnknown* part = FindPart(id);
    *object = part;
    if (part == nullptr) return E_NOINTERFACE;
    part->AddRef();
    return S_OK;
}

ULONG TestObject::AddRef() { return ++references_; }

ULONG TestObject::Release() {
    if (--references_ != 0) return references_;
    delete this;
    return 0;
}

// IOleObject.

HRESULT TestObject::SetClientSite(IOleClientSite* site) {
    Log(L"SetClientSite %ls", site != nullptr ? L"set" : L"null");
    clientSite_.Share(site);
    return S_OK;
}

HRESULT TestObject::GetClientSite(IOleClientSite** site) {
    if (site == nullptr) return E_POINTER;
    *site = clientSite_.Get();
    if (*site != nullptr) (*site)->AddRef();
    return S_OK;
}

HRESULT TestObject::SetHostNames(LPCOLESTR application, LPCOLESTR) {
    Log(L"SetHostNames %ls", application != nullptr ? application : L"(null)");
    return S_OK;
}

HRESULT TestObject::Close(DWORD option) {
    Log(L"Close %lu", option);
    return InPlaceDeactivate();
}

HRESULT TestObject::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }
HRESULT TestObject::GetMoniker(DWORD, DWORD, IMoniker** moniker) { return NotImplemented(reinterpret_cast<void**>(moniker)); }
HRESULT TestObject::InitFromData(IDataObject*, WINBOOL, DWORD) { return E_NOTIMPL; }
HRESULT TestObject::GetClipboardData(DWORD, IDataObject** data) { return NotImplemented(reinterpret_cast<void**>(data)); }

HRESULT TestObject::DoVerb(LONG verb, LPMSG, IOleClientSite* activeSite, LONG, HWND, LPCRECT) {
    Log(L"DoVerb %ld", verb);
    if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_UIACTIVATE && verb != OLEIVERB_SHOW) return E_NOTIMPL;
    if (!inPlaceActive_) {
        const HRESULT activated = ActivateInPlace(activeSite != nullptr ? activeSite : clientSite_.Get());
        if (FAILED(activated)) return activated;
    }
    if (verb == OLEIVERB_UIACTIVATE && !uiActive_) {
        uiActive_ = true;
        if (inPlaceSite_) inPlaceSite_->OnUIActivate();
        Log(L"UIActivate");
    }
    return S_OK;
}

HRESULT TestObject::ActivateInPlace(IOleClientSite* site) {
    HostPtr<IOleInPlaceSite> inPlace;
    if (!inPlace.QueryFrom(site, Wui::kIidOleInPlaceSite)) return E_NOINTERFACE;
    if (inPlace->CanInPlaceActivate() != S_OK) return E_FAIL;
    HostPtr<IOleInPlaceSiteWindowless> windowlessSite;
    HRESULT activated = S_OK;
    if (settings_.windowless && windowlessSite.QueryFrom(site, Wui::kIidOleInPlaceSiteWindowless) &&
        windowlessSite->CanWindowlessActivate() == S_OK) {
        WINBOOL noRedraw = FALSE;
        activated = windowlessSite->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS);
        windowless_ = !settings_.refuseWindowless;
    } else {
        activated = inPlace->OnInPlaceActivate();
        windowless_ = false;
    }
    windowlessSite.Reset();
    Log(L"OnInPlaceActivate %ls 0x%08lX", windowless_ ? L"windowless" : L"windowed", activated);
    if (FAILED(activated)) return activated;

    HWND parent = nullptr;
    const HRESULT found = inPlace->GetWindow(&parent);
    Log(L"GetWindow 0x%08lX %p", found, static_cast<void*>(parent));
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT pos{-7, -7, -7, -7};
    RECT clip{-7, -7, -7, -7};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof info;
    const HRESULT context = inPlace->GetWindowContext(&frame, &document, &pos, &clip, &info);
    frame_.Adopt(frame);
    document_.Adopt(document);
    Log(L"GetWindowContext 0x%08lX pos=%ls clip=%ls frame=%p accel=%p entries=%u", context, RectText(pos).c_str(),
        RectText(clip).c_str(), static_cast<void*>(info.hwndFrame), static_cast<void*>(info.haccel),
        info.cAccelEntries);
    if (frame_) frame_->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), L"test");
    if (!windowless_) MakeWindow(parent, pos);
    inPlaceActive_ = true;
    if (!settings_.dropsInPlaceSite) inPlaceSite_.Share(inPlace.Get());
    return S_OK;
}

void TestObject::MakeWindow(HWND parent, const RECT& pos) {
    RegisterWindowClass();
    window_ = CreateWindowExW(0, kWindowClass, L"test control", WS_CHILD | WS_VISIBLE, pos.left, pos.top,
                              pos.right - pos.left, pos.bottom - pos.top, parent, nullptr, ModuleInstance(), nullptr);
    if (window_ == nullptr) {
        Log(L"CreateWindow failed");
        return;
    }
    SetWindowLongPtrW(window_, GWLP_USERDATA, static_cast<LONG_PTR>(settings_.color));
}

void TestObject::EndWindow() {
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
    window_ = nullptr;
}

HRESULT TestObject::EnumVerbs(IEnumOLEVERB** verbs) { return NotImplemented(reinterpret_cast<void**>(verbs)); }
HRESULT TestObject::Update() { return S_OK; }
HRESULT TestObject::IsUpToDate() { return S_OK; }
HRESULT TestObject::GetUserClassID(CLSID*) { return E_NOTIMPL; }
HRESULT TestObject::GetUserType(DWORD, LPOLESTR* type) { return NotImplemented(reinterpret_cast<void**>(type)); }

HRESULT TestObject::SetExtent(DWORD, SIZEL* size) {
    if (size == nullptr) return E_POINTER;
    extent_ = *size;
    Log(L"SetExtent %ld,%ld", size->cx, size->cy);
    return S_OK;
}

HRESULT TestObject::GetExtent(DWORD, SIZEL* size) {
    if (size == nullptr) return E_POINTER;
    *size = extent_;
    return S_OK;
}

HRESULT TestObject::Advise(IAdviseSink*, DWORD*) { return E_NOTIMPL; }
HRESULT TestObject::Unadvise(DWORD) { return E_NOTIMPL; }
HRESULT TestObject::EnumAdvise(IEnumSTATDATA** advises) { return NotImplemented(reinterpret_cast<void**>(advises)); }

HRESULT TestObject::GetMiscStatus(DWORD, DWORD* status) {
    if (status == nullptr) return E_POINTER;
    *status = settings_.miscStatus;
    return S_OK;
}

HRESULT TestObject::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// IOleControl.

HRESULT TestObject::GetControlInfo(CONTROLINFO*) { return E_NOTIMPL; }
HRESULT TestObject::OnMnemonic(MSG*) { return E_NOTIMPL; }
HRESULT TestObject::OnAmbientPropertyChange(DISPID) { return S_OK; }
HRESULT TestObject::FreezeEvents(WINBOOL) { return S_OK; }

// IPersistStreamInit.

HRESULT TestObject::GetClassID(CLSID* id) {
    if (id == nullptr) return E_POINTER;
    *id = kClsid;
    return S_OK;
}

HRESULT TestObject::IsDirty() { return S_FALSE; }
HRESULT TestObject::Load(LPSTREAM) { return E_NOTIMPL; }
HRESULT TestObject::Save(LPSTREAM, WINBOOL) { return E_NOTIMPL; }
HRESULT TestObject::GetSizeMax(ULARGE_INTEGER*) { return E_NOTIMPL; }

HRESULT TestObject::InitNew() {
    Log(L"InitNew");
    return settings_.failInitNew ? E_FAIL : S_OK;
}

// IViewObjectEx.

HRESULT TestObject::Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                         WINBOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
    if (bounds == nullptr) return E_INVALIDARG;
    const RECT area = ToRect(*bounds);
    Log(L"Draw %ls", RectText(area).c_str());
    HBRUSH brush = CreateSolidBrush(settings_.color);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    return S_OK;
}

HRESULT TestObject::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colors) {
    return NotImplemented(reinterpret_cast<void**>(colors));
}

HRESULT TestObject::Freeze(DWORD, LONG, void*, DWORD*) { return E_NOTIMPL; }
HRESULT TestObject::Unfreeze(DWORD) { return E_NOTIMPL; }
HRESULT TestObject::SetAdvise(DWORD, DWORD, IAdviseSink*) { return E_NOTIMPL; }
HRESULT TestObject::GetAdvise(DWORD*, DWORD*, IAdviseSink**) { return E_NOTIMPL; }

HRESULT TestObject::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) { return GetExtent(aspect, size); }

HRESULT TestObject::GetRect(DWORD, LPRECTL) { return E_NOTIMPL; }
HRESULT TestObject::GetViewStatus(DWORD* status) {
    if (status == nullptr) return E_POINTER;
    *status = VIEWSTATUS_OPAQUE;
    return S_OK;
}

HRESULT TestObject::QueryHitPoint(DWORD, LPCRECT bounds, POINT point, LONG, DWORD* hit) {
    if (bounds == nullptr || hit == nullptr) return E_POINTER;
    RECT area = settings_.hitArea;
    if (IsRectEmpty(&area)) {
        area = *bounds;
    } else {
        OffsetRect(&area, bounds->left, bounds->top);
    }
    *hit = PtInRect(&area, point) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
}

HRESULT TestObject::QueryHitRect(DWORD, LPCRECT, LPCRECT, LONG, DWORD*) { return E_NOTIMPL; }
HRESULT TestObject::GetNaturalExtent(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*, LPSIZEL) { return E_NOTIMPL; }

// IOleWindow, IOleInPlaceObjectWindowless, IOleInPlaceActiveObject.

HRESULT TestObject::GetWindow(HWND* window) {
    if (window == nullptr) return E_POINTER;
    *window = window_;
    return window_ != nullptr ? S_OK : E_FAIL;
}

HRESULT TestObject::ContextSensitiveHelp(WINBOOL) { return S_OK; }

HRESULT TestObject::InPlaceDeactivate() {
    Log(L"InPlaceDeactivate");
    if (!inPlaceActive_) return S_OK;
    inPlaceActive_ = false;
    UIDeactivate();
    if (frame_) frame_->SetActiveObject(nullptr, nullptr);
    frame_.Reset();
    document_.Reset();
    EndWindow();
    if (inPlaceSite_) inPlaceSite_->OnInPlaceDeactivate();
    inPlaceSite_.Reset();
    return S_OK;
}

HRESULT TestObject::UIDeactivate() {
    if (!uiActive_) return S_OK;
    uiActive_ = false;
    if (inPlaceSite_) inPlaceSite_->OnUIDeactivate(FALSE);
    return S_OK;
}

HRESULT TestObject::SetObjectRects(LPCRECT pos, LPCRECT) {
    if (pos == nullptr) return E_POINTER;
    Log(L"SetObjectRects %ls", RectText(*pos).c_str());
    if (window_ != nullptr) {
        MoveWindow(window_, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
    }
    return S_OK;
}

HRESULT TestObject::ReactivateAndUndo() { return E_NOTIMPL; }

HRESULT TestObject::OnWindowMessage(UINT message, WPARAM, LPARAM, LRESULT* result) {
    Log(L"Message 0x%04X", message);
    if (result != nullptr) *result = 0;
    return settings_.messageAnswer;
}

HRESULT TestObject::GetDropTarget(IDropTarget** target) { return NotImplemented(reinterpret_cast<void**>(target)); }

HRESULT TestObject::TranslateAccelerator(LPMSG message) {
    Log(L"TranslateAccelerator 0x%04X", message != nullptr ? message->message : 0);
    return S_OK;
}

HRESULT TestObject::OnFrameWindowActivate(WINBOOL) { return S_OK; }
HRESULT TestObject::OnDocWindowActivate(WINBOOL) { return S_OK; }
HRESULT TestObject::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, WINBOOL) { return S_OK; }
HRESULT TestObject::EnableModeless(WINBOOL) { return S_OK; }

// IObjectWithSite.

HRESULT TestObject::SetSite(IUnknown* site) {
    Log(L"SetSite %ls", site != nullptr ? L"set" : L"null");
    objectSite_.Share(site);
    return S_OK;
}

HRESULT TestObject::GetSite(REFIID id, void** site) {
    if (site == nullptr) return E_POINTER;
    *site = nullptr;
    return objectSite_ ? objectSite_->QueryInterface(id, site) : E_FAIL;
}

// IRunnableObject.

HRESULT TestObject::GetRunningClass(LPCLSID id) { return GetClassID(id); }
HRESULT TestObject::Run(LPBINDCTX) { return S_OK; }
WINBOOL TestObject::IsRunning() { return TRUE; }

HRESULT TestObject::LockRunning(WINBOOL lock, WINBOOL) {
    runningLocks_ += lock ? 1 : -1;
    Log(L"LockRunning %d (%d)", lock ? 1 : 0, runningLocks_);
    return S_OK;
}

HRESULT TestObject::SetContainedObject(WINBOOL) { return S_OK; }

// The connection point ------------------------------------------------------

HRESULT TestConnectionPoint::QueryInterface(REFIID id, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(id, kIidUnknown) && !IsEqualIID(id, Wui::kIidConnectionPoint)) return E_NOINTERFACE;
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

HRESULT TestConnectionPoint::GetConnectionInterface(IID* id) {
    if (id == nullptr) return E_POINTER;
    *id = events_;
    return S_OK;
}

HRESULT TestConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (container == nullptr) return E_POINTER;
    return owner_->QueryInterface(Wui::kIidConnectionPointContainer, reinterpret_cast<void**>(container));
}

// The sink is asked for the events' own interface first, as the system's
// objects do, then for IDispatch.
HRESULT TestConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (sink == nullptr || cookie == nullptr) return E_POINTER;
    *cookie = 0;
    if (sink_) return CONNECT_E_ADVISELIMIT;
    if (sink_.QueryFrom(sink, events_)) {
        Log(L"Advise events");
    } else if (sink_.QueryFrom(sink, Wui::kIidDispatch)) {
        Log(L"Advise dispatch");
    } else {
        return CONNECT_E_CANNOTCONNECT;
    }
    *cookie = 1;
    return S_OK;
}

HRESULT TestConnectionPoint::Unadvise(DWORD cookie) {
    if (cookie != 1 || !sink_) return CONNECT_E_NOCONNECTION;
    Log(L"Unadvise");
    sink_.Reset();
    return S_OK;
}

HRESULT TestConnectionPoint::EnumConnections(IEnumConnections** connections) {
    return NotImplemented(reinterpret_cast<void**>(connections));
}

void TestConnectionPoint::Fire(DISPID member, VARIANTARG* arguments, UINT count) {
    if (!sink_) return;
    DISPPARAMS parameters{arguments, nullptr, count, 0};
    const HRESULT answer = sink_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters,
                                         nullptr, nullptr, nullptr);
    Log(L"Event %ld 0x%08lX", member, answer);
}

// The document --------------------------------------------------------------

HRESULT TestDocument::QueryInterface(REFIID id, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(id, kIidUnknown) || IsEqualIID(id, Wui::kIidDispatch)) {
        *object = static_cast<IDispatch*>(this);
    } else if (IsEqualIID(id, Wui::kIidCustomDoc)) {
        *object = static_cast<ICustomDoc*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG TestDocument::Release() {
    if (--references_ != 0) return references_;
    delete this;
    return 0;
}

HRESULT TestDocument::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT TestDocument::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT TestDocument::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT TestDocument::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return E_NOTIMPL;
}

HRESULT TestDocument::SetUIHandler(IDocHostUIHandler* handler) {
    Log(L"SetUIHandler %ls", handler != nullptr ? L"set" : L"null");
    handler_.Share(handler);
    return S_OK;
}

// The stand-ins' base ------------------------------------------------------

template <typename DispatchInterface>
TestEventSource<DispatchInterface>::TestEventSource(const IID& dispatchId, const IID& events)
    : events_(static_cast<IOleObject*>(this), events), dispatchId_(dispatchId) {}

template <typename DispatchInterface>
IUnknown* TestEventSource<DispatchInterface>::FindPart(REFIID id) {
    if (IsEqualIID(id, dispatchId_) || IsEqualIID(id, Wui::kIidDispatch)) return Dispatch();
    if (IsEqualIID(id, Wui::kIidConnectionPointContainer)) return static_cast<IConnectionPointContainer*>(this);
    return TestObject::FindPart(id);
}

template <typename DispatchInterface>
HRESULT TestEventSource<DispatchInterface>::EnumConnectionPoints(IEnumConnectionPoints** points) {
    return NotImplemented(reinterpret_cast<void**>(points));
}

template <typename DispatchInterface>
HRESULT TestEventSource<DispatchInterface>::FindConnectionPoint(REFIID id, IConnectionPoint** point) {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    IID events{};
    events_.GetConnectionInterface(&events);
    if (!IsEqualIID(id, events)) return CONNECT_E_NOCONNECTION;
    *point = &events_;
    events_.AddRef();
    return S_OK;
}

template <typename DispatchInterface>
HRESULT TestEventSource<DispatchInterface>::GetTypeInfoCount(UINT*) {
    return E_NOTIMPL;
}

template <typename DispatchInterface>
HRESULT TestEventSource<DispatchInterface>::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}

template <typename DispatchInterface>
HRESULT TestEventSource<DispatchInterface>::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

template <typename DispatchInterface>
HRESULT TestEventSource<DispatchInterface>::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                                   UINT*) {
    return E_NOTIMPL;
}

template class TestEventSource<IWebBrowser2>;
template class TestEventSource<IDispatch>;

// The browser ---------------------------------------------------------------

TestBrowser::TestBrowser() : TestEventSource(Wui::kIidWebBrowser2, Wui::kIidWebBrowserEvents2) {}

TestBrowser::~TestBrowser() {
    if (document_ != nullptr) document_->Release();
}

HRESULT TestBrowser::get_Document(IDispatch** document) {
    if (document == nullptr) return E_POINTER;
    *document = document_;
    if (document_ == nullptr) return S_FALSE;
    document_->AddRef();
    return S_OK;
}

HRESULT TestBrowser::Navigate2(VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
    if (url == nullptr || url->vt != VT_BSTR) return E_INVALIDARG;
    Log(L"Navigate2 %ls", url->bstrVal);
    VARIANT address = Variant(VT_EMPTY);
    VariantCopy(&address, url);
    VARIANT flags = Variant(VT_EMPTY);
    VARIANT frame = Variant(VT_EMPTY);
    VARIANT postData = Variant(VT_EMPTY);
    VARIANT headers = Variant(VT_EMPTY);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // The arguments of an event come last first.
    VARIANTARG before[7] = {Variant(VT_BYREF | VT_BOOL),    Variant(VT_BYREF | VT_VARIANT),
                            Variant(VT_BYREF | VT_VARIANT), Variant(VT_BYREF | VT_VARIANT),
                            Variant(VT_BYREF | VT_VARIANT), Variant(VT_BYREF | VT_VARIANT), Variant(VT_DISPATCH)};
    before[0].pboolVal = &cancel;
    before[1].pvarVal = &headers;
    before[2].pvarVal = &postData;
    before[3].pvarVal = &frame;
    before[4].pvarVal = &flags;
    before[5].pvarVal = &address;
    before[6].pdispVal = Dispatch();
    events_.Fire(DISPID_BEFORENAVIGATE2, before, 7);
    if (cancel != VARIANT_FALSE) {
        Log(L"Navigation cancelled");
    } else if (std::wcsncmp(address.bstrVal, L"newwindow:", 10) == 0) {
        OpenNewWindow(address.bstrVal);
    } else {
        LoadDocument(address);
    }
    VariantClear(&address);
    return S_OK;
}

void TestBrowser::OpenNewWindow(BSTR url) {
    IDispatch* newWindow = nullptr;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    BSTR context = SysAllocString(L"about:blank");
    VARIANTARG arguments[5] = {Variant(VT_BSTR), Variant(VT_BSTR), Variant(VT_I4), Variant(VT_BYREF | VT_BOOL),
                               Variant(VT_BYREF | VT_DISPATCH)};
    arguments[0].bstrVal = url;
    arguments[1].bstrVal = context;
    arguments[2].lVal = 6;
    arguments[3].pboolVal = &cancel;
    arguments[4].ppdispVal = &newWindow;
    events_.Fire(DISPID_NEWWINDOW3, arguments, 5);
    Log(L"NewWindow3 cancel=%d", cancel != VARIANT_FALSE ? 1 : 0);
    SysFreeString(context);
    if (newWindow != nullptr) newWindow->Release();
}

void TestBrowser::LoadDocument(VARIANT& url) {
    if (document_ != nullptr) document_->Release();
    document_ = new TestDocument();
    VARIANTARG arguments[2] = {Variant(VT_BYREF | VT_VARIANT), Variant(VT_DISPATCH)};
    arguments[0].pvarVal = &url;
    arguments[1].pdispVal = Dispatch();
    events_.Fire(DISPID_NAVIGATECOMPLETE2, arguments, 2);
    VARIANTARG title = Variant(VT_BSTR);
    title.bstrVal = url.bstrVal;
    events_.Fire(DISPID_TITLECHANGE, &title, 1);
    events_.Fire(DISPID_DOCUMENTCOMPLETE, arguments, 2);
}

// The Flash player ----------------------------------------------------------

TestFlash::TestFlash() : TestEventSource(Wui::kIidShockwaveFlash, Wui::kIidShockwaveFlashEvents) {}

}  // namespace TestControl
