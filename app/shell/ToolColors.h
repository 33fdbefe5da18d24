#pragma once
// The annotation palette: seven fixed colours and a custom colour kept in
// the ini file's [Palette] section.
#include <cstdint>

// The fixed colours, one to each swatch of the palette and watermark bars.
enum class PaletteColor { Red, Yellow, Blue, Green, Black, White, Gray };
// The fill of the colour's swatch images in the skin, which
// art/make_skin_icons.py draws from this table.
uint32_t GetPaletteColor(PaletteColor color);

// By the palette bar's colour index: the fixed colours in the order above,
// 7 the custom colour, red for any other index.
uint32_t GetToolColor(int index);
// Read from the ini file on the first call only; later calls answer the
// kept value. A stored colour without alpha gets alpha 0xFF.
uint32_t LoadCustomColor();
// Keeps the colour (alpha 0xFF when it has none) and writes it to the ini
// file, which is created when missing; false when the file cannot take it
// (the colour is then kept only while the program runs).
bool SaveCustomColor(uint32_t color);
