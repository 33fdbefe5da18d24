#pragma once
// What the caller knows of a step besides the pixels. Counts are of the
// time since the previous call of Start or Step.
struct ScrollEvidence {
    // Whether the caller relays every notch and counted them (then no notch
    // means the window was not scrolled); false: only the pixels decide.
    bool notchesKnown = false;
    int notchesDown = 0;  // notches that scroll the page down (content moves up)
    int notchesUp = 0;
    // The lines a notch scrolls as the user set the wheel
    // (SPI_GETWHEELSCROLLLINES); 0: not known, or a page a notch.
    int linesPerNotch = 0;
    // The scrolled window's vertical scroll position (GetScrollInfo, SB_VERT)
    // just before the step's grab, where it has a standard scroll bar.
    bool hasPosition = false;
    int position = 0;    // nPos, in the window's own units (lines, pixels)
    int pageUnits = 0;   // nPage: the units its view shows
    int viewPixels = 0;  // its client area's height, that the units it shows fill
};
