#include "libs/zip/ZipCipher.h"

#include <zlib.h>

namespace Zip {
namespace {

uint32_t Crc32Step(uint32_t crc, unsigned char byte) {
    // zlib's table works on the pre- and post-inverted value; the cipher uses
    // the raw register, so undo both inversions around one table step.
    unsigned char in = byte;
    return ~static_cast<uint32_t>(crc32(~crc & 0xFFFFFFFFu, &in, 1));
}

}  // namespace

TraditionalCipher::TraditionalCipher(const char* password) : keys_{0x12345678u, 0x23456789u, 0x34567890u} {
    for (const char* p = password; p && *p; ++p) UpdateKeys(static_cast<unsigned char>(*p));
}

void TraditionalCipher::UpdateKeys(unsigned char plain) {
    keys_[0] = Crc32Step(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = Crc32Step(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
}

unsigned char TraditionalCipher::KeyStreamByte() const {
    uint32_t temp = (keys_[2] & 0xFFFF) | 2;
    return static_cast<unsigned char>((temp * (temp ^ 1)) >> 8);
}

void TraditionalCipher::Decrypt(unsigned char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        data[i] = static_cast<unsigned char>(data[i] ^ KeyStreamByte());
        UpdateKeys(data[i]);
    }
}

}  // namespace Zip
