#include "framework/core/UIGdiplusSession.h"

#include <objidl.h>
#include <gdiplus.h>

namespace Wui {

UIGdiplusSession::UIGdiplusSession() {
    Gdiplus::GdiplusStartupInput input;  // version 1, no debug callback, with the background thread
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
}

UIGdiplusSession::~UIGdiplusSession() {
    if (token_ != 0) Gdiplus::GdiplusShutdown(token_);
}

}  // namespace Wui
