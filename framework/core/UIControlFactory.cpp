/*
 * Maps lower-cased class names to creator functions; registering and creating fold a name alike,
 * so "CButtonUI" and "cbuttonui" meet at one entry. The single instance is built at the first
 * GetInstance call.
 */
#include "framework/core/UIControlFactory.h"

namespace Wui {

CControlFactory* CControlFactory::GetInstance() {
    static CControlFactory factory;
    return &factory;
}

void CControlFactory::RegisterControl(const wchar_t* className, UIControlCreator creator) {
    if (className == nullptr || creator == nullptr) return;
    CUIString key(className);
    key.MakeLower();
    creators_.emplace(key, creator);
}

CControlUI* CControlFactory::CreateControl(const wchar_t* className) const {
    if (className == nullptr) return nullptr;
    CUIString key(className);
    key.MakeLower();
    const auto found = creators_.find(key);
    return found != creators_.end() ? found->second() : nullptr;
}

}  // namespace Wui
