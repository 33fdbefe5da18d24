/*
 * Builds real files for the history tests and puts the state around them into a known condition.
 * Images and projects start from one generated bitmap; projects add shapes parsed from JSON and go
 * through the program's own save code, and the editor export opens such a file in a real window to
 * read back its pixels. Further helpers reset folders, file ages, save settings, the history file
 * and the trash. A polling thread can answer a system dialog while the test's own thread is held
 * up by it.
 */
#include "tests/editor/history/HistoryKit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/shell/BitmapUtils.h"
#include "app/shell/OutputSettings.h"
#include "editor/EditImageWnd.h"
#include "editor/HistoryStore.h"
#include "editor/ProjectFile.h"
#include "framework/core/UIFileHandle.h"
#include "libs/json/JsonReader.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/support/HostTools.h"
#include "tests/support/ProjectDocuments.h"
#include "tests/support/TestWindow.h"

namespace HistoryTest {

Wui::UIBitmapHandle MakeBitmap(int width, int height, uint32_t rgb) {
    return ShellTest::MakeBitmap(width, height, [&](int x, int y) {
        // The white corner is a quarter of each side, 50 by 25 in a 200 by 100 image. A side below
        // 4 pixels leaves no corner, as the division gives 0.
        const bool corner = x < width / 4 && y < height / 4;
        return 0xFF000000u | (corner ? 0xFFFFFFu : rgb);
    });
}

std::wstring WriteImage(const std::wstring& path, int width, int height, uint32_t rgb) {
    Wui::UIBitmapHandle bitmap = MakeBitmap(width, height, rgb);
    // A failed save marks the test as failed, but the path is still returned and the test runs on.
    EXPECT_TRUE(SaveBitmapToFile(path, bitmap.Get(), 0));
    return path;
}

namespace {

std::wstring WriteProjectWith(const std::wstring& path, int width, int height, const char* records) {
    Wui::UIBitmapHandle base = MakeBitmap(width, height, 0x2080A0);
    Json::Value tools;
    EXPECT_TRUE(Json::Reader().parse(records, tools));
    std::string error;
    EXPECT_TRUE(ProjectFile::Save(path, QelixTest::ProjectOf(base.Get(), tools), error)) << error;
    return path;
}

}  // namespace

// JSON has no hexadecimal numbers: 4294901760 is 0xFFFF0000, opaque red.
std::wstring WriteProject(const std::wstring& path, int width, int height) {
    return WriteProjectWith(path, width, height,
                            R"([{"tool_type":2,"uuid":"1","left":2,"top":2,"right":40,"bottom":30,
                                 "pen_color":4294901760,"pen_size":1,"pen_width":4,"line_style":0}])");
}

// The boxes reach 200 both to the right and downwards, so the base image should be at least that
// large for every shape to lie within it.
std::wstring WriteAnnotatedProject(const std::wstring& path, int width, int height) {
    return WriteProjectWith(path, width, height,
                            R"([{"tool_type":2,"uuid":"1","left":2,"top":2,"right":40,"bottom":30,
                                 "pen_color":4294901760,"pen_size":1,"pen_width":4,"line_style":0},
                                {"tool_type":7,"uuid":"2","left":60,"top":60,"right":200,"bottom":104,
                                 "pen_color":4294901760,"pen_size":2,"font_size":2,"text_content":"qelix",
                                 "text_style":0},
                                {"tool_type":9,"uuid":"3","left":60,"top":160,"right":160,"bottom":200,
                                 "pen_color":4294901760,"pen_size":2,"font_size":2,"text_content":"12"}])");
}

std::vector<uint32_t> EditorExportOf(const std::wstring& path) {
    std::vector<uint32_t> pixels;
    if (!OpenFileInEditor(path)) return pixels;
    // The window is looked up by class alone, so no other editor may be open, or its picture could
    // be taken instead.
    const HWND window = FindWindowW(L"qelix_edit_image", nullptr);
    auto* editor = QelixTest::WindowObjectOf<EditImageWnd>(window);
    if (editor == nullptr) return pixels;
    // The annotations come with the first layout.
    QelixTest::PumpUntilPainted(window);
    QelixTest::PumpFor(50);
    // The handle frees the bitmap on every way out. The rendering is made before the window, and
    // the editor with it, is destroyed.
    Wui::UIBitmapHandle rendering(editor->RenderResult());
    DestroyWindow(window);
    QelixTest::PumpFor(20);
    std::vector<uint8_t> bytes;
    int width = 0, height = 0;
    if (!rendering || !ReadBitmapPixels(rendering.Get(), &bytes, &width, &height)) return pixels;
    pixels.resize(bytes.size() / 4);
    // Bytes in the order B, G, R, A become 0xAARRGGBB words on a little-endian machine.
    std::memcpy(pixels.data(), bytes.data(), pixels.size() * 4);
    return pixels;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    Wui::UIFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    // ASSERT only leaves this helper; the calling test goes on, already marked as failed.
    ASSERT_TRUE(file.IsValid());
    ASSERT_TRUE(WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

std::string ReadBytes(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    Wui::ReadFileBytes(path.c_str(), 64u << 20, bytes);
    return std::string(bytes.begin(), bytes.end());
}

void SetAgeInDays(const std::wstring& path, double days) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks{};
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    // A FILETIME counts units of 100 nanoseconds: 86400 seconds * 10,000,000 is 864,000,000,000 a
    // day, so half a day takes off 432,000,000,000. The two halves are joined to 64 bits first so
    // that the subtraction borrows correctly.
    ticks.QuadPart -= static_cast<ULONGLONG>(days * 864000000000.0);
    const FILETIME then{ticks.LowPart, ticks.HighPart};
    // The right to write attributes is enough for SetFileTime, and the share flags allow for a
    // file that is open elsewhere.
    Wui::UIFileHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file.IsValid());
    ASSERT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &then));
}

std::wstring FreshFolder(const std::wstring& name) {
    const std::wstring folder = QelixTest::OutputPath(name);
    // The host's rm removes a folder together with its contents, which RemoveDirectory does not.
    // The shell needs the path in Unix form and quoted.
    QelixTest::RunHost("rm -rf " + QelixTest::ShellQuote(QelixTest::UnixPath(folder)));
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void UseSaveFolders(const std::wstring& autoSave, const std::wstring& quickSave) {
    // Starts from default settings instead of loading the saved ones, so nothing an earlier test
    // chose is carried over.
    OutputSettings settings;
    settings.autosave_path = autoSave;
    settings.quicksave_path = quickSave;
    settings.Save();
}

void ForgetHistory() { DeleteFileW(HistoryStore::GetHistoryFilePath().c_str()); }

namespace {

// A file of the trash folder, for a shell command ("$HOME" is the test's
// home); the names the tests trash are plain.
std::string TrashPath(const char* folder, const std::wstring& name, const char* suffix = "") {
    // Double quotes let the shell expand $HOME, so a name must not hold quotes or dollar signs.
    // Each wide character is cut to one byte, which suits ASCII names only.
    return "\"$HOME/.local/share/Trash/" + std::string(folder) + "/" + std::string(name.begin(), name.end()) + suffix +
           "\"";
}

HWND FindOwnDialog() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            wchar_t className[16] = {};
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            GetClassNameW(window, className, 16);
            // #32770 is the class of standard Windows dialogs. The process check keeps other
            // programs' dialogs from being answered, and returning FALSE ends the search at the
            // first match.
            if (process != GetCurrentProcessId() || !IsWindowVisible(window) || lstrcmpW(className, L"#32770") != 0) {
                return TRUE;
            }
            reinterpret_cast<Search*>(data)->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

bool IsInTrash(const std::wstring& name) { return QelixTest::RunHost("test -f " + TrashPath("files", name)).exitCode == 0; }

void ForgetTrashedFile(const std::wstring& name) {
    // A trashed file is a pair, its content under files and its record under info. Both go, or a
    // leftover could make a later IsInTrash true.
    QelixTest::RunHost("rm -f " + TrashPath("files", name) + " " + TrashPath("info", name, ".trashinfo"));
}

// Looks up to 500 times, 20 milliseconds apart, so for about 10 seconds. The click is posted, not
// sent, so this thread does not wait for the dialog. The thread starts in the initialiser list and
// uses both flags at once, so they must stay declared before thread_.
SystemDialogAnswerer::SystemDialogAnswerer(int command)
    : thread_([this, command] {
          for (int tries = 0; tries < 500 && !stop_; ++tries) {
              if (HWND dialog = FindOwnDialog()) {
                  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
                  answered_ = true;
                  return;
              }
              Sleep(20);
          }
      }) {}

SystemDialogAnswerer::~SystemDialogAnswerer() {
    // The flag is set before the join, so an unanswered wait ends after one more sleep at most.
    // Without the join, destroying a joinable std::thread would terminate the program.
    stop_ = true;
    thread_.join();
}

}  // namespace HistoryTest
