#pragma once
// Helpers for tests and benchmarks of containers and layouts: a paint
// manager without a window at a chosen DPI holding one layout, a control
// that asks for a size of its own, and a log of notifications.
#include <windows.h>

#include <array>
#include <vector>

#include "framework/core/UIContainer.h"
#include "framework/core/UIListeners.h"
#include "framework/core/UIPaintManager.h"

namespace QelixTest {

using Edges = std::array<long, 4>;  // left, top, right, bottom
using EdgeList = std::vector<Edges>;

Edges EdgesOf(const RECT& rect);
// The positions of the container's children, in list order.
EdgeList ChildEdges(const Wui::CContainerUI& container);

// The screen's DPI as the test process sees it: 144 in a folder whose
// "wine-dpi" file says so, else 96.
int ScreenDpi();

// Owns a layout bound to a manager at the given DPI; the layout is deleted
// before the manager.
class LayoutScene {
public:
    explicit LayoutScene(Wui::CContainerUI* root, int dpi = 96);
    ~LayoutScene();
    LayoutScene(const LayoutScene&) = delete;
    LayoutScene& operator=(const LayoutScene&) = delete;

    Wui::CPaintManagerUI& Manager() { return manager_; }
    Wui::CContainerUI* Root() const { return root_; }
    // A plain control with the attributes, added to the root.
    Wui::CControlUI* AddChild(const wchar_t* attributes);
    // Lays the root out at (0, 0) with the size given in 96-DPI units.
    void LayOut(int width, int height);
    int Scale(int value) { return manager_.GetDpiScaler()->Scale(value); }

private:
    Wui::CPaintManagerUI manager_;
    Wui::CContainerUI* root_;
};

// Answers a desired size of its own (96-DPI, scaled like fixed sizes).
class DesiringControl : public Wui::CControlUI {
public:
    explicit DesiringControl(SIZE desired) : desired_(desired) {}
    SIZE GetDesiredSize(SIZE) override { return SIZE{Scale(desired_.cx), Scale(desired_.cy)}; }

private:
    SIZE desired_;
};

struct NotifyLog : Wui::INotifyUI {
    std::vector<Wui::UINotifyRecord> records;
    void Notify(Wui::UINotifyRecord& record) override { records.push_back(record); }
    // The records of one type, as (wParam, lParam) pairs.
    std::vector<std::array<long long, 2>> Of(const wchar_t* type) const;
};

}  // namespace QelixTest
