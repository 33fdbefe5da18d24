/*
 * Measures what a project would cost to open and compares it with the fixed bounds. EntriesFitFile
 * goes by the sizes the archive records, so it can refuse before anything is inflated; the tool
 * list is judged once it is parsed, the number of shapes first and their points second. The
 * overload for live shapes gives the matching total for a drawing in a window.
 */
#include "editor/ProjectBounds.h"

#include "annotate/MosaicToolUI.h"
#include "annotate/PencileUI.h"

namespace ProjectFile {

bool EntriesFitFile(Zip::Reader& reader, uint64_t fileBytes) {
    const uint64_t allowed = fileBytes + kMaxBytesBeyondFile;
    uint64_t recorded = 0;
    for (Zip::Status status = reader.GoToFirstEntry(); status == Zip::Status::Ok; status = reader.GoToNextEntry()) {
        Zip::EntryInfo info;
        if (reader.GetCurrentEntryInfo(info) != Zip::Status::Ok) continue;
        // recorded never exceeds allowed, so the difference cannot wrap. With 257 MiB allowed and
        // 200 recorded, an entry of 58 MiB is refused.
        if (info.uncompressedSize > allowed - recorded) return false;
        recorded += info.uncompressedSize;
    }
    return true;
}

size_t CountStrokePoints(const Json::Value& tools) {
    size_t points = 0;
    if (!tools.isArray()) return 0;
    for (Json::ArrayIndex i = 0; i < tools.size(); ++i) {
        const Json::Value& record = tools[i];
        if (!record.isObject()) continue;
        const Json::Value& list = record["points"];
        if (list.isArray()) points += list.size();
    }
    return points;
}

size_t CountStrokePoints(const std::vector<Wui::CControlUI*>& shapes) {
    size_t points = 0;
    for (Wui::CControlUI* shape : shapes) {
        if (auto* stroke = dynamic_cast<CStrokeToolUI*>(shape)) points += stroke->GetPoints().size();
        if (auto* brush = dynamic_cast<CMosaicToolUI*>(shape)) points += brush->GetPoints().size();
    }
    return points;
}

const char* ToolsBoundError(const Json::Value& tools) {
    if (!tools.isArray()) return nullptr;
    if (tools.size() > kMaxProjectShapes) return kTooManyShapesError;
    if (CountStrokePoints(tools) > kMaxProjectPoints) return kTooManyPointsError;
    return nullptr;
}

}  // namespace ProjectFile
