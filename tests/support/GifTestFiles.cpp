/*
 * Makes GIFs with ImageMagick or the project's encoder and has a host script check a GIF against
 * raw RGB frames. The two host functions build a shell command from converted, quoted paths and
 * return what RunHost gives, so the caller must look at the exit code. The encoder runs inside the
 * test process instead and hands over its file through a write callback.
 */
#include "tests/support/GifTestFiles.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "app/shell/CheckedFileWriter.h"
#include "libs/gif/GifEncoder.h"

namespace QelixTest {

int ImageMagickGifDelay(int index) {
    static const int kDelays[] = {1, 4, 8, 25};
    return kDelays[index % 4];
}

HostResult MakeImageMagickGif(const std::wstring& path, int frames, int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string command = "convert -loop 0";
    for (int i = 0; i < frames; ++i) {
        // In a picture 330 pixels wide with 10 frames, the block moves (330 - 30) / 10 = 30 pixels
        // a frame.
        const int x = i * (width - 30) / std::max(1, frames);
        const int y = height / 2 + i * (height / 4) / std::max(1, frames);
        // ImageMagick takes a circle as its centre and a point on its rim; that point lies 10
        // pixels below, so the radius is 10.
        command += " '(' -size " + size + " 'xc:#F6F7F9' -fill '#2E5BFF' -draw 'rectangle " + std::to_string(x) +
                   ",10 " + std::to_string(x + 30) + "," + std::to_string(height / 2) + "' -fill '#E81123' -draw 'circle " +
                   std::to_string(width / 2) + "," + std::to_string(y) + " " + std::to_string(width / 2) + "," +
                   std::to_string(y + 10) + "' -set delay " + std::to_string(ImageMagickGifDelay(i)) + " ')'";
    }
    command += " -layers Optimize -interlace Line " + ShellQuote(UnixPath(path));
    return RunHost(command);
}

HostResult CheckGifFramesWithPil(const std::wstring& gif, const std::vector<std::uint8_t>& rgb, int width,
                                 int height, const std::vector<int>& delaysMs) {
    const std::wstring raw = gif + L".rgb";
    if (WriteWholeFile(raw, rgb.data(), rgb.size()) != FileWriteResult::Written) return HostResult{-1, "cannot write"};
    std::string delays;
    // The delays 10 and 40 become "10,40". An empty list adds no argument to the command at all.
    for (int delay : delaysMs) delays += (delays.empty() ? "" : ",") + std::to_string(delay);
    HostResult result = RunHost(std::string(kHostPython) + " " + ShellQuote(SourceUnixPath("tests/support/check_gif_frames.py")) +
                                " " + ShellQuote(UnixPath(gif)) + " " + ShellQuote(UnixPath(raw)) + " " +
                                std::to_string(width) + " " + std::to_string(height) +
                                (delays.empty() ? "" : " " + delays));
    // RunHost waits for the script, which needs the raw frames, so they are deleted only after it
    // returns.
    DeleteFileW(raw.c_str());
    return result;
}

namespace {

int AppendToBytes(void* out, const std::uint8_t* data, std::size_t length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(out);
    bytes->insert(bytes->end(), data, data + length);
    return 0;
}

}  // namespace

std::vector<std::uint8_t> EncodeGifWithLibrary(int width, int height, int count, int delay,
                                               const std::function<const std::uint8_t*(int)>& frame) {
    std::vector<std::uint8_t> bytes;
    Gif::GifFileOptions options;
    // The callback appends to `bytes`, which is declared before the encoder and therefore outlives
    // it.
    options.write = AppendToBytes;
    options.writeContext = &bytes;
    options.width = width;
    options.height = height;
    std::unique_ptr<Gif::GifEncoder> encoder = Gif::GifEncoder::Create(options);
    bool ok = encoder != nullptr;
    // `ok` carries the first failure onward: a null encoder skips the loop and Close, and a failed
    // frame skips the remaining frames and Close. The bytes gathered up to then are dropped.
    for (int i = 0; ok && i < count; ++i) {
        Gif::GifFrame gifFrame;
        gifFrame.rgb = frame(i);
        gifFrame.attributeFlags = Gif::kFrameNoDither;
        gifFrame.generationFlags = Gif::kFrameUseTransparency | Gif::kFrameUseDiffWindow;
        gifFrame.delay = static_cast<std::uint16_t>(delay);
        ok = encoder->AddFrame(gifFrame) == Gif::GifResult::Ok;
    }
    ok = ok && encoder->Close() == Gif::GifResult::Ok;
    return ok ? bytes : std::vector<std::uint8_t>();
}

}  // namespace QelixTest
