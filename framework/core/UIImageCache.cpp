/*
 * Keeps decoded pictures in one list behind a mutex and answers a repeated request with a new
 * record that shares the kept bitmap. A request is hashed and searched for; on a miss the picture
 * is decoded and a second record of it is added to the list. Each hit or addition advances a use
 * counter, whose ticks decide which entries go when the list grows past its bounds.
 */
#include "framework/core/UIImageCache.h"

#include <algorithm>
#include <cstring>

#include "framework/core/UIResourceInfo.h"

namespace Wui {

namespace {

// A program's skin images are few and small: the bound holds them all.
constexpr size_t kMaxEntries = 64;
constexpr size_t kMaxPixelBytes = 16u << 20;

uint64_t HashOf(const BYTE* bytes, DWORD length) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (DWORD i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

size_t PixelBytesOf(const UIImageRecord& picture) {
    return static_cast<size_t>(picture.width) * picture.height * 4;
}

// A new record showing the same bitmap.
UIImageRecord* ShareOf(const UIImageRecord& picture) {
    auto record = new UIImageRecord();
    record->bitmap = picture.bitmap;
    record->pixels = picture.pixels;
    record->width = picture.width;
    record->height = picture.height;
    record->hasAlpha = picture.hasAlpha;
    return record;
}

}  // namespace

struct CUIImageCache::Entry {
    DWORD thread;
    uint64_t hash;
    std::vector<BYTE> bytes;
    bool svg;
    DWORD mask;
    int scalePercent;
    std::unique_ptr<UIImageRecord> picture;
    uint64_t lastUse;

    // The cheap comparisons come first, so the bytes are compared only for a likely match. The
    // size check must precede memcmp, which reads source.length bytes from both sides.
    bool Holds(const UIImageSource& source, uint64_t sourceHash) const {
        return thread == GetCurrentThreadId() && hash == sourceHash && svg == source.svg && mask == source.mask &&
               scalePercent == source.scalePercent && bytes.size() == source.length &&
               std::memcmp(bytes.data(), source.bytes, source.length) == 0;
    }
};

CUIImageCache& CUIImageCache::Get() {
    // Lives until the process ends, like the windows that show its pictures.
    static CUIImageCache* cache = new CUIImageCache();
    return *cache;
}

UIImageRecord* CUIImageCache::FindOrDecode(const UIImageSource& source,
                                           const std::function<UIImageRecord*()>& decode) {
    const uint64_t hash = HashOf(source.bytes, source.length);
    if (UIImageRecord* kept = Find(source, hash)) return kept;
    // Decoding runs without the lock, so a slow picture does not hold up other threads.
    UIImageRecord* decoded = decode();
    // A record without a bitmap of its own (a picture only GDI+ shows) is
    // nothing to share.
    if (decoded != nullptr && decoded->bitmap && decoded->pixels != nullptr) Keep(source, hash, *decoded);
    return decoded;
}

UIImageRecord* CUIImageCache::Find(const UIImageSource& source, uint64_t hash) {
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& entry : entries_) {
        if (!entry->Holds(source, hash)) continue;
        entry->lastUse = ++uses_;
        return ShareOf(*entry->picture);
    }
    return nullptr;
}

void CUIImageCache::Keep(const UIImageSource& source, uint64_t hash, const UIImageRecord& picture) {
    const size_t size = PixelBytesOf(picture);
    // A picture above the whole bound could never stay. One of 2048 x 2048 takes 16,777,216 bytes,
    // exactly the bound, and is still kept.
    if (size > kMaxPixelBytes) return;
    auto entry = std::make_unique<Entry>();
    entry->thread = GetCurrentThreadId();
    entry->hash = hash;
    entry->bytes.assign(source.bytes, source.bytes + source.length);
    entry->svg = source.svg;
    entry->mask = source.mask;
    entry->scalePercent = source.scalePercent;
    entry->picture.reset(ShareOf(picture));

    std::lock_guard<std::mutex> hold(lock_);
    // The newest tick makes this entry the last to be dropped. Alone it fits both bounds, so the
    // loop below ends before the list is empty.
    entry->lastUse = ++uses_;
    entries_.push_back(std::move(entry));
    pixelBytes_ += size;
    while (entries_.size() > kMaxEntries || pixelBytes_ > kMaxPixelBytes) DropLeastRecentlyUsed();
}

void CUIImageCache::DropLeastRecentlyUsed() {
    const auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return a->lastUse < b->lastUse;
    });
    // The size is computed from the picture, so it is subtracted before erase destroys it.
    pixelBytes_ -= PixelBytesOf(*(*oldest)->picture);
    entries_.erase(oldest);
}

}  // namespace Wui
