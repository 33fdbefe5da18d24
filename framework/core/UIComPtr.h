#pragma once
// The single owner of one COM reference: released when the holder goes or
// takes another pointer, so no reference is lost or released twice.
#include <windows.h>
#include <unknwn.h>

#include <utility>

namespace Wui {

template <typename Interface>
class UIComPtr {
public:
    UIComPtr() = default;
    // Takes over a reference the caller owns.
    explicit UIComPtr(Interface* owned) : pointer_(owned) {}
    ~UIComPtr() { Reset(); }
    UIComPtr(UIComPtr&& other) noexcept : pointer_(other.Detach()) {}
    UIComPtr& operator=(UIComPtr&& other) noexcept {
        if (this != &other) Reset(other.Detach());
        return *this;
    }
    UIComPtr(const UIComPtr&) = delete;
    UIComPtr& operator=(const UIComPtr&) = delete;

    Interface* Get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

    // Where an out argument writes its reference; what was held goes first.
    Interface** Receive() {
        Reset();
        return &pointer_;
    }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

    // Holds a reference of its own to `pointer` (added before the old one is
    // released, so sharing the held pointer again is safe).
    void Share(Interface* pointer) {
        if (pointer != nullptr) pointer->AddRef();
        Reset(pointer);
    }
    // Hands the reference to the caller.
    Interface* Detach() { return std::exchange(pointer_, nullptr); }
    // Takes over an owned reference and releases the old one.
    void Reset(Interface* owned = nullptr) {
        Interface* old = std::exchange(pointer_, owned);
        if (old != nullptr) old->Release();
    }

    // The held object's answer for `id`, null when it has none.
    template <typename Other>
    UIComPtr<Other> Query(REFIID id) const {
        UIComPtr<Other> result;
        if (pointer_ != nullptr) pointer_->QueryInterface(id, result.ReceiveVoid());
        return result;
    }

private:
    Interface* pointer_ = nullptr;
};

// The end of a QueryInterface: hands out `part` (an interface of the object
// being asked) with a reference added, or answers E_NOINTERFACE.
inline HRESULT HandOutInterface(IUnknown* part, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = part;
    if (part == nullptr) return E_NOINTERFACE;
    part->AddRef();
    return S_OK;
}

}  // namespace Wui
