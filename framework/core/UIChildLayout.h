#pragma once
// A container whose content comes from a layout file of its own, built
// each time the layout is initialised in a window.
#include <windows.h>

#include "framework/core/UIContainer.h"

namespace Wui {

class CPaintManagerUI;

class CChildLayoutUI : public CContainerUI {
public:
    // Builds the control tree of a layout file for a window's manager;
    // null when the file cannot be built.
    using FileBuilder = CControlUI* (*)(const wchar_t* fileName, CPaintManagerUI* manager);
    // The layout builder installs itself here; without one no file builds.
    static void SetFileBuilder(FileBuilder builder);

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
