#include "app/capture/GifRecorder.h"

#include <process.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "app/capture/RecordingTimeline.h"
#include "app/shell/CheckedFileWriter.h"
#include "app/shell/ScreenSurface.h"

namespace {

constexpr int kMaxSide = 65535;
constexpr int kCursorReach = 31;  // a cursor image this far outside still overlaps the rectangle
constexpr DWORD kSleepSlice = 20;

void BgraToRgb(const uint8_t* bgra, uint8_t* rgb, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, bgra += 4, rgb += 3) {
        rgb[0] = bgra[2];
        rgb[1] = bgra[1];
        rgb[2] = bgra[0];
    }
}

// The system's shared cursor that `cursor` is (the same handle in every
// program), else the arrow.
HCURSOR SystemCursorLike(HCURSOR cursor) {
    static const LPCWSTR kShared[] = {IDC_ARROW,  IDC_IBEAM,  IDC_WAIT,   IDC_CROSS,    IDC_UPARROW,
                                      IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL,
                                      IDC_NO,     IDC_HAND,   IDC_APPSTARTING, IDC_HELP};
    for (LPCWSTR id : kShared) {
        if (LoadCursorW(nullptr, id) == cursor) return cursor;
    }
    return LoadCursorW(nullptr, IDC_ARROW);
}

}  // namespace

int RecordingFrameDelay(int rate) {
    return std::max(2, static_cast<int>(100.0 / rate + 0.5));
}

std::wstring MakeRecordingTempPath() {
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH - 1, folder);
    if (length == 0 || length >= MAX_PATH - 1) return std::wstring();
    wchar_t name[64];
    swprintf(name, 64, L"qelix_rec_%u_%u.gif", static_cast<unsigned>(GetCurrentProcessId()),
             static_cast<unsigned>(GetTickCount()));
    return std::wstring(folder, length) + name;
}

uint64_t GetTickCount64Compat() {
    using TickCount64 = ULONGLONG(WINAPI*)();
    static const TickCount64 tickCount64 = reinterpret_cast<TickCount64>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount64")));
    if (tickCount64) return tickCount64();
    // Without it, the 32-bit count carries into a high part whenever it wraps.
    static DWORD last = 0;
    static uint64_t high = 0;
    const DWORD now = GetTickCount();
    if (now < last) high += 1ull << 32;
    last = now;
    return high + now;
}

int WriteGifBytes(void* file, const uint8_t* data, size_t length) {
    return static_cast<CheckedFileWriter*>(file)->Write(data, length) ? 0 : -1;
}

GifRecorder::~GifRecorder() {
    Stop();
}

bool GifRecorder::Start(const RECT& rectangle, int rate, int limitSeconds) {
    if (running_.load()) return false;
    // A recording that ended by itself (at its limit, or failed) is the
    // owner's to collect with Stop: starting over would lose its file.
    if (worker_) return false;
    const int width = rectangle.right - rectangle.left;
    const int height = rectangle.bottom - rectangle.top;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    std::wstring path = MakeRecordingTempPath();
    if (path.empty()) return false;

    rectangle_ = rectangle;
    width_ = width;
    height_ = height;
    rate_ = std::clamp(rate, kMinRate, kMaxRate);
    limitSeconds_ = limitSeconds;
    path_ = std::move(path);
    frames_.store(0);
    elapsed_.store(0);
    succeeded_ = false;
    stop_.store(false);
    running_.store(true);
    const uintptr_t thread = _beginthreadex(nullptr, 0, ThreadEntry, this, 0, nullptr);
    if (thread == 0) {
        running_.store(false);
        return false;
    }
    worker_ = reinterpret_cast<HANDLE>(thread);
    return true;
}

std::wstring GifRecorder::Stop() {
    if (!worker_) return std::wstring();
    stop_.exchange(true);
    WaitForSingleObject(worker_, INFINITE);
    CloseHandle(worker_);
    worker_ = nullptr;
    running_.store(false);
    if (succeeded_ && frames_.load() > 0) return path_;
    DeleteFileW(path_.c_str());
    return std::wstring();
}

unsigned __stdcall GifRecorder::ThreadEntry(void* recorder) {
    static_cast<GifRecorder*>(recorder)->Run();
    return 0;
}

void GifRecorder::Run() {
    CheckedFileWriter file;
    std::unique_ptr<Gif::GifEncoder> encoder;
    if (file.Open(path_)) {
        Gif::GifFileOptions options;
        options.write = WriteGifBytes;
        options.writeContext = &file;
        options.width = static_cast<uint16_t>(width_);
        options.height = static_cast<uint16_t>(height_);
        options.loopCount = 0;
        encoder = Gif::GifEncoder::Create(options);
    }
    bool recorded = false;
    if (encoder) {
        ScreenSurface surface(width_, height_);
        if (surface.IsReady()) recorded = RecordFrames(*encoder, surface);
        recorded = encoder->Close() == Gif::GifResult::Ok && recorded && frames_.load() > 0;
    }
    // A file that is not complete is removed, also when its last bytes fail.
    if (recorded) {
        succeeded_ = file.Finish();
    } else {
        file.Abandon();
    }
    running_.store(false);
}

// Grabs and encodes frames until asked to stop or the time limit is reached;
// false when a frame could not be encoded. A frame is encoded once the next
// grab, or the end, tells how long it was shown.
bool GifRecorder::RecordFrames(Gif::GifEncoder& encoder, ScreenSurface& surface) {
    const size_t pixels = static_cast<size_t>(width_) * height_;
    // An exception must not leave the worker: a large rectangle that leaves
    // no room for the frame buffer fails the recording instead.
    std::vector<uint8_t> rgb;
    try {
        rgb.resize(pixels * 3, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    RecordingTimeline timeline(RecordingFrameDelay(rate_), GetTickCount64Compat(), limitSeconds_);
    bool holdsFrame = false;
    while (!stop_.load()) {
        if (timeline.LimitReached(GetTickCount64Compat())) break;
        GrabFrame(surface);
        // A frame stands for the moment its pixels were taken, the grab's
        // end: a grab that stalled shows the screen as it was after the stall.
        const int delay = timeline.Mark(GetTickCount64Compat());
        if (holdsFrame && !AddFrame(encoder, rgb.data(), delay)) return false;
        BgraToRgb(surface.Bits(), rgb.data(), pixels);
        holdsFrame = true;
        elapsed_.store(timeline.ElapsedSeconds());
        if (timeline.LimitReached(GetTickCount64Compat())) break;

        const int64_t due = static_cast<int64_t>(timeline.NextDue());
        for (int64_t remaining = due - static_cast<int64_t>(GetTickCount64Compat()); remaining > 0 && !stop_.load();
             remaining = due - static_cast<int64_t>(GetTickCount64Compat())) {
            Sleep(static_cast<DWORD>(std::min<int64_t>(remaining, kSleepSlice)));
        }
    }
    if (!holdsFrame) return true;
    const int delay = timeline.End(GetTickCount64Compat());
    elapsed_.store(timeline.ElapsedSeconds());
    return AddFrame(encoder, rgb.data(), delay);
}

bool GifRecorder::AddFrame(Gif::GifEncoder& encoder, const uint8_t* rgb, int delay) {
    Gif::GifFrame frame;
    frame.rgb = rgb;
    frame.attributeFlags = Gif::kFrameNoDither;
    frame.generationFlags = Gif::kFrameUseTransparency | Gif::kFrameUseDiffWindow;
    frame.delay = static_cast<uint16_t>(delay);
    if (encoder.AddFrame(frame) != Gif::GifResult::Ok) return false;
    frames_.fetch_add(1);
    return true;
}

void GifRecorder::GrabFrame(ScreenSurface& surface) {
    GrabScreen(surface, rectangle_);
    DrawCursor(surface.Dc());
    GdiFlush();
}

void GifRecorder::GrabScreen(ScreenSurface& surface, const RECT& rectangle) {
    surface.Grab(rectangle.left, rectangle.top);
}

void GifRecorder::DrawCursor(HDC dc) const {
    CURSORINFO cursor = {};
    cursor.cbSize = sizeof(cursor);
    if (!GetCursorInfo(&cursor) || cursor.flags != CURSOR_SHOWING || !cursor.hCursor) return;
    HCURSOR shape = cursor.hCursor;
    ICONINFO icon = {};
    if (!GetIconInfo(shape, &icon)) {
        // Another program's cursor cannot be read from this one.
        shape = SystemCursorLike(cursor.hCursor);
        if (!GetIconInfo(shape, &icon)) return;
    }
    if (icon.hbmMask) DeleteObject(icon.hbmMask);
    if (icon.hbmColor) DeleteObject(icon.hbmColor);
    const int x = cursor.ptScreenPos.x - rectangle_.left - static_cast<int>(icon.xHotspot);
    const int y = cursor.ptScreenPos.y - rectangle_.top - static_cast<int>(icon.yHotspot);
    if (x >= -kCursorReach && y >= -kCursorReach && x < width_ && y < height_) {
        DrawIconEx(dc, x, y, shape, 0, 0, 0, nullptr, DI_NORMAL);
    }
}
