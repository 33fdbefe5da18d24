#pragma once
// The single owner of one reference to a COM object.
#include <utility>

template <typename Interface>
class ComPointer {
public:
    ComPointer() = default;
    // Takes over a reference the caller owns.
    explicit ComPointer(Interface* object) : object_(object) {}
    ~ComPointer() { Reset(); }
    ComPointer(ComPointer&& other) noexcept : object_(other.Release()) {}
    ComPointer& operator=(ComPointer&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;

    Interface* Get() const { return object_; }
    Interface* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // For functions that hand out a new reference.
    Interface** Receive() {
        Reset();
        return &object_;
    }
    Interface* Release() { return std::exchange(object_, nullptr); }
    void Reset(Interface* object = nullptr) {
        if (object_) object_->Release();
        object_ = object;
    }

private:
    Interface* object_ = nullptr;
};
