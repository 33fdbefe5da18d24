#pragma once
// What every bar and panel does with its own layout: build it into the
// window it lives in as its only child and hear the window's
// notifications.
#include "framework/core/UIContainer.h"
#include "framework/core/UILayoutBuilder.h"
#include "framework/core/UIListeners.h"

// Builds the layout file with the bar's paint manager (and the callback
// for the application's own tags) and adds the tree as the bar's only
// child; the listener then hears the window's notifications. False, with
// the bar left empty, when the layout cannot be built.
bool BuildBarLayout(Wui::CContainerUI& bar, const wchar_t* layoutFile, Wui::IDialogBuilderCallback* callback,
                    Wui::INotifyUI* listener);
