#pragma once
// A bar or panel that builds its own layout when it joins a window; a
// window that shows it only later may have it wait until asked, so what
// the window's first frame does not show does not hold that frame up. A
// bar that waits misses the window's "windowinit" notification.
#include "framework/core/UIContainer.h"

class CBarUI : public Wui::CContainerUI {
public:
    // Before the bar joins its window: the layout waits for BuildLayout.
    void DeferLayout() { deferred_ = true; }
    // Builds the layout of a bar that waits for it; nothing otherwise.
    void BuildLayout();
    bool IsLayoutBuilt() const { return built_; }

protected:
    void OnInitialize() final;
    // Builds the layout into the bar and looks up its controls.
    virtual void OnBuildLayout() = 0;

private:
    bool deferred_ = false;
    bool built_ = false;
};
