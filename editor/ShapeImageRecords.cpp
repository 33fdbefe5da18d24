/*
 * Keeps shapes' records in image coordinates next to the window record each shape last showed, so
 * that they survive changes of zoom and position. Capture takes over shapes that changed and
 * forgets those gone, Place writes the image records back into the shapes for a new view, and
 * Collect gathers them in list order. The shown record is the test for change: while it matches,
 * the image record is not computed again and gathers no rounding error.
 */
#include "editor/ShapeImageRecords.h"

#include <unordered_set>

#include "annotate/BaseTool.h"
#include "editor/ProjectToolJson.h"

Json::Value ToImageRecord(Json::Value record, const StageView& view) {
    // The origin goes off before the division: with origin 100 and scale 2, window x 300 becomes
    // 200, then 100. Neither scale may be 0.
    ProjectFile::TranslateToolJson(record, -view.origin.x, -view.origin.y);
    ProjectFile::ScaleToolJson(record, 1.0 / view.scaleX, 1.0 / view.scaleY);
    return record;
}

Json::Value ToWindowRecord(Json::Value record, const StageView& view) {
    // The inverse needs the opposite order: 100 * 2 + 100 gives 300 again.
    ProjectFile::ScaleToolJson(record, view.scaleX, view.scaleY);
    ProjectFile::TranslateToolJson(record, view.origin.x, view.origin.y);
    return record;
}

Json::Value ShapeImageRecords::WindowRecordOf(Wui::CControlUI* shape) {
    Json::Value record;
    // A shape that is no tool leaves the record null, which Capture skips.
    if (BaseTool* tool = AsTool(shape)) tool->ToJson(record);
    return record;
}

void ShapeImageRecords::Capture(const std::vector<Wui::CControlUI*>& shapes, const StageView& view) {
    std::unordered_set<Wui::CControlUI*> listed;
    for (Wui::CControlUI* shape : shapes) {
        listed.insert(shape);
        Json::Value shown = WindowRecordOf(shape);
        if (shown.isNull()) continue;
        auto found = entries_.find(shape);
        if (found != entries_.end() && found->second.shown == shown) continue;
        Entry& entry = entries_[shape];
        // Must precede the move below, which empties shown.
        entry.image = ToImageRecord(shown, view);
        entry.shown = std::move(shown);
    }
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        // erase returns the next entry, so the loop goes on without touching the removed one.
        entry = listed.count(entry->first) != 0 ? std::next(entry) : entries_.erase(entry);
    }
}

void ShapeImageRecords::Adopt(Wui::CControlUI* shape, Json::Value imageRecord) {
    Entry& entry = entries_[shape];
    entry.image = std::move(imageRecord);
    // Taken from the shape as it stands, so the next Capture keeps the given image record unless
    // the shape changes.
    entry.shown = WindowRecordOf(shape);
}

void ShapeImageRecords::Place(const std::vector<Wui::CControlUI*>& shapes, const StageView& view,
                              const std::function<void(Wui::CControlUI*)>& placed) {
    for (Wui::CControlUI* shape : shapes) {
        auto found = entries_.find(shape);
        BaseTool* tool = AsTool(shape);
        if (found == entries_.end() || tool == nullptr) continue;
        tool->FromJson(ToWindowRecord(found->second.image, view));
        if (placed) placed(shape);
        // Read after the callback, so what the callback alters is not taken for an edit by the
        // next Capture.
        found->second.shown = WindowRecordOf(shape);
    }
}

Json::Value ShapeImageRecords::Collect(const std::vector<Wui::CControlUI*>& shapes) const {
    // Made an array at once, so no shapes give [] and not null.
    Json::Value records(Json::arrayValue);
    for (Wui::CControlUI* shape : shapes) {
        if (const Json::Value* record = RecordOf(shape)) records.append(*record);
    }
    return records;
}

const Json::Value* ShapeImageRecords::RecordOf(Wui::CControlUI* shape) const {
    auto found = entries_.find(shape);
    // Points into the entry and is valid only until that entry is erased.
    return found == entries_.end() ? nullptr : &found->second.image;
}
