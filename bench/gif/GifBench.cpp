// Encodes screen recordings with libs/gif as the recorder does: typing into an
// editor, an application window whose list scrolls, a code editor whose lines
// scroll, a full desktop on which one small dialog changes, a terminal where a
// command is typed under a ticking clock, a dialog dragged across a desktop,
// an editor window dragged past another one, a whole 1080p screen of
// scrolling text, and a window on which nothing changes. For comparison,
// ImageMagick's convert makes an optimised GIF of the same frames written as
// PNG files, and gifsicle -O2 optimises both files (it keeps every pixel,
// delay and the loop count, so on our file it shows what a general optimiser
// still finds). Recordings too large for convert's resource policy are
// compared with gifsicle -O2 of our own file alone, and have no time goal.
// Prints time and size of each, per recording the two goals
// (bytes against the smaller gifsicle -O2 file, time against convert), and
// whether the file shows what was recorded, at every moment (frames in a row
// that look the same may be one image lasting as long as they do): read back
// by libs/gif against the input frames, and by PIL (tests/libs/gif/check_gif.py,
// strict about the LZW data) against what libs/gif read. Any frame read back
// wrong fails the run.
#include <windows.h>

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/gif/BenchRecordings.h"
#include "libs/gif/GifDecoder.h"
#include "tests/support/BenchGoal.h"
#include "tests/support/BenchTimer.h"
#include "tests/support/GifTestFiles.h"
#include "tests/support/HostTools.h"

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

void AppendToVector(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

bool WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The recording's own files are named after it: list_frame_000.png, list_libs_gif.gif.
std::wstring FilePath(const BenchRecording& recording, const std::string& name) {
    return QelixTest::OutputPath(Widen(recording.name + "_" + name));
}

// The whole file as the recorder would write it; empty on failure.
std::vector<std::uint8_t> EncodeWithLibrary(const BenchRecording& recording) {
    return QelixTest::EncodeGifWithLibrary(recording.width, recording.height,
                                           static_cast<int>(recording.frames.size()), recording.delay,
                                           [&](int i) { return recording.frames[i].data(); });
}

// Runs a command on the host in the output folder; seconds as measured there, < 0 on failure.
double TimeOnHost(const std::string& command) {
    const std::string folder = QelixTest::UnixPath(QelixTest::OutputDir());
    const std::string timed = "cd " + QelixTest::ShellQuote(folder) + " && t0=$(date +%s%N) && " + command +
                              " >/dev/null 2>&1 && t1=$(date +%s%N) && echo $((t1 - t0))";
    const QelixTest::HostResult result = QelixTest::RunHost(timed, 1800000);
    if (result.exitCode != 0) {
        std::printf("failed (%d): %s\n%s\n", result.exitCode, command.c_str(), result.output.c_str());
        return -1;
    }
    return std::strtoll(result.output.c_str(), nullptr, 10) / 1e9;
}

void Report(const char* name, double seconds, long long bytes, double librarySeconds, long long libraryBytes) {
    std::printf("%-36s %8.3f s %9lld bytes", name, seconds, bytes);
    if (librarySeconds > 0 && libraryBytes > 0)
        std::printf("   libs/gif: %6.1fx faster, %.3fx the size", seconds / librarySeconds,
                    static_cast<double>(libraryBytes) / bytes);
    std::printf("\n");
}

// Every frame of the file as libs/gif reads it, RGB; empty when it cannot.
Frames DecodeWithLibrary(std::vector<std::uint8_t> gif, std::vector<int>& delays) {
    Gif::GifDecoder decoder;
    if (decoder.Open(std::move(gif), Gif::GifDecoderLimits()) != Gif::GifReadResult::Ok) return {};
    Frames decoded;
    for (std::size_t i = 0; i < decoder.GetFrameCount(); ++i) {
        if (decoder.ComposeFrame(i) != Gif::GifReadResult::Ok) return {};
        const std::uint8_t* rgba = decoder.GetPixels();
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(decoder.GetWidth()) * decoder.GetHeight() * 3);
        for (std::size_t p = 0; p < rgb.size() / 3; ++p) std::copy_n(rgba + p * 4, 3, &rgb[p * 3]);
        decoded.push_back(std::move(rgb));
        delays.push_back(decoder.GetFrame(i).delay);
    }
    return decoded;
}

// For each recorded frame the image of the file shown in its time: the
// images' delays are used up by the frames' in turn. Empty when an image
// begins or ends within a frame or the file's time is not the recording's.
std::vector<std::size_t> ImagesShown(const std::vector<int>& imageDelays, std::size_t frames, int frameDelay) {
    std::vector<std::size_t> shown;
    std::size_t image = 0;
    int left = imageDelays.empty() ? 0 : imageDelays[0];
    for (std::size_t i = 0; i < frames && image < imageDelays.size(); ++i) {
        shown.push_back(image);
        left -= frameDelay;
        if (left < 0) return {};
        if (left == 0 && ++image < imageDelays.size()) left = imageDelays[image];
    }
    if (shown.size() != frames || image != imageDelays.size()) return {};
    return shown;
}

// A frame of more than 256 colours cannot be stored exactly: the first frame
// of a recording over a gradient is reduced, and its largest error per channel
// is reported. Every other frame is right when every pixel it changes shows
// exactly and every pixel it leaves stays as it was shown.
struct Fidelity {
    int firstFrameError = 0;
    int wrongFrames = 0;
};

// `shown` holds for each input frame what the file shows in its time.
Fidelity CompareWithInput(const std::vector<const std::vector<std::uint8_t>*>& shown, const Frames& input) {
    Fidelity fidelity;
    for (std::size_t c = 0; c < input[0].size(); ++c)
        fidelity.firstFrameError = std::max(fidelity.firstFrameError, std::abs((*shown[0])[c] - input[0][c]));
    for (std::size_t i = 1; i < input.size(); ++i) {
        const std::vector<std::uint8_t>& decoded = *shown[i];
        const std::vector<std::uint8_t>& before = *shown[i - 1];
        for (std::size_t p = 0; p < input[i].size(); p += 3) {
            const bool exact = std::equal(&input[i][p], &input[i][p] + 3, &decoded[p]);
            const bool left = std::equal(&input[i][p], &input[i][p] + 3, &input[i - 1][p]) &&
                              std::equal(&decoded[p], &decoded[p] + 3, &before[p]);
            if (!exact && !left) {
                std::printf("frame %zu wrong from pixel %zu on\n", i, p / 3);
                ++fidelity.wrongFrames;
                break;
            }
        }
    }
    return fidelity;
}

// PIL must read the same picture at every moment and the endless loop.
bool PilReadsTheSame(const BenchRecording& recording, const std::vector<const std::vector<std::uint8_t>*>& shown) {
    std::vector<std::uint8_t> all;
    std::string delays;
    for (const std::vector<std::uint8_t>* frame : shown) {
        all.insert(all.end(), frame->begin(), frame->end());
        delays += (delays.empty() ? "" : ",") + std::to_string(recording.delay);
    }
    const std::wstring framesPath = FilePath(recording, "libs_gif_decoded.rgb");
    const std::string json = "{\"name\": \"" + recording.name + "\", \"gif\": \"" +
                             QelixTest::UnixPath(FilePath(recording, "libs_gif.gif")) + "\", \"frames\": \"" +
                             QelixTest::UnixPath(framesPath) + "\", \"width\": " + std::to_string(recording.width) +
                             ", \"height\": " + std::to_string(recording.height) + ", \"delays\": [" + delays +
                             "], \"loop\": 0, \"max_error\": 0}";
    const std::wstring jsonPath = FilePath(recording, "libs_gif_check.json");
    if (!WriteBytes(framesPath, all) || !WriteBytes(jsonPath, std::vector<std::uint8_t>(json.begin(), json.end())))
        return false;
    const QelixTest::HostResult result = QelixTest::RunHost(
        std::string(QelixTest::kHostPython) + " " +
            QelixTest::ShellQuote(QelixTest::SourceUnixPath("tests/libs/gif/check_gif.py")) + " " +
            QelixTest::ShellQuote(QelixTest::UnixPath(jsonPath)),
        600000);
    std::printf("PIL: %s", result.output.c_str());
    DeleteFileW(framesPath.c_str());
    return result.exitCode == 0;
}

std::wstring PngFramePath(const BenchRecording& recording, std::size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%03zu.png", index);
    return FilePath(recording, name);
}

bool WritePngFrames(const BenchRecording& recording) {
    for (std::size_t i = 0; i < recording.frames.size(); ++i) {
        std::vector<std::uint8_t> png;
        stbi_write_png_to_func(AppendToVector, &png, recording.width, recording.height, 3,
                               recording.frames[i].data(), recording.width * 3);
        if (png.empty() || !WriteBytes(PngFramePath(recording, i), png)) {
            std::printf("cannot write frame %zu\n", i);
            return false;
        }
    }
    return true;
}

// The PNG files go once convert has read them, so that a later run with fewer
// frames does not find them.
void DeletePngFrames(const BenchRecording& recording) {
    for (std::size_t i = 0; i < recording.frames.size(); ++i) DeleteFileW(PngFramePath(recording, i).c_str());
}

// Whether libs/gif and PIL read back every frame as recorded.
bool ReadsBackAsRecorded(const BenchRecording& recording, const std::vector<std::uint8_t>& gif) {
    std::vector<int> delays;
    const Frames decoded = DecodeWithLibrary(gif, delays);
    const std::vector<std::size_t> images = ImagesShown(delays, recording.frames.size(), recording.delay);
    if (decoded.empty() || images.empty()) {
        std::printf("libs/gif reads %zu images, which do not last the %zu frames' times\n", decoded.size(),
                    recording.frames.size());
        return false;
    }
    std::vector<const std::vector<std::uint8_t>*> shown;
    for (std::size_t image : images) shown.push_back(&decoded[image]);
    const Fidelity fidelity = CompareWithInput(shown, recording.frames);
    std::printf("read back by libs/gif: %zu images for %zu frames, first frame off by up to %d (0 unless it has "
                "more than 256 colours), %d later frames wrong\n",
                decoded.size(), recording.frames.size(), fidelity.firstFrameError, fidelity.wrongFrames);
    const bool pilAgrees = PilReadsTheSame(recording, shown);
    return fidelity.wrongFrames == 0 && pilAgrees;
}

// ImageMagick's policy on this system caps its pixel cache on disk at 1 GiB,
// 8 bytes a pixel, and optimising holds the frames and about as many again:
// beyond that convert fails, after minutes of work.
bool ConvertCanHold(const BenchRecording& recording) {
    constexpr double kPixelCacheBytes = 1024.0 * 1024 * 1024;
    return 2 * 8.0 * recording.width * recording.height * recording.frames.size() < kPixelCacheBytes;
}

// Encodes one recording, compares it with the peers and checks what was
// written; false when anything failed.
bool RunRecording(const BenchRecording& recording) {
    std::printf("\n%s: %zu frames of %dx%d, delay %u/100 s\n", recording.name.c_str(), recording.frames.size(),
                recording.width, recording.height, recording.delay);
    if (!WritePngFrames(recording)) return false;

    constexpr int kRounds = 5;
    std::vector<std::uint8_t> own;
    const double ownSeconds = QelixTest::BestMilliseconds(kRounds, [&] { own = EncodeWithLibrary(recording); }) / 1e3;
    if (own.empty() || !WriteBytes(FilePath(recording, "libs_gif.gif"), own)) {
        std::printf("libs/gif failed\n");
        return false;
    }
    const long long ownBytes = static_cast<long long>(own.size());
    Report("libs/gif (best of 5)", ownSeconds, ownBytes, -1, -1);

    struct Peer {
        const char* name;
        std::string command;
        std::string output;
        double seconds;
        long long bytes;
    };
    const std::string prefix = recording.name + "_";
    const std::string delay = std::to_string(recording.delay);
    Peer convert = {"convert -layers Optimize",
                    "/usr/bin/convert -delay " + delay + " -loop 0 " + prefix + "frame_*.png -layers Optimize " +
                        prefix + "convert_optimized.gif",
                    "convert_optimized.gif", 0, 0};
    Peer convertGifsicle = {"gifsicle -O2 of the convert file",
                            "/usr/bin/gifsicle -O2 " + prefix + "convert_optimized.gif -o " + prefix +
                                "convert_gifsicle.gif",
                            "convert_gifsicle.gif", 0, 0};
    Peer ownGifsicle = {"gifsicle -O2 of the libs/gif file",
                        "/usr/bin/gifsicle -O2 " + prefix + "libs_gif.gif -o " + prefix + "libs_gif_gifsicle.gif",
                        "libs_gif_gifsicle.gif", 0, 0};
    std::vector<Peer*> peers = {&ownGifsicle};
    if (ConvertCanHold(recording)) peers.insert(peers.begin(), {&convert, &convertGifsicle});
    else std::printf("convert: not run, its resource policy cannot hold these frames\n");
    for (Peer* peer : peers) {
        peer->seconds = TimeOnHost(peer->command);
        if (peer->seconds < 0) {
            DeletePngFrames(recording);
            return false;
        }
        peer->bytes = FileSize(FilePath(recording, peer->output));
        Report(peer->name, peer->seconds, peer->bytes, ownSeconds, ownBytes);
    }
    DeletePngFrames(recording);
    const long long gifsicleBytes =
        convertGifsicle.bytes > 0 ? std::min(convertGifsicle.bytes, ownGifsicle.bytes) : ownGifsicle.bytes;
    std::printf("bytes: libs/gif %lld / smaller gifsicle -O2 file %lld = %.3f\n", ownBytes, gifsicleBytes,
                static_cast<double>(ownBytes) / gifsicleBytes);
    QelixTest::ReportGoal("gif " + recording.name + ": bytes / smaller gifsicle -O2 file",
                          static_cast<double>(ownBytes) / gifsicleBytes, 1, "");
    if (convert.seconds > 0) {
        std::printf("time: libs/gif %.3f s / convert %.3f s = %.3f\n", ownSeconds, convert.seconds,
                    ownSeconds / convert.seconds);
        QelixTest::ReportGoal("gif " + recording.name + ": time / convert", ownSeconds / convert.seconds, 0.1, "");
    }
    return ReadsBackAsRecorded(recording, own);
}

}  // namespace

// Names given as arguments run only those recordings.
int wmain(int argc, wchar_t** argv) {
    using Maker = BenchRecording (*)();
    const Maker makers[] = {TypingRecording,  ScrollingListRecording, ScrollingEditorRecording, DesktopRecording,
                            TerminalRecording, DraggedWindowRecording, DesktopDragRecording,
                            ScrollingPageRecording,  StillRecording};
    bool allRight = true;
    const std::vector<std::wstring> only(argv + 1, argv + argc);
    for (Maker make : makers) {
        const BenchRecording recording = make();
        if (!only.empty() && std::find(only.begin(), only.end(), Widen(recording.name)) == only.end()) continue;
        if (!RunRecording(recording)) {
            std::printf("FAILED\n");
            allRight = false;
        }
    }
    return allRight ? 0 : 1;
}
