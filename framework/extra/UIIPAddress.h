#pragma once
// A box for an IPv4 address: a label showing the address as dotted decimal
// text that, while it has the focus, edits it in the system's IP-address
// control placed over itself. Focus leaving the control keeps what was
// typed; Escape throws it away.
#include <windows.h>

#include "framework/controls/UILabel.h"
#include "framework/core/UIString.h"
#include "framework/extra/UINativeField.h"

namespace Wui {

class CIPAddressWnd;

class CIPAddressUI : public CLabelUI {
public:
    CIPAddressUI();
    ~CIPAddressUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void HandleEvent(UIEventRecord& event) override;

    // First octet in the most significant byte.
    DWORD GetAddress() const { return address_; }
    // The native editor, open or hidden; null when there is none.
    HWND GetNativeWindow() const;
    void ForgetNativeWindow();

    // The first IPv4 address of the local host; 0 when WinSock cannot tell.
    static DWORD GetLocalAddress();

private:
    friend class CIPAddressWnd;

    void UpdateText();
    void OpenEditor();

    DWORD address_ = 0;
    int updateMode_ = 0;  // 1: rebuild the text from the address
    CIPAddressWnd* window_ = nullptr;
};

// The native editor: a superclass of "SysIPAddress32", a child of the box's
// window. Losing the focus hides it (it is shown again at the next opening);
// Escape closes it.
class CIPAddressWnd : public CNativeFieldWnd<CIPAddressUI> {
public:
    void Init(CIPAddressUI* owner);

    const wchar_t* GetWindowClassName() const override;
    const wchar_t* GetSuperClassName() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static LRESULT CALLBACK FieldProcedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                           DWORD_PTR data);
    // Escape in a field reaches the editor through its field windows.
    void WatchFields();
    void Cancel();
    LRESULT OnLosingFocus(UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace Wui
