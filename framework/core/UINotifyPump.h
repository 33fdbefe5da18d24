#pragma once
// Notifications turned into calls of member functions through static
// message maps: each row names a notification type and a control (empty:
// any control); each map points to the map of its class's base.
//
//   class SettingsWindow : public Wui::CNotifyPump {
//   public:
//       const Wui::UIMessageMap* GetMessageMap() const override { return &messageMap; }
//       static const Wui::UIMessageMap messageMap;
//       void OnSave(Wui::UINotifyRecord& record);
//   };
//   const Wui::UIMessageMapEntry kSettingsEntries[] = {
//       Wui::OnNotify(L"click", L"savebtn", &SettingsWindow::OnSave),
//       Wui::kEndOfMessageMap,
//   };
//   const Wui::UIMessageMap SettingsWindow::messageMap{&Wui::CNotifyPump::messageMap, kSettingsEntries};
#include <windows.h>

#include "framework/core/UIEvents.h"
#include "framework/core/UIStringMap.h"

namespace Wui {

class CNotifyPump;

using UIRecordHandler = void (CNotifyPump::*)(UINotifyRecord& record);
using UIParamHandler = LRESULT (CNotifyPump::*)(WPARAM wParam, LPARAM lParam);

enum UIHandlerSignature : int {
    kEndOfEntries = 0,
    kParamHandler = 1,   // handler(wParam, lParam)
    kRecordHandler = 2,  // handler(record)
};

struct UIMessageMapEntry {
    const wchar_t* type;
    const wchar_t* controlName;  // "" for any control
    int signature;
    UIParamHandler paramHandler;
    UIRecordHandler recordHandler;
};

struct UIMessageMap {
    const UIMessageMap* base;
    const UIMessageMapEntry* entries;  // ends with kEndOfMessageMap
};

constexpr UIMessageMapEntry kEndOfMessageMap{L"", L"", kEndOfEntries, nullptr, nullptr};

template <class Pump>
constexpr UIMessageMapEntry OnNotify(const wchar_t* type, const wchar_t* controlName,
                                     void (Pump::*handler)(UINotifyRecord&)) {
    return UIMessageMapEntry{type, controlName, kRecordHandler, nullptr, static_cast<UIRecordHandler>(handler)};
}

template <class Pump>
constexpr UIMessageMapEntry OnNotifyParams(const wchar_t* type, const wchar_t* controlName,
                                           LRESULT (Pump::*handler)(WPARAM, LPARAM)) {
    return UIMessageMapEntry{type, controlName, kParamHandler, static_cast<UIParamHandler>(handler), nullptr};
}

class CNotifyPump {
public:
    CNotifyPump() = default;
    virtual ~CNotifyPump() = default;
    CNotifyPump(const CNotifyPump&) = delete;
    CNotifyPump& operator=(const CNotifyPump&) = delete;

    virtual const UIMessageMap* GetMessageMap() const { return &messageMap; }

    // Pumps of the virtual-window map get notifications whose virtual-window
    // name matches theirs (without case) first.
    bool AddVirtualWindow(const wchar_t* name, CNotifyPump* pump);
    bool RemoveVirtualWindow(const wchar_t* name);

    // The virtual windows, then this pump's maps down the base chain; false
    // when no row takes the notification.
    bool DispatchNotification(UINotifyRecord& record);
    // This pump's maps only; true when a handler was called.
    bool DispatchToVirtualWindow(UINotifyRecord& record);
    // The row for the record's type and sender name; rows for any control
    // answer when no row names the sender (the last of them wins).
    static const UIMessageMapEntry* FindMessageEntry(const UIMessageMapEntry* entries, const UINotifyRecord& record);

    static const UIMessageMap messageMap;

private:
    // The first row found down the base chain, or null.
    const UIMessageMapEntry* FindInMaps(const UINotifyRecord& record) const;
    // Calls the row's handler and gives its answer; false for a row of no
    // known signature.
    bool Call(const UIMessageMapEntry& entry, UINotifyRecord& record, bool& answer);

    CUIStringMap virtualWindows_{CUIStringMap::kDefaultBuckets};
};

}  // namespace Wui
