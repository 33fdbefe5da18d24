#pragma once
// The annotations of one editing window: the shapes in the order they were
// added, the selection, hit tests over all shapes, moving the selection
// inside a limit, and an undo list of shape records. It never owns a
// shape: the host container does.
#include <windows.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "annotate/ScreenTexture.h"
#include "libs/json/JsonValue.h"

class BaseTool;

namespace Wui {
class CControlUI;
class CContainerUI;
class CPaintManagerUI;
}  // namespace Wui

// Undo operations.
constexpr int kUndoAdded = 0;
constexpr int kUndoModified = 1;
constexpr int kUndoDeleted = 2;

class ToolsManager {
public:
    class Delegate {
    public:
        // The number of shapes changed.
        virtual void OnToolCountChanged(int /*count*/) {}
        // The processed screen that mosaics restored by undo show; none by
        // default.
        virtual ScreenTexturePtr GetMosaicTexture(int /*toolType*/) { return nullptr; }
        virtual ~Delegate() = default;
    };

    ToolsManager() = default;
    ~ToolsManager() = default;
    ToolsManager(const ToolsManager&) = delete;
    ToolsManager& operator=(const ToolsManager&) = delete;

    void SetContainer(Wui::CContainerUI* container) { container_ = container; }
    void SetDelegate(Delegate* delegate) { delegate_ = delegate; }

    // Lists a shape (other controls are ignored); with newId it first gets
    // an id no listed or recorded shape has.
    void AddShape(Wui::CControlUI* control, bool newId);
    // Takes every occurrence out of the list and the selection; the
    // container keeps it.
    void RemoveShape(Wui::CControlUI* control);
    // Asks the container to remove (and so delete) every listed shape.
    void RemoveAllFromContainer();
    const std::vector<Wui::CControlUI*>& GetShapes() const { return shapes_; }
    int GetShapeCount() const { return static_cast<int>(shapes_.size()); }

    // The oldest listed shape that answers the point, or null.
    Wui::CControlUI* FindShapeAtPoint(POINT point) const;
    Wui::CControlUI* FindShapeWithRotateHandleAt(POINT point) const;
    Wui::CControlUI* FindShapeByUuid(const std::string& uuid) const;
    // The shapes lying wholly inside the rectangle, in list order.
    std::vector<Wui::CControlUI*> FindShapesInRect(const RECT& rect) const;
    // The union of what the shapes paint (BaseTool::GetInkRect), and the
    // union of the selected shapes' rectangles; shapes of no size are left
    // out, and both are all zero without shapes.
    RECT GetShapesBounds() const;
    RECT GetSelectionBounds() const;

    void SelectShape(Wui::CControlUI* control);
    void ClearSelection();
    bool IsSelected(Wui::CControlUI* control) const;
    std::vector<Wui::CControlUI*> GetSelection() const { return selection_; }
    int GetSelectionCount() const { return static_cast<int>(selection_.size()); }
    // Moves every selected shape by the offset, cut so that the selection
    // stays inside the limit as far as it can.
    bool MoveSelection(int dx, int dy, const RECT& limit);

    // Records the shape's state as one undo step. A modification of a shape
    // that is part of the selection records every selected shape, since the
    // drag that follows moves them all.
    void PushUndo(int operation, Wui::CControlUI* control);
    // Replays and drops the last step.
    void Undo();
    bool CanUndo() const { return !undo_.empty(); }

private:
    struct UndoRecord {
        int operation;
        Json::Value snapshot;  // null for a control that is no shape
    };
    using UndoStep = std::vector<UndoRecord>;
    // The list position of each id's oldest shape.
    using IdIndex = std::unordered_map<std::string, int>;

    static UndoRecord Snapshot(int operation, Wui::CControlUI* control);
    // Replays the record on the shape it names, found in the index when
    // there is one, else in the list.
    void Replay(const UndoRecord& record, const IdIndex* byId);
    void RestoreDeleted(const Json::Value& snapshot);
    std::string MakeFreeId();
    void ReportCount();
    // The window's paint manager, through which the repaints of shapes that
    // one operation changes go out together; null without a host.
    Wui::CPaintManagerUI* GetPaintManager() const;
    // The oldest listed shape with the id, or -1.
    int FindIndexByUuid(const std::string& uuid) const;

    std::vector<Wui::CControlUI*> shapes_;
    std::vector<BaseTool*> tools_;  // the BaseTool part of each listed shape, in step
    std::vector<Wui::CControlUI*> selection_;
    Wui::CContainerUI* container_ = nullptr;
    std::vector<UndoStep> undo_;
    Delegate* delegate_ = nullptr;
    int lastCount_ = 0;
    std::unordered_set<std::string> usedIds_;  // of every shape ever listed
};
