/*
 * Hosts the Flash player on top of the general ActiveX control. CreateHostedObject lets the base
 * make the object, then takes the player's interface, connects this object as event receiver and
 * registers for key messages; ReleaseHostedObject undoes these steps before the base lets the
 * object go. player_ is what the event connection and the key translation work on.
 */
#include "framework/extra/UIFlash.h"

#include <cwchar>

#include "framework/extra/UIActiveXGuids.h"

namespace Wui {

CFlashUI::CFlashUI() { SetClassIdValue(kClsidFlashPlayer); }

// The player may call back while it closes: everything goes while this
// object is still whole.
CFlashUI::~CFlashUI() { ReleaseHostedObject(); }

CControlUI* CFlashUI::CreateInstance() { return new CFlashUI(); }

const wchar_t* CFlashUI::GetClassName() const { return L"FlashUI"; }

void* CFlashUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && _wcsicmp(name, L"Flash") == 0) return this;
    return CActiveXUI::GetInterfaceByName(name);
}

bool CFlashUI::CreateHostedObject() {
    if (!CActiveXUI::CreateHostedObject()) return false;
    // If the object lacks this interface, player_ stays null and ConnectEvents returns S_FALSE;
    // the object is still hosted, only without events.
    QueryHostedInterface(kIidShockwaveFlash, player_.ReceiveVoid());
    ConnectEvents(true);
    AddKeyTranslator(this);
    return true;
}

void CFlashUI::ReleaseHostedObject() {
    RemoveKeyTranslator(this);
    if (player_) {
        // Disconnecting needs the player and the cookie from connecting, so it comes before the
        // reset. A second call finds player_ null and skips this.
        ConnectEvents(false);
        player_.Reset();
    }
    CActiveXUI::ReleaseHostedObject();
}

HRESULT CFlashUI::ConnectEvents(bool advise) {
    if (!player_) return S_FALSE;
    return ConnectEventPoint(player_.Get(), kIidShockwaveFlashEvents, static_cast<IDispatch*>(this), eventCookie_,
                             advise);
}

HRESULT CFlashUI::QueryInterface(REFIID id, void** object) {
    // All three ids get the same IDispatch pointer, since COM tells objects apart by their
    // IUnknown pointer and it must not vary between queries.
    const bool known = IsEqualIID(id, kIidUnknown) || IsEqualIID(id, kIidDispatch) ||
                       IsEqualIID(id, kIidShockwaveFlashEvents);
    return HandOutInterface(known ? static_cast<IDispatch*>(this) : nullptr, object);
}

ULONG CFlashUI::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
ULONG CFlashUI::Release() { return static_cast<ULONG>(InterlockedDecrement(&references_)); }

HRESULT CFlashUI::GetTypeInfoCount(UINT* count) {
    if (count != nullptr) *count = 0;
    return E_NOTIMPL;
}

HRESULT CFlashUI::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CFlashUI::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT CFlashUI::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) { return S_OK; }

LRESULT CFlashUI::TranslateAccelerator(MSG* message) { return TranslateForObject(message, player_.Get()); }

}  // namespace Wui
