#pragma once
// Screens the PNG benchmark saves, drawn the same at every run with GDI and
// its fonts: a desktop with windows, a code editor, a web page, and a photo
// shown in a viewer.
#include <cstdint>
#include <vector>

namespace BenchScreens {

struct Screen {
    const char* name;
    int width;
    int height;
    std::vector<std::uint8_t> rgb;   // rows top-down
};

std::vector<Screen> MakeScreens(int width, int height);

}  // namespace BenchScreens
