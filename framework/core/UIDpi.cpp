/*
 * Converts 96-DPI lengths to device pixels and back by a percentage, and finds the DPI of a
 * monitor. The awareness mode picks the percentage in GetScale, which the conversions go through,
 * so changing the mode or calling SetScaleFromDpi affects later conversions but not lengths
 * already scaled. The rectangle and size helpers are built on Scale and share its rounding.
 */
#include "framework/core/UIDpi.h"

#include "framework/core/UISystemDialogs.h"
#include "framework/core/UISystemLibrary.h"

namespace Wui {

CUIDpi::CUIDpi() : m_perMonitorPercent(MulDiv(96, 100, 96)) {
    if (m_systemPercent == 0) m_systemPercent = m_perMonitorPercent;
}

int CUIDpi::GetScale() const {
    switch (m_awareness) {
        case kUnaware: return 100;
        case kSystemAware: return m_systemPercent;
        default: return m_perMonitorPercent;
    }
}

int CUIDpi::GetDpi() const { return m_awareness == kUnaware ? 96 : MulDiv(GetScale(), 96, 100); }

int CUIDpi::SetScaleFromDpi(int dpi) {
    // The DPI is kept and returned as a percentage: 144 gives 150, from which GetDpi works back to
    // 144.
    m_perMonitorPercent = MulDiv(dpi, 100, 96);
    if (m_systemPercent == 0) m_systemPercent = m_perMonitorPercent;
    return m_perMonitorPercent;
}

int CUIDpi::Scale(int value) const {
    // Layout passes scale every length of every child: 100 % skips MulDiv.
    const int percent = GetScale();
    if (m_awareness == kUnaware || percent == 100) return value;
    int scaled = MulDiv(value, percent, 100);
    // A length must not vanish by rounding: 1 at 40 percent rounds to 0 and is raised to 1.
    if (scaled == 0 && value > 0) return 1;
    if (scaled == 0 && value < 0) return -1;
    return scaled;
}

// Rounds to nearest and can reach 0: one pixel at 300 percent gives 0.
int CUIDpi::Unscale(int value) const { return MulDiv(value, 100, GetScale()); }

void CUIDpi::ScaleRect(RECT* rect) const {
    // The size must be taken before left and top are overwritten. At 150 percent, left 1 and right
    // 4 give width 5, left 2 and right 7; scaling right by itself would give 6 and lose a pixel.
    int width = Scale(rect->right - rect->left);
    int height = Scale(rect->bottom - rect->top);
    rect->left = Scale(rect->left);
    rect->top = Scale(rect->top);
    rect->right = rect->left + width;
    rect->bottom = rect->top + height;
}

RECT CUIDpi::GetScaledRect(RECT rect) const {
    ScaleRect(&rect);
    return rect;
}

void CUIDpi::ScaleSize(SIZE* size) const {
    size->cx = Scale(size->cx);
    size->cy = Scale(size->cy);
}

void CUIDpi::ScaleSize(POINT* point) const {
    point->x = Scale(point->x);
    point->y = Scale(point->y);
}

SIZE CUIDpi::GetScaledSize(SIZE size) const {
    ScaleSize(&size);
    return size;
}

int CUIDpi::GetMonitorDpi(HMONITOR monitor) {
    UINT dpiX = 96, dpiY = 96;
    // GetDpiForMonitor came with Windows 8.1, which is version 6.3. Older systems have one DPI for
    // all monitors, read from the screen DC. If the function can't be found, the preset 96 stands.
    if (IsWindowsVersionOrGreater(6, 3, 0)) {
        using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
        // Shcore stays loaded: the lookup is made again for every query.
        HMODULE shcore = LoadSystemLibrary(L"Shcore.dll");
        auto getDpiForMonitor =
            shcore ? reinterpret_cast<GetDpiForMonitorFunction>(
                         reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                   : nullptr;
        if (getDpiForMonitor) {
            const int kEffectiveDpi = 0;
            if (FAILED(getDpiForMonitor(monitor, kEffectiveDpi, &dpiX, &dpiY))) {
                SystemDialogs().MessageBox(nullptr, L"GetDpiForMonitor failed", L"Notification", MB_OK);
                return 96;
            }
        }
    } else {
        HDC screen = GetDC(nullptr);
        dpiX = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
        ReleaseDC(nullptr, screen);
    }
    return static_cast<int>(dpiX);
}

// The primary monitor has its top left corner at 0,0, so the point 1,1 lies on it.
int CUIDpi::GetMainMonitorDpi() { return GetMonitorDpi(MonitorFromPoint(POINT{1, 1}, MONITOR_DEFAULTTONEAREST)); }

bool IsWindowsVersionOrGreater(WORD major, WORD minor, WORD servicePackMajor) {
    OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    version.dwMajorVersion = major;
    version.dwMinorVersion = minor;
    version.wServicePackMajor = servicePackMajor;
    DWORDLONG condition = 0;
    // VerifyVersionInfoW compares major, minor and service pack in turn, and a higher major
    // settles it: 10.0 passes a test for 6.3 although its minor is lower.
    condition = VerSetConditionMask(condition, VER_MAJORVERSION, VER_GREATER_EQUAL);
    condition = VerSetConditionMask(condition, VER_MINORVERSION, VER_GREATER_EQUAL);
    condition = VerSetConditionMask(condition, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, condition) != FALSE;
}

}  // namespace Wui
