#pragma once
// What every bar and panel does with its own layout: build it into the
// window it lives in as its only child and hear the window's
// notifications.
#include "framework/core/UIContainer.h"
#include "framework/core/UILayoutBuilder.h"
#include "framework/core/UIListeners.h"

namespace Wui {
class CComboUI;
}

// Builds the layout file with the bar's paint manager (and the callback
// for the application's own tags) and adds the tree as the bar's only
// child; the listener then hears the window's notifications. False, with
// the bar left empty, when the layout cannot be built.
bool BuildBarLayout(Wui::CContainerUI& bar, const wchar_t* layoutFile, Wui::IDialogBuilderCallback* callback,
                    Wui::INotifyUI* listener);

// The look of the bars' drop-down lists.
inline constexpr wchar_t kBarDropBoxAttributes[] =
    L"bkcolor=\"#FFFFFFFF\" bordersize=\"1\" bordercolor=\"#FFE3E5EC\" borderround=\"4,4\"";

// Rows of 24 pixels and a drop-down as high as `rows` of them plus 16,
// but never closer than 64 pixels to the work area's height; as wide as
// the combo.
void SizeBarDropDown(Wui::CComboUI& combo, int rows);
