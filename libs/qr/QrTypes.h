#pragma once
// Plain data shared by the QR detector and the QR decoder.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Qr {

constexpr int kMinVersion = 1;
constexpr int kMaxVersion = 40;
constexpr int kMaxGridSize = 17 + 4 * kMaxVersion;  // 177 modules
// Room for the longest payload any symbol can carry (7089 digits).
constexpr int kMaxPayload = 8896;

inline int GridSizeForVersion(int version) { return 17 + 4 * version; }

// Error codes of DecodeQrCode; the numeric values are part of the interface.
enum class QrError : int {
    Success = 0,
    InvalidGridSize = 1,
    InvalidVersion = 2,
    FormatEcc = 3,
    DataEcc = 4,
    UnknownDataType = 5,
    DataOverflow = 6,
    DataUnderflow = 7,
};

// Error-correction levels, valued as the two level bits of the format word.
enum class QrEccLevel : int { M = 0, L = 1, H = 2, Q = 3 };

// Segment modes; a payload's type is the highest one it used.
enum QrDataType : int {
    kQrDataNone = 0,
    kQrDataNumeric = 1,
    kQrDataAlphanumeric = 2,
    kQrDataByte = 4,
    kQrDataKanji = 8,
};

struct QrPoint {
    int x = 0;
    int y = 0;
};

struct QrPointF {
    double x = 0;
    double y = 0;
};

// One located symbol: its four outer corners (top-left, top-right,
// bottom-right, bottom-left, in grid order) and its sampled module grid.
struct QrCode {
    QrPoint corners[4];
    int size = 0;                 // modules per side
    std::vector<uint8_t> cells;   // size x size bits, row-major, 1 = dark

    bool IsDark(int x, int y) const;
    void SetDark(int x, int y, bool dark);
};

struct QrData {
    int version = 0;
    QrEccLevel eccLevel = QrEccLevel::M;
    int mask = 0;
    int dataType = kQrDataNone;
    uint32_t eci = 0;             // 0 when the symbol names no ECI
    std::vector<uint8_t> payload; // numeric/alphanumeric as ASCII, kanji as Shift-JIS
};

}  // namespace Qr
