/*
 * Builds a bar's controls from a layout file and sizes the drop-down lists of its combos. Both
 * functions need the paint manager, so they have an effect only once the control belongs to a
 * window.
 */
#include "annotate/BarLayout.h"

#include <algorithm>

#include "framework/controls/UICombo.h"
#include "framework/core/UIPaintManager.h"

namespace {

constexpr int kRowHeight = 24;
constexpr int kDropDownPadding = 16;
constexpr int kWorkAreaMargin = 64;

}  // namespace

bool BuildBarLayout(Wui::CContainerUI& bar, const wchar_t* layoutFile, Wui::IDialogBuilderCallback* callback,
                    Wui::INotifyUI* listener) {
    Wui::CPaintManagerUI* manager = bar.GetManager();
    Wui::CControlUI* tree = nullptr;
    if (manager != nullptr) {
        Wui::CUILayoutBuilder builder;
        tree = builder.Create(layoutFile, nullptr, callback, manager, nullptr);
    }
    // Covers a missing manager as well as a failed build, so past this point the manager is known
    // to exist. The listener is added only on success.
    if (tree == nullptr) {
        bar.RemoveAll();
        return false;
    }
    bar.Add(tree);
    manager->AddNotifier(listener);
    return true;
}

void SizeBarDropDown(Wui::CComboUI& combo, int rows) {
    Wui::CPaintManagerUI* manager = combo.GetManager();
    if (manager == nullptr) return;
    // Only items already in the combo get the height, so fill it before calling.
    for (int i = 0; i < combo.GetCount(); ++i) combo.GetItemAt(i)->SetFixedHeight(kRowHeight);
    int height = kDropDownPadding + kRowHeight * rows;
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
        // The work area is unscaled first because the other heights are layout units. Five rows
        // ask for 16 + 5 * 24 = 136; an unscaled work height of 180 would cap that at 116.
        height = std::min(height, manager->GetDpiScaler()->Unscale(work.bottom - work.top) - kWorkAreaMargin);
    }
    combo.SetDropBoxSize(SIZE{0, height});
}
