/*
 * Routes a notification record to a member function by searching static tables of rows.
 * DispatchNotification offers the record to registered pumps whose name matches its virtual
 * window, then searches this pump's own maps from the derived class down to its bases. FindInMaps
 * picks the row, and Call invokes the handler pointer that the row's signature selects. Registered
 * pumps are held as plain pointers, so one must be removed before it is destroyed.
 */
#include "framework/core/UINotifyPump.h"

#include <cwchar>

#include "framework/core/UIControl.h"

namespace Wui {

namespace {

const UIMessageMapEntry kPumpEntries[] = {kEndOfMessageMap};

}  // namespace

// The null base ends the walk in FindInMaps.
const UIMessageMap CNotifyPump::messageMap{nullptr, kPumpEntries};

bool CNotifyPump::AddVirtualWindow(const wchar_t* name, CNotifyPump* pump) {
    return name != nullptr && name[0] != 0 && pump != nullptr && virtualWindows_.Insert(name, pump);
}

bool CNotifyPump::RemoveVirtualWindow(const wchar_t* name) { return virtualWindows_.Remove(name); }

const UIMessageMapEntry* CNotifyPump::FindMessageEntry(const UIMessageMapEntry* entries,
                                                       const UINotifyRecord& record) {
    // A record whose sender was deleted while it waited matches as nameless.
    const CUIString sender = record.sender != nullptr ? record.sender->GetName() : CUIString();
    const UIMessageMapEntry* anyControl = nullptr;
    for (const UIMessageMapEntry* entry = entries; entry->signature != kEndOfEntries; ++entry) {
        if (!record.type.Equals(entry->type)) continue;
        if (sender.Equals(entry->controlName)) return entry;
        // Only remembered, because a later row may name the sender: with rows click/"" and then
        // click/"savebtn", a click from savebtn takes the second.
        if (entry->controlName[0] == 0) anyControl = entry;
    }
    return anyControl;
}

const UIMessageMapEntry* CNotifyPump::FindInMaps(const UINotifyRecord& record) const {
    for (const UIMessageMap* map = GetMessageMap(); map != nullptr; map = map->base) {
        if (const UIMessageMapEntry* entry = FindMessageEntry(map->entries, record)) return entry;
    }
    return nullptr;
}

bool CNotifyPump::Call(const UIMessageMapEntry& entry, UINotifyRecord& record, bool& answer) {
    if (entry.signature == kParamHandler) {
        answer = (this->*entry.paramHandler)(record.wParam, record.lParam) != 0;
        return true;
    }
    if (entry.signature == kRecordHandler) {
        (this->*entry.recordHandler)(record);
        answer = true;
        return true;
    }
    return false;
}

bool CNotifyPump::DispatchToVirtualWindow(UINotifyRecord& record) {
    const UIMessageMapEntry* entry = FindInMaps(record);
    bool answer = false;
    return entry != nullptr && Call(*entry, record, answer);
}

bool CNotifyPump::DispatchNotification(UINotifyRecord& record) {
    if (!record.virtualWindow.IsEmpty()) {
        for (int i = 0; i < virtualWindows_.GetSize(); ++i) {
            const wchar_t* name = virtualWindows_.GetKeyAt(i);
            if (record.virtualWindow.CompareNoCase(name) != 0) continue;
            auto* pump = static_cast<CNotifyPump*>(virtualWindows_.Find(name, false));
            // A called handler ends the dispatch here even when a parameter handler returned 0.
            // For this pump's own maps below, a 0 answer reports the notification as not taken.
            if (pump != nullptr && pump->DispatchToVirtualWindow(record)) return true;
        }
    }
    const UIMessageMapEntry* entry = FindInMaps(record);
    bool answer = false;
    return entry != nullptr && Call(*entry, record, answer) && answer;
}

}  // namespace Wui
