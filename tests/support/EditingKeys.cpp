#include "tests/support/EditingKeys.h"

namespace QelixTest {

// Up and Down on the only line leave the caret where it is.
const EditingKeysCase kEditingKeys[15] = {
    {"Right x", L"91x"},      {"Left x", L"9x1"},       {"Up x", L"91x"},         {"Down x", L"91x"},
    {"Home x", L"x91"},       {"End x", L"91x"},        {"Left Up x", L"9x1"},    {"Left Down x", L"9x1"},
    {"Left Right x", L"91x"}, {"Home End x", L"91x"},   {"BackSpace x", L"9x"},   {"Left BackSpace x", L"x1"},
    {"Delete x", L"91x"},     {"Left Delete x", L"9x"}, {"Home Delete x", L"x1"},
};

}  // namespace QelixTest
