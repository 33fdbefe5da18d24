/*
 * Builds project files that are cheap to make but costly to open. The JSON helpers produce tool
 * lists for HostileProject::tools, and HostileProjectFile sets that text into the project JSON
 * unparsed, packs it with the manifest and image into a deflated archive, and wraps the archive in
 * the project container. Runs of zeros are passed on as counts, so they are never held here in
 * full.
 */
#include "tests/support/HostileProjects.h"

#include <stb_image_write.h>

#include <vector>

#include "editor/ProjectContainer.h"
#include "tests/support/DeflatedArchive.h"

namespace QelixTest {
namespace {

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Serves both as the side of the grey PNG and as the width and height in the project JSON, so the
// two agree.
constexpr int kImageSide = 1000;

// A grey picture as large as the strokes wander.
std::string GreyPng() {
    // One byte a pixel, so a row's stride equals its width.
    const std::vector<unsigned char> grey(size_t{kImageSide} * kImageSide, 0x80);
    std::string png;
    stbi_write_png_to_func(AppendBytes, &png, kImageSide, kImageSide, 1, grey.data(), kImageSide);
    return png;
}

// layers.bin is listed as not required, and it stays listed when HostileProjectFile adds no such
// entry.
const char kManifest[] =
    R"({"entries":[{"name":"index.json","role":"index"},)"
    R"({"media_type":"image/png","name":"image.png","required":true,"role":"base-image"},)"
    R"({"name":"project.json","required":true,"role":"project"},)"
    R"({"name":"layers.bin","required":false,"role":"layers"}],"format":"qelix-zip","version":1})";

}  // namespace

std::string RepeatedJson(const std::string& item, size_t count) {
    std::string list;
    // Room for each item with its comma and for the two brackets, so a long list grows without
    // reallocating.
    list.reserve((item.size() + 1) * count + 2);
    list += '[';
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) list += ',';
        list += item;
    }
    return list + ']';
}

std::string StrokesJson(size_t strokes, size_t pointsEach) {
    std::string list = "[";
    for (size_t stroke = 0; stroke < strokes; ++stroke) {
        if (stroke > 0) list += ',';
        list += R"({"tool_type":4,"left":0,"top":0,"right":1000,"bottom":1000,"pen_color":4294901760,"points":[)";
        for (size_t i = 0; i < pointsEach; ++i) {
            if (i > 0) list += ',';
            // The remainders keep both coordinates from 0 to 999. Point 3 of stroke 1 lies at x =
            // 3 * 7 + 1 = 22 and y = 3 / 3 + 11 = 12.
            list += R"({"x":)" + std::to_string((i * 7 + stroke) % 1000) + R"(,"y":)" +
                    std::to_string((i / 3 + stroke * 11) % 1000) + "}";
        }
        list += "]}";
    }
    return list + "]";
}

std::string RectanglesJson(size_t count) {
    return RepeatedJson(
        R"({"tool_type":2,"left":10,"top":10,"right":60,"bottom":40,"pen_color":4294901760,"pen_size":1})", count);
}

std::string HostileProjectFile(const HostileProject& project) {
    const std::string projectText = R"({"app":"qelix","height":)" + std::to_string(kImageSide) +
                                    R"(,"tools":)" + project.tools + R"(,"version":1,"width":)" +
                                    std::to_string(kImageSide) + "}";
    std::vector<DeflatedEntry> entries = {
        {"index.json", kManifest},
        {"image.png", project.image.empty() ? GreyPng() : project.image, project.imageZeros},
        {"project.json", projectText},
    };
    if (project.extraZeros > 0) entries.push_back({"layers.bin", "", project.extraZeros});
    const std::string archive = DeflatedArchive(entries);
    const std::vector<uint8_t> file =
        ProjectFile::BuildContainer(std::vector<uint8_t>(archive.begin(), archive.end()), nullptr);
    return std::string(file.begin(), file.end());
}

}  // namespace QelixTest
