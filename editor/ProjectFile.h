#pragma once
// Project files (".qelix"): a capture kept editable after it was closed. The
// file holds the captured image without annotations, the shape records in
// image pixels and a small preview with the annotations burned in: a 32-byte
// header, then checksummed segments, one of which holds a ZIP archive whose
// entries a manifest describes. Segments and entries that this version does
// not understand travel from Open back to the next Save.
//
// Failures answer false with a short English text; nothing is shown here.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/shell/SaveFailure.h"
#include "editor/ProjectArchive.h"
#include "editor/ProjectContainer.h"
#include "framework/core/UIGdiHolders.h"
#include "libs/json/JsonValue.h"

// A project as its file holds it: the picture, the shape records, and what
// a later version wrote beside them (keys of the project text, segments,
// archive entries). Open fills it, Save writes it back whole, so a file
// saved again keeps what this version does not understand.
struct ProjectDocument {
    Wui::UIBitmapHandle baseImage;
    // The base image is a 32-bit top-down DIB section made by the reader.
    bool baseImageTopDown = false;
    // Its pixels carry alpha (premultiplied) that is not everywhere opaque;
    // otherwise a save stores it opaque.
    bool baseImageTranslucent = false;
    int width = 0;
    int height = 0;
    Json::Value tools;  // the "tools" value as read; null when absent
    // The other keys of the project text, those this version does not write
    // itself (an object, or null when there are none).
    Json::Value otherKeys;
    std::vector<ForeignSegment> foreignSegments;
    std::vector<ForeignEntry> foreignEntries;
    // The annotated rendering a save makes the preview of; none: the base
    // image. Never read from a file.
    Wui::UIBitmapHandle preview;
    std::wstring path;
    std::string error;  // empty on success
};

// A project's preview and the size of its image.
struct ProjectThumbnail {
    Wui::UIBitmapHandle thumbnail;
    int width = 0;
    int height = 0;
};

namespace ProjectFile {

// Writes the document as a complete project file, atomically: a failed save
// leaves any earlier file at the path as it was. The document is only read.
// On success `error` may still hold the text of a WebP failure that the PNG
// fallback made good. `failure` (when given) tells the user's reason: kNone
// when saved.
bool Save(const std::wstring& path, const ProjectDocument& document, std::string& error,
          SaveFailure* failure = nullptr);

// The picture's width and height, told while it is still to be decoded,
// with the project's shape records (null when there are none to tell).
using ImageSizeTold = std::function<void(int width, int height, const Json::Value& tools)>;

// Reads a whole project, checking every CRC. On failure project.error holds
// the reason. `sizeTold` (when given) hears the picture's size from its
// header, and the shapes' records once they were read whole, before the
// decode.
bool Open(const std::wstring& path, ProjectDocument& project, const ImageSizeTold& sizeTold = nullptr);

// Reads only the preview and the image size, as the history needs them.
// Width and height stay as the caller set them when the file does not tell.
bool ReadThumbnail(const std::wstring& path, ProjectThumbnail& thumbnail);

}  // namespace ProjectFile

// Loads an ordinary image file (PNG, JPEG, BMP, GIF, WebP, ...) as the base
// image of a project without annotations.
bool OpenImageFile(const std::wstring& path, ProjectDocument& project);
