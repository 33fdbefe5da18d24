#pragma once
// The listener interfaces a paint manager calls: notification listeners,
// message filters and the translate-accelerator step of the message loop.
#include <windows.h>

#include "framework/core/UIEvents.h"

namespace Wui {

class INotifyUI {
public:
    virtual void Notify(UINotifyRecord& record) = 0;

protected:
    ~INotifyUI() = default;
};

class IMessageFilterUI {
public:
    // Setting `handled` ends the handling of the message with the answer.
    virtual LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) = 0;

protected:
    ~IMessageFilterUI() = default;
};

class ITranslateAccelerator {
public:
    // 0 means the message was consumed.
    virtual LRESULT TranslateAccelerator(MSG* message) = 0;

protected:
    ~ITranslateAccelerator() = default;
};

}  // namespace Wui
