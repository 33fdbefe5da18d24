// This folder runs in a copy of the Wine prefix whose screen is set to 144 DPI.
#include <gtest/gtest.h>
#include <windows.h>

TEST(ScreenDpi, PrefixCopyReportsTheConfiguredDpi) {
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 144);
    ReleaseDC(nullptr, screen);
}
