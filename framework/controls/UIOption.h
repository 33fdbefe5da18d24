#pragma once
// A button with a selected state. Alone it toggles; in a named group (kept
// by the window's paint manager) it acts as a radio button. It has its own
// images, colours and font for the selected look and sends
// "selectchanged". The check box can check itself on the press and sends
// "checkclick".
#include <windows.h>

#include "framework/controls/UIButton.h"

namespace Wui {

class COptionUI : public CButtonUI {
public:
    COptionUI() = default;
    ~COptionUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    bool Activate() override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool initialize = true) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintBackgroundColor(HDC dc) override;
    void PaintStateImage(HDC dc) override;
    void PaintForegroundImage(HDC dc) override;
    void PaintText(HDC dc) override;

    virtual const wchar_t* GetSelectedStateImage() const;
    virtual void SetSelectedStateImage(const wchar_t* image);
    // Nothing when unchanged. Selecting a grouped option first unselects
    // the other members of its group (passing `notify` on); with notify the
    // change is reported by "selectchanged".
    virtual void Selected(bool select, bool notify = true);

    bool IsSelected() const { return selected_; }
    const CUIString& GetGroup() const { return group_; }
    void SetGroup(const wchar_t* group);
    const CUIString& GetGroupType() const { return groupType_; }
    void SetGroupType(const wchar_t* type) { groupType_.Assign(type); }
    bool IsAllowUncheck() const { return allowUncheck_; }
    void SetAllowUncheck(bool on) { allowUncheck_ = on; }
    void SetSelectedBkColor(DWORD color) { selectedBkColor_ = color; }
    DWORD GetSelectedBkColor() const { return selectedBkColor_; }
    void SetSelectedTextColor(DWORD color) { selectedTextColor_ = color; }
    DWORD GetSelectedTextColor() const { return selectedTextColor_; }
    void SetSelectedFont(int id);
    const wchar_t* GetSelectedImage() const { return selectedImage_.GetData(); }
    void SetSelectedImage(const wchar_t* image);
    const wchar_t* GetSelectedHotImage() const { return selectedHotImage_.GetData(); }
    void SetSelectedHotImage(const wchar_t* image);
    const wchar_t* GetSelectedPushedImage() const { return selectedPushedImage_.GetData(); }
    void SetSelectedPushedImage(const wchar_t* image);
    void SetSelectedForeImage(const wchar_t* image);
    void SetSelectedStateCount(int count);

protected:
    // Stores the flag and its state bit; false when it did not change.
    bool StoreSelected(bool select);
    // Unselects every other member of the group; members sharing this
    // option's group type stay when `keepSameType` is set.
    void UnselectGroupMembers(bool notify, bool keepSameType);

private:
    void CutSelectedSprite();

    bool selected_ = false;
    bool allowUncheck_ = false;
    CUIString group_;
    CUIString groupType_;
    int selectedFont_ = -1;
    DWORD selectedBkColor_ = 0;
    DWORD selectedTextColor_ = 0;
    CUIString selectedImage_;
    CUIString selectedHotImage_;
    CUIString selectedPushedImage_;
    CUIString selectedForeImage_;
    int selectedStateCount_ = 0;
    CUIString selectedStateImage_;
};

class CCheckBoxUI : public COptionUI {
public:
    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    // A grouped check box reports only being checked; being unchecked
    // passes silently.
    void Selected(bool select, bool notify = true) override;

    bool IsAutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool on) { autoCheck_ = on; }

private:
    bool autoCheck_ = false;
};

}  // namespace Wui
