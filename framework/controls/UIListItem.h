#pragma once
// What every list item shares, whatever control it is built on: its index,
// selected flag, hot state and owner; selecting itself through the owner;
// the item events; and the background and text drawn from the owner's
// item look.
#include <windows.h>

#include "framework/controls/UIListInterfaces.h"
#include "framework/core/UIControl.h"

namespace Wui {

// Repaints a list item cut to its container's visible client area and to
// every further ancestor.
void InvalidateListItem(CControlUI* item);

class UIListItemCore {
public:
    explicit UIListItemCore(CControlUI* item) : item_(item) {}

    int GetIndex() const { return index_; }
    void SetIndex(int index) { index_ = index; }
    IListOwnerUI* GetOwner() const { return owner_; }
    // The control the owner interface belongs to.
    CControlUI* GetOwnerControl() const { return ownerControl_; }
    void SetOwner(CControlUI* owner);
    UIListInfo* GetInfo() const { return owner_ != nullptr ? owner_->GetListInfo() : nullptr; }
    bool IsSelected() const { return selected_; }
    bool IsHot() const { return hot_; }

    // False for a disabled item. The owner first unselects the others; a
    // change is then reported to the owner.
    bool Select(bool select);
    bool SetSelectedSilently(bool select);
    // A hidden selected item empties the owner's selection.
    void OnVisibilityChanged();
    void OnEnabledChanged();
    // "itemactivate" after the base accepted the activation.
    bool Activated(bool accepted);

    // The events every item takes; false when the event goes on to the
    // owner (or the item's base without one). Container elements also
    // report "menu" and "timer".
    bool HandleEvent(UIEventRecord& event, bool container);
    // Gives an event the item does not take to the owner; false without one.
    bool PassToOwner(UIEventRecord& event);

    // The background by state from the owner's item look; container
    // elements clip the fill to their rounded border and add the fore
    // images.
    void DrawBackground(HDC dc, const RECT& rect, bool container);
    // The item's text in the owner's look, with `addedStyle` DrawText bits.
    void DrawText(HDC dc, const RECT& rect, UINT addedStyle = 0);
    // The text colour by state: hot, then selected, then disabled replace
    // the plain colour, whatever their value.
    DWORD TextColor(const UIListInfo& info) const;

private:
    void SelectByClick();
    void Notify(const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0);
    bool DrawImages(HDC dc, const UIListInfo& info, bool container);

    CControlUI* item_;
    int index_ = -1;
    bool selected_ = false;
    bool hot_ = false;
    IListOwnerUI* owner_ = nullptr;
    CControlUI* ownerControl_ = nullptr;
};

}  // namespace Wui
