// This folder runs in a copy of the Wine prefix whose screen is set to 144 DPI.
#include <gtest/gtest.h>
#include <windows.h>

#include "framework/core/UIDpi.h"

TEST(MonitorDpi, WindowsOnTheMainMonitorScaleByHalfAgain) {
    int dpi = Wui::CUIDpi::GetMainMonitorDpi();
    EXPECT_EQ(dpi, 144);
    Wui::CUIDpi scaler;
    EXPECT_EQ(scaler.SetScaleFromDpi(dpi), 150);
    EXPECT_EQ(scaler.Scale(32), 48);
    EXPECT_EQ(scaler.GetDpi(), 144);
}
