#pragma once
// A container that arranges its children in a grid of equal cells, row by
// row; each child is centred in its cell.
#include <windows.h>

#include "framework/core/UIContainer.h"

namespace Wui {

class CTileLayoutUI : public CContainerUI {
public:
    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

private:
    int MeasureRow(int first, int cellWidth, int gap) const;

    SIZE itemSize_{};
    int columns_ = 1;
};

}  // namespace Wui
