#pragma once
// Turns 96-DPI lengths from layouts and attributes into device pixels for
// the monitor a window is on. One per window.
#include <windows.h>

#include "framework/core/UIRect.h"

namespace Wui {

class CUIDpi {
public:
    enum Awareness { kUnaware = 0, kSystemAware = 1, kPerMonitorAware = 2 };

    CUIDpi();

    int GetAwareness() const { return m_awareness; }
    void SetAwareness(int awareness) { m_awareness = awareness; }

    // Current scale percent: 100 when unaware, else the system or the
    // per-monitor percent.
    int GetScale() const;
    int GetDpi() const;
    int SetScaleFromDpi(int dpi);

    // MulDiv by the current percent; a non-zero value never scales to 0.
    int Scale(int value) const;
    // Back from device pixels to a 96-DPI length: MulDiv by 100 / percent.
    int Unscale(int value) const;
    // A rectangle keeps its scaled size wherever it lies: width and height
    // are scaled on their own and added to the scaled left and top.
    void ScaleRect(RECT* rect) const;
    void ScaleUIRect(CUIRect& rect) const { ScaleRect(&rect); }
    RECT GetScaledRect(RECT rect) const;
    void ScaleSize(SIZE* size) const;
    void ScaleSize(POINT* point) const;
    SIZE GetScaledSize(SIZE size) const;

    static int GetMonitorDpi(HMONITOR monitor);
    static int GetMainMonitorDpi();

private:
    int m_perMonitorPercent;
    int m_systemPercent = 0;
    int m_awareness = kPerMonitorAware;
};

bool IsWindowsVersionOrGreater(WORD major, WORD minor, WORD servicePackMajor);

}  // namespace Wui
