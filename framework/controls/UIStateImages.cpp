/*
 * Selects and draws the image for a control's current state, and cuts single columns out of state
 * sprites. For a text field, DrawFieldStateImage refreshes the state bits and hands a priority
 * list to DrawStateImage, which asks ChooseStateImage and falls back to the normal image. For
 * sprites, MeasureSprite supplies the parsed sprite and column size from which SpriteColumn writes
 * an image string.
 */
#include "framework/controls/UIStateImages.h"

#include "framework/core/UIControl.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIResourceInfo.h"

namespace Wui {

const CUIString* ChooseStateImage(UIStateImages byPriority) {
    for (const UIStateImage& state : byPriority) {
        // The first active state ends the search even if its image is empty. A disabled field that
        // is also hot and has no disabled image therefore shows the normal one, not the hot one.
        if (state.active) return state.image.IsEmpty() ? nullptr : &state.image;
    }
    return nullptr;
}

void DrawStateImage(CControlUI& control, HDC dc, UIStateImages byPriority, const CUIString& normal) {
    const CUIString* chosen = ChooseStateImage(byPriority);
    if (chosen != nullptr && control.DrawImageSpec(dc, chosen->GetData())) return;
    if (!normal.IsEmpty()) control.DrawImageSpec(dc, normal.GetData());
}

void DrawFieldStateImage(CControlUI& control, HDC dc, UINT& state, const CUIString& normal, const CUIString& hot,
                         const CUIString& focused, const CUIString& disabled) {
    state = WithStateBits(state, kStateFocused, control.IsFocused());
    state = WithStateBits(state, kStateDisabled, !control.IsEnabled());
    // The hot bit is taken as the caller left it; only focus and enabled state were read from the
    // control above.
    DrawStateImage(control, dc,
                   {{(state & kStateDisabled) != 0, disabled},
                    {(state & kStateFocused) != 0, focused},
                    {(state & kStateHot) != 0, hot}},
                   normal);
}

void SetImageText(CControlUI& control, CUIString& field, const wchar_t* image) {
    field.Assign(image);
    control.Invalidate();
}

CUIString SpriteColumn(const UIDrawInfo& sprite, int column, int columnWidth, int height, bool withCorner) {
    const RECT& d = sprite.dest;
    // Column 2 of width 30 reads the source from x = 60 to 90.
    const int left = column * columnWidth;
    CUIString text;
    text.Format(L"res='%ls' restype='%ls' dest='%d,%d,%d,%d' source='%d,%d,%d,%d'", sprite.imageName.GetData(),
                sprite.resourceType.GetData(), d.left, d.top, d.right, d.bottom, left, 0, left + columnWidth, height);
    if (withCorner) {
        const RECT& c = sprite.corner;
        CUIString corner;
        corner.Format(L" corner='%d,%d,%d,%d'", c.left, c.top, c.right, c.bottom);
        text.AppendString(corner);
    }
    return text;
}

bool MeasureSprite(CPaintManagerUI* manager, const CUIString& text, int count, UIDrawInfo& sprite, SIZE& column) {
    if (manager == nullptr || count <= 0 || text.IsEmpty()) return false;
    const UIDrawInfo* drawn = manager->GetDrawInfo(text.GetData(), nullptr);
    if (drawn == nullptr) return false;
    const UIImageRecord* image = manager->FindOrLoadImage(drawn->imageName.GetData(), drawn->resourceType.GetData(),
                                                          drawn->mask, drawn->hsl, drawn->gdiplus);
    if (image == nullptr || image->width <= 0 || image->height <= 0) return false;
    sprite.Parse(text.GetData(), nullptr, nullptr);
    // The division truncates: an image 100 wide with 3 columns gives columns of 33. Both outputs
    // are written only after every check has passed.
    column = SIZE{image->width / count, image->height};
    return true;
}

}  // namespace Wui
