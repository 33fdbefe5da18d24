// Huffman lookup tables for the WebP lossless decoder, written for qelix.
//
// A code is checked completely before a single table entry is written: code
// lengths in range, no over-subscribed and no incomplete code (a code of one
// symbol aside, which reads no bits), and the size of the root table plus all
// second-level tables known. A complete code never needs more room than the
// decoder reserves for its alphabet, so hostile code lengths can no longer
// write past the tables.
//
// Table layout read by the decoder: the root table has 1 << root_bits entries
// indexed by the next root_bits bits of the stream (first bit lowest). A code
// no longer than root_bits fills every root entry whose low bits are its bit
// pattern, with bits = its length. Longer codes share a second-level table
// per root entry: the root entry holds bits = root_bits + the table's width
// and value = the distance from the root entry to that table; the table's
// entries hold bits = length - root_bits.

#include <stdlib.h>
#include <string.h>

#include "src/utils/huffman_utils.h"
#include "src/utils/utils.h"
#include "src/webp/format_constants.h"

// Group indices come from two bytes of the entropy image.
#define MAX_GROUPS 0x10000
#define MAX_ALPHABET ((1 << MAX_CACHE_BITS) + NUM_LITERAL_CODES + NUM_LENGTH_CODES)
#define MAX_ROOT_BITS HUFFMAN_TABLE_BITS

HTreeGroup* VP8LHtreeGroupsNew(int num_htree_groups) {
  if (num_htree_groups <= 0 || num_htree_groups > MAX_GROUPS) return NULL;
  return (HTreeGroup*)WebPSafeMalloc((uint64_t)num_htree_groups,
                                     sizeof(HTreeGroup));
}

void VP8LHtreeGroupsFree(HTreeGroup* const htree_groups) {
  WebPSafeFree(htree_groups);
}

// The low `length` bits of `code` in reverse order: codes are assigned most
// significant bit first but read from the stream lowest bit first.
static uint32_t ReverseBits(uint32_t code, int length) {
  uint32_t reversed = 0;
  int i;
  for (i = 0; i < length; ++i) {
    reversed = (reversed << 1) | (code & 1);
    code >>= 1;
  }
  return reversed;
}

typedef struct {
  int counts[MAX_ALLOWED_CODE_LENGTH + 1];  // symbols per code length
  int symbols;                              // symbols with a code
  int single_symbol;                        // the symbol when there is one
  // First canonical code (most significant bit first) of each length.
  uint32_t first_code[MAX_ALLOWED_CODE_LENGTH + 2];
} CodeShape;

// Pass 1: counts per length; 0 for a length out of range, for an empty code,
// or for a code that is over-subscribed or incomplete.
static int AnalyzeCode(const int code_lengths[], int size,
                       CodeShape* const shape) {
  uint32_t kraft = 0;  // sum of 2^(15 - length): 2^15 for a complete code
  int length, symbol;
  memset(shape, 0, sizeof(*shape));
  for (symbol = 0; symbol < size; ++symbol) {
    const int code_length = code_lengths[symbol];
    if (code_length < 0 || code_length > MAX_ALLOWED_CODE_LENGTH) return 0;
    if (code_length == 0) continue;
    ++shape->counts[code_length];
    ++shape->symbols;
    shape->single_symbol = symbol;
    kraft += 1u << (MAX_ALLOWED_CODE_LENGTH - code_length);
    if (kraft > (1u << MAX_ALLOWED_CODE_LENGTH)) return 0;
  }
  if (shape->symbols == 0) return 0;
  if (shape->symbols == 1) return 1;
  if (kraft != (1u << MAX_ALLOWED_CODE_LENGTH)) return 0;
  shape->first_code[1] = 0;
  for (length = 1; length <= MAX_ALLOWED_CODE_LENGTH; ++length) {
    shape->first_code[length + 1] =
        (shape->first_code[length] + shape->counts[length]) << 1;
  }
  return 1;
}

// Pass 2: the width of the second-level table behind each root entry (0 for
// none) and the total number of entries. Codes of one root prefix are
// consecutive in canonical order, and the last of them is the longest.
static int MeasureTables(const CodeShape* const shape, int root_bits,
                         uint8_t widths[]) {
  int total = 1 << root_bits;
  int length;
  memset(widths, 0, (size_t)1 << root_bits);
  for (length = root_bits + 1; length <= MAX_ALLOWED_CODE_LENGTH; ++length) {
    const int shift = length - root_bits;
    uint32_t code = shape->first_code[length];
    int k;
    for (k = 0; k < shape->counts[length]; ++k, ++code) {
      const uint32_t slot = ReverseBits(code >> shift, root_bits);
      widths[slot] = (uint8_t)shift;
    }
  }
  for (length = 0; length < (1 << root_bits); ++length) {
    if (widths[length] != 0) total += 1 << widths[length];
  }
  return total;
}

static void FillEntries(HuffmanCode* const table, uint32_t first, int step,
                        int size, int bits, int value) {
  uint32_t index;
  for (index = first; index < (uint32_t)size; index += (uint32_t)step) {
    table[index].bits = (uint8_t)bits;
    table[index].value = (uint16_t)value;
  }
}

// Pass 3: writes the tables of a code that passed the checks.
static int FillTables(HuffmanCode* const root_table, int root_bits,
                      const int code_lengths[], int size,
                      const CodeShape* const shape, const uint8_t widths[],
                      int total) {
  uint32_t next_code[MAX_ALLOWED_CODE_LENGTH + 1];
  int second_level[1 << MAX_ROOT_BITS];  // start of each root entry's table
  const int root_size = 1 << root_bits;
  int next_table = root_size;
  int slot, symbol;
  memcpy(next_code, shape->first_code, sizeof(next_code));
  for (slot = 0; slot < root_size; ++slot) {
    second_level[slot] = 0;
    if (widths[slot] == 0) continue;
    second_level[slot] = next_table;
    root_table[slot].bits = (uint8_t)(root_bits + widths[slot]);
    root_table[slot].value = (uint16_t)(next_table - slot);
    next_table += 1 << widths[slot];
  }
  if (next_table != total) return 0;

  // Symbols of one length take consecutive codes in symbol order.
  for (symbol = 0; symbol < size; ++symbol) {
    const int length = code_lengths[symbol];
    uint32_t reversed;
    if (length == 0) continue;
    reversed = ReverseBits(next_code[length]++, length);
    if (length <= root_bits) {
      FillEntries(root_table, reversed, 1 << length, root_size, length,
                  symbol);
    } else {
      const uint32_t root_slot = reversed & (uint32_t)(root_size - 1);
      const int width = widths[root_slot];
      FillEntries(root_table + second_level[root_slot], reversed >> root_bits,
                  1 << (length - root_bits), 1 << width, length - root_bits,
                  symbol);
    }
  }
  return total;
}

int VP8LBuildHuffmanTable(HuffmanCode* const root_table, int root_bits,
                          const int code_lengths[], int code_lengths_size) {
  CodeShape shape;
  uint8_t widths[1 << MAX_ROOT_BITS];
  int total;
  if (code_lengths == NULL || code_lengths_size <= 0 ||
      code_lengths_size > MAX_ALPHABET || root_bits <= 0 ||
      root_bits > MAX_ROOT_BITS) {
    return 0;
  }
  if (!AnalyzeCode(code_lengths, code_lengths_size, &shape)) return 0;

  if (shape.symbols == 1) {
    // One symbol: every root entry gives it without reading a bit.
    if (root_table != NULL) {
      FillEntries(root_table, 0, 1, 1 << root_bits, 0, shape.single_symbol);
    }
    return 1 << root_bits;
  }
  total = MeasureTables(&shape, root_bits, widths);
  if (root_table == NULL) return total;
  return FillTables(root_table, root_bits, code_lengths, code_lengths_size,
                    &shape, widths, total);
}
