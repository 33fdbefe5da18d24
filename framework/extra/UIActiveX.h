#pragma once
// A control that embeds one ActiveX control object in a framework window.
// The object is made from a class id (from the registry, or from the module
// named by "modulename"), given a client site (CActiveXCtrl) and activated
// in place, either windowless (it draws into the window's off-screen paint
// and gets window messages through the paint manager's message filter) or
// windowed (it lives in a CActiveXWnd child window kept over the control).
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include "framework/core/UIComPtr.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIListeners.h"
#include "framework/core/UIString.h"
#include "framework/core/UIWindow.h"

namespace Wui {

class CActiveXCtrl;

class CActiveXUI : public CControlUI, public IMessageFilterUI {
public:
    CActiveXUI();
    ~CActiveXUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void Move(SIZE offset, bool invalidate = true) override;
    void SetVisible(bool visible = true) override;
    void SetParentVisible(bool visible) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    bool PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) override;

    virtual bool IsDelayedCreation() const;
    virtual void SetDelayedCreation(bool on);
    virtual bool IsObjectKeptOpen() const;
    virtual void SetObjectKeptOpen(bool on);
    // Deactivates, closes (unless kept open) and releases the object, and
    // releases the site.
    virtual void ReleaseHostedObject();
    // Makes, sets up and activates the object of the class id; false when
    // that fails or when the control has no window to live in yet.
    virtual bool CreateHostedObject();

    // A windowless object's share of the window's messages.
    LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

    // "{...}" is read as a class id, anything else as a ProgID; false (and
    // nothing changed) when the text names no class.
    bool SetClassId(const wchar_t* text);
    const CLSID& GetClassId() const { return classId_; }
    const CUIString& GetModuleName() const { return moduleName_; }
    bool IsCreated() const { return created_; }
    // E_POINTER without `object`, E_PENDING while there is no object.
    HRESULT QueryHostedInterface(REFIID id, void** object);
    // The window the object is attached to: the manager's window when it is
    // windowless, its CActiveXWnd when windowed; null while not active.
    HWND GetHostWindow() const { return hostWindow_; }
    CActiveXCtrl* GetSite() const { return site_; }

protected:
    // Sets the class id without creating anything (for subclasses that
    // host a fixed class).
    void SetClassIdValue(const CLSID& id) { classId_ = id; }
    void SetCreated(bool created) { created_ = created; }
    // Connects `receiver` to the `events` connection point of `source`, or
    // disconnects it; S_FALSE when there is nothing to do, else the first
    // failure.
    static HRESULT ConnectEventPoint(IUnknown* source, REFIID events, IUnknown* receiver, DWORD& cookie,
                                     bool advise);
    // A key message for a window inside the host window goes to the
    // object's IOleInPlaceActiveObject (0: it took the message); S_FALSE
    // for other messages and windows, E_NOTIMPL without an object.
    LRESULT TranslateForObject(MSG* message, IUnknown* object) const;
    // The translator listens to the manager's message loop until removed.
    void AddKeyTranslator(ITranslateAccelerator* translator);
    void RemoveKeyTranslator(ITranslateAccelerator* translator);

private:
    friend class CActiveXCtrl;
    friend class CActiveXWnd;

    // The instance from the module's class factory, else from COM.
    UIComPtr<IUnknown> MakeInstance();
    UIComPtr<IUnknown> MakeInstanceFromModule();
    bool SetUpAndActivate(UIComPtr<IUnknown> instance);
    bool IsWindowed() const;
    void PlaceHostWindow(bool repaint);
    // The client point a message is about.
    POINT MessagePoint(UINT message, LPARAM lParam) const;
    bool HitsObject(POINT point) const;
    // The filter belongs to the manager it was added to until it is removed.
    void StartFiltering();
    void StopFiltering();

    CLSID classId_{};
    CUIString moduleName_;
    bool created_ = false;
    bool delayedCreation_ = true;
    bool keepOpen_ = false;
    UIComPtr<IOleObject> object_;
    CActiveXCtrl* site_ = nullptr;  // one reference
    HWND hostWindow_ = nullptr;
    CPaintManagerUI* filterManager_ = nullptr;
    CPaintManagerUI* translatorManager_ = nullptr;
};

// The child window of a windowed object, owned by its site.
class CActiveXWnd : public CWindowWnd {
public:
    explicit CActiveXWnd(CActiveXCtrl* site) : site_(site) {}

    const wchar_t* GetWindowClassName() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowDestroyed(HWND window) override;

    bool IsCaretShown() const { return caretShown_; }

private:
    // The site's owner, null once the control has let go of the site.
    CActiveXUI* Owner() const;
    void ActivateObject(LONG verb);
    void OnCaretTimer();
    void PaintInto(HDC dc);
    void DrawCaret(HDC dc, const CActiveXUI& owner);

    CActiveXCtrl* site_;  // not counted: the site owns this object
    bool caretShown_ = false;
};

}  // namespace Wui
