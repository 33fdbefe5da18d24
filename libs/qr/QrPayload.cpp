/*
 * Turns a symbol's corrected data bytes into payload bytes, one segment at a time. DecodeQrPayload
 * reads a 4-bit mode and, for text segments, a character count, then hands over to the decoder for
 * that mode. The decoders share one BitReader, so each must consume exactly its segment's bits for
 * the next mode to be read at the right place. Output goes straight into the caller's QrData, so
 * whatever was decoded before an error stays there.
 */
#include "libs/qr/QrPayload.h"

namespace Qr {
namespace {

class BitReader {
public:
    explicit BitReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    // Stays correct only while position_ is within the data; reading past the end would wrap this
    // unsigned difference to a huge count.
    size_t Remaining() const { return bytes_.size() * 8 - position_; }
    // Caller checks Remaining() first.
    uint32_t Take(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++position_) {
            // Bits come highest first: position 0 is bit 7 of byte 0, position 8 is bit 7 of byte
            // 1.
            int bit = (bytes_[position_ / 8] >> (7 - position_ % 8)) & 1;
            value = (value << 1) | static_cast<uint32_t>(bit);
        }
        return value;
    }

private:
    // Held by reference, so the vector must outlive the reader.
    const std::vector<uint8_t>& bytes_;
    size_t position_ = 0;
};

enum Mode : uint32_t {
    kModeTerminator = 0,
    kModeNumeric = 1,
    kModeAlphanumeric = 2,
    kModeStructuredAppend = 3,
    kModeByte = 4,
    kModeFnc1First = 5,
    kModeEci = 7,
    kModeKanji = 8,
    kModeFnc1Second = 9,
};

// Width of the character count field by mode and version range 1-9, 10-26, 27-40.
int CountBits(uint32_t mode, int version) {
    // The field widens with the version: a numeric count takes 10 bits in version 9 but 12 in
    // version 10.
    int range = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    static const int numeric[] = {10, 12, 14};
    static const int alphanumeric[] = {9, 11, 13};
    static const int byte[] = {8, 16, 16};
    static const int kanji[] = {8, 10, 12};
    switch (mode) {
    case kModeNumeric: return numeric[range];
    case kModeAlphanumeric: return alphanumeric[range];
    case kModeByte: return byte[range];
    default: return kanji[range];
    }
}

class PayloadWriter {
public:
    explicit PayloadWriter(std::vector<uint8_t>& out) : out_(out) {}
    bool Append(uint8_t value) {
        // The limit counts everything in the vector, including bytes from earlier segments.
        if (out_.size() >= static_cast<size_t>(kMaxPayload)) return false;
        out_.push_back(value);
        return true;
    }
    // Writes leading zeros, which the number alone has lost: value 7 with 3 digits gives "007".
    // The buffer allows at most 3 digits.
    bool AppendDigits(uint32_t value, int digits) {
        char text[3];
        for (int i = digits - 1; i >= 0; --i, value /= 10) text[i] = static_cast<char>('0' + value % 10);
        for (int i = 0; i < digits; ++i)
            if (!Append(static_cast<uint8_t>(text[i]))) return false;
        return true;
    }

private:
    std::vector<uint8_t>& out_;
};

QrError DecodeNumeric(BitReader& reader, uint32_t count, PayloadWriter& out) {
    while (count > 0) {
        int digits = count >= 3 ? 3 : static_cast<int>(count);
        // Three digits share 10 bits, and a remainder of two or one takes 7 or 4: a count of 8
        // reads 10 + 10 + 7 bits.
        int bits = digits == 3 ? 10 : digits == 2 ? 7 : 4;
        if (reader.Remaining() < static_cast<size_t>(bits)) return QrError::DataUnderflow;
        uint32_t value = reader.Take(bits);
        uint32_t limit = digits == 3 ? 1000 : digits == 2 ? 100 : 10;
        // Ten bits can hold up to 1023, so 1000 to 1023 can't be three digits and is reported as
        // damaged data.
        if (value >= limit) return QrError::DataEcc;
        if (!out.AppendDigits(value, digits)) return QrError::DataOverflow;
        count -= static_cast<uint32_t>(digits);
    }
    return QrError::Success;
}

QrError DecodeAlphanumeric(BitReader& reader, uint32_t count, PayloadWriter& out) {
    static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    while (count > 0) {
        int characters = count >= 2 ? 2 : 1;
        int bits = characters == 2 ? 11 : 6;
        if (reader.Remaining() < static_cast<size_t>(bits)) return QrError::DataUnderflow;
        uint32_t value = reader.Take(bits);
        // A pair is stored as first * 45 + second: 462 gives 10 and 12, which is "AC". A last odd
        // character stands alone in 6 bits.
        uint32_t first = characters == 2 ? value / 45 : value;
        uint32_t second = value % 45;
        // Guards the table lookup: 11 bits reach 2047, but pairs end at 2024, and 6 bits reach 63,
        // but single characters end at 44. The second index is a remainder and can't exceed 44.
        if (first >= 45) return QrError::DataEcc;
        if (!out.Append(static_cast<uint8_t>(kAlphabet[first]))) return QrError::DataOverflow;
        if (characters == 2 && !out.Append(static_cast<uint8_t>(kAlphabet[second]))) return QrError::DataOverflow;
        count -= static_cast<uint32_t>(characters);
    }
    return QrError::Success;
}

QrError DecodeBytes(BitReader& reader, uint32_t count, PayloadWriter& out) {
    // Checking the whole segment first means a truncated one adds nothing to the payload.
    if (reader.Remaining() < static_cast<size_t>(count) * 8) return QrError::DataUnderflow;
    for (uint32_t i = 0; i < count; ++i)
        if (!out.Append(static_cast<uint8_t>(reader.Take(8)))) return QrError::DataOverflow;
    return QrError::Success;
}

// Each kanji is 13 bits, packed from its two Shift-JIS bytes.
QrError DecodeKanji(BitReader& reader, uint32_t count, PayloadWriter& out) {
    if (reader.Remaining() < static_cast<size_t>(count) * 13) return QrError::DataUnderflow;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t value = reader.Take(13);
        uint32_t packed = (value / 0xC0) << 8 | (value % 0xC0);
        // Undoes the packing, where the high byte counts steps of 0xC0. The offset depends on
        // which of two Shift-JIS ranges the character came from: 0x0D9F unpacks to 0x121F and
        // becomes 0x935F, while 0x1AAA unpacks to 0x236A, would pass 0x9FFC, and so becomes
        // 0xE4AA.
        packed += packed + 0x8140 <= 0x9FFC ? 0x8140 : 0xC140;
        if (!out.Append(static_cast<uint8_t>(packed >> 8)) || !out.Append(static_cast<uint8_t>(packed & 0xFF)))
            return QrError::DataOverflow;
    }
    return QrError::Success;
}

// The designator is 1, 2 or 3 bytes long, told by its leading bits.
QrError DecodeEci(BitReader& reader, QrData& data) {
    if (reader.Remaining() < 8) return QrError::DataUnderflow;
    uint32_t value = reader.Take(8);
    int extraBytes = 0;
    if ((value & 0x80) == 0) {
        extraBytes = 0;
    } else if ((value & 0xC0) == 0x80) {
        // Drops the length marker so only value bits remain: bytes 0x81 0x00 give 1, then 1 << 8 |
        // 0 = 256.
        value &= 0x3F;
        extraBytes = 1;
    } else if ((value & 0xE0) == 0xC0) {
        value &= 0x1F;
        extraBytes = 2;
    } else {
        return QrError::UnknownDataType;
    }
    if (reader.Remaining() < static_cast<size_t>(extraBytes) * 8) return QrError::DataUnderflow;
    for (int i = 0; i < extraBytes; ++i) value = (value << 8) | reader.Take(8);
    // Only the number is recorded, the payload bytes are not converted; a later designator
    // replaces an earlier one.
    data.eci = value;
    return QrError::Success;
}

QrError SkipBits(BitReader& reader, int bits) {
    if (reader.Remaining() < static_cast<size_t>(bits)) return QrError::DataUnderflow;
    reader.Take(bits);
    return QrError::Success;
}

}  // namespace

QrError DecodeQrPayload(const std::vector<uint8_t>& bytes, int version, QrData& data) {
    BitReader reader(bytes);
    PayloadWriter out(data.payload);
    // Fewer than 4 bits can't hold another mode, so data that ends without a terminator still
    // counts as success.
    while (reader.Remaining() >= 4) {
        uint32_t mode = reader.Take(4);
        if (mode == kModeTerminator) break;
        QrError error = QrError::Success;
        switch (mode) {
        case kModeEci: error = DecodeEci(reader, data); break;
        // The sequence details are skipped, so the payload holds just this symbol's part of the
        // message.
        case kModeStructuredAppend: error = SkipBits(reader, 16); break;
        // This mode has no bits of its own to skip; the next segment's mode follows directly.
        case kModeFnc1First: break;
        case kModeFnc1Second: error = SkipBits(reader, 8); break;
        case kModeNumeric:
        case kModeAlphanumeric:
        case kModeByte:
        case kModeKanji: {
            int countBits = CountBits(mode, version);
            if (reader.Remaining() < static_cast<size_t>(countBits)) return QrError::DataUnderflow;
            uint32_t count = reader.Take(countBits);
            if (mode == kModeNumeric) error = DecodeNumeric(reader, count, out);
            else if (mode == kModeAlphanumeric) error = DecodeAlphanumeric(reader, count, out);
            else if (mode == kModeByte) error = DecodeBytes(reader, count, out);
            else error = DecodeKanji(reader, count, out);
            // Keeps the highest mode number among the text segments: a byte segment (4) followed
            // by a numeric one (1) leaves 4.
            if (static_cast<int>(mode) > data.dataType) data.dataType = static_cast<int>(mode);
            break;
        }
        default: return QrError::UnknownDataType;
        }
        if (error != QrError::Success) return error;
    }
    return QrError::Success;
}

}  // namespace Qr
