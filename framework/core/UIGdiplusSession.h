#pragma once
// GDI+ is started once for the whole process and shut down only after the
// process-wide resources (which may hold GDI+ images) are gone: shutting it
// down while any GDI+ object lives makes that object's destruction crash.
#include <windows.h>

namespace Wui {

class UIGdiplusSession {
public:
    UIGdiplusSession();
    ~UIGdiplusSession();
    UIGdiplusSession(const UIGdiplusSession&) = delete;
    UIGdiplusSession& operator=(const UIGdiplusSession&) = delete;

    bool IsStarted() const { return token_ != 0; }

private:
    ULONG_PTR token_ = 0;
};

}  // namespace Wui
