/*
 * Turns a tool type, or a recorded shape, into a shape control that no container holds yet.
 * Creation from a record goes through creation by type first and then lays the recorded details
 * over the result, so both ways give a type the same class.
 */
#include "annotate/ToolFactory.h"

#include "annotate/ArrowToolUI.h"
#include "annotate/BoxToolUI.h"
#include "annotate/ImageToolUI.h"
#include "annotate/MosaicToolUI.h"
#include "annotate/OrderToolUI.h"
#include "annotate/PencileUI.h"
#include "annotate/ShapeRecord.h"
#include "annotate/TextToolUI.h"

namespace {

// Works on the concrete shape class and hands it back as the general control.
template <typename Shape>
Wui::CControlUI* Styled(Shape* shape, uint32_t color, int sizeLevel) {
    shape->SetColor(color);
    shape->SetSizeLevel(sizeLevel);
    return shape;
}

}  // namespace

Wui::CControlUI* CreateToolByType(int toolType, uint32_t color, int sizeLevel) {
    switch (toolType) {
        case kToolRectangle: return Styled(new CRectangleToolUI(), color, sizeLevel);
        case kToolEllipse: return Styled(new CEllipseToolUI(), color, sizeLevel);
        case kToolPen: return Styled(new CPencileUI(), color, sizeLevel);
        case kToolArrow: return Styled(new CArrowToolUI(), color, sizeLevel);
        case kToolMosaicRect: return Styled(new CMosaicRectToolUI(), color, sizeLevel);
        case kToolHighlighter: return Styled(new CHighlighterToolUI(), color, sizeLevel);
        case kToolText: return CreateTextTool(color, sizeLevel);
        case kToolTag: return CreateOrderTool(color, sizeLevel);
        case kToolPicture: return CreateImageTool();
        case kToolMosaicBrush: {
            // The brush paints the picture's own pixels, in no colour, but
            // takes the chosen size, so the stroke is as wide as the brush
            // cursor shows.
            auto* brush = new CMosaicToolUI();
            brush->SetSizeLevel(sizeLevel);
            return brush;
        }
        default: return nullptr;
    }
}

Wui::CControlUI* CreateToolFromRecord(const Json::Value& record) {
    RecordReader reader(record);
    const int toolType = reader.Integer("tool_type");
    const uint32_t color = reader.Color("pen_color");
    const int level = reader.Integer("pen_size");
    const int width = reader.Integer("pen_width", 0, kRecordCoordinateLimit);
    const int lineStyle = reader.Integer("line_style");
    // One check after all the reads covers every field, before there is a shape that would have to
    // be deleted.
    if (!reader.IsValid()) return nullptr;
    Wui::CControlUI* shape = CreateToolByType(toolType, color, level);
    BaseTool* tool = AsTool(shape);
    if (tool == nullptr) return nullptr;
    // The size level wins over the width: pen_size 2 with pen_width 7 ignores the 7, while
    // pen_size -1 with pen_width 7 sets it. The isMember test keeps a record without the field
    // from setting a width it never stated.
    if (level == -1 && record.isMember("pen_width")) tool->SetWidth(width);
    if (record.isMember("line_style")) tool->SetLineStyle(lineStyle);
    if (!tool->FromJson(record)) {
        // No container owns the shape yet, so it has to be deleted here.
        delete shape;
        return nullptr;
    }
    return shape;
}
