#pragma once
// Loads the history cards' thumbnails on a worker thread, so opening and
// scrolling the history never waits for a decoder or a slow drive. Each
// finished thumbnail (null when the file could not be read) is collected by
// the window's thread after the loader posted `message` to `window`.
//
// The worker shares its queue with the loader; when the loader goes, it
// waits for a load under way and drops its result.
#include <windows.h>
#include <gdiplus.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

struct HistoryThumbnail {
    std::wstring path;
    std::unique_ptr<Gdiplus::Bitmap> bitmap;  // null: the file could not be read
};

class HistoryThumbnailLoader {
public:
    HistoryThumbnailLoader();
    ~HistoryThumbnailLoader();
    HistoryThumbnailLoader(const HistoryThumbnailLoader&) = delete;
    HistoryThumbnailLoader& operator=(const HistoryThumbnailLoader&) = delete;

    // Where the loader says that thumbnails are ready (posted, never sent).
    void SetNotifyWindow(HWND window, UINT message);
    // Queues a load: the picture fitted into the box (Fit below) as a
    // 32-bit premultiplied bitmap.
    void Request(const std::wstring& path, SIZE box);
    // Forgets every queued load and every result not collected yet.
    void Clear();
    std::vector<HistoryThumbnail> TakeFinished();

    // The picture's size fitted into the box with its proportions (grown or
    // shrunk), each side at least 1; {0, 0} for an empty size or box.
    static SIZE Fit(SIZE picture, SIZE box);
    // The whole load, as the worker runs it.
    static std::unique_ptr<Gdiplus::Bitmap> LoadFitted(const std::wstring& path, SIZE box);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};
