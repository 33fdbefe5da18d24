#pragma once
// What opening one project may cost, whatever its file claims. The archive
// may hold little more than the file's own bytes; the project text, its
// shapes and their points are bounded together, not only one by one. The
// bounds lie far beyond any project drawn by hand and keep an open within
// a few hundred megabytes and a moment of the window's time.
#include <cstddef>
#include <cstdint>

#include "libs/json/JsonValue.h"
#include "libs/zip/ZipReader.h"

namespace ProjectFile {

// What the entries of an archive may hold beyond the file's own bytes: the
// project text and the manifest are deflated, the images are stored.
constexpr uint64_t kMaxBytesBeyondFile = 256u << 20;
// Values (numbers, texts, arrays and objects) of the project text: each
// takes about 140 bytes once read.
constexpr size_t kMaxProjectValues = 300000;
// Shapes of one project, and points of all its strokes together (minutes
// of drawing without a pause). Every shape is made and painted on the
// window's thread.
constexpr size_t kMaxProjectShapes = 1000;
constexpr size_t kMaxProjectPoints = 50000;

// The error text of a project beyond these bounds.
constexpr char kTooLargeError[] = "qelix file too large to open";

// Whether the archive's entries together record at most the file's bytes
// and kMaxBytesBeyondFile. The sizes are those the archive records; the
// reader holds every entry to its recorded size as it inflates.
bool EntriesFitFile(Zip::Reader& reader, uint64_t fileBytes);

// Whether the tool list holds at most kMaxProjectShapes records with at
// most kMaxProjectPoints points among them.
bool ToolsWithinBounds(const Json::Value& tools);

}  // namespace ProjectFile
