#pragma once
// The registry of control classes that layouts name: the tag T stands for
// the class "C" + T + "UI", matched without regard to case (only ASCII
// letters fold). One per process; the framework's own classes are
// registered by RegisterControlClasses (framework/factory), which the
// program calls before it builds its first layout.
#include <map>

#include "framework/core/UIString.h"

namespace Wui {

class CControlUI;

// Makes one control of its class; the caller owns it.
using UIControlCreator = CControlUI* (*)();

class CControlFactory {
public:
    static CControlFactory* GetInstance();

    // A name already present keeps its first creator.
    void RegisterControl(const wchar_t* className, UIControlCreator creator);
    // A new control of the class, or null for a name no creator answers.
    CControlUI* CreateControl(const wchar_t* className) const;

private:
    struct NameOrder {
        bool operator()(const CUIString& left, const CUIString& right) const {
            return left.LessThan(right.GetData());
        }
    };

    CControlFactory() = default;
    virtual ~CControlFactory() = default;

    std::map<CUIString, UIControlCreator, NameOrder> creators_;
};

}  // namespace Wui
