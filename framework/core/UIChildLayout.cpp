#include "framework/core/UIChildLayout.h"

#include <cwchar>

#include "framework/core/UILayoutBuilder.h"

namespace Wui {

CControlUI* CChildLayoutUI::CreateInstance() { return new CChildLayoutUI(); }

const wchar_t* CChildLayoutUI::GetClassName() const { return L"ChildLayoutUI"; }

void* CChildLayoutUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && _wcsicmp(name, L"ChildLayout") == 0) return this;
    return CControlUI::GetInterfaceByName(name);
}

// Built afresh at every initialisation: what an earlier one built goes
// first, so the content is never there twice.
void CChildLayoutUI::Initialize() {
    if (fileName_.IsEmpty()) return;
    RemoveAll();
    CUILayoutBuilder builder;
    CControlUI* content = builder.Create(fileName_.GetData(), nullptr, nullptr, GetManager());
    if (content != nullptr) Add(content);
}

void CChildLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name != nullptr && _wcsicmp(name, L"xmlfile") == 0) {
        fileName_.Assign(value);
        return;
    }
    CContainerUI::SetAttribute(name, value);
}

}  // namespace Wui
