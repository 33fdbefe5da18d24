/*
 * Keeps the list of shapes in an editing window, answers hit tests and lookups on it, moves the
 * selection and undoes changes. The list of controls and the list of their tool parts run in step,
 * so one index serves both. Undo steps hold JSON snapshots that name shapes by id, not by pointer,
 * which lets a step outlive the control it was taken from. Replaying a step removes, rewrites or
 * recreates shapes, and the container is told whenever a control has to come or go.
 */
#include "annotate/ToolsManager.h"

#include <algorithm>
#include <cstdlib>

#include "annotate/BaseTool.h"
#include "annotate/BoxToolUI.h"
#include "annotate/MosaicToolUI.h"
#include "annotate/ShapeGeometry.h"
#include "annotate/ShapeRecord.h"
#include "annotate/ToolFactory.h"
#include "app/shell/TextConversion.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIPaintManager.h"

namespace {

// A shape not placed yet (one made at the first drag step and still
// waiting for its first point) lies nowhere: it does not pull the union to
// the window's corner.
RECT BoundsOf(const std::vector<Wui::CControlUI*>& controls, RECT (*area)(Wui::CControlUI* control)) {
    RECT bounds{};
    for (Wui::CControlUI* control : controls) {
        const RECT rect = area(control);
        if (IsRectEmpty(&rect)) continue;
        bounds = IsRectEmpty(&bounds) ? rect : UnionOf(bounds, rect);
    }
    return bounds;
}

RECT PosOf(Wui::CControlUI* control) { return control->GetPos(); }

RECT InkOf(Wui::CControlUI* control) {
    const BaseTool* tool = AsTool(control);
    return tool != nullptr ? tool->GetInkRect() : static_cast<RECT>(control->GetPos());
}

// Gives a restored mosaic the window's current processed screen.
void GiveTexture(Wui::CControlUI* shape, ToolsManager::Delegate* delegate, int toolType) {
    if (delegate == nullptr) return;
    if (auto* brush = dynamic_cast<CMosaicToolUI*>(shape)) brush->SetTextureBitmap(delegate->GetMosaicTexture(toolType));
    if (auto* box = dynamic_cast<CMosaicRectToolUI*>(shape)) box->SetTextureBitmap(delegate->GetMosaicTexture(toolType));
}

}  // namespace

// The new id has to be set before the id is noted as used. Without newId the shape keeps the one
// it has, as a restored shape must.
void ToolsManager::AddShape(Wui::CControlUI* control, bool newId) {
    BaseTool* tool = AsTool(control);
    if (tool == nullptr) return;
    if (newId) {
        std::string id = MakeFreeId();
        tool->SetUuid(id);
    }
    // Ids are not taken out again when a shape is removed, because undo steps may still name them.
    usedIds_.insert(tool->GetUuid());
    shapes_.push_back(control);
    tools_.push_back(tool);
    ReportCount();
}

// The tick count, or the next number after it that no shape ever had: two
// shapes made within one millisecond, or a shape restored from a record,
// never share an id with another.
std::string ToolsManager::MakeFreeId() {
    // The tick count comes as decimal text. If 5000 and 5001 are used, a tick count of 5000 gives
    // 5002. The number is unsigned, so past its largest value it goes on from 0.
    auto id = static_cast<uint32_t>(std::strtoul(MakeTickCountId().c_str(), nullptr, 10));
    while (usedIds_.count(std::to_string(id)) != 0) ++id;
    return std::to_string(id);
}

void ToolsManager::RemoveShape(Wui::CControlUI* control) {
    // Goes backwards so that erasing an entry shifts only entries already looked at, and both
    // lists lose the same index.
    for (size_t i = shapes_.size(); i-- > 0;) {
        if (shapes_[i] != control) continue;
        shapes_.erase(shapes_.begin() + static_cast<ptrdiff_t>(i));
        tools_.erase(tools_.begin() + static_cast<ptrdiff_t>(i));
    }
    selection_.erase(std::remove(selection_.begin(), selection_.end(), control), selection_.end());
    ReportCount();
}

void ToolsManager::RemoveAllFromContainer() {
    // The lists are emptied before the container deletes the controls, so the manager holds no
    // pointer to a deleted shape at any point. The undo steps and the used ids stay.
    const std::vector<Wui::CControlUI*> shapes = std::move(shapes_);
    shapes_.clear();
    tools_.clear();
    selection_.clear();
    if (container_ == nullptr) return;
    for (Wui::CControlUI* shape : shapes) container_->Remove(shape);
}

Wui::CControlUI* ToolsManager::FindShapeAtPoint(POINT point) const {
    for (size_t i = 0; i < shapes_.size(); ++i) {
        if (tools_[i]->HitTest(point) != kHitNothing) return shapes_[i];
    }
    return nullptr;
}

Wui::CControlUI* ToolsManager::FindShapeWithRotateHandleAt(POINT point) const {
    for (size_t i = 0; i < shapes_.size(); ++i) {
        if (tools_[i]->HitRotateHandle(point)) return shapes_[i];
    }
    return nullptr;
}

int ToolsManager::FindIndexByUuid(const std::string& uuid) const {
    for (size_t i = 0; i < shapes_.size(); ++i) {
        if (tools_[i]->HasUuid(uuid)) return static_cast<int>(i);
    }
    return -1;
}

Wui::CControlUI* ToolsManager::FindShapeByUuid(const std::string& uuid) const {
    const int index = FindIndexByUuid(uuid);
    return index < 0 ? nullptr : shapes_[static_cast<size_t>(index)];
}

std::vector<Wui::CControlUI*> ToolsManager::FindShapesInRect(const RECT& rect) const {
    std::vector<Wui::CControlUI*> found;
    for (Wui::CControlUI* shape : shapes_) {
        const RECT& pos = shape->GetPos();
        // Touching edges count as inside: with a rectangle from 0 to 100, a shape from 0 to 100 is
        // found and one from 0 to 101 is not.
        if (pos.left >= rect.left && pos.right <= rect.right && pos.top >= rect.top && pos.bottom <= rect.bottom) {
            found.push_back(shape);
        }
    }
    return found;
}

RECT ToolsManager::GetShapesBounds() const { return BoundsOf(shapes_, InkOf); }
RECT ToolsManager::GetSelectionBounds() const { return BoundsOf(selection_, PosOf); }

Wui::CPaintManagerUI* ToolsManager::GetPaintManager() const {
    return container_ == nullptr ? nullptr : container_->GetManager();
}

void ToolsManager::SelectShape(Wui::CControlUI* control) {
    // Only shapes get into the selection, which is why the other methods use AsTool on its entries
    // without a null check.
    if (AsTool(control) == nullptr) return;
    Wui::CPaintManagerUI::InvalidateBatch repaint(GetPaintManager());
    if (!IsSelected(control)) selection_.push_back(control);
    for (Wui::CControlUI* shape : selection_) {
        AsTool(shape)->SetState(kShapeSelected);
        shape->SetMouseEnabled(true);
        shape->Invalidate();
    }
}

void ToolsManager::ClearSelection() {
    Wui::CPaintManagerUI::InvalidateBatch repaint(GetPaintManager());
    // Tells by pointer alone whether a selected shape is still listed, so one that has left the
    // list is dropped without being touched. The set saves a list search for each selected shape.
    const std::unordered_set<Wui::CControlUI*> listed(shapes_.begin(), shapes_.end());
    for (Wui::CControlUI* shape : selection_) {
        if (listed.count(shape) != 0) AsTool(shape)->SetState(kShapeNormal);
    }
    selection_.clear();
}

bool ToolsManager::IsSelected(Wui::CControlUI* control) const {
    return control != nullptr && std::find(selection_.begin(), selection_.end(), control) != selection_.end();
}

bool ToolsManager::MoveSelection(int dx, int dy, const RECT& limit) {
    // The offset is cut once for the whole selection rather than per shape, so the shapes keep
    // their distances when the selection meets the limit.
    const SIZE offset = ClampMoveOffset(dx, dy, GetSelectionBounds(), limit);
    Wui::CPaintManagerUI::InvalidateBatch repaint(GetPaintManager());
    for (Wui::CControlUI* shape : selection_) AsTool(shape)->MoveBy(offset.cx, offset.cy);
    return true;
}

ToolsManager::UndoRecord ToolsManager::Snapshot(int operation, Wui::CControlUI* control) {
    UndoRecord record{operation, Json::Value()};
    if (BaseTool* tool = AsTool(control)) tool->ToJson(record.snapshot);
    return record;
}

// Call it before a modification or a deletion, since the snapshot is the state that undo brings
// back. For an added shape call it after AddShape has given the id, since undo finds the shape by
// that id.
void ToolsManager::PushUndo(int operation, Wui::CControlUI* control) {
    UndoStep step;
    if (operation == kUndoModified && IsSelected(control)) {
        for (Wui::CControlUI* shape : selection_) step.push_back(Snapshot(operation, shape));
    } else {
        step.push_back(Snapshot(operation, control));
    }
    undo_.push_back(std::move(step));
}

void ToolsManager::Undo() {
    if (undo_.empty()) return;
    Wui::CPaintManagerUI::InvalidateBatch repaint(GetPaintManager());
    ClearSelection();
    // The step is taken off the stack before it is replayed, so the stack is already in its final
    // state while shapes change.
    const UndoStep step = std::move(undo_.back());
    undo_.pop_back();
    // Replaying modifications leaves the list as it is, so a step of many
    // (a move of the whole selection) finds its shapes in one index of the
    // ids instead of searching the list for each.
    const bool modifiesOnly = std::all_of(step.begin(), step.end(), [](const UndoRecord& record) {
        return record.operation == kUndoModified;
    });
    IdIndex byId;
    // Added and deleted records change the list and would make stored positions wrong, so the
    // index is built for pure modifications only. A single record is searched for directly.
    if (step.size() > 1 && modifiesOnly) {
        // emplace keeps the first entry of an id, so the oldest shape wins, as in FindIndexByUuid.
        for (size_t i = 0; i < tools_.size(); ++i) byId.emplace(tools_[i]->GetUuid(), static_cast<int>(i));
    }
    // The last record is replayed first.
    for (auto record = step.rbegin(); record != step.rend(); ++record) Replay(*record, byId.empty() ? nullptr : &byId);
}

void ToolsManager::Replay(const UndoRecord& record, const IdIndex* byId) {
    // A deleted shape is not in the list, so this case comes before the lookup.
    if (record.operation == kUndoDeleted) {
        RestoreDeleted(record.snapshot);
        return;
    }
    const std::string uuid = RecordReader(record.snapshot).Text("uuid");
    int index = -1;
    if (!uuid.empty() && byId != nullptr) {
        const auto found = byId->find(uuid);
        index = found == byId->end() ? -1 : found->second;
    } else if (!uuid.empty()) {
        index = FindIndexByUuid(uuid);
    }
    // A record without an id, or whose shape is no longer listed, is passed over.
    if (index < 0) return;
    Wui::CControlUI* shape = shapes_[static_cast<size_t>(index)];
    if (record.operation == kUndoAdded) {
        // The shape leaves the lists first, because the container deletes it.
        RemoveShape(shape);
        if (container_ != nullptr) container_->Remove(shape);
    } else if (record.operation == kUndoModified) {
        tools_[static_cast<size_t>(index)]->FromJson(record.snapshot);
    }
}

// The shape comes back as it was recorded, width and line style included,
// and goes on top of the others.
void ToolsManager::RestoreDeleted(const Json::Value& snapshot) {
    if (container_ == nullptr) return;
    Wui::CControlUI* shape = CreateToolFromRecord(snapshot);
    if (shape == nullptr) return;
    GiveTexture(shape, delegate_, AsTool(shape)->GetToolType());
    // Keeping the recorded id lets older undo steps find the restored shape, although it is a new
    // control.
    AddShape(shape, false);
    container_->Add(shape);
}

void ToolsManager::ReportCount() {
    const int count = GetShapeCount();
    if (count == lastCount_) return;
    // Stored before the delegate is called, so a nested report of the same count stays quiet.
    lastCount_ = count;
    if (delegate_ != nullptr) delegate_->OnToolCountChanged(count);
}
