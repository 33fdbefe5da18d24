/*
 * Receives a drag from the system and passes accepted data on to the derived class. DragEnter
 * picks the format and keeps it with the accepted flag; DragOver only recomputes the effect from
 * that state, and Drop fetches the data in that format. DragLeave and Drop both clear the state,
 * so the next drag starts with DragEnter again. Each step is also forwarded to the shell's image
 * helper when there is one.
 */
#include "framework/core/UIDropTarget.h"

#include "framework/core/UIDragSource.h"

namespace Wui {

namespace {

const IID kIidDropTargetHelper = {0x4657278B, 0x411B, 0x11D2, {0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};

}  // namespace

CIDropTarget::~CIDropTarget() {
    if (helper_ != nullptr) helper_->Release();
}

DWORD CIDropTarget::ChooseDropEffect(DWORD keyState, DWORD allowed) {
    const bool control = (keyState & MK_CONTROL) != 0;
    const bool shift = (keyState & MK_SHIFT) != 0;
    DWORD chosen = DROPEFFECT_NONE;
    if (control && shift) {
        chosen = DROPEFFECT_LINK;
    } else if (control) {
        chosen = DROPEFFECT_COPY;
    } else if (shift) {
        chosen = DROPEFFECT_MOVE;
    } else {
        for (DWORD effect : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK}) {
            if ((allowed & effect) != 0) return effect;
        }
    }
    // A modifier never falls back to another effect: Ctrl+Shift with only copy and move allowed
    // gives none.
    return (allowed & chosen) != 0 ? chosen : DROPEFFECT_NONE;
}

IDropTargetHelper* CIDropTarget::Helper() {
    if (!helperTried_) {
        // Set before the attempt, so that a failed creation is not repeated on each DragOver.
        helperTried_ = true;
        if (FAILED(CoCreateInstance(kClsidDragDropHelper, nullptr, CLSCTX_INPROC_SERVER, kIidDropTargetHelper,
                                    reinterpret_cast<void**>(&helper_)))) {
            helper_ = nullptr;
        }
    }
    return helper_;
}

// On entry *effect holds the effects the source allows; on return it holds the single one chosen.
void CIDropTarget::ApplyEffectRule(DWORD keyState, DWORD* effect) const {
    *effect = accepted_ ? ChooseDropEffect(keyState, *effect) : DROPEFFECT_NONE;
}

HRESULT CIDropTarget::QueryInterface(REFIID id, void** object) {
    return AnswerInterface(this, id, kIidDropTarget, object);
}
ULONG CIDropTarget::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
// Reaching zero deletes nothing, because the owner controls the lifetime.
ULONG CIDropTarget::Release() { return static_cast<ULONG>(InterlockedDecrement(&references_)); }

HRESULT CIDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
    if (data == nullptr || effect == nullptr) return E_INVALIDARG;
    POINT where{point.x, point.y};
    if (IDropTargetHelper* helper = Helper()) helper->DragEnter(dropWindow_, data, &where, *effect);
    acceptedFormat_ = nullptr;
    for (FORMATETC& format : formats_) {
        // Only S_OK counts as a match, and the first one wins, so the order in which formats were
        // added decides.
        if (data->QueryGetData(&format) == S_OK) {
            // This points into formats_, so no format may be added during a drag: a growing vector
            // can move its elements.
            acceptedFormat_ = &format;
            break;
        }
    }
    accepted_ = acceptedFormat_ != nullptr;
    ApplyEffectRule(keyState, effect);
    return S_OK;
}

HRESULT CIDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    POINT where{point.x, point.y};
    if (IDropTargetHelper* helper = Helper()) helper->DragOver(&where, *effect);
    ApplyEffectRule(keyState, effect);
    return S_OK;
}

HRESULT CIDropTarget::DragLeave() {
    if (IDropTargetHelper* helper = Helper()) helper->DragLeave();
    accepted_ = false;
    acceptedFormat_ = nullptr;
    return S_OK;
}

HRESULT CIDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
    if (data == nullptr || effect == nullptr) return E_INVALIDARG;
    POINT where{point.x, point.y};
    if (IDropTargetHelper* helper = Helper()) helper->Drop(data, &where, *effect);
    ApplyEffectRule(keyState, effect);
    if (*effect != DROPEFFECT_NONE && acceptedFormat_ != nullptr) {
        STGMEDIUM medium{};
        // When OnDrop answers false the medium is not released here, and the derived class has to
        // release it.
        if (SUCCEEDED(data->GetData(acceptedFormat_, &medium)) && OnDrop(acceptedFormat_, medium, effect)) {
            ReleaseStgMedium(&medium);
        }
    }
    accepted_ = false;
    acceptedFormat_ = nullptr;
    *effect = DROPEFFECT_NONE;
    return S_OK;
}

}  // namespace Wui
