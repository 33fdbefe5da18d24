#pragma once
// Where popup menus open: a root menu at a point, a submenu beside the item
// that opens it; both kept inside the work area of their monitor.
#include <windows.h>

namespace Wui {

// Alignment flags of a root menu: its right edge (8) or its bottom edge
// (0x10) at the point; without them its top-left corner is there.
enum : int {
    kMenuAlignRight = 0x08,
    kMenuAlignBottom = 0x10,
};

// The screen rectangle of a root menu of `size` opened at `point`.
RECT PlaceMenu(POINT point, SIZE size, int flags, const RECT& work);

// The screen rectangle of a submenu of `size` opened from an item whose top
// is at `itemTop`, in a menu window at `parent`. `earlier` is the first
// open menu window (in opening order) that is the parent itself or lies to
// its right or below it, or null: a cascade that turned left or upwards
// keeps that direction.
RECT PlaceSubMenu(const RECT& parent, LONG itemTop, SIZE size, const RECT* earlier, const RECT& work);

}  // namespace Wui
