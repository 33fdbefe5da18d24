/*
 * Hosts the WebBrowser ActiveX control and stands between it and an event sink. CreateHostedObject
 * makes the control, connects its events and may open the home page; from then on the browser
 * calls back through the COM interfaces handed out by QueryInterface and QueryService. Events
 * arrive at Invoke, have their arguments checked in HandleBrowserEvent and go on to Sink(), as do
 * the UI handler calls and downloads. ReleaseHostedObject cuts these links while browser_ can
 * still be used to reach the document.
 */
#include "framework/extra/UIWebBrowser.h"

#include <exdispid.h>

#include <cwchar>
#include <initializer_list>

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"
#include "framework/extra/UIActiveXGuids.h"

namespace Wui {

namespace {

constexpr DWORD kHostInfoFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_NO3DOUTERBORDER;
// Types of arguments passed by reference: the variant holds a pointer to the caller's value, so a
// sink can write its answer through it.
constexpr VARTYPE kVariantRef = VT_BYREF | VT_VARIANT;
constexpr VARTYPE kBoolRef = VT_BYREF | VT_BOOL;
constexpr VARTYPE kDispatchRef = VT_BYREF | VT_DISPATCH;

// The sink of a control without one: every answer is the default.
class DefaultSink final : public IWebBrowserEventSink {};

// The argument at `index` in the event's own order (the array holds them
// last first).
VARIANT& Argument(const DISPPARAMS& parameters, UINT index) {
    // With seven arguments, index 0 reads rgvarg[6] and index 6 reads rgvarg[0]. There is no range
    // check, so CheckArguments must have accepted the count first.
    return parameters.rgvarg[parameters.cArgs - 1 - index];
}

// Whether the event came with the arguments it has, in its own order; a
// 32-bit integer may come signed or unsigned.
HRESULT CheckArguments(const DISPPARAMS& parameters, std::initializer_list<VARTYPE> types) {
    // The count is compared before anything is read, because Argument would otherwise index past
    // the array.
    if (parameters.cArgs != types.size() || (parameters.cArgs != 0 && parameters.rgvarg == nullptr)) {
        return DISP_E_BADPARAMCOUNT;
    }
    UINT index = 0;
    for (VARTYPE type : types) {
        const VARTYPE actual = Argument(parameters, index++).vt;
        // The tolerance works one way: only an expected VT_I4 accepts the other integer types.
        // Their values share the variant's storage, so reading lVal afterwards still gives the
        // same 32 bits.
        const bool integer = type == VT_I4 && (actual == VT_UI4 || actual == VT_INT || actual == VT_UINT);
        if (actual != type && !integer) return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

}  // namespace

CWebBrowserUI::CWebBrowserUI() { SetClassIdValue(kClsidWebBrowser); }

// The browser may call back while it closes: everything goes while this
// object is still whole.
CWebBrowserUI::~CWebBrowserUI() { ReleaseHostedObject(); }

CControlUI* CWebBrowserUI::CreateInstance() { return new CWebBrowserUI(); }

const wchar_t* CWebBrowserUI::GetClassName() const { return L"WebBrowserUI"; }

void* CWebBrowserUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && _wcsicmp(name, L"WebBrowser") == 0) return this;
    return CActiveXUI::GetInterfaceByName(name);
}

void CWebBrowserUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (IsAttributeName(name, L"homepage")) {
        // Only stored. CreateHostedObject reads it together with autoNavigate_, so a change made
        // after the browser exists does not navigate.
        homePage_.Assign(value);
    } else if (IsAttributeName(name, L"autonavi")) {
        autoNavigate_ = IsTrueText(value);
    } else {
        CActiveXUI::SetAttribute(name, value);
    }
}

IWebBrowserEventSink& CWebBrowserUI::Sink() const {
    static DefaultSink none;
    return sink_ != nullptr ? *sink_ : none;
}

// Making and releasing --------------------------------------------------

bool CWebBrowserUI::CreateHostedObject() {
    if (!CActiveXUI::CreateHostedObject()) return false;
    AddKeyTranslator(this);
    // The result is not tested: if the interface is missing, browser_ stays empty and Navigate
    // simply returns.
    QueryHostedInterface(kIidWebBrowser2, browser_.ReceiveVoid());
    // Connected first, so that the home page's own events (the UI handler
    // comes with one of them) reach the control.
    ConnectEvents(true);
    if (autoNavigate_ && !homePage_.IsEmpty()) Navigate(homePage_.GetData());
    return true;
}

// Order matters. The UI handler is taken off through browser_, so that comes before the Reset, and
// ConnectEvents asks the hosted object for its interface, so that comes before the base class
// releases the object. With nothing created, SetDocumentUIHandler returns at once because browser_
// is empty.
void CWebBrowserUI::ReleaseHostedObject() {
    SetCreated(false);
    RemoveKeyTranslator(this);
    SetDocumentUIHandler(nullptr);
    ConnectEvents(false);
    browser_.Reset();
    CActiveXUI::ReleaseHostedObject();
}

void CWebBrowserUI::Navigate(const wchar_t* url) {
    // An empty address or a missing browser makes this a quiet no-op, so it may be called before
    // the control is created.
    if (url == nullptr || *url == 0 || !browser_) return;
    VARIANT address;
    VariantInit(&address);
    address.vt = VT_BSTR;
    address.bstrVal = SysAllocString(url);
    // SysAllocString returns null when memory runs out, and then no navigation starts.
    // VariantClear frees the string in either case, as a null BSTR is allowed.
    if (address.bstrVal != nullptr) browser_->Navigate2(&address, nullptr, nullptr, nullptr, nullptr);
    VariantClear(&address);
}

// Connects or disconnects, depending on the flag. COM identifies a connection by the cookie given
// out when it was made, so both calls must work with the same eventCookie_. The browser is queried
// afresh into a local pointer, so this does not depend on browser_.
HRESULT CWebBrowserUI::ConnectEvents(bool advise) {
    UIComPtr<IWebBrowser2> browser;
    const HRESULT found = QueryHostedInterface(kIidWebBrowser2, browser.ReceiveVoid());
    if (FAILED(found)) return found;
    return ConnectEventPoint(browser.Get(), kIidWebBrowserEvents2, static_cast<IDispatch*>(this), eventCookie_, advise);
}

// Null takes the handler off. There may be no document yet, or one of a kind that does not offer
// ICustomDoc; both are passed over without an error, and the next completed navigation tries
// again.
void CWebBrowserUI::SetDocumentUIHandler(IDocHostUIHandler* handler) {
    if (!browser_) return;
    UIComPtr<IDispatch> document;
    if (FAILED(browser_->get_Document(document.Receive())) || !document) return;
    if (auto custom = document.Query<ICustomDoc>(kIidCustomDoc)) custom->SetUIHandler(handler);
}

// IUnknown ----------------------------------------------------------------

HRESULT CWebBrowserUI::QueryInterface(REFIID id, void** object) {
    // Several bases derive from IUnknown, so each cast names the one meant. IUnknown is always
    // answered through IDocHostUIHandler, because COM compares those pointers to tell whether two
    // interfaces belong to one object. For an id not listed, part stays null.
    IUnknown* part = nullptr;
    if (IsEqualIID(id, kIidUnknown) || IsEqualIID(id, kIidDocHostUIHandler)) {
        part = static_cast<IDocHostUIHandler*>(this);
    } else if (IsEqualIID(id, kIidDispatch)) {
        part = static_cast<IDispatch*>(this);
    } else if (IsEqualIID(id, kIidServiceProvider)) {
        part = static_cast<IServiceProvider*>(this);
    } else if (IsEqualIID(id, kIidInternetSecurityManager)) {
        part = static_cast<IInternetSecurityManager*>(this);
    } else if (IsEqualIID(id, kIidOleCommandTarget)) {
        part = static_cast<IOleCommandTarget*>(this);
    } else if (IsEqualIID(id, kIidDownloadManager)) {
        part = static_cast<IDownloadManager*>(this);
    }
    return HandOutInterface(part, object);
}

// The count satisfies COM but deletes nothing at zero: references held by the browser do not keep
// this object alive. That is why the hosted object has to be released before the control is gone.
ULONG CWebBrowserUI::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
ULONG CWebBrowserUI::Release() { return static_cast<ULONG>(InterlockedDecrement(&references_)); }

// IDocHostUIHandler -------------------------------------------------------

HRESULT CWebBrowserUI::ShowContextMenu(DWORD id, POINT* point, IUnknown* commandTarget, IDispatch* object) {
    return Sink().ShowContextMenu(this, id, point, commandTarget, object);
}

HRESULT CWebBrowserUI::GetHostInfo(DOCHOSTUIINFO* info) {
    // The flags are added before the sink is asked, so the sink sees them and can still change
    // them.
    if (info != nullptr) info->dwFlags |= kHostInfoFlags;
    return Sink().GetHostInfo(this, info);
}

HRESULT CWebBrowserUI::ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* target,
                              IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document) {
    return Sink().ShowUI(this, id, activeObject, target, frame, document);
}

HRESULT CWebBrowserUI::HideUI() { return Sink().HideUI(this); }
HRESULT CWebBrowserUI::UpdateUI() { return Sink().UpdateUI(this); }
HRESULT CWebBrowserUI::EnableModeless(WINBOOL enable) { return Sink().EnableModeless(this, enable); }
HRESULT CWebBrowserUI::OnDocWindowActivate(WINBOOL activate) { return Sink().OnDocWindowActivate(this, activate); }

HRESULT CWebBrowserUI::OnFrameWindowActivate(WINBOOL activate) {
    return Sink().OnFrameWindowActivate(this, activate);
}

HRESULT CWebBrowserUI::ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, WINBOOL frameWindow) {
    return Sink().ResizeBorder(this, border, window, frameWindow);
}

// The key handler of the document's UI, answered by the sink. The overload with a single argument
// further down is a different interface's and passes the message on to browser_.
HRESULT CWebBrowserUI::TranslateAccelerator(LPMSG message, const GUID* group, DWORD command) {
    return Sink().TranslateAccelerator(this, message, group, command);
}

HRESULT CWebBrowserUI::GetOptionKeyPath(LPOLESTR* key, DWORD reserved) {
    // Cleared before the sink runs, here and in the methods below with an out pointer, so that a
    // sink which leaves it alone does not hand the browser an uninitialised value.
    if (key != nullptr) *key = nullptr;
    return Sink().GetOptionKeyPath(this, key, reserved);
}

HRESULT CWebBrowserUI::GetDropTarget(IDropTarget* target, IDropTarget** replacement) {
    if (replacement != nullptr) *replacement = nullptr;
    return Sink().GetDropTarget(this, target, replacement);
}

HRESULT CWebBrowserUI::GetExternal(IDispatch** external) {
    if (external != nullptr) *external = nullptr;
    return Sink().GetExternal(this, external);
}

HRESULT CWebBrowserUI::TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) {
    if (translated != nullptr) *translated = nullptr;
    return Sink().TranslateUrl(this, translate, url, translated);
}

HRESULT CWebBrowserUI::FilterDataObject(IDataObject* data, IDataObject** replacement) {
    if (replacement != nullptr) *replacement = nullptr;
    return Sink().FilterDataObject(this, data, replacement);
}

// IServiceProvider --------------------------------------------------------

HRESULT CWebBrowserUI::QueryService(REFGUID service, REFIID id, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Both ids must name the same interface: each service goes by its interface's own id, and a
    // matching service asked for under another interface gets E_NOINTERFACE.
    if (IsEqualGUID(service, kIidInternetSecurityManager) && IsEqualIID(id, kIidInternetSecurityManager)) {
        return HandOutInterface(static_cast<IInternetSecurityManager*>(this), object);
    }
    if (IsEqualGUID(service, kIidDownloadManager) && IsEqualIID(id, kIidDownloadManager)) {
        return HandOutInterface(static_cast<IDownloadManager*>(this), object);
    }
    return E_NOINTERFACE;
}

// IOleCommandTarget -------------------------------------------------------

HRESULT CWebBrowserUI::QueryStatus(const GUID*, ULONG, OLECMD[], OLECMDTEXT*) { return OLECMDERR_E_NOTSUPPORTED; }

HRESULT CWebBrowserUI::Exec(const GUID* group, DWORD command, DWORD, VARIANT*, VARIANT* out) {
    // A null group stands for the standard OLE commands, none of which is handled here.
    if (group == nullptr || !IsEqualGUID(*group, kCommandGroupDocHost)) return OLECMDERR_E_UNKNOWNGROUP;
    if (command != OLECMDID_SHOWSCRIPTERROR) return OLECMDERR_E_NOTSUPPORTED;
    // Scripts go on running and no error dialog shows.
    if (out != nullptr) {
        out->vt = VT_BOOL;
        out->boolVal = VARIANT_TRUE;
    }
    return S_OK;
}

// IDispatch ---------------------------------------------------------------

HRESULT CWebBrowserUI::GetTypeInfoCount(UINT* count) {
    // There is no type information and no lookup by name: a caller has to know the event numbers,
    // as the browser does, and use Invoke directly.
    if (count != nullptr) *count = 0;
    return E_NOTIMPL;
}

HRESULT CWebBrowserUI::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CWebBrowserUI::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT CWebBrowserUI::Invoke(DISPID member, REFIID id, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                              UINT*) {
    if (!IsEqualIID(id, IID_NULL)) return E_INVALIDARG;
    // Without parameters an empty set takes their place, so an event that needs arguments fails
    // its count check instead of reading through null.
    DISPPARAMS none{};
    return HandleBrowserEvent(member, parameters != nullptr ? *parameters : none);
}

// Each event with arguments is checked against its full list of types before anything is read, and
// a mismatch returns the error without calling the sink. Whatever the sink does with an event, the
// browser gets S_OK; its decisions travel back through the by-reference arguments.
HRESULT CWebBrowserUI::HandleBrowserEvent(DISPID member, DISPPARAMS& parameters) {
    const auto at = [&parameters](UINT index) -> VARIANT& { return Argument(parameters, index); };
    HRESULT valid = S_OK;
    switch (member) {
        // Accepted without looking at the arguments, and not passed to the sink.
        case DISPID_STATUSTEXTCHANGE:
            return S_OK;
        case DISPID_COMMANDSTATECHANGE:
            valid = CheckArguments(parameters, {VT_I4, VT_BOOL});
            if (valid == S_OK) Sink().CommandStateChange(this, at(0).lVal, at(1).boolVal);
            return valid;
        case DISPID_TITLECHANGE:
            valid = CheckArguments(parameters, {VT_BSTR});
            if (valid == S_OK) Sink().TitleChange(this, at(0).bstrVal);
            return valid;
        case DISPID_BEFORENAVIGATE2:
            // The last argument, at(6), is the cancel flag. It goes to the sink as the browser's
            // own pointer, so writing VARIANT_TRUE there stops the navigation.
            valid = CheckArguments(parameters, {VT_DISPATCH, kVariantRef, kVariantRef, kVariantRef, kVariantRef,
                                                kVariantRef, kBoolRef});
            if (valid == S_OK) {
                Sink().BeforeNavigate2(this, at(0).pdispVal, at(1).pvarVal, at(2).pvarVal, at(3).pvarVal,
                                       at(4).pvarVal, at(5).pvarVal, at(6).pboolVal);
            }
            return valid;
        case DISPID_NAVIGATECOMPLETE2:
            valid = CheckArguments(parameters, {VT_DISPATCH, kVariantRef});
            if (valid != S_OK) return valid;
            // Every new document gets the control as its UI handler.
            SetDocumentUIHandler(this);
            Sink().NavigateComplete2(this, at(0).pdispVal, at(1).pvarVal);
            return S_OK;
        case DISPID_DOCUMENTCOMPLETE:
            valid = CheckArguments(parameters, {VT_DISPATCH, kVariantRef});
            if (valid == S_OK) Sink().DocumentComplete(this, at(0).pdispVal, at(1).pvarVal);
            return valid;
        case DISPID_NAVIGATEERROR:
            valid = CheckArguments(parameters, {VT_DISPATCH, kVariantRef, kVariantRef, kVariantRef, kBoolRef});
            if (valid == S_OK) {
                Sink().NavigateError(this, at(0).pdispVal, at(1).pvarVal, at(2).pvarVal, at(3).pvarVal,
                                     at(4).pboolVal);
            }
            return valid;
        case DISPID_NEWWINDOW3:
            // The first two arguments are the sink's to fill: a browser object to take the new
            // window, or the cancel flag to stop it. The flags come as a signed integer and are
            // turned back into a DWORD.
            valid = CheckArguments(parameters, {kDispatchRef, kBoolRef, VT_I4, VT_BSTR, VT_BSTR});
            if (valid == S_OK) {
                Sink().NewWindow3(this, at(0).ppdispVal, at(1).pboolVal, static_cast<DWORD>(at(2).lVal),
                                  at(3).bstrVal, at(4).bstrVal);
            }
            return valid;
        default:
            return DISP_E_MEMBERNOTFOUND;
    }
}

// ITranslateAccelerator ---------------------------------------------------

LRESULT CWebBrowserUI::TranslateAccelerator(MSG* message) { return TranslateForObject(message, browser_.Get()); }

// IInternetSecurityManager ------------------------------------------------

HRESULT CWebBrowserUI::SetSecuritySite(IInternetSecurityMgrSite*) { return INET_E_DEFAULT_ACTION; }

// Like the other methods of this interface, it returns INET_E_DEFAULT_ACTION, which tells the
// system's own security manager to decide. Handing the interface out therefore changes no zone or
// policy; out pointers are still cleared for callers that read them regardless.
HRESULT CWebBrowserUI::GetSecuritySite(IInternetSecurityMgrSite** site) {
    if (site != nullptr) *site = nullptr;
    return INET_E_DEFAULT_ACTION;
}

HRESULT CWebBrowserUI::MapUrlToZone(LPCWSTR, DWORD*, DWORD) { return INET_E_DEFAULT_ACTION; }
HRESULT CWebBrowserUI::GetSecurityId(LPCWSTR, BYTE*, DWORD*, DWORD_PTR) { return INET_E_DEFAULT_ACTION; }

HRESULT CWebBrowserUI::ProcessUrlAction(LPCWSTR, DWORD, BYTE*, DWORD, BYTE*, DWORD, DWORD, DWORD) {
    return INET_E_DEFAULT_ACTION;
}

HRESULT CWebBrowserUI::QueryCustomPolicy(LPCWSTR, REFGUID, BYTE** policy, DWORD* policySize, BYTE*, DWORD, DWORD) {
    // The pointer and the size are cleared together, so a caller never sees a length without a
    // buffer.
    if (policy != nullptr) *policy = nullptr;
    if (policySize != nullptr) *policySize = 0;
    return INET_E_DEFAULT_ACTION;
}

HRESULT CWebBrowserUI::SetZoneMapping(DWORD, LPCWSTR, DWORD) { return INET_E_DEFAULT_ACTION; }

HRESULT CWebBrowserUI::GetZoneMappings(DWORD, IEnumString** mappings, DWORD) {
    if (mappings != nullptr) *mappings = nullptr;
    return INET_E_DEFAULT_ACTION;
}

// IDownloadManager --------------------------------------------------------

HRESULT CWebBrowserUI::Download(IMoniker* moniker, IBindCtx* context, DWORD verb, LONG bindFlags, BINDINFO* info,
                                LPCOLESTR headers, LPCOLESTR redirect, UINT codePage) {
    // The sink's result goes back to the browser as it is, so the sink decides whether the
    // download counts as taken over.
    return Sink().Download(this, moniker, context, verb, bindFlags, info, headers, redirect, codePage);
}

}  // namespace Wui
