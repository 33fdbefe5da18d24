#pragma once
// Finding the named controls of a subtree (a bar's own layout, a window's
// tree), and the hand cursor over the buttons in it.
#include "framework/core/UIControl.h"

// The control of that name at or below the root, or null.
Wui::CControlUI* FindNamedControl(Wui::CControlUI& root, const wchar_t* name);

// The control of that name when it answers the interface (a layout that
// names a control of another kind gives null).
template <typename Control>
Control* FindNamedControlAs(Wui::CControlUI& root, const wchar_t* name, const wchar_t* interfaceName) {
    Wui::CControlUI* control = FindNamedControl(root, name);
    return control != nullptr ? static_cast<Control*>(control->GetInterfaceByName(interfaceName)) : nullptr;
}

// Every button at or below the root shows the hand cursor.
void GiveButtonsHandCursor(Wui::CControlUI& root);
