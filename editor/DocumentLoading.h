#pragma once
// A document (a ".qelix" project or an image file) read and decoded on a
// thread of its own, so that the program answers while a large picture is
// read. The thread keeps the loading alive until it ends, whoever else has
// let go of it; its window learns of the end by a posted message.
#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "editor/ProjectFile.h"

class DocumentLoading {
public:
    // Starts reading the file; without a thread to spare it is read here.
    static std::shared_ptr<DocumentLoading> Start(const std::wstring& path);
    // While held, readings started on their own thread wait before they
    // decode the picture, its size told: a test sees a reading that lasts,
    // however fast the machine.
    static void HoldReadings(bool held);

    // Waits at most `milliseconds` for the end; true once it has ended.
    bool WaitFor(DWORD milliseconds);
    // Waits at most `milliseconds` for the picture's size, which the file
    // tells before the picture is decoded; true with `size` once it has.
    bool WaitForImageSize(DWORD milliseconds, SIZE* size);
    // The shapes' records a project tells with its picture's size (null
    // before, and for a picture file), handed over once.
    Json::Value TakeToolsTold();
    bool HasEnded();
    // Posts `message` to `window` once the reading has ended (now when it
    // has).
    void NotifyWhenDone(HWND window, UINT message);
    // The document once the reading has ended: error empty and a base
    // image when it was read.
    ProjectDocument& Result() { return project_; }
    const std::wstring& Path() const { return path_; }

    explicit DocumentLoading(const std::wstring& path) : path_(path) {}

private:
    void Run(bool onOwnThread);
    void TellImageSize(int width, int height, const Json::Value& tools);

    const std::wstring path_;
    ProjectDocument project_;
    std::mutex mutex_;
    std::condition_variable changed_;  // the size told, or the end
    bool done_ = false;
    SIZE imageSize_{};
    Json::Value toolsTold_;
    HWND window_ = nullptr;
    UINT message_ = 0;
};
