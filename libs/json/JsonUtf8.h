#pragma once
// UTF-8 helpers shared by the reader and the writer.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Json::Utf8 {

// Decodes the sequence starting at p (p < end). Returns its length in bytes,
// or 0 when it is not well-formed UTF-8: a stray continuation byte, a cut
// sequence, an overlong form, a surrogate or a value above U+10FFFF.
size_t Decode(const char* p, const char* end, uint32_t& codePoint);

// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
void Append(std::string& out, uint32_t codePoint);

}  // namespace Json::Utf8
