#pragma once
// The state bits interactive controls share, the choice of the image that
// shows a state, and the columns cut from a state sprite.
#include <windows.h>

#include <initializer_list>

#include "framework/core/UIDrawInfo.h"
#include "framework/core/UIString.h"

namespace Wui {

class CControlUI;
class CPaintManagerUI;

enum : UINT {
    kStateFocused = 0x01,
    kStateSelected = 0x02,
    kStateDisabled = 0x04,
    kStateHot = 0x08,
    kStatePushed = 0x10,
    kStateCaptured = 0x40,
};

// One state a control can show: whether it is on, and its image.
struct UIStateImage {
    bool active;
    const CUIString& image;
};
using UIStateImages = std::initializer_list<UIStateImage>;

// The image of the first active state in priority order; null when no
// state is active or its image is empty.
const CUIString* ChooseStateImage(UIStateImages byPriority);

// Draws the chosen state image; the normal image stands in when there is
// none or it cannot be drawn.
void DrawStateImage(CControlUI& control, HDC dc, UIStateImages byPriority, const CUIString& normal);

// The state image of a text field (edit, rich edit) by the priority
// disabled, focused, hot, else normal; refreshes the focused and disabled
// bits of `state` from the control first.
void DrawFieldStateImage(CControlUI& control, HDC dc, UINT& state, const CUIString& normal, const CUIString& hot,
                         const CUIString& focused, const CUIString& disabled);

// Stores an image attribute string of the control and repaints it.
void SetImageText(CControlUI& control, CUIString& field, const wchar_t* image);

// Bit `bits` of `state` set or cleared.
inline UINT WithStateBits(UINT state, UINT bits, bool on) { return on ? state | bits : state & ~bits; }

// Column `column` of a sprite of equal columns, as an image attribute
// string naming the sprite's image and keeping its destination (and, when
// asked, its nine-grid corners).
CUIString SpriteColumn(const UIDrawInfo& sprite, int column, int columnWidth, int height, bool withCorner);

// Reads a sprite of `count` equal columns: its attribute string parsed as
// written (the names a column string repeats) and the size of one column of
// the image the window loads for its DPI. False when the count is not
// positive or the image is missing or empty.
bool MeasureSprite(CPaintManagerUI* manager, const CUIString& text, int count, UIDrawInfo& sprite, SIZE& column);

}  // namespace Wui
