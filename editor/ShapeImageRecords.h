#pragma once
// The geometry of every annotation in image pixels, kept as the master
// record from which its place on the window is derived whenever the stage
// moves or zooms. Shapes keep window coordinates, and re-deriving them from
// their own rounded window records at every zoom step would let them creep
// off their pixels; re-deriving from the image record never does. A shape
// the user changed since it was last placed (drawn, moved, resized,
// rotated, undone) is read back from the window once, with the view it was
// changed in.
#include <functional>
#include <unordered_map>
#include <vector>

#include "editor/EditorGeometry.h"
#include "libs/json/JsonValue.h"

namespace Wui {
class CControlUI;
}

// A window record of the view in image pixels, and back.
Json::Value ToImageRecord(Json::Value record, const StageView& view);
Json::Value ToWindowRecord(Json::Value record, const StageView& view);

class ShapeImageRecords {
public:
    // Takes in every listed shape that is new or changed since it was
    // placed, reading its window record with the view; forgets shapes no
    // longer listed.
    void Capture(const std::vector<Wui::CControlUI*>& shapes, const StageView& view);
    // The shape was just placed from this image record (a project's record,
    // kept as it stands).
    void Adopt(Wui::CControlUI* shape, Json::Value imageRecord);
    // Places every listed shape that has an image record at the view;
    // `placed` then runs for each (the mosaic texture follows the view).
    void Place(const std::vector<Wui::CControlUI*>& shapes, const StageView& view,
               const std::function<void(Wui::CControlUI*)>& placed);
    // The image records of the listed shapes, in list order (shapes without
    // one are left out).
    Json::Value Collect(const std::vector<Wui::CControlUI*>& shapes) const;
    const Json::Value* RecordOf(Wui::CControlUI* shape) const;

private:
    struct Entry {
        Json::Value image;
        Json::Value shown;  // the window record the shape gave once placed
    };

    static Json::Value WindowRecordOf(Wui::CControlUI* shape);

    std::unordered_map<Wui::CControlUI*, Entry> entries_;
};
