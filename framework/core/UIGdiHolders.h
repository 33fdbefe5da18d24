#pragma once
// Single owners for GDI objects and memory device contexts.
#include <windows.h>

#include <memory>
#include <utility>

namespace Wui {

template <typename Handle>
class UIGdiObject {
public:
    UIGdiObject() = default;
    explicit UIGdiObject(Handle handle) : handle_(handle) {}
    ~UIGdiObject() { Reset(); }
    UIGdiObject(UIGdiObject&& other) noexcept : handle_(other.Release()) {}
    UIGdiObject& operator=(UIGdiObject&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UIGdiObject(const UIGdiObject&) = delete;
    UIGdiObject& operator=(const UIGdiObject&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    Handle Release() { return std::exchange(handle_, nullptr); }
    void Reset(Handle handle = nullptr) {
        if (handle_ != nullptr) DeleteObject(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

using UIBitmapHandle = UIGdiObject<HBITMAP>;
using UIFontHandle = UIGdiObject<HFONT>;
using UIRegionHandle = UIGdiObject<HRGN>;
using UIBrushHandle = UIGdiObject<HBRUSH>;
using UIPenHandle = UIGdiObject<HPEN>;

// A bitmap with several owners (the windows showing one decoded picture):
// deleted with the last of them. Each copy is one more owner.
class UISharedBitmap {
public:
    UISharedBitmap() = default;
    UISharedBitmap& operator=(UIBitmapHandle&& bitmap) {
        shared_ = bitmap ? std::make_shared<UIBitmapHandle>(std::move(bitmap)) : nullptr;
        return *this;
    }

    HBITMAP Get() const { return shared_ ? shared_->Get() : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    // This owner lets go of its bitmap and owns `bitmap` alone.
    void Reset(HBITMAP bitmap = nullptr) { *this = UIBitmapHandle(bitmap); }

private:
    std::shared_ptr<UIBitmapHandle> shared_;
};

// A memory DC compatible with another; puts back what was selected into it.
class UIMemoryDc {
public:
    explicit UIMemoryDc(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~UIMemoryDc() {
        if (dc_ == nullptr) return;
        if (oldBitmap_ != nullptr) SelectObject(dc_, oldBitmap_);
        DeleteDC(dc_);
    }
    UIMemoryDc(const UIMemoryDc&) = delete;
    UIMemoryDc& operator=(const UIMemoryDc&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
    // False when the bitmap cannot be selected (it is selected elsewhere).
    bool SelectBitmap(HBITMAP bitmap) {
        HGDIOBJ old = SelectObject(dc_, bitmap);
        if (oldBitmap_ == nullptr) oldBitmap_ = old;
        return old != nullptr;
    }

private:
    HDC dc_;
    HGDIOBJ oldBitmap_ = nullptr;
};

// Selects an object into a DC for the length of a scope. An object the DC
// holds already is left as it is: selecting a font, even the same one again,
// costs the system a look-up of its glyphs.
class UISelection {
public:
    UISelection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectUnlessHeld(dc, object)) {}
    ~UISelection() {
        if (old_ != nullptr) SelectObject(dc_, old_);
    }
    UISelection(const UISelection&) = delete;
    UISelection& operator=(const UISelection&) = delete;

private:
    static HGDIOBJ SelectUnlessHeld(HDC dc, HGDIOBJ object) {
        if (object == nullptr || GetCurrentObject(dc, GetObjectType(object)) == object) return nullptr;
        return SelectObject(dc, object);
    }

    HDC dc_;
    HGDIOBJ old_;
};

// The device context of a window (of the screen for none) for the length
// of a scope.
class UIWindowDc {
public:
    explicit UIWindowDc(HWND window = nullptr) : window_(window), dc_(GetDC(window)) {}
    ~UIWindowDc() {
        if (dc_ != nullptr) ReleaseDC(window_, dc_);
    }
    UIWindowDc(const UIWindowDc&) = delete;
    UIWindowDc& operator=(const UIWindowDc&) = delete;

    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

}  // namespace Wui
