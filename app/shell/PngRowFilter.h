#pragma once
// The five ways a PNG row is filtered before it is deflated.
#include <cstddef>
#include <cstdint>

constexpr int kPngFilterCount = 5;

// Writes the filter byte and the row filtered with `filter` (0 to 4) to
// `out`, `length` + 1 bytes; `above` is the row above (zeros for the first),
// `step` the bytes a pixel takes. Returns the sum of the differences' sizes
// read as signed values: the smaller, the better a row usually compresses.
uint64_t PngApplyFilter(int filter, const uint8_t* row, const uint8_t* above, size_t length, size_t step,
                        uint8_t* out);
