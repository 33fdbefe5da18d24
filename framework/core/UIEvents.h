#pragma once
// What the paint manager hands to controls (input events) and what controls
// report to their window (notifications).
#include <windows.h>

#include "framework/core/UIString.h"

namespace Wui {

class CControlUI;

enum class UIEventType : int {
    KeyDown = 3,
    KeyUp = 4,
    Char = 5,
    SysKey = 6,
    MouseMove = 9,
    MouseLeave = 10,
    MouseEnter = 11,
    MouseHover = 12,
    ButtonDown = 13,
    ButtonUp = 14,
    RightButtonDown = 15,
    RightButtonUp = 16,
    MiddleButtonDown = 17,
    MiddleButtonUp = 18,
    DoubleClick = 19,
    ContextMenu = 20,
    ScrollWheel = 21,
    KillFocus = 23,
    SetFocus = 24,
    WindowSize = 25,
    SetCursor = 26,
    Timer = 27,
};

// MouseMove to ScrollWheel: the events a container treats as mouse input.
inline bool IsMouseEvent(UIEventType type) {
    return type >= UIEventType::MouseMove && type <= UIEventType::ScrollWheel;
}

// Key-state bits of an event.
enum : WORD {
    kKeyStateLeftButton = 0x01,
    kKeyStateRightButton = 0x02,
    kKeyStateShift = 0x04,
    kKeyStateControl = 0x08,
    kKeyStateAlt = 0x20,
};

struct UIEventRecord {
    UIEventType type = UIEventType::MouseMove;
    CControlUI* sender = nullptr;  // the control the event is about
    DWORD timestamp = 0;           // GetTickCount
    POINT mouse{};                 // client coordinates
    WORD key = 0;                  // virtual-key code or character
    WORD keyState = 0;             // the bits above (a move: those of its message, no Alt), or the MK_ bits
                                   // of a button message
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct UINotifyRecord {
    CUIString type;           // lower case: "click", "windowinit", ...
    CUIString virtualWindow;  // the sender's virtual-window name, when the manager names them
    CControlUI* sender = nullptr;
    DWORD timestamp = 0;
    POINT mouse{};  // the manager's last mouse point when sent
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

}  // namespace Wui
