#include "framework/core/UIChildLayout.h"

#include <cwchar>

namespace Wui {

namespace {

CChildLayoutUI::FileBuilder fileBuilder = nullptr;

}  // namespace

void CChildLayoutUI::SetFileBuilder(FileBuilder builder) { fileBuilder = builder; }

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
    CControlUI* content = fileBuilder != nullptr ? fileBuilder(fileName_.GetData(), GetManager()) : nullptr;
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
