/*
 * Builds a bar's layout at most once, on initialization or, if deferred, on request.
 */
#include "annotate/BarUI.h"

void CBarUI::BuildLayout() {
    if (built_ || GetManager() == nullptr) return;
    // Set first, so a nested call during OnBuildLayout does nothing.
    built_ = true;
    OnBuildLayout();
}

void CBarUI::OnInitialize() {
    if (!deferred_) BuildLayout();
}
