#pragma once
// What opening one project may cost, whatever its file claims. The archive
// may hold little more than the file's own bytes; the project text, its
// shapes and their points are bounded together, not only one by one. The
// editor's drawing and every save hold to the same bounds, so whatever the
// program saves, it opens again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libs/json/JsonValue.h"
#include "libs/zip/ZipReader.h"

namespace Wui {
class CControlUI;
}

namespace ProjectFile {

// What the entries of an archive may hold beyond the file's own bytes: the
// project text and the manifest are deflated, the images are stored.
constexpr uint64_t kMaxBytesBeyondFile = 256u << 20;
// Values (numbers, texts, arrays and objects) of the project text: each
// takes about 140 bytes once read.
constexpr size_t kMaxProjectValues = 300000;
// Shapes of one project, and points of all its strokes together (a pen or
// highlighter stroke takes a point at every move of the mouse, a brushed
// mosaic one per step). Every shape is made and painted on the window's
// thread: a project at these bounds opens within about 3 s of the window's
// time and 256 MiB; four times the points took 10 s and 296 MiB.
constexpr size_t kMaxProjectShapes = 1000;
constexpr size_t kMaxProjectPoints = 50000;

// The error texts of a project beyond these bounds: its bytes, the values
// of its text, its shapes, the points of its strokes.
inline constexpr char kTooLargeError[] = "qelix file too large to open";
inline constexpr char kTooMuchShapeDataError[] = "qelix file holds too much shape data";
inline constexpr char kTooManyShapesError[] = "qelix file holds too many shapes";
inline constexpr char kTooManyPointsError[] = "qelix file holds too many stroke points";

// Whether the archive's entries together record at most the file's bytes
// and kMaxBytesBeyondFile. The sizes are those the archive records; the
// reader holds every entry to its recorded size as it inflates.
bool EntriesFitFile(Zip::Reader& reader, uint64_t fileBytes);

// The points of the records' "points" lists together.
size_t CountStrokePoints(const Json::Value& tools);
// The points of the shapes' strokes and brushed mosaics together.
size_t CountStrokePoints(const std::vector<Wui::CControlUI*>& shapes);

// What a window that draws tells the user when a new shape, or a stroke's
// next point, would pass a bound.
inline constexpr wchar_t kShapeBoundNotice[] = L"已达上限：一个可编辑文件最多 1000 个图形";
inline constexpr wchar_t kPointBoundNotice[] = L"已达上限：所有笔画最多共 50000 个点";
static_assert(kMaxProjectShapes == 1000 && kMaxProjectPoints == 50000, "the notices tell the bounds");

// Null when the tool list holds at most kMaxProjectShapes records with at
// most kMaxProjectPoints points among them, else the error text of the
// bound it passes.
const char* ToolsBoundError(const Json::Value& tools);

}  // namespace ProjectFile
