#include "editor/DocumentLoading.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "app/shell/FilePaths.h"

namespace {

const wchar_t kProjectExtension[] = L".qelix";

void LoadDocument(const std::wstring& path, LoadedProject& project) {
    // Image decoders may use COM.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const bool loaded = EndsWithNoCase(path, kProjectExtension) ? ProjectFile::Open(path, project)
                                                                : OpenImageFile(path, project);
    if (loaded && !project.baseImage) project.error = "cannot decode image";
    if (SUCCEEDED(com)) CoUninitialize();
}

std::mutex heldMutex;
std::condition_variable heldChanged;
bool readingsHeld = false;

void WaitWhileHeld() {
    std::unique_lock<std::mutex> lock(heldMutex);
    heldChanged.wait(lock, [] { return !readingsHeld; });
}

}  // namespace

void DocumentLoading::HoldReadings(bool held) {
    {
        std::lock_guard<std::mutex> lock(heldMutex);
        readingsHeld = held;
    }
    heldChanged.notify_all();
}

std::shared_ptr<DocumentLoading> DocumentLoading::Start(const std::wstring& path) {
    auto loading = std::make_shared<DocumentLoading>(path);
    try {
        std::thread([loading] {
            WaitWhileHeld();
            loading->Run();
        }).detach();
    } catch (const std::system_error&) {
        loading->Run();
    }
    return loading;
}

void DocumentLoading::Run() {
    LoadDocument(path_, project_);
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    ended_.notify_all();
    if (window_ != nullptr) PostMessageW(window_, message_, 0, 0);
}

bool DocumentLoading::WaitFor(DWORD milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return ended_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return done_; });
}

void DocumentLoading::NotifyWhenDone(HWND window, UINT message) {
    std::lock_guard<std::mutex> lock(mutex_);
    window_ = window;
    message_ = message;
    if (done_) PostMessageW(window_, message_, 0, 0);
}
