#pragma once
// Outgoing drag and drop: a data object holding formats and their storage
// media, an enumerator over its formats, the drop source that tells the
// system how the drag goes on, the shell's drag-image service, and the
// sequence that drags a picture out of a window.
#include <windows.h>
#include <ole2.h>
#include <shobjidl.h>

#include <vector>

namespace Wui {

// The interface ids the drag and drop objects answer.
extern const IID kIidEnumFormatEtc;  // {00000103-0000-0000-C000-000000000046}
extern const IID kIidDataObject;     // {0000010E-0000-0000-C000-000000000046}
extern const IID kIidDropSource;     // {00000121-0000-0000-C000-000000000046}
extern const IID kIidDropTarget;     // {00000122-0000-0000-C000-000000000046}
extern const IID kIidUnknown;        // {00000000-0000-0000-C000-000000000046}
// The shell's drag-image service.
extern const CLSID kClsidDragDropHelper;  // {4657278A-411B-11D2-839A-00C04FD918D0}

// QueryInterface of an object with one interface besides IUnknown.
template <typename Object>
HRESULT AnswerInterface(Object* object, REFIID id, const IID& own, void** result) {
    if (result == nullptr) return E_POINTER;
    if (IsEqualIID(id, kIidUnknown) || IsEqualIID(id, own)) {
        *result = object;
        object->AddRef();
        return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
}

// The reference count of the objects a drag hands out: one reference (the
// maker's) at first, deleted when none is left.
template <typename Interface>
class UIComObject : public Interface {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

protected:
    virtual ~UIComObject() = default;

private:
    LONG references_ = 1;
};

// A FORMATETC with its own copy of the target device (or none).
FORMATETC CopyFormat(const FORMATETC& format);
void FreeFormat(FORMATETC& format);

class CEnumFormatEtc : public UIComObject<IEnumFORMATETC> {
public:
    explicit CEnumFormatEtc(const std::vector<FORMATETC>& formats, ULONG index = 0);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    // Copies up to `count` formats from the current one on; S_OK only when
    // all of them were there.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* formats, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** copy) override;

private:
    ~CEnumFormatEtc() override;

    std::vector<FORMATETC> formats_;
    ULONG index_;
};

class CIDropSource : public UIComObject<IDropSource> {
public:
    CIDropSource() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    // Esc cancels; letting go of both mouse buttons drops.
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

    bool IsDropped() const { return dropped_; }

private:
    ~CIDropSource() override = default;

    bool dropped_ = false;
};

class CIDataObject : public UIComObject<IDataObject> {
public:
    explicit CIDataObject(CIDropSource* source);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    // A copy of the first stored medium of the same clipboard format and
    // aspect whose medium kind is one the request takes.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) override;
    // Stores the format with the medium itself (release true: the object
    // owns it from now on) or with a copy of it.
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                      DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** enumerator) override;

    // Handles are duplicated, stream and storage interfaces shared; the
    // copy keeps the source's release object.
    static void CopyMedium(STGMEDIUM* copy, const STGMEDIUM* source, const FORMATETC* format);

private:
    ~CIDataObject() override;

    CIDropSource* source_;
    std::vector<FORMATETC> formats_;
    std::vector<STGMEDIUM> media_;  // at the positions of their formats
};

// Holds the shell's drag-image service, when it can be created.
class CDragSourceHelper {
public:
    CDragSourceHelper();
    ~CDragSourceHelper();
    CDragSourceHelper(const CDragSourceHelper&) = delete;
    CDragSourceHelper& operator=(const CDragSourceHelper&) = delete;

    bool IsAvailable() const { return helper_ != nullptr; }
    // Shows the bitmap under the cursor during the drag.
    HRESULT InitializeFromBitmap(HBITMAP bitmap, SIZE size, POINT offset, COLORREF colorKey, IDataObject* data);

private:
    IDragSourceHelper* helper_ = nullptr;
};

// A data object (one reference, the caller's) offering a copy of the bitmap
// as CF_BITMAP and then as an enhanced metafile recorded on `referenceDc`.
CIDataObject* MakeBitmapDataObject(HBITMAP bitmap, HDC referenceDc, CIDropSource* source);

// Offers the bitmap as above, shows it under the cursor and runs the drag
// until it is dropped or cancelled. Answers DoDragDrop's result.
HRESULT DragBitmapOut(HBITMAP bitmap, HDC referenceDc, DWORD* effect);

}  // namespace Wui
