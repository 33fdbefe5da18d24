#pragma once
// A box for an IPv4 address that draws its four fields itself and edits them
// with the keyboard, the wheel and clicks, without any native window: a
// click picks a field, digits fill it (three move on to the next), Up and
// Down or the wheel step it, Left and Right move between fields.
#include <windows.h>

#include "framework/controls/UIEdit.h"
#include "framework/core/UIString.h"

namespace Wui {

class CIPAddressExUI : public CEditUI {
public:
    CIPAddressExUI();

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void HandleEvent(UIEventRecord& event) override;
    void PaintText(HDC dc) override;

    // Field 1..4, 0..255 each.
    int GetField(int index) const { return fields_[index - 1]; }
    // 0 while no field is active.
    int GetActiveField() const { return activeField_; }
    const CUIString& GetInput() const { return input_; }

private:
    void UpdateText();
    void CommitInput();
    void TypeDigit(WORD key);
    void IncreaseField();
    void DecreaseField();
    void HandleKey(WORD key);
    // Left by -1, right by +1: what was typed is kept first.
    void MoveActiveField(int step);

    int fields_[4] = {0, 0, 0, 0};
    int activeField_ = 0;
    CUIString input_;
};

}  // namespace Wui
