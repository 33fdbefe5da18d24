// GDI+ belongs to the process, not to the manager that happened to start it:
// it is started once and shut down once, at exit, after the shared images
// it holds are released. The test main holds a GDI+ token of its own, and
// Wine's GDI+ keeps working after its last shutdown, so the order is read
// from the calls a child run makes.
#include <gtest/gtest.h>
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/framework/render/RenderFixtures.h"
#include "tests/support/ChildRun.h"
#include "tests/support/HostTools.h"

namespace {

using Wui::CPaintManagerUI;

std::wstring CallLogPath() { return QelixTest::OutputPath(L"gdiplus-calls.log"); }

// Points this executable's import of `function` from `dll` at `replacement`;
// answers the function it pointed at before, or null.
void* ReplaceImport(const char* dll, const char* function, void* replacement) {
    void* original = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(dll), function));
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (original == nullptr || imports.VirtualAddress == 0) return nullptr;
    for (auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
        if (_stricmp(reinterpret_cast<const char*>(base + module->Name), dll) != 0) continue;
        for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk); slot->u1.Function != 0;
             ++slot) {
            if (reinterpret_cast<void*>(slot->u1.Function) != original) continue;
            DWORD protection = 0;
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection);
            slot->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
            return original;
        }
    }
    return nullptr;
}

// The child writes one line per call, unbuffered: the last calls come while
// the process exits.
HANDLE g_callLog = INVALID_HANDLE_VALUE;
decltype(&Gdiplus::GdiplusStartup) g_startup = nullptr;
decltype(&Gdiplus::GdiplusShutdown) g_shutdown = nullptr;
decltype(&Gdiplus::DllExports::GdipDisposeImage) g_disposeImage = nullptr;

void LogCall(const char* line) {
    DWORD written = 0;
    WriteFile(g_callLog, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
}

Gdiplus::Status WINAPI LoggedStartup(ULONG_PTR* token, const Gdiplus::GdiplusStartupInput* input,
                                     Gdiplus::GdiplusStartupOutput* output) {
    LogCall("startup\n");
    return g_startup(token, input, output);
}

void WINAPI LoggedShutdown(ULONG_PTR token) {
    LogCall("shutdown\n");
    g_shutdown(token);
}

Gdiplus::GpStatus WINGDIPAPI LoggedDisposeImage(Gdiplus::GpImage* image) {
    LogCall("dispose image\n");
    return g_disposeImage(image);
}

bool LogGdiplusCalls() {
    g_callLog = CreateFileW(CallLogPath().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    g_startup = reinterpret_cast<decltype(g_startup)>(
        ReplaceImport("gdiplus.dll", "GdiplusStartup", reinterpret_cast<void*>(&LoggedStartup)));
    g_shutdown = reinterpret_cast<decltype(g_shutdown)>(
        ReplaceImport("gdiplus.dll", "GdiplusShutdown", reinterpret_cast<void*>(&LoggedShutdown)));
    g_disposeImage = reinterpret_cast<decltype(g_disposeImage)>(
        ReplaceImport("gdiplus.dll", "GdipDisposeImage", reinterpret_cast<void*>(&LoggedDisposeImage)));
    return g_callLog != INVALID_HANDLE_VALUE && g_startup && g_shutdown && g_disposeImage;
}

// Run by the test below in a child of its own.
TEST(GdiplusLifetime, DISABLED_SharedImagesOutliveEveryManager) {
    ASSERT_TRUE(QelixTest::IsChildRun());
    ASSERT_TRUE(LogGdiplusCalls());
    ASSERT_TRUE(RenderTest::OpenFixtureSkin());
    Wui::UIImageRecord* shared = nullptr;
    {
        CPaintManagerUI manager;
        shared = manager.AddImage(L"images/frames.png", nullptr, 0, false, true, true);
        ASSERT_NE(shared, nullptr);
        ASSERT_TRUE(shared->gdiplusImage);
    }
    RenderTest::Surface surface(40, 10, 0xFFFFFFFF);
    Wui::CUIRenderer::DrawImageGdiPlus(surface.Dc(), shared->gdiplusImage.get(), RECT{0, 0, 40, 10},
                                       RECT{0, 0, 40, 10}, RECT{0, 0, 40, 10}, false, 255, 0);
    EXPECT_EQ(surface.Rgb(5, 5), 0xFF0000u);
    EXPECT_EQ(surface.Rgb(25, 5), 0x0000FFu);
    CPaintManagerUI later;
    EXPECT_EQ(later.FindOrLoadImage(L"images/frames.png", nullptr, 0, false, true), shared);
    LogCall("test end\n");
}

TEST(GdiplusLifetime, StartedOnceAndShutDownAfterTheSharedImagesAtExit) {
    DeleteFileW(CallLogPath().c_str());
    ASSERT_EQ(QelixTest::RunTestInChild("GdiplusLifetime.DISABLED_SharedImagesOutliveEveryManager"), 0);
    std::ifstream file(CallLogPath().c_str());
    std::vector<std::string> calls;
    for (std::string line; std::getline(file, line);) calls.push_back(line);
    std::ostringstream all;
    for (const std::string& call : calls) all << call << "; ";
    ASSERT_FALSE(calls.empty());
    // Started once; the shared image is released at exit, after the test,
    // and GDI+ stops after it, once.
    EXPECT_EQ(calls.front(), "startup") << all.str();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "startup"), 1) << all.str();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "shutdown"), 1) << all.str();
    const auto testEnd = std::find(calls.begin(), calls.end(), "test end");
    ASSERT_NE(testEnd, calls.end()) << all.str();
    EXPECT_NE(std::find(testEnd, calls.end(), "dispose image"), calls.end()) << all.str();
    EXPECT_EQ(calls.back(), "shutdown") << all.str();
}

}  // namespace
