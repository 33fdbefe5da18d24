#pragma once
// The distinct colours of a set of pixels with their counts, and for each colour
// the palette index it is finally drawn with.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Gif {

// 0xRRGGBB of a pixel given as red, green, blue bytes.
inline std::uint32_t PackRgb(const std::uint8_t* pixel) {
    return static_cast<std::uint32_t>(pixel[0]) << 16 | static_cast<std::uint32_t>(pixel[1]) << 8 | pixel[2];
}

struct ColorCount {
    std::uint32_t color;   // 0xRRGGBB
    std::uint32_t count;
};

class ColorHistogram {
public:
    ColorHistogram();

    void Clear();
    void Add(std::uint32_t color, std::uint32_t count);
    std::size_t Size() const { return size_; }
    std::vector<ColorCount> Colors() const;

    // The palette index of the colour, or -1 when it was not added.
    int Find(std::uint32_t color) const;

    // Palette indices of the colours; IndexOf requires a colour that was added.
    void SetIndex(std::uint32_t color, std::uint8_t index);
    std::uint8_t IndexOf(std::uint32_t color) const;

private:
    struct Slot {
        std::uint32_t key;   // colour | kUsed, or 0 when free
        std::uint32_t count;
        std::uint8_t index;
    };
    static constexpr std::uint32_t kUsed = 0x80000000u;

    std::size_t Locate(std::uint32_t key) const;
    void Grow();

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace Gif
