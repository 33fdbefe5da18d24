// The module's entry points: its class factory for the three classes, and
// the functions through which the tests set it up and read it.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "framework/extra/UIActiveXGuids.h"
#include "tests/support/activex/TestModule.h"
#include "tests/support/activex/TestObjects.h"

namespace TestControl {

namespace {

HINSTANCE module = nullptr;
Settings settings;
std::wstring logText;
int liveObjects = 0;
int hostReferences = 0;

enum class Role { kControl, kBrowser, kFlash };

// Starts with one reference, held by its creator, and deletes itself when the last is released.
// The LiveObject base makes a factory the host forgot to release show up in the live count.
class ClassFactory final : public IClassFactory, private LiveObject {
public:
    explicit ClassFactory(Role role) : role_(role) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(id, kIidUnknown) && !IsEqualIID(id, Wui::kIidClassFactory)) return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        if (--references_ != 0) return references_;
        delete this;
        return 0;
    }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        TestObject* made = role_ == Role::kBrowser ? new TestBrowser()
                           : role_ == Role::kFlash ? static_cast<TestObject*>(new TestFlash())
                                                   : new TestObject();
        // The release drops the reference held here: after a success the caller's remains, after a
        // refusal none does.
        const HRESULT result = made->QueryInterface(id, object);
        made->Release();
        Log(L"CreateInstance %ls", SUCCEEDED(result) ? L"ok" : L"refused");
        return result;
    }
    // Needs no lock count, as DllCanUnloadNow keeps the module loaded anyway.
    HRESULT STDMETHODCALLTYPE LockServer(WINBOOL) override { return S_OK; }

private:
    ULONG references_ = 1;
    Role role_;
};

}  // namespace

// The reference follows later calls of TestControlConfigure, so an object that must keep the
// settings it was made with has to copy them.
const Settings& CurrentSettings() { return settings; }

// Ends the entry with a line break itself, so formats carry none. An entry must fit 512 characters
// with its terminator.
void Log(const wchar_t* format, ...) {
    wchar_t line[512];
    va_list arguments;
    va_start(arguments, format);
    vswprintf(line, 512, format, arguments);
    va_end(arguments);
    logText += line;
    logText += L'\n';
}

void CountHostReference(int change) { hostReferences += change; }
HINSTANCE ModuleInstance() { return module; }

// The counters are plain integers without a lock, so the objects belong on one thread.
LiveObject::LiveObject() { ++liveObjects; }
LiveObject::~LiveObject() { --liveObjects; }

std::wstring RectText(const RECT& rect) {
    // Four numbers of at most 11 characters, three commas and the terminator take 48.
    wchar_t text[64];
    swprintf(text, 64, L"%ld,%ld,%ld,%ld", rect.left, rect.top, rect.right, rect.bottom);
    return text;
}

}  // namespace TestControl

using TestControl::Role;

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) TestControl::module = instance;
    return TRUE;
}

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID id, REFIID interfaceId, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Stands when the id is the test control's own; an unknown id is refused before a factory is
    // made.
    Role role = Role::kControl;
    if (IsEqualCLSID(id, Wui::kClsidWebBrowser)) {
        role = Role::kBrowser;
    } else if (IsEqualCLSID(id, Wui::kClsidFlashPlayer)) {
        role = Role::kFlash;
    } else if (!IsEqualCLSID(id, TestControl::kClsid)) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    auto* factory = new TestControl::ClassFactory(role);
    const HRESULT result = factory->QueryInterface(interfaceId, object);
    // The factory was made with one reference and a successful QueryInterface added a second, so
    // the caller is left with one. If the interface was refused, this release deletes the factory.
    factory->Release();
    return result;
}

// Refuses unloading, so the log and the counters can still be read after the last object is gone.
HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }

void TestControlConfigure(const TestControl::Settings* settings) {
    // Null restores the defaults. The counters are left alone, so objects still alive from an
    // earlier test stay counted.
    TestControl::settings = settings != nullptr ? *settings : TestControl::Settings{};
    TestControl::logText.clear();
}

int TestControlLiveObjects() { return TestControl::liveObjects; }
int TestControlHostReferences() { return TestControl::hostReferences; }
// Points into the log itself: copy the text before anything more is logged or cleared.
const wchar_t* TestControlLog() { return TestControl::logText.c_str(); }
void TestControlClearLog() { TestControl::logText.clear(); }

}  // extern "C"
