#pragma once
// A container that shows one of its children, the selected page, filling
// it; the others are hidden. Selecting a page notifies "tabselect".
#include <windows.h>

#include "framework/core/UIContainer.h"

namespace Wui {

class CTabLayoutUI : public CContainerUI {
public:
    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    // The first visible page added is selected; later pages are hidden.
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    virtual bool SelectItemByControl(CControlUI* control);
    virtual bool SelectItem(int index);
    // -1 while no page is selected.
    int GetCurrentIndex() const { return current_; }

protected:
    // For layouts that select pages their own way.
    void SetCurrentIndex(int index) { current_ = index; }

private:
    void OnAdded(CControlUI* control, int index);

    int current_ = -1;
};

}  // namespace Wui
