#pragma once
// How wide the palette bar is for a tool type, as a 96-DPI length: the
// widest row of the panels the bar shows for it (skin/palette_bar.xml),
// with its margins.
int PaletteWidth(int toolType);
