/*
 * Loads the cursors of the capture overlay and the annotation tools from the program's resources
 * and keeps each handle in a function-local static array, so a later request gets the same handle.
 * Tool cursors are found by resource id. Brush cursors are found by size preset and stretched
 * until the disc drawn in them matches the width of the mosaic stroke.
 */
#include "annotate/ToolCursors.h"

#include <array>

#include "framework/core/UIPaintManager.h"

namespace {

HINSTANCE ResourceInstance() {
    HINSTANCE instance = Wui::CPaintManagerUI::GetResourceInstance();
    return instance != nullptr ? instance : GetModuleHandleW(nullptr);
}

// The brush cursors of the presets small, middle and large.
struct BrushCursor {
    int id;
    int disc;  // pixels across the disc in the cursor's 32-pixel image
};
constexpr BrushCursor kBrushCursors[3] = {{kCursorBrushSmall, 18}, {kCursorBrushMiddle, 24}, {kCursorBrushLarge, 32}};

// Presets other than middle and large show the small brush.
int BrushCursorIndex(int preset) { return preset == 1 || preset == 2 ? preset : 0; }

}  // namespace

HCURSOR LoadToolCursor(int id) {
    static std::array<HCURSOR, kCursorDraw - kCursorArrow + 1> cursors{};
    if (id < kCursorArrow || id > kCursorDraw) return nullptr;
    // The range check above must come first, since the id minus 129 is the array index: 129 gives
    // slot 0, 133 slot 4.
    HCURSOR& cursor = cursors[static_cast<size_t>(id - kCursorArrow)];
    if (cursor == nullptr) cursor = LoadCursorW(ResourceInstance(), MAKEINTRESOURCEW(id));
    return cursor;
}

int BrushMosaicWidth(int preset) { return preset == 0 ? 15 : preset == 1 ? 20 : 30; }

HCURSOR LoadBrushCursor(int preset) {
    static std::array<HCURSOR, 3> cursors{};
    const int index = BrushCursorIndex(preset);
    HCURSOR& cursor = cursors[static_cast<size_t>(index)];
    // A failed load leaves the slot null, so the next call tries again.
    if (cursor == nullptr) {
        const BrushCursor& brush = kBrushCursors[index];
        // Rounded to the nearest pixel by adding half the divisor. Small: (32 * 15 + 9) / 18 = 27,
        // and in a 27-pixel image the disc is 18 * 27 / 32, about 15 pixels wide.
        const int size = (32 * BrushMosaicWidth(index) + brush.disc / 2) / brush.disc;
        cursor = static_cast<HCURSOR>(
            LoadImageW(ResourceInstance(), MAKEINTRESOURCEW(brush.id), IMAGE_CURSOR, size, size, 0));
    }
    return cursor;
}
