#pragma once
// The frames of the GIF file that the GIF editor trims: their delays, each
// frame's picture as RGB pixels (transparent pixels white) and a range of
// frames written as a new GIF file. Loading reads the file's structure and
// the first frame only; the other frames are read from the file and decoded
// when they are asked for, so opening a long recording is quick. The file
// stays open while it is loaded: no one can write to it meanwhile.
//
// It also gives the previewer its frames (as a bitmap made on demand), and
// the names of the temporary copies the editor puts on the clipboard.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "annotate/PreviewerUI.h"
#include "app/shell/CheckedFileWriter.h"
#include "editor/GifFileSource.h"
#include "editor/ShownFrameStore.h"
#include "framework/core/UIGdiHolders.h"
#include "libs/gif/GifDecoder.h"

// Why the last Load, RenderFrame or ExportRange failed.
enum class GifDocumentError {
    None,
    CannotRead,     // missing, unreadable or empty file
    NotGif,
    Truncated,
    ZeroSize,       // a picture or frame without pixels
    FrameOutside,   // a frame larger than the picture or beyond it
    TooLarge,       // too many pixels or frames to edit
    BrokenData,     // the file's blocks or a frame's compressed data (GetErrorFrame)
    OutOfMemory,
    CannotWrite,
};

class GifFrameDocument final : public IPreviewFrames {
public:
    // Larger files, pictures or frame counts are refused when loading.
    static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;
    static constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 25;
    static constexpr std::size_t kMaxFrames = 100000;

    GifFrameDocument() = default;
    ~GifFrameDocument() = default;
    GifFrameDocument(const GifFrameDocument&) = delete;
    GifFrameDocument& operator=(const GifFrameDocument&) = delete;

    // Reads the file and decodes its first frame; false (nothing loaded,
    // GetLastError says why) for an empty path or a file that cannot be
    // edited.
    bool Load(const std::wstring& path);
    void Clear();

    bool IsLoaded() const { return decoder_.IsOpen(); }
    const std::wstring& GetPath() const { return path_; }
    int GetWidth() const { return decoder_.GetWidth(); }
    int GetHeight() const { return decoder_.GetHeight(); }
    int GetFrameCount() const { return static_cast<int>(delays_.size()); }
    // Milliseconds per frame: hundredths of a second times 10, 100 for
    // delays of 0 and 1 (as browsers play them).
    const std::vector<int>& GetDelays() const { return delays_; }
    GifDocumentError GetLastError() const { return error_; }
    // The frame whose data was broken (BrokenData), counted from 0.
    int GetErrorFrame() const { return errorFrame_; }

    // Milliseconds of frames a..b (either order, clamped to the frames); 0
    // without frames.
    int GetDuration(int a, int b) const;
    // Frame `index` (clamped) as width * height * 3 bytes of red, green and
    // blue, rows top-down; false when nothing is loaded or its data is broken.
    bool RenderFrame(int index, std::vector<std::uint8_t>& rgb);
    // Writes frames a..b (either order, clamped) as an endlessly looping GIF
    // with each frame's delay; on failure the file that was at `path`
    // stays as it was (nothing when there was none). All the frames of a
    // file none of whose frames was found broken are that file already: its
    // bytes are copied as they are. Frames that are encoded again are told
    // to `progress` one by one (frames written, frames to write).
    bool ExportRange(int a, int b, const std::wstring& path, int* framesWritten,
                     const std::function<void(int, int)>& progress = nullptr);

    // "<temporary folder>qelix_edit_<process id>_<tick count>_<n>.gif", n
    // counting from 1 in the process; empty when there is no temporary folder.
    static std::wstring MakeTempPath();

    int GetPreviewFrameCount() const override { return GetFrameCount(); }
    int GetPreviewFrameDelay(int index) const override;
    SIZE GetPreviewFrameSize() const override { return SIZE{GetWidth(), GetHeight()}; }
    // Frames shown one after another change only where the file's next
    // frame draws or the one before is disposed of: only that part of the
    // kept pictures is made again. A frame shown before at a smaller or
    // larger size comes back from the pictures kept of it (ShownFrameStore).
    HBITMAP GetPreviewFrame(int index, SIZE shown) override;

private:
    // Composes frame `index` (clamped); false, with the error noted, when its
    // data (or an earlier frame's) is broken.
    bool Compose(int index);
    bool CopyLoadedFile(CheckedFileWriter& target);
    // The part of the picture (in its pixels) where frame `to` may differ
    // from frame `from` (-1: none): empty for the same frame, the changes
    // of the file's frame `to` for the frame after, else the whole picture.
    RECT ChangedBetween(int from, int to) const;
    // Brings the picture of the frame composed last, `frame`, up to date.
    bool UpdatePreview(int frame);
    // The same scaled to `shown`.
    HBITMAP UpdateShownPreview(int frame, SIZE shown);
    // Puts the store's picture of `frame` at `shown` in the scaled picture;
    // false when the store does not keep it.
    bool ShowKeptFrame(int frame, SIZE shown);
    void Fail(GifDocumentError error, int frame = 0);

    GifFileSource file_;   // read by the decoder
    Gif::GifDecoder decoder_;
    std::wstring path_;
    std::vector<int> delays_;
    Wui::UIBitmapHandle preview_;   // 32-bit top-down picture for the previewer
    std::uint8_t* previewBits_ = nullptr;
    int previewFrame_ = -1;         // the frame it holds
    Wui::UIBitmapHandle shownPreview_;   // the same scaled to the size shown
    std::uint8_t* shownPreviewBits_ = nullptr;
    SIZE shownPreviewSize_{};
    int shownPreviewFrame_ = -1;
    ShownFrameStore shownFrames_;   // frames shown before at that size
    GifDocumentError error_ = GifDocumentError::None;
    int errorFrame_ = 0;
    bool brokenFrameFound_ = false;
};
