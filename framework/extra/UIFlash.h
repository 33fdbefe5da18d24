#pragma once
// A control that hosts the Flash player's ActiveX control: it fixes the
// class, takes the player's interface once the object is made, and
// connects a receiver to the player's events that takes every event and
// acts on none. Key presses inside the player go to it first.
#include <windows.h>
#include <ole2.h>

#include "framework/core/UIComPtr.h"
#include "framework/core/UIListeners.h"
#include "framework/extra/UIActiveX.h"

namespace Wui {

class CFlashUI : public CActiveXUI, public IDispatch, public ITranslateAccelerator {
public:
    CFlashUI();
    ~CFlashUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    // Disconnects the events and releases the player, then the host
    // releases the object and its site.
    void ReleaseHostedObject() override;
    bool CreateHostedObject() override;

    // Connects the event receiver to the player, or disconnects it; S_FALSE
    // without a player, else the first failure.
    HRESULT ConnectEvents(bool advise);
    // The player's IShockwaveFlash (a dispatch interface), null while none.
    IDispatch* GetPlayer() const { return player_.Get(); }

    // IUnknown of the event receiver (nothing is freed at 0: the control
    // tree owns the control).
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch: the player's events.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    LRESULT TranslateAccelerator(MSG* message) override;

private:
    UIComPtr<IDispatch> player_;
    LONG references_ = 0;
    DWORD eventCookie_ = 0;
};

}  // namespace Wui
