/*
 * Lets tests wait for windows that appear while messages are pumped, and gives them image files to
 * open. The waits run the calling thread's message loop and look up the live windows again, so an
 * editor must belong to that thread, while a toast is found across the desktop by its class. Image
 * paths lie in the test output folder, and a reason string joined with a file name gives the toast
 * text to wait for.
 */
#include "tests/app/program/ProgramTestSupport.h"

#include <shlwapi.h>

#include <cstdint>
#include <vector>

#include "annotate/DesktopToastWnd.h"
#include "app/shell/AppSettings.h"
#include "app/shell/BitmapUtils.h"
#include "framework/core/UIGdiHolders.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestWindow.h"

namespace ProgramTest {

const wchar_t kEditorClass[] = L"qelix_edit_image";

namespace {

// The class name alone decides, so hidden editors are listed too; a caller that needs a shown one
// must check.
std::vector<HWND> ThreadEditors() {
    std::vector<HWND> editors;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring(name) == kEditorClass) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&editors));
    return editors;
}

}  // namespace

HWND WaitForEditor() {
    HWND editor = nullptr;
    QelixTest::PumpUntil([&editor] {
        const std::vector<HWND> editors = ThreadEditors();
        editor = editors.empty() ? nullptr : editors.front();
        return editor != nullptr && IsWindowVisible(editor);
    });
    // The wait's result is not used, so this checks again: after a timeout the variable may still
    // hold an editor that never showed.
    return editor != nullptr && IsWindowVisible(editor) ? editor : nullptr;
}

void CloseEditors() {
    // The list is complete before the first window is destroyed, so the enumeration is not
    // disturbed.
    for (HWND editor : ThreadEditors()) DestroyWindow(editor);
    QelixTest::PumpFor(10);
}

std::wstring ShownToastText() {
    HWND toast = FindWindowW(L"qelix_desktop_toast", nullptr);
    if (toast == nullptr || !IsWindowVisible(toast)) return std::wstring();
    wchar_t text[512] = {};
    GetWindowTextW(toast, text, 512);
    return text;
}

bool WaitForToast(const std::wstring& text, DWORD timeoutMs) {
    // An empty text matches as soon as no toast is visible, since ShownToastText returns an empty
    // string then.
    return QelixTest::PumpUntil([&] { return ShownToastText() == text; }, timeoutMs);
}

void CloseToast() {
    if (HWND toast = DesktopToastWnd::GetShownWindow()) DestroyWindow(toast);
}

std::wstring GoodImagePath() {
    const std::wstring path = QelixTest::OutputPath(L"截图 good.png");
    // Written on the first call and reused while the file exists; BrokenImagePath rewrites its
    // file each time.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::vector<uint32_t> pixels(40 * 30, 0xFF3366CC);
        QelixTest::SaveBgraPng(pixels.data(), 40, 30, path);
    }
    return path;
}

std::wstring GoodWebPPath() {
    const std::wstring path = QelixTest::OutputPath(L"截图 good.webp");
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::vector<uint32_t> pixels(40 * 30, 0xFF3366CC);
        Wui::UIBitmapHandle bitmap(CreateBitmap(40, 30, 1, 32, pixels.data()));
        SaveBitmapToFile(path, bitmap.Get(), 90);
    }
    return path;
}

std::wstring BrokenImagePath() {
    const std::wstring path = QelixTest::OutputPath(L"broken.png");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    // The 8 bytes of the PNG signature and 21 of text make 29, so the file begins like a PNG but
    // has no chunks.
    WriteFile(file, "\x89PNG\r\n\x1a\n this is not an image", 29, &written, nullptr);
    CloseHandle(file);
    return path;
}

std::wstring MissingImagePath() { return QelixTest::OutputPath(L"missing.png"); }

const wchar_t kNoPictureReason[] = L"它不是可以读取的图片或 .qelix 文件";
const wchar_t kMissingReason[] = L"文件不存在";
const wchar_t kInUseReason[] = L"它正被其他程序占用，请关闭那个程序后再试";
const wchar_t kFolderReason[] = L"它是一个文件夹";
const wchar_t kTooLargeReason[] = L"图片太大，内存不够";

std::wstring CannotOpenText(const std::wstring& path, const wchar_t* reason) {
    // Only the last part of the path is shown, so a file in any folder gives the same text for the
    // same name.
    return L"无法打开“" + std::wstring(PathFindFileNameW(path.c_str())) + L"”：" + reason;
}

int HotKeyId(int action) { return GetAppSettings().GetHotKeyIdBase() + action; }

}  // namespace ProgramTest
