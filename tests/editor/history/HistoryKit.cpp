#include "tests/editor/history/HistoryKit.h"

#include <gtest/gtest.h>

#include "app/shell/BitmapUtils.h"
#include "app/shell/OutputSettings.h"
#include "editor/HistoryStore.h"
#include "editor/ProjectFile.h"
#include "framework/core/UIFileHandle.h"
#include "libs/json/JsonReader.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/support/HostTools.h"

namespace HistoryTest {

Wui::UIBitmapHandle MakeBitmap(int width, int height, uint32_t rgb) {
    return ShellTest::MakeBitmap(width, height, [&](int x, int y) {
        const bool corner = x < width / 4 && y < height / 4;
        return 0xFF000000u | (corner ? 0xFFFFFFu : rgb);
    });
}

std::wstring WriteImage(const std::wstring& path, int width, int height, uint32_t rgb) {
    Wui::UIBitmapHandle bitmap = MakeBitmap(width, height, rgb);
    EXPECT_TRUE(SaveBitmapToFile(path, bitmap.Get(), 0));
    return path;
}

std::wstring WriteProject(const std::wstring& path, int width, int height) {
    Wui::UIBitmapHandle base = MakeBitmap(width, height, 0x2080A0);
    Json::Value tools;
    Json::Reader().parse(R"([{"tool_type":2,"uuid":"1","left":2,"top":2,"right":40,"bottom":30,
                              "pen_color":4294901760,"pen_size":1,"pen_width":4,"line_style":0}])",
                         tools);
    std::string error;
    EXPECT_TRUE(ProjectFile::Save(path, base.Get(), tools, error)) << error;
    return path;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    Wui::UIFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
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
    ticks.QuadPart -= static_cast<ULONGLONG>(days * 864000000000.0);
    const FILETIME then{ticks.LowPart, ticks.HighPart};
    Wui::UIFileHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file.IsValid());
    ASSERT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &then));
}

std::wstring FreshFolder(const std::wstring& name) {
    const std::wstring folder = QelixTest::OutputPath(name);
    QelixTest::RunHost("rm -rf " + QelixTest::ShellQuote(QelixTest::UnixPath(folder)));
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void UseSaveFolders(const std::wstring& autoSave, const std::wstring& quickSave) {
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
    QelixTest::RunHost("rm -f " + TrashPath("files", name) + " " + TrashPath("info", name, ".trashinfo"));
}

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
    stop_ = true;
    thread_.join();
}

}  // namespace HistoryTest
