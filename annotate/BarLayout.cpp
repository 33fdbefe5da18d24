#include "annotate/BarLayout.h"

#include "framework/core/UIPaintManager.h"

bool BuildBarLayout(Wui::CContainerUI& bar, const wchar_t* layoutFile, Wui::IDialogBuilderCallback* callback,
                    Wui::INotifyUI* listener) {
    Wui::CPaintManagerUI* manager = bar.GetManager();
    Wui::CControlUI* tree = nullptr;
    if (manager != nullptr) {
        Wui::CUILayoutBuilder builder;
        tree = builder.Create(layoutFile, nullptr, callback, manager, nullptr);
    }
    if (tree == nullptr) {
        bar.RemoveAll();
        return false;
    }
    bar.Add(tree);
    manager->AddNotifier(listener);
    return true;
}
