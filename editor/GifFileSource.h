#pragma once
// A GIF file that the decoder reads piece by piece where it lies, so that a
// long recording is never copied whole into memory. While it is open others
// may read or delete the file, but not write to or replace it; to replace it
// (a save over it), its bytes are first taken into memory and it is closed.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/UIFileHandle.h"
#include "libs/gif/GifSource.h"

class GifFileSource final : public Gif::GifSource {
public:
    // Opens a file of 1 to maxBytes bytes, closing the one open before; on
    // failure nothing is open.
    Wui::UIFileReadResult Open(const wchar_t* path, std::uint64_t maxBytes);
    void Close();
    // True when `path` names the open file, by whatever name.
    bool IsOpenAt(const std::wstring& path) const;
    // Reads the whole file into memory and closes it; its bytes come from
    // memory from then on. False, the file still open, when it cannot be read.
    bool LetGoOfFile();

    std::uint64_t GetSize() const override { return size_; }
    bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t count) override;

private:
    Wui::UIFileHandle file_;
    std::uint64_t size_ = 0;
    std::vector<std::uint8_t> bytes_;   // the file's bytes once it was let go of
};
