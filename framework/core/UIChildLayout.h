#pragma once
// A container whose content comes from a layout file of its own, built
// each time the layout is initialised in a window.
#include <windows.h>

#include "framework/core/UIContainer.h"

namespace Wui {

class CChildLayoutUI : public CContainerUI {
public:
    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    // Not a container to the layout builder: nested elements are not
    // added to it, its children come from its file only.
    void* GetInterfaceByName(const wchar_t* name) override;
    void Initialize() override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

private:
    CUIString fileName_;
};

}  // namespace Wui
