#pragma once
// Bitmaps and hand-made project files for the project file tests.
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/UIGdiHolders.h"

namespace ProjectTest {

// A 32-bit top-down bitmap holding R, G, B, A pixels.
Wui::UIBitmapHandle MakeBitmap(const std::vector<uint8_t>& rgba, int width, int height);
// The pixels with every alpha set to 255.
std::vector<uint8_t> Opaque(std::vector<uint8_t> rgba);

// Pieces of a project file, field by field.
struct Segment {
    uint32_t type = 1;
    uint32_t flags = 0;
    std::string payload;
    std::string magic = "SEG\x01";
    uint64_t length = UINT64_MAX;  // UINT64_MAX: the payload's length
    bool wrongCrc = false;
};
std::string FileHeader(uint32_t version = 1, uint32_t headerSize = 32, uint32_t flags = 0);
std::string SegmentBytes(const Segment& segment);
// Header and segments in the order given.
std::string Container(const std::vector<Segment>& segments);

using Entries = std::vector<std::pair<std::string, std::string>>;
// A ZIP archive of the entries in order, every one deflated.
std::string Archive(const Entries& entries);

// R, G, B, A pixels as lossless WebP.
std::string LosslessWebP(const std::vector<uint8_t>& rgba, int width, int height);
// A small valid WebP image and project text.
std::string SmallWebP();
std::string ProjectJson(const std::string& tools = "[]");
// R, G, B, A pixels as PNG, written by another encoder than ours.
std::string PngBytes(const std::vector<uint8_t>& rgba, int width, int height);
// A black 8-bit grey PNG: tiny however large it is.
std::string BlackPng(int width, int height);

}  // namespace ProjectTest
