/*
 * Lays out a control tree without a window and turns positions and notifications into plain values
 * that tests can compare. A LayoutScene takes ownership of its root and ties it to its own
 * manager; children are added first, then LayOut gives the root its scaled size.
 */
#include "tests/support/LayoutKit.h"

namespace QelixTest {

Edges EdgesOf(const RECT& rect) { return Edges{rect.left, rect.top, rect.right, rect.bottom}; }

EdgeList ChildEdges(const Wui::CContainerUI& container) {
    EdgeList edges;
    for (int i = 0; i < container.GetCount(); ++i) edges.push_back(EdgesOf(container.GetItemAt(i)->GetPos()));
    return edges;
}

int ScreenDpi() { return Wui::CUIDpi::GetMainMonitorDpi(); }

LayoutScene::LayoutScene(Wui::CContainerUI* root, int dpi) : root_(root) {
    // The DPI is set before the root is attached to the manager.
    manager_.SetDpi(dpi);
    root_->SetManager(&manager_, nullptr, false);
}

// The root goes before manager_, which is destroyed after this body.
LayoutScene::~LayoutScene() { delete root_; }

Wui::CControlUI* LayoutScene::AddChild(const wchar_t* attributes) {
    auto* child = new Wui::CControlUI();
    child->ApplyAttributeString(attributes);
    root_->Add(child);
    return child;
}

void LayoutScene::LayOut(int width, int height) { root_->SetPos(RECT{0, 0, Scale(width), Scale(height)}); }

std::vector<std::array<long long, 2>> NotifyLog::Of(const wchar_t* type) const {
    std::vector<std::array<long long, 2>> found;
    for (const Wui::UINotifyRecord& record : records) {
        if (record.type.Equals(type)) {
            found.push_back({static_cast<long long>(record.wParam), static_cast<long long>(record.lParam)});
        }
    }
    return found;
}

}  // namespace QelixTest
