/*
 * Lets a bitmap be dragged out of the program by OLE drag and drop. DragBitmapOut makes a drop
 * source and a data object holding the picture in two formats, tries to attach a drag image, and
 * runs DoDragDrop, which returns when the drag is over. During the drag, OLE asks the drop source
 * whether to go on, while a target looks through the formats and fetches its own copies from the
 * data object. The objects are reference counted, and OLE must be initialized on the calling
 * thread.
 */
#include "framework/core/UIDragSource.h"

#include <cstring>
#include <new>

#include "framework/core/UIGdiHolders.h"

namespace Wui {

const IID kIidEnumFormatEtc = {0x00000103, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIidDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIidDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIidDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const CLSID kClsidDragDropHelper = {0x4657278A, 0x411B, 0x11D2, {0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};

namespace {

const IID kIidDragSourceHelper = {0xDE5BF786, 0x477A, 0x11D2, {0x83, 0x9D, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};

// Separates the kinds that CopyMedium duplicates from streams and storages, which it shares. It
// compares for equality, so it expects a single kind and not a mask of several.
bool IsHandleMedium(DWORD kind) {
    return kind == TYMED_HGLOBAL || kind == TYMED_FILE || kind == TYMED_GDI || kind == TYMED_MFPICT ||
           kind == TYMED_ENHMF;
}

// An enhanced metafile holding the bitmap drawn at the origin.
HENHMETAFILE RecordBitmap(HBITMAP bitmap, HDC referenceDc, SIZE size) {
    HDC recorder = CreateEnhMetaFileW(referenceDc, nullptr, nullptr, nullptr);
    if (recorder == nullptr) return nullptr;
    {
        // Locals are destroyed in reverse order, so the selection ends before the memory DC it was
        // made in.
        UIMemoryDc source(referenceDc);
        UISelection selected(source.Get(), bitmap);
        BitBlt(recorder, 0, 0, size.cx, size.cy, source.Get(), 0, 0, SRCCOPY);
    }
    return CloseEnhMetaFile(recorder);
}

}  // namespace

FORMATETC CopyFormat(const FORMATETC& format) {
    FORMATETC copy = format;
    if (format.ptd != nullptr) {
        // The target device is a separate block of variable length, so a plain struct copy would
        // leave two formats sharing one pointer and freeing it twice. Every copy needs its own
        // FreeFormat or CoTaskMemFree. If the allocation fails, the copy has no target device.
        copy.ptd = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(format.ptd->tdSize));
        if (copy.ptd != nullptr) std::memcpy(copy.ptd, format.ptd, format.ptd->tdSize);
    }
    return copy;
}

void FreeFormat(FORMATETC& format) {
    // CoTaskMemFree accepts null, and clearing the pointer makes a second call do nothing.
    CoTaskMemFree(format.ptd);
    format.ptd = nullptr;
}

// Enumerator.

CEnumFormatEtc::CEnumFormatEtc(const std::vector<FORMATETC>& formats, ULONG index) : index_(index) {
    formats_.reserve(formats.size());
    // Deep copies let the enumerator go on working after the data object has gained formats or
    // been destroyed.
    for (const FORMATETC& format : formats) formats_.push_back(CopyFormat(format));
}

CEnumFormatEtc::~CEnumFormatEtc() {
    for (FORMATETC& format : formats_) FreeFormat(format);
}

HRESULT CEnumFormatEtc::QueryInterface(REFIID id, void** object) {
    return AnswerInterface(this, id, kIidEnumFormatEtc, object);
}

HRESULT CEnumFormatEtc::Next(ULONG count, FORMATETC* formats, ULONG* fetched) {
    if (fetched != nullptr) *fetched = 0;
    if (count == 0 || formats == nullptr) return S_FALSE;
    // The caller may leave out fetched just when asking for one item, since with more it could not
    // tell how many came back.
    if (index_ >= formats_.size() || (fetched == nullptr && count != 1)) return S_FALSE;
    ULONG copied = 0;
    while (copied < count && index_ < formats_.size()) formats[copied++] = CopyFormat(formats_[index_++]);
    if (fetched != nullptr) *fetched = copied;
    // A short read still delivers what there was: with two formats left, asking for three copies
    // two, sets fetched to 2 and answers S_FALSE. Each target device handed out is the caller's to
    // free.
    return copied == count ? S_OK : S_FALSE;
}

HRESULT CEnumFormatEtc::Skip(ULONG count) {
    if (index_ + count >= formats_.size()) return S_FALSE;
    index_ += count;
    return S_OK;
}

HRESULT CEnumFormatEtc::Reset() {
    index_ = 0;
    return S_OK;
}

HRESULT CEnumFormatEtc::Clone(IEnumFORMATETC** copy) {
    if (copy == nullptr) return E_POINTER;
    *copy = new (std::nothrow) CEnumFormatEtc(formats_, index_);
    // The clone takes over index_, so it continues from the same place, and from then on the two
    // move independently.
    return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Drop source.

HRESULT CIDropSource::QueryInterface(REFIID id, void** object) {
    return AnswerInterface(this, id, kIidDropSource, object);
}

HRESULT CIDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    // Escape is tested first, so it cancels even if the buttons are released at the same moment.
    // The drag goes on while either the left or the right button is down, and drops once both are
    // up.
    if (escapePressed) return DRAGDROP_S_CANCEL;
    if ((keyState & (MK_LBUTTON | MK_RBUTTON)) == 0) {
        dropped_ = true;
        return DRAGDROP_S_DROP;
    }
    return S_OK;
}

// Leaves the cursor to OLE, which shows its standard one for the current effect.
HRESULT CIDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// Data object.

CIDataObject::CIDataObject(CIDropSource* source) : source_(source) {}

CIDataObject::~CIDataObject() {
    // ReleaseStgMedium frees each medium according to its tymed, so the stored tymed must match
    // what the union holds.
    for (STGMEDIUM& medium : media_) ReleaseStgMedium(&medium);
    for (FORMATETC& format : formats_) FreeFormat(format);
}

HRESULT CIDataObject::QueryInterface(REFIID id, void** object) {
    return AnswerInterface(this, id, kIidDataObject, object);
}

void CIDataObject::CopyMedium(STGMEDIUM* copy, const STGMEDIUM* source, const FORMATETC* format) {
    if (IsHandleMedium(source->tymed)) {
        // The clipboard format tells OleDuplicateData how to copy the handle: CF_BITMAP is
        // duplicated as a GDI bitmap, not as a block of global memory.
        copy->hGlobal = static_cast<HGLOBAL>(OleDuplicateData(source->hGlobal, format->cfFormat, 0));
    } else if (source->tymed == TYMED_ISTREAM) {
        copy->pstm = source->pstm;
        // Streams and storages are shared, not copied, so this extra reference balances the
        // Release made when the copy is freed.
        if (copy->pstm != nullptr) copy->pstm->AddRef();
    } else if (source->tymed == TYMED_ISTORAGE) {
        copy->pstg = source->pstg;
        if (copy->pstg != nullptr) copy->pstg->AddRef();
    }
    copy->tymed = source->tymed;
    copy->pUnkForRelease = source->pUnkForRelease;
    if (copy->pUnkForRelease != nullptr) copy->pUnkForRelease->AddRef();
}

HRESULT CIDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (format == nullptr || medium == nullptr) return E_INVALIDARG;
    // Cleared before the search, so a request that matches nothing leaves no stale handle in the
    // caller's medium.
    medium->hGlobal = nullptr;
    for (size_t i = 0; i < formats_.size(); ++i) {
        const FORMATETC& stored = formats_[i];
        // The kinds are masks and need just one bit in common: a request for TYMED_GDI or
        // TYMED_HGLOBAL finds an entry stored as TYMED_GDI. The first match wins, and the caller
        // gets a copy to release while the stored medium stays here.
        if (stored.cfFormat == format->cfFormat && stored.dwAspect == format->dwAspect &&
            (stored.tymed & format->tymed) != 0) {
            CopyMedium(medium, &media_[i], &stored);
            return S_OK;
        }
    }
    return DV_E_FORMATETC;
}

HRESULT CIDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT CIDataObject::QueryGetData(FORMATETC* format) {
    if (format == nullptr) return E_INVALIDARG;
    if ((format->dwAspect & DVASPECT_CONTENT) == 0) return DV_E_DVASPECT;
    HRESULT failure = DV_E_TYMED;
    for (const FORMATETC& stored : formats_) {
        const bool kindsOverlap = (stored.tymed & format->tymed) != 0;
        if (kindsOverlap && stored.cfFormat == format->cfFormat) return S_OK;
        // The error describes the last format looked at: DV_E_CLIPFORMAT if its kind fitted but
        // its format did not, otherwise DV_E_TYMED, which is also the answer of an object with no
        // formats.
        failure = kindsOverlap ? DV_E_CLIPFORMAT : DV_E_TYMED;
    }
    return failure;
}

HRESULT CIDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* canonical) {
    return canonical == nullptr ? E_INVALIDARG : DATA_S_SAMEFORMATETC;
}

HRESULT CIDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
    if (format == nullptr || medium == nullptr) return E_INVALIDARG;
    STGMEDIUM stored{};
    // With release set, ownership moves here: the medium is taken over as it is, and the caller
    // must not free it. Otherwise the caller keeps its medium and a copy is stored.
    if (release) {
        stored = *medium;
    } else {
        CopyMedium(&stored, medium, format);
    }
    // Format and medium are appended together, because GetData uses the index of a format to find
    // its medium.
    formats_.push_back(CopyFormat(*format));
    media_.push_back(stored);
    return S_OK;
}

HRESULT CIDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) {
    if (enumerator == nullptr) return E_POINTER;
    *enumerator = nullptr;
    // The result is already null here, so a caller asking for another direction is not left with a
    // stray pointer.
    if (direction != DATADIR_GET) return E_NOTIMPL;
    *enumerator = new (std::nothrow) CEnumFormatEtc(formats_);
    return *enumerator != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CIDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT CIDataObject::DUnadvise(DWORD) { return E_NOTIMPL; }
HRESULT CIDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

// Drag-image service.

CDragSourceHelper::CDragSourceHelper() {
    // Without the shell's helper, helper_ stays null and InitializeFromBitmap answers E_FAIL; the
    // drag itself still works, just without a picture.
    if (FAILED(CoCreateInstance(kClsidDragDropHelper, nullptr, CLSCTX_INPROC_SERVER, kIidDragSourceHelper,
                                reinterpret_cast<void**>(&helper_)))) {
        helper_ = nullptr;
    }
}

CDragSourceHelper::~CDragSourceHelper() {
    if (helper_ != nullptr) helper_->Release();
}

HRESULT CDragSourceHelper::InitializeFromBitmap(HBITMAP bitmap, SIZE size, POINT offset, COLORREF colorKey,
                                                IDataObject* data) {
    if (helper_ == nullptr) return E_FAIL;
    SHDRAGIMAGE image{};
    image.sizeDragImage = size;
    image.ptOffset = offset;
    image.hbmpDragImage = bitmap;
    image.crColorKey = colorKey;
    return helper_->InitializeFromBitmap(&image, data);
}

// Starting a drag.

CIDataObject* MakeBitmapDataObject(HBITMAP bitmap, HDC referenceDc, CIDropSource* source) {
    auto* data = new CIDataObject(source);
    FORMATETC bitmapFormat{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    STGMEDIUM bitmapMedium{};
    bitmapMedium.tymed = TYMED_GDI;
    bitmapMedium.hBitmap = bitmap;
    // FALSE makes the data object store a duplicate, so the bitmap remains the caller's.
    data->SetData(&bitmapFormat, &bitmapMedium, FALSE);

    BITMAP description{};
    GetObjectW(bitmap, sizeof description, &description);
    FORMATETC metafileFormat{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    STGMEDIUM metafileMedium{};
    metafileMedium.tymed = TYMED_ENHMF;
    metafileMedium.hEnhMetaFile = RecordBitmap(bitmap, referenceDc, SIZE{description.bmWidth, description.bmHeight});
    // TRUE hands over the metafile just recorded, so it must not be deleted here.
    data->SetData(&metafileFormat, &metafileMedium, TRUE);
    return data;
}

HRESULT DragBitmapOut(HBITMAP bitmap, HDC referenceDc, DWORD* effect) {
    *effect = DROPEFFECT_NONE;
    auto* source = new CIDropSource();
    CIDataObject* data = MakeBitmapDataObject(bitmap, referenceDc, source);

    // The shell's drag image takes over the copy it accepts.
    HBITMAP copy = static_cast<HBITMAP>(OleDuplicateData(bitmap, CF_BITMAP, 0));
    BITMAP description{};
    GetObjectW(copy, sizeof description, &description);
    const SIZE size{description.bmWidth, description.bmHeight};
    CDragSourceHelper helper;
    // The offset puts the cursor at the middle of the image, 100,50 for a bitmap of 200 by 100,
    // and pixels in the window colour are to show as transparent. If the call fails, the copy
    // still belongs to this function and is deleted.
    if (FAILED(helper.InitializeFromBitmap(copy, size, POINT{size.cx / 2, size.cy / 2}, GetSysColor(COLOR_WINDOW),
                                           data)) &&
        copy != nullptr) {
        DeleteObject(copy);
    }
    // Both a drop and a cancel come back as success codes, so the caller must look at the result
    // and the effect to tell them apart.
    const HRESULT result = DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
    // Releases this function's own references. A target that still holds the data object keeps it
    // alive through its own, which is why neither object is deleted outright.
    source->Release();
    data->Release();
    return result;
}

}  // namespace Wui
