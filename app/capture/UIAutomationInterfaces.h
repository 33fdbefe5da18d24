/*
 * Lets code call a handful of COM methods through hand-written vtable layouts. IAutomation is the
 * entry point: it turns a window into an IElement and supplies the ITreeWalker that moves from
 * element to element, while IElement answers for visibility and bounds. Elements and walkers come
 * back through out parameters and, by COM's rules, carry a reference that the caller must release.
 */
#pragma once
// The few UI Automation interfaces that element detection calls, declared
// here because the toolchain's headers lack them. The methods stand in the
// order of the platform's interfaces (a vtable must match slot for slot);
// the ones never called take opaque arguments and, for test doubles, answer
// E_NOTIMPL.
#include <windows.h>
#include <unknwn.h>

namespace Uia {

// {ff48dba4-60ef-4201-aa87-54103eef594e}
constexpr CLSID kClsidCUIAutomation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
// {30cbe57d-d9d0-452a-ab13-7ac5ac4825ee}
constexpr IID kIidIUIAutomation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};

// Each use fills exactly one vtable slot. The four pointers are not the real parameters, so a
// method must be given its true signature, in the same position, before anything calls it. Having
// a body, it need not be overridden by a derived class.
#define QELIX_UIA_UNUSED(name) \
    virtual HRESULT STDMETHODCALLTYPE name(void*, void*, void*, void*) { return E_NOTIMPL; }

// IUnknown takes slots 0 to 2 and the 35 placeholders take 3 to 37, which puts
// get_CurrentIsOffscreen at slot 38.
struct IElement : public IUnknown {
    QELIX_UIA_UNUSED(SetFocus)
    QELIX_UIA_UNUSED(GetRuntimeId)
    QELIX_UIA_UNUSED(FindFirst)
    QELIX_UIA_UNUSED(FindAll)
    QELIX_UIA_UNUSED(FindFirstBuildCache)
    QELIX_UIA_UNUSED(FindAllBuildCache)
    QELIX_UIA_UNUSED(BuildUpdatedCache)
    QELIX_UIA_UNUSED(GetCurrentPropertyValue)
    QELIX_UIA_UNUSED(GetCurrentPropertyValueEx)
    QELIX_UIA_UNUSED(GetCachedPropertyValue)
    QELIX_UIA_UNUSED(GetCachedPropertyValueEx)
    QELIX_UIA_UNUSED(GetCurrentPatternAs)
    QELIX_UIA_UNUSED(GetCachedPatternAs)
    QELIX_UIA_UNUSED(GetCurrentPattern)
    QELIX_UIA_UNUSED(GetCachedPattern)
    QELIX_UIA_UNUSED(GetCachedParent)
    QELIX_UIA_UNUSED(GetCachedChildren)
    QELIX_UIA_UNUSED(get_CurrentProcessId)
    QELIX_UIA_UNUSED(get_CurrentControlType)
    QELIX_UIA_UNUSED(get_CurrentLocalizedControlType)
    QELIX_UIA_UNUSED(get_CurrentName)
    QELIX_UIA_UNUSED(get_CurrentAcceleratorKey)
    QELIX_UIA_UNUSED(get_CurrentAccessKey)
    QELIX_UIA_UNUSED(get_CurrentHasKeyboardFocus)
    QELIX_UIA_UNUSED(get_CurrentIsKeyboardFocusable)
    QELIX_UIA_UNUSED(get_CurrentIsEnabled)
    QELIX_UIA_UNUSED(get_CurrentAutomationId)
    QELIX_UIA_UNUSED(get_CurrentClassName)
    QELIX_UIA_UNUSED(get_CurrentHelpText)
    QELIX_UIA_UNUSED(get_CurrentCulture)
    QELIX_UIA_UNUSED(get_CurrentIsControlElement)
    QELIX_UIA_UNUSED(get_CurrentIsContentElement)
    QELIX_UIA_UNUSED(get_CurrentIsPassword)
    QELIX_UIA_UNUSED(get_CurrentNativeWindowHandle)
    QELIX_UIA_UNUSED(get_CurrentItemType)
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsOffscreen(BOOL* offscreen) = 0;
    // These four keep get_CurrentBoundingRectangle at slot 43. The declaration can end there
    // because leaving out later methods shifts no earlier slot.
    QELIX_UIA_UNUSED(get_CurrentOrientation)
    QELIX_UIA_UNUSED(get_CurrentFrameworkId)
    QELIX_UIA_UNUSED(get_CurrentIsRequiredForForm)
    QELIX_UIA_UNUSED(get_CurrentItemStatus)
    virtual HRESULT STDMETHODCALLTYPE get_CurrentBoundingRectangle(RECT* rect) = 0;
};

// Children are visited by asking for the first child, then for the next sibling of each element
// returned, until the pointer comes back null.
struct ITreeWalker : public IUnknown {
    QELIX_UIA_UNUSED(GetParentElement)
    virtual HRESULT STDMETHODCALLTYPE GetFirstChildElement(IElement* element, IElement** first) = 0;
    // Removing this unused entry would make GetNextSiblingElement call the platform's slot 5
    // instead of 6.
    QELIX_UIA_UNUSED(GetLastChildElement)
    virtual HRESULT STDMETHODCALLTYPE GetNextSiblingElement(IElement* element, IElement** next) = 0;
};

// ElementFromHandle must land on slot 6, after IUnknown's three and the three placeholders here.
struct IAutomation : public IUnknown {
    QELIX_UIA_UNUSED(CompareElements)
    QELIX_UIA_UNUSED(CompareRuntimeIds)
    QELIX_UIA_UNUSED(GetRootElement)
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND window, IElement** element) = 0;
    // Nine placeholders fill slots 7 to 15, so that get_RawViewWalker is slot 16.
    QELIX_UIA_UNUSED(ElementFromPoint)
    QELIX_UIA_UNUSED(GetFocusedElement)
    QELIX_UIA_UNUSED(GetRootElementBuildCache)
    QELIX_UIA_UNUSED(ElementFromHandleBuildCache)
    QELIX_UIA_UNUSED(ElementFromPointBuildCache)
    QELIX_UIA_UNUSED(GetFocusedElementBuildCache)
    QELIX_UIA_UNUSED(CreateTreeWalker)
    QELIX_UIA_UNUSED(get_ControlViewWalker)
    QELIX_UIA_UNUSED(get_ContentViewWalker)
    virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker(ITreeWalker** walker) = 0;
};

#undef QELIX_UIA_UNUSED

}  // namespace Uia
