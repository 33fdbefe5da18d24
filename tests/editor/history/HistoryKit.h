#pragma once
// Files for the history tests: real images and project files in fresh
// folders, their ages, the save folders the output settings name, and the
// history file beside the test executable.
#include <windows.h>

#include <cstdint>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/UIGdiHolders.h"

namespace HistoryTest {

// A 32-bit top-down bitmap of one opaque colour (0xRRGGBB) with a
// white square in its top-left quarter, so scaling shows.
Wui::UIBitmapHandle MakeBitmap(int width, int height, uint32_t rgb);
// An image file in the format its extension names.
std::wstring WriteImage(const std::wstring& path, int width, int height, uint32_t rgb = 0x3060C0);
// A project file whose base image has the size; its shapes: one red
// rectangle near the top-left corner.
std::wstring WriteProject(const std::wstring& path, int width, int height);
// The same with a text "qelix" (box 60, 60 to 200, 104) and a tag "12" (box
// 60, 160 to 160, 200) besides the rectangle, all red.
std::wstring WriteAnnotatedProject(const std::wstring& path, int width, int height);
// The rendering that an image editor opened on the file exports, as
// top-down 0xAARRGGBB pixels; empty when it could not be made.
std::vector<uint32_t> EditorExportOf(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::wstring& path);
// The last-write time set `days` days before now (fractions allowed).
void SetAgeInDays(const std::wstring& path, double days);

// An empty folder below the test's output folder (emptied when it exists).
std::wstring FreshFolder(const std::wstring& name);
// The output settings name these save folders, and the default patterns.
void UseSaveFolders(const std::wstring& autoSave, const std::wstring& quickSave);
// No history file.
void ForgetHistory();

// Whether a file of that name lies in the recycle bin, which under Wine is
// the desktop's trash folder; and the file taken out of it for good.
bool IsInTrash(const std::wstring& name);
void ForgetTrashedFile(const std::wstring& name);

// Answers the next dialog box that the system itself shows in this process
// (one the program cannot route through its dialog seam, such as the
// recycle bin's question whether to delete a file for good) with the
// button `command`, from a thread of its own.
class SystemDialogAnswerer {
public:
    explicit SystemDialogAnswerer(int command);
    ~SystemDialogAnswerer();
    SystemDialogAnswerer(const SystemDialogAnswerer&) = delete;
    SystemDialogAnswerer& operator=(const SystemDialogAnswerer&) = delete;

    // Whether a dialog was seen and answered.
    bool Answered() const { return answered_; }

private:
    std::atomic<bool> answered_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace HistoryTest
