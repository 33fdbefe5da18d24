#pragma once
// Pictures decoded from image files, kept for the whole process: a window
// showing a file that a window of its thread has shown already takes that
// picture instead of decoding the file again. An entry is found by the
// file's bytes themselves (with the scale and colour key it was decoded
// at), so a skin archive replaced or a file changed under the same name is
// decoded afresh, never shown from an older picture.
//
// A bitmap can be selected into one device context at a time: the windows
// of one thread paint one after another, those of two threads may paint at
// once, so each thread has entries of its own. Past the bound the least
// recently used entries go; a window still showing one keeps its bitmap
// until it lets go of it.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Wui {

struct UIImageRecord;

// The encoded bytes of an image file and how they are decoded.
struct UIImageSource {
    const BYTE* bytes = nullptr;
    DWORD length = 0;
    bool svg = false;
    DWORD mask = 0;          // colour key: pixels of this ARGB colour become transparent
    int scalePercent = 100;  // what an SVG image is drawn at; 100 for other files
};

class CUIImageCache {
public:
    static CUIImageCache& Get();

    // A new record showing the picture of the source: the kept one, else the
    // one `decode` makes (null when it fails), kept for the next time.
    UIImageRecord* FindOrDecode(const UIImageSource& source, const std::function<UIImageRecord*()>& decode);

private:
    struct Entry;

    CUIImageCache() = default;
    ~CUIImageCache() = delete;

    UIImageRecord* Find(const UIImageSource& source, uint64_t hash);
    void Keep(const UIImageSource& source, uint64_t hash, const UIImageRecord& picture);
    void DropLeastRecentlyUsed();

    std::mutex lock_;
    std::vector<std::unique_ptr<Entry>> entries_;
    size_t pixelBytes_ = 0;  // of every entry's picture
    uint64_t uses_ = 0;      // ticks of the use clock
};

}  // namespace Wui
