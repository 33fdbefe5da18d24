#pragma once
// The traditional password cipher of ZIP archives (three running keys
// updated with CRC-32). Weak by today's standards; read for compatibility.
#include <cstddef>
#include <cstdint>

namespace Zip {

class TraditionalCipher {
public:
    explicit TraditionalCipher(const char* password);
    // Decrypts in place, advancing the key state.
    void Decrypt(unsigned char* data, size_t size);

private:
    void UpdateKeys(unsigned char plain);
    unsigned char KeyStreamByte() const;

    uint32_t keys_[3];
};

}  // namespace Zip
