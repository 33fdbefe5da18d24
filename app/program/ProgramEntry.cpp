#include "app/program/ProgramEntry.h"

#include <objbase.h>

#include <vector>

#include "app/program/CommandLineFile.h"
#include "app/program/MainWnd.h"
#include "app/shell/FilePaths.h"
#include "framework/core/UIPaintManager.h"
#include "framework/factory/UIControlClasses.h"

namespace {

constexpr wchar_t kInstanceMutexName[] = L"QELIX";

// What is left after the loop: every top-level window of this thread made
// from the program's own classes and owned by no other window (owned ones
// go with their owners). Each object deletes itself with its window.
void DestroyRemainingWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            const auto module = reinterpret_cast<HINSTANCE>(GetClassLongPtrW(window, GCLP_HMODULE));
            if (module == Wui::CPaintManagerUI::GetInstanceHandle() && GetWindow(window, GW_OWNER) == nullptr) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
        if (IsWindow(window)) DestroyWindow(window);
    }
}

// The file named on the command line as a full path: a relative name means
// the folder this start was made in, which the running instance does not
// know.
std::wstring GetRequestedFilePath(const wchar_t* commandLine) {
    return FullPathOf(GetCommandLineFilePath(commandLine));
}

// The instance mutex, and whether another start made it first.
struct InstanceClaim {
    HANDLE mutex = nullptr;
    bool secondInstance = false;
};

InstanceClaim ClaimInstance() {
    InstanceClaim claim;
    claim.mutex = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
    claim.secondInstance = claim.mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    return claim;
}

// A second start hands its file over, waiting while the running instance
// is still starting (its main window not made yet): many starts at once,
// as a selection opened with the program, all get their files through.
// Should that instance end meanwhile, this start takes its place: the
// answer is then the claim it holds as the first instance.
InstanceClaim HandOverOrTakeOver(const std::wstring& path, InstanceClaim claim) {
    if (path.size() > kMaxHandOffPathUnits) return claim;
    const DWORD deadline = GetTickCount() + kRunningInstanceWaitMs;
    while (claim.secondInstance && !path.empty() && !HandOverToRunningInstance(path) &&
           static_cast<LONG>(deadline - GetTickCount()) > 0) {
        CloseHandle(claim.mutex);
        Sleep(kRunningInstanceRetryMs);
        claim = ClaimInstance();
    }
    return claim;
}

void RunFirstInstance(const wchar_t* commandLine, SkinArchiveBytes skin) {
    Wui::CPaintManagerUI::OpenSkinArchiveFromMemory(skin.bytes, skin.size, nullptr);
    if (Wui::CPaintManagerUI::GetSkinArchiveHandle() == nullptr) return;
    if (FAILED(CoInitialize(nullptr))) return;
    MainWnd* mainWindow = MainWnd::Instance();
    if (mainWindow->Create(nullptr, L"", MainWnd::kWindowStyle, MainWnd::kWindowExStyle, 0) != nullptr) {
        const std::wstring path = GetRequestedFilePath(commandLine);
        if (!path.empty()) OpenRequestedFile(path);
        Wui::CPaintManagerUI::RunMessageLoop();
        DestroyRemainingWindows();
    }
    MainWnd::DestroyInstance();
    CoUninitialize();
}

}  // namespace

SkinArchiveBytes FindSkinResource(HINSTANCE module) {
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(134), L"ZIP");
    HGLOBAL block = info != nullptr ? LoadResource(module, info) : nullptr;
    const DWORD size = info != nullptr ? SizeofResource(module, info) : 0;
    const auto* bytes = block != nullptr ? static_cast<const BYTE*>(LockResource(block)) : nullptr;
    if (bytes == nullptr || size == 0) return SkinArchiveBytes{};
    return SkinArchiveBytes{bytes, size};
}

int RunProgram(HINSTANCE instance, const wchar_t* commandLine) {
    return RunProgram(instance, commandLine, FindSkinResource(instance));
}

int RunProgram(HINSTANCE instance, const wchar_t* commandLine, SkinArchiveBytes skin) {
    InstanceClaim claim = ClaimInstance();
    if (claim.secondInstance) claim = HandOverOrTakeOver(GetRequestedFilePath(commandLine), claim);
    if (!claim.secondInstance && skin.bytes != nullptr) {
        Wui::CPaintManagerUI::SetInstanceHandle(instance);
        Wui::RegisterControlClasses();
        RunFirstInstance(commandLine, skin);
    }
    if (claim.mutex != nullptr) CloseHandle(claim.mutex);
    return 0;
}

bool HandOverToRunningInstance(const std::wstring& path, UINT timeoutMs) {
    if (path.empty() || path.size() > kMaxHandOffPathUnits) return false;
    HWND running = FindWindowW(L"MainWnd", nullptr);
    if (running == nullptr) return false;
    COPYDATASTRUCT record{};
    record.dwData = kHandOffDataId;
    record.cbData = static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t));
    record.lpData = const_cast<wchar_t*>(path.c_str());
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_ABORTIFHUNG,
                               timeoutMs, &answer) != 0;
}
