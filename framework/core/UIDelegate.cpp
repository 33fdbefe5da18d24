/*
 * Owns heap copies of the delegates added to it and calls them in the order they came.
 */
#include "framework/core/UIDelegate.h"

namespace Wui {

CUIEventSource::~CUIEventSource() {
    for (int i = 0; i < m_delegates.GetSize(); ++i) delete static_cast<CDelegateBase*>(m_delegates.GetAtUnchecked(i));
}

void CUIEventSource::Add(const CDelegateBase& delegate) {
    for (int i = 0; i < m_delegates.GetSize(); ++i) {
        auto* known = static_cast<CDelegateBase*>(m_delegates.GetAtUnchecked(i));
        if (known && known->Equals(delegate)) return;
    }
    CDelegateBase* copy = delegate.Copy();
    // If the array refuses the copy, nothing else owns it, so it is deleted here.
    if (!m_delegates.Add(copy)) delete copy;
}

bool CUIEventSource::Fire(void* argument) {
    // The size is read on each pass, so a delegate added while firing is called in the same round.
    for (int i = 0; i < m_delegates.GetSize(); ++i) {
        auto* delegate = static_cast<CDelegateBase*>(m_delegates.GetAtUnchecked(i));
        if (delegate && !delegate->Invoke(argument)) return false;
    }
    return true;
}

}  // namespace Wui
