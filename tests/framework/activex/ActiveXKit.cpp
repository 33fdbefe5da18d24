/*
 * Registers the test control as an in-process server, reads its text log as lines, samples printed
 * pixels and runs the fixture that hosts controls. SetUp takes counts from the module as a
 * baseline, tests then host controls in a window made on demand, and TearDown destroys that window
 * before it compares the counts again. The log helpers share no state: they fetch the whole log
 * afresh, so an index or count holds just for the moment it was taken.
 */
#include "tests/framework/activex/ActiveXKit.h"

#include <sstream>

#include "framework/core/UIPaintManager.h"
#include "tests/support/TestWindow.h"

namespace ActiveXTest {

namespace {

bool SetDefaultValue(const std::wstring& key, const std::wstring& name, const std::wstring& value) {
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    // An empty name turns into null, which writes the key's default value. The size is in bytes
    // and includes the terminator: "Apartment" has 9 characters, so 10 * 2 = 20 bytes on Windows.
    const LONG written = RegSetValueExW(opened, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(value.c_str()),
                                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(opened);
    return written == ERROR_SUCCESS;
}

}  // namespace

std::wstring ModulePath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(GetModuleHandleW(TestControl::kModuleName), path, MAX_PATH);
    return path;
}

void RegisterTestControl() {
    // The static runs the registration once per process, and later calls assert the same stored
    // result, even a failed one.
    static const bool registered = [] {
        const std::wstring classes = L"Software\\Classes\\";
        const std::wstring server = classes + L"CLSID\\" + TestControl::kClsidText + L"\\InprocServer32";
        return SetDefaultValue(server, L"", ModulePath()) &&
               SetDefaultValue(server, L"ThreadingModel", L"Apartment") &&
               SetDefaultValue(classes + TestControl::kProgId + L"\\CLSID", L"", TestControl::kClsidText);
    }();
    ASSERT_TRUE(registered);
}

std::wstring LogText() { return TestControlLog(); }

std::vector<std::wstring> LogLines() {
    std::vector<std::wstring> lines;
    std::wistringstream text(LogText());
    for (std::wstring line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

bool Logged(const std::wstring& line) {
    for (const std::wstring& logged : LogLines()) {
        if (logged == line) return true;
    }
    return false;
}

int CountLogged(const std::wstring& prefix) {
    int count = 0;
    // A line shorter than the prefix compares unequal, and an empty prefix matches all lines.
    for (const std::wstring& logged : LogLines()) count += logged.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return count;
}

int FirstLogged(const std::wstring& prefix) {
    const std::vector<std::wstring> lines = LogLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
    }
    return -1;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className) {
    std::vector<HWND> found;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == className) found.push_back(child);
    }
    return found;
}

COLORREF PrintedPixel(HWND window, int x, int y) {
    RECT client{};
    GetClientRect(window, &client);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen's device context because a new memory one holds a
    // monochrome bitmap, and a bitmap compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    const COLORREF color = GetPixel(dc, x, y);
    // The bitmap must be selected out before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return color;
}

ULONG CountOf(IUnknown* part) {
    // Release reports the count after its own decrement, so 2 becomes 3 and then 2 is returned.
    part->AddRef();
    return part->Release();
}

void ActiveXFixture::SetUp() {
    RegisterTestControl();
    TestControlConfigure(nullptr);
    liveAtStart_ = TestControlLiveObjects();
    referencesAtStart_ = TestControlHostReferences();
}

void ActiveXFixture::TearDown() {
    // The controls must be gone before the counts are compared; the short pump lets messages still
    // queued run first.
    window_.reset();
    QelixTest::PumpFor(20);
    EXPECT_EQ(TestControlLiveObjects() - liveAtStart_, 0) << LogText();
    EXPECT_EQ(TestControlHostReferences() - referencesAtStart_, 0) << LogText();
}

QelixTest::ControlWindow& ActiveXFixture::Window() {
    if (window_ == nullptr) window_ = std::make_unique<QelixTest::ControlWindow>(320, 200);
    return *window_;
}

Wui::CActiveXUI* ActiveXFixture::HostTestControl(const RECT& place) {
    auto* control = new Wui::CActiveXUI();
    control->SetAttribute(L"clsid", TestControl::kClsidText);
    return Host(control, place);
}

void ActiveXFixture::Remove(Wui::CControlUI* control) {
    Window().Root()->Remove(control);
    // The root has let go of the control by now, so deleting it leaves no dangling child behind.
    delete control;
}

}  // namespace ActiveXTest
