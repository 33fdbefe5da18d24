/*
 * Runs a callback over a control subtree through FindControl, either to pick out a control by name
 * or to set a cursor on the buttons.
 */
#include "app/shell/ControlLookup.h"

#include <windows.h>

namespace {

Wui::CControlUI* MatchName(Wui::CControlUI* control, void* name) {
    return control->GetName().Equals(static_cast<const wchar_t*>(name)) ? control : nullptr;
}

// Returns null even for a button, so the walk goes on to the rest.
Wui::CControlUI* GiveHandIfButton(Wui::CControlUI* control, void*) {
    if (control->GetInterfaceByName(L"Button") != nullptr) control->SetCursor(LOWORD(IDC_HAND));
    return nullptr;
}

}  // namespace

Wui::CControlUI* FindNamedControl(Wui::CControlUI& root, const wchar_t* name) {
    return root.FindControl(&MatchName, const_cast<wchar_t*>(name), 0);
}

void GiveButtonsHandCursor(Wui::CControlUI& root) { root.FindControl(&GiveHandIfButton, nullptr, 0); }
