#include "annotate/PaletteWidth.h"

#include "annotate/BaseTool.h"

int PaletteWidth(int toolType) {
    switch (toolType) {
        case kToolRectangle:
        case kToolEllipse:
        case kToolPen:
        case kToolArrow:
        case kToolHighlighter:
            return 321;  // the fine pen-width row
        case kToolText:
            return 432;
        case kToolTag:
            return 312;
        default:
            return 444;  // the mosaics: pen type, sizes and the level slider
    }
}
