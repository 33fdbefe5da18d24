#pragma once
// What the program's tests share: a clean settings store, the program's
// own toast read back by its text, test images, and the program's
// executable for tests that start it as a user would.
#include <windows.h>

#include <string>

namespace ProgramTest {

// The text of the toast shown on the desktop (any process of the prefix),
// or empty when none is shown.
std::wstring ShownToastText();
// Pumps this thread's messages until the toast shows the text.
bool WaitForToast(const std::wstring& text, DWORD timeoutMs = 5000);
// Ends the toast of this process, if one is shown.
void CloseToast();

// A 40 x 30 PNG, a file named .png that is no image, and a path that names
// nothing, in the test's output folder.
std::wstring GoodImagePath();
// The same picture as WebP.
std::wstring GoodWebPPath();
std::wstring BrokenImagePath();
std::wstring MissingImagePath();

// The toast texts of the main window: a file that cannot be opened, for the
// reason given.
extern const wchar_t kNoPictureReason[];
extern const wchar_t kMissingReason[];
extern const wchar_t kInUseReason[];
extern const wchar_t kFolderReason[];
extern const wchar_t kTooLargeReason[];
std::wstring CannotOpenText(const std::wstring& path, const wchar_t* reason);
// The image editor's window class.
extern const wchar_t kEditorClass[];
// This thread's image editor window once it shows, or null.
HWND WaitForEditor();
// Closes this thread's image editor windows.
void CloseEditors();

// The program's hot-key id of an action, as every process of the prefix
// computes it.
int HotKeyId(int action);

}  // namespace ProgramTest
