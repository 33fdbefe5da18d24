#pragma once
// The annotation palette: six fixed colours, red for any other index, and a
// custom colour (index 7) kept in the ini file's [Palette] section.
#include <cstdint>

uint32_t GetToolColor(int index);
// Read from the ini file on the first call only; later calls answer the
// kept value. A stored colour without alpha gets alpha 0xFF.
uint32_t LoadCustomColor();
// Keeps the colour (alpha 0xFF when it has none) and writes it to the ini
// file, which is created when missing; false when the file cannot take it
// (the colour is then kept only while the program runs).
bool SaveCustomColor(uint32_t color);
