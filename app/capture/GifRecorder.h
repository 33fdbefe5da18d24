#pragma once
// Records a screen rectangle, cursor included, into an animated GIF file in
// the user's temporary folder. A worker thread grabs and encodes the frames
// as they come, so frames never pile up in memory.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "libs/gif/GifEncoder.h"

class ScreenSurface;

// Hundredths of a second each frame of a recording at `rate` frames per
// second (1..25) is shown while the grabs keep up; grabs are due ten times
// as many ms apart.
int RecordingFrameDelay(int rate);

// "<temporary folder>qelix_rec_<process id>_<tick count>.gif"; empty when
// there is no temporary folder.
std::wstring MakeRecordingTempPath();

// Milliseconds since the system started, without the 49-day wrap of the
// 32-bit tick count.
uint64_t GetTickCount64Compat();

// The GIF encoder's write callback: `file` is the CheckedFileWriter being
// written. 0 when the whole block was written, -1 otherwise.
int WriteGifBytes(void* file, const uint8_t* data, size_t length);

class GifRecorder {
public:
    static constexpr int kMinRate = 1;
    static constexpr int kMaxRate = 25;

    GifRecorder() = default;
    virtual ~GifRecorder();  // stops a recording; a finished file stays on disk
    GifRecorder(const GifRecorder&) = delete;
    GifRecorder& operator=(const GifRecorder&) = delete;

    // Starts recording `rectangle` (screen coordinates) at `rate` frames per
    // second for at most `limitSeconds` (0 or less: no limit). False while a
    // recording runs or one that ended by itself waits to be collected with
    // Stop, for an empty or too large rectangle, or when the worker cannot
    // start.
    bool Start(const RECT& rectangle, int rate, int limitSeconds);
    // Ends the recording (or collects one that ended at its limit): the
    // finished file's path, or empty when nothing usable was recorded, in
    // which case the file is gone.
    std::wstring Stop();

    bool IsRunning() const { return running_.load(); }
    int FramesWritten() const { return frames_.load(); }
    // The time recorded so far, as the file will show it.
    int ElapsedSeconds() const { return elapsed_.load(); }

protected:
    // Grabs the rectangle, cursor included, into `surface` (on the worker
    // thread). A class that overrides it stops the recording in its own
    // destructor.
    virtual void GrabFrame(ScreenSurface& surface);
    // Copies the screen at `rectangle` into `surface` before the cursor is
    // drawn into it (on the worker thread); what the surface held stays
    // where nothing is copied.
    virtual void GrabScreen(ScreenSurface& surface, const RECT& rectangle);

private:
    static unsigned __stdcall ThreadEntry(void* recorder);
    void Run();
    bool RecordFrames(Gif::GifEncoder& encoder, ScreenSurface& surface);
    bool AddFrame(Gif::GifEncoder& encoder, const uint8_t* rgb, int delay);
    void DrawCursor(HDC dc) const;

    RECT rectangle_ = {};
    int width_ = 0;
    int height_ = 0;
    int rate_ = 0;
    int limitSeconds_ = 0;
    HANDLE worker_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::atomic<int> frames_{0};
    std::atomic<int> elapsed_{0};
    std::wstring path_;
    bool succeeded_ = false;
};
