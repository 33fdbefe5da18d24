#pragma once
// Project files that ask for far more than their size: many points, many
// shapes, or entries of zeros that inflate to gigabytes. Each is small on
// disk and cheap for the test to make.
#include <cstddef>
#include <cstdint>
#include <string>

namespace QelixTest {

// A JSON list of `count` copies of `item`.
std::string RepeatedJson(const std::string& item, size_t count);
// A tool list of `strokes` pen strokes of `pointsEach` points each, the
// points wandering over a 1000 × 1000 square.
std::string StrokesJson(size_t strokes, size_t pointsEach);
// A tool list of `count` rectangles.
std::string RectanglesJson(size_t count);

struct HostileProject {
    std::string tools = "[]";
    std::string image;        // the base image's bytes; empty: a grey 1000 × 1000 PNG
    uint64_t imageZeros = 0;  // zero bytes after the base image's own
    uint64_t extraZeros = 0;  // an extra entry of zeros, of a role a newer version writes
};

// The project file: header, data segment, and an archive whose manifest
// names the base image (as "image.png" of type "image/png", whatever its
// bytes), the project and the extra entry.
std::string HostileProjectFile(const HostileProject& project);

}  // namespace QelixTest
