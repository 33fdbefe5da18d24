#pragma once
// Pixels and file helpers shared by the image writer tests.
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/HostTools.h"

namespace ShellTest {

// R, G, B, A pixels with every channel varying, alpha included, so that a
// swapped or dropped channel shows.
inline std::vector<uint8_t> MakePattern(int width, int height, int stride = 0) {
    if (stride == 0) stride = width * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[static_cast<size_t>(y) * stride + x * 4];
            p[0] = static_cast<uint8_t>(x * 3 + y);
            p[1] = static_cast<uint8_t>(y * 7);
            p[2] = static_cast<uint8_t>((x * y) >> 3);
            p[3] = static_cast<uint8_t>(x % 3 == 0 ? 0 : 128 + (y & 127));
        }
    }
    return pixels;
}

inline std::string ReadFileBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::wstring& path, const void* data, size_t size) {
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The names in a folder, one a line, as the host sees them.
inline std::string Listing(const std::wstring& folder) {
    return QelixTest::RunHost("ls -A " + QelixTest::ShellQuote(QelixTest::UnixPath(folder))).output;
}

// A fresh path in the test's output folder; any older file there is removed.
inline std::wstring FreshPath(const std::wstring& name) {
    const std::wstring path = QelixTest::OutputPath(name);
    DeleteFileW(path.c_str());
    return path;
}

// Smooth ramps (no jumps, so a renderer's sub-pixel placement changes little),
// red along x, green along y, blue along both; alpha runs from 0 to 255.
inline std::vector<uint8_t> MakeGradient(int width, int height, int stride = 0) {
    if (stride == 0) stride = width * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[static_cast<size_t>(y) * stride + x * 4];
            p[0] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
            p[2] = static_cast<uint8_t>((x + y) * 255 / std::max(1, width + height - 2));
            p[3] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1) ^ 0xFF);
        }
    }
    return pixels;
}

// Opaque pixels of random values: they hardly compress, so files made from
// them are predictably large.
inline std::vector<uint8_t> MakeNoise(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    uint32_t seed = 2463534242u;
    for (size_t i = 0; i < pixels.size(); ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        pixels[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(seed);
    }
    return pixels;
}

// A folder on a small file system (one page unless told otherwise), where
// writing more than it holds fails for lack of space: the host mounts a
// tmpfs of that size there (as root) and unmounts it when the object goes.
class SmallDisk {
public:
    explicit SmallDisk(int kibibytes = 4) : folder_(QelixTest::OutputPath(L"small-disk")) {
        const std::string unix = QelixTest::ShellQuote(QelixTest::UnixPath(folder_));
        const std::string mount = "mount -t tmpfs -o size=" + std::to_string(kibibytes) + "k qelix-small-disk ";
        mounted_ = QelixTest::RunHost("mkdir -p " + unix + " && (mountpoint -q " + unix + " || " + mount + unix +
                                      ") && rm -f " + unix + "/*")
                       .exitCode == 0;
    }
    ~SmallDisk() {
        if (mounted_) QelixTest::RunHost("umount " + QelixTest::ShellQuote(QelixTest::UnixPath(folder_)));
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool IsMounted() const { return mounted_; }
    std::wstring Path(const std::wstring& name) const { return folder_ + L"\\" + name; }

private:
    std::wstring folder_;
    bool mounted_ = false;
};

// Points TMP, the user's temporary folder, at another folder (made when
// missing) for the length of a scope; the setting ends with a backslash
// unless asked otherwise.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::wstring& folder, bool endsWithBackslash = true) {
        wchar_t old[MAX_PATH] = {};
        GetEnvironmentVariableW(L"TMP", old, MAX_PATH);
        old_ = old;
        SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
        SetEnvironmentVariableW(L"TMP", (endsWithBackslash ? folder + L"\\" : folder).c_str());
    }
    ~TemporaryFolder() { SetEnvironmentVariableW(L"TMP", old_.empty() ? nullptr : old_.c_str()); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    std::wstring old_;
};

// Runs check_image.py on a written file against the pixels it was made from.
inline QelixTest::HostResult CheckImage(const std::string& mode, const std::wstring& file,
                                        const std::vector<uint8_t>& rgba, int width, int height,
                                        const std::string& extra = "") {
    const std::wstring raw = file + L".rgba";
    WriteFileBytes(raw, rgba.data(), rgba.size());
    using QelixTest::ShellQuote;
    return QelixTest::RunHost(std::string(QelixTest::kHostPython) + " " +
                              ShellQuote(QelixTest::SourceUnixPath("tests/app/shell/check_image.py")) + " " + mode +
                              " " + ShellQuote(QelixTest::UnixPath(file)) + " " +
                              ShellQuote(QelixTest::UnixPath(raw)) + " " + std::to_string(width) + " " +
                              std::to_string(height) + " " + extra);
}

}  // namespace ShellTest
