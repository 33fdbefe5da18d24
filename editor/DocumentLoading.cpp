/*
 * Reads a document on a detached thread and hands its progress to whoever waits. Run loads the
 * file, tells the picture's size through a callback before the decoding, then marks the end;
 * waiters sleep on one condition variable for either event. The fields the two sides exchange are
 * guarded by mutex_, while the document itself is written without it and so may be read only after
 * the end.
 */
#include "editor/DocumentLoading.h"

#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "app/shell/FilePaths.h"
#include "editor/ImageHeaderSize.h"

namespace {

const wchar_t kProjectExtension[] = L".qelix";

bool LoadImageFile(const std::wstring& path, ProjectDocument& project, const ProjectFile::ImageSizeTold& sizeTold) {
    int width = 0;
    int height = 0;
    // An image file has no shape records, so a null value goes with the size. If the header gives
    // no size, opening is still tried.
    if (ReadImageFileSize(path, &width, &height)) sizeTold(width, height, Json::Value());
    return OpenImageFile(path, project);
}

void LoadDocument(const std::wstring& path, ProjectDocument& project, const ProjectFile::ImageSizeTold& sizeTold) {
    // Image decoders may use COM.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const bool loaded = EndsWithNoCase(path, kProjectExtension) ? ProjectFile::Open(path, project, sizeTold)
                                                                : LoadImageFile(path, project, sizeTold);
    if (loaded && !project.baseImage) project.error = "cannot decode image";
    // S_FALSE counts as success too and needs its matching call; a failed initialisation must not
    // get one.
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
        std::thread([loading] { loading->Run(true); }).detach();
    } catch (const std::system_error&) {
        // No thread could be started, so the caller reads the file itself. Passing false skips the
        // hold, which this same thread might have to lift.
        loading->Run(false);
    }
    return loading;
}

void DocumentLoading::Run(bool onOwnThread) {
    LoadDocument(path_, project_, [this, onOwnThread](int width, int height, const Json::Value& tools) {
        TellImageSize(width, height, tools);
        if (onOwnThread) WaitWhileHeld();
    });
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    changed_.notify_all();
    // done_ and window_ change under the same mutex, so whichever of Run and NotifyWhenDone comes
    // second sees the other's value and posts the message.
    if (window_ != nullptr) PostMessageW(window_, message_, 0, 0);
}

bool DocumentLoading::WaitFor(DWORD milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return done_; });
}

void DocumentLoading::TellImageSize(int width, int height, const Json::Value& tools) {
    Json::Value copy = tools;  // the reading keeps its own while it decodes
    {
        std::lock_guard<std::mutex> lock(mutex_);
        imageSize_ = SIZE{width, height};
        toolsTold_ = std::move(copy);
    }
    changed_.notify_all();
}

bool DocumentLoading::WaitForImageSize(DWORD milliseconds, SIZE* size) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The end also wakes the waiter, since a file that fails early may tell no size; size is then
    // 0 by 0 and the result false.
    changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return done_ || imageSize_.cx > 0; });
    *size = imageSize_;
    return imageSize_.cx > 0;
}

Json::Value DocumentLoading::TakeToolsTold() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(toolsTold_, Json::Value());
}

bool DocumentLoading::HasEnded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

void DocumentLoading::NotifyWhenDone(HWND window, UINT message) {
    std::lock_guard<std::mutex> lock(mutex_);
    window_ = window;
    message_ = message;
    if (done_) PostMessageW(window_, message_, 0, 0);
}
