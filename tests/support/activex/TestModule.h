#pragma once
// What the objects of the test control module share: the settings, the
// log, the count of live objects and of the references held on the host's
// objects.
#include <windows.h>
#include <unknwn.h>

#include <cstdarg>
#include <string>
#include <utility>

#include "tests/support/activex/TestControlApi.h"

namespace TestControl {

// The host's own definition lives in its core library, which this module
// does not link.
inline constexpr IID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

const Settings& CurrentSettings();
// Adds one formatted line to the log.
void Log(const wchar_t* format, ...);
void CountHostReference(int change);
HINSTANCE ModuleInstance();

// Counts an object of the module while it lives.
class LiveObject {
public:
    LiveObject();
    ~LiveObject();
    LiveObject(const LiveObject&) = delete;
    LiveObject& operator=(const LiveObject&) = delete;
};

// One counted reference on an object of the host.
template <typename Interface>
class HostPtr {
public:
    HostPtr() = default;
    ~HostPtr() { Reset(); }
    HostPtr(const HostPtr&) = delete;
    HostPtr& operator=(const HostPtr&) = delete;

    Interface* Get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

    // Holds a reference of its own.
    void Share(Interface* pointer) {
        if (pointer != nullptr) pointer->AddRef();
        Reset();
        Adopt(pointer);
    }
    // Takes over a reference the caller got.
    void Adopt(Interface* pointer) {
        Reset();
        pointer_ = pointer;
        if (pointer_ != nullptr) CountHostReference(1);
    }
    // Asks `from` for `id` and holds the answer; false without one.
    bool QueryFrom(IUnknown* from, REFIID id) {
        Reset();
        void* found = nullptr;
        if (from == nullptr || FAILED(from->QueryInterface(id, &found)) || found == nullptr) return false;
        Adopt(static_cast<Interface*>(found));
        return true;
    }
    void Reset() {
        Interface* old = std::exchange(pointer_, nullptr);
        if (old == nullptr) return;
        CountHostReference(-1);
        old->Release();
    }

private:
    Interface* pointer_ = nullptr;
};

// "l,t,r,b".
std::wstring RectText(const RECT& rect);

}  // namespace TestControl
