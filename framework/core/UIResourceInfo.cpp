/*
 * Frees the records a resource set owns through untyped map values: each Delete method names the
 * type its map holds, and the destructor runs them together.
 */
#include "framework/core/UIResourceInfo.h"

#include <objidl.h>
#include <gdiplus.h>

#include "framework/core/UIDrawInfo.h"

namespace Wui {

namespace {

// Deletes every value of a map as `Record` and empties the map.
template <typename Record>
void DeleteValues(CUIStringMap& map) {
    map.ForEach([](const wchar_t*, void* data) { delete static_cast<Record*>(data); });
    map.RemoveAll();
}

}  // namespace

// Must stay where gdiplus.h is included: the header only forward-declares Gdiplus::Image, and
// deleting an incomplete type would not run its destructor properly.
void UIGdiplusImageDeleter::operator()(Gdiplus::Image* image) const { delete image; }

UIResourceInfo::~UIResourceInfo() {
    DeleteFonts();
    DeleteImages();
    DeleteTagDefaults();
    DeleteStyles();
    DeleteDrawInfos();
}

void UIResourceInfo::DeleteFonts() { DeleteValues<UIFontRecord>(fonts); }
void UIResourceInfo::DeleteImages() { DeleteValues<UIImageRecord>(images); }
void UIResourceInfo::DeleteTagDefaults() { DeleteValues<CUIString>(tagDefaults); }
void UIResourceInfo::DeleteStyles() { DeleteValues<CUIString>(styles); }
void UIResourceInfo::DeleteDrawInfos() { DeleteValues<UIDrawInfo>(drawInfos); }

}  // namespace Wui
