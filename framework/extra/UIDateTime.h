#pragma once
// A label showing a date, a time or both that, while it has the focus,
// opens the system's date-and-time picker over itself. What the user picks
// is copied into the box at once; Escape puts back the value from before.
#include <windows.h>

#include "framework/controls/UILabel.h"
#include "framework/core/UIString.h"
#include "framework/extra/UINativeField.h"

namespace Wui {

class CDateTimeWnd;

class CDateTimeUI : public CLabelUI {
public:
    CDateTimeUI();
    ~CDateTimeUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    const SYSTEMTIME& GetTime() const { return time_; }
    const CUIString& GetFormat() const { return format_; }
    bool IsReadOnly() const { return readOnly_; }
    // The open picker, or null.
    HWND GetNativeWindow() const;
    void ForgetNativeWindow();

private:
    friend class CDateTimeWnd;

    // The text from the time, while the update mode asks for it.
    void UpdateText();
    // Where the picker goes: the position cut to the ancestors.
    RECT GetPickerRect() const;
    void OpenPicker();

    SYSTEMTIME time_{};
    int updateMode_ = 0;
    bool readOnly_ = false;
    CUIString format_{L"yyyy-MM-dd HH:mm:ss"};
    CDateTimeWnd* window_ = nullptr;
};

// The picker: a superclass of "SysDateTimePick32", a child of the box's
// window.
class CDateTimeWnd : public CNativeFieldWnd<CDateTimeUI> {
public:
    void Init(CDateTimeUI* owner);

    const wchar_t* GetWindowClassName() const override;
    const wchar_t* GetSuperClassName() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    bool IsDropDownOpen() const { return dropDownOpen_; }

private:
    void TakeTime();

    bool dropDownOpen_ = false;
    SYSTEMTIME savedTime_{};
};

}  // namespace Wui
