#pragma once
// The receiving side of drag and drop, the base of every paint manager: it
// accepts a drag when the data offers one of its formats, chooses the drop
// effect from the modifier keys, and hands the dropped data to the derived
// class. A window takes drops only once it is registered as a drop target.
#include <windows.h>
#include <ole2.h>
#include <shobjidl.h>

#include <vector>

namespace Wui {

class CIDropTarget : public IDropTarget {
public:
    CIDropTarget() = default;
    virtual ~CIDropTarget();
    CIDropTarget(const CIDropTarget&) = delete;
    CIDropTarget& operator=(const CIDropTarget&) = delete;

    // The effect a drop would have: Ctrl+Shift links, Ctrl copies, Shift
    // moves (each only when allowed); without a modifier the first allowed
    // of copy, move and link.
    static DWORD ChooseDropEffect(DWORD keyState, DWORD allowed);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    // The owner deletes the object: the count only counts.
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

    // Receives the data of an accepted drop; answers whether it is done
    // with the medium (which is then released).
    virtual bool OnDrop(FORMATETC* format, STGMEDIUM& medium, DWORD* effect) = 0;

    // Formats the target accepts, in order of preference.
    void AddSupportedFormat(const FORMATETC& format) { formats_.push_back(format); }
    void SetDropWindow(HWND window) { dropWindow_ = window; }
    HWND GetDropWindow() const { return dropWindow_; }

private:
    // The shell's drop-image service, made on first use; null when missing.
    IDropTargetHelper* Helper();
    void ApplyEffectRule(DWORD keyState, DWORD* effect) const;

    HWND dropWindow_ = nullptr;
    LONG references_ = 0;
    bool accepted_ = false;
    FORMATETC* acceptedFormat_ = nullptr;  // into formats_
    std::vector<FORMATETC> formats_;
    IDropTargetHelper* helper_ = nullptr;
    bool helperTried_ = false;
};

}  // namespace Wui
