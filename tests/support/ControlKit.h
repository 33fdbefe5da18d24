#pragma once
// Controls for tests of the control base and the paint manager: the least
// container the tests need, a control that logs the events it handles, and
// pixel access to the 32-bit bitmaps the framework renders.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/UIControl.h"

namespace QelixTest {

// Owns its children and places each at its "pos" (float position and fixed
// size) inside its own position; searches and paints them in order.
class TestContainer : public Wui::CControlUI {
public:
    ~TestContainer() override;

    const wchar_t* GetClassName() const override { return L"TestContainerUI"; }
    // Binds the child to this container (and its manager, when it has one).
    void Add(Wui::CControlUI* child);
    // Takes the child out without deleting it.
    bool Remove(Wui::CControlUI* child);
    Wui::CControlUI* GetItemAt(int index) const;
    int GetCount() const { return static_cast<int>(children_.size()); }

    void SetManager(Wui::CPaintManagerUI* manager, Wui::CControlUI* parent, bool initialize = true) override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    Wui::CControlUI* FindControl(Wui::FindControlCallback callback, void* data, UINT flags) override;
    bool PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI* stop) override;

private:
    std::vector<Wui::CControlUI*> children_;
};

struct LoggedEvent {
    std::wstring control;
    Wui::UIEventRecord event;
};

using EventLog = std::vector<LoggedEvent>;

// A control that writes every event reaching its HandleEvent into a log,
// then handles it as the control base does.
class ProbeControl : public Wui::CControlUI {
public:
    ProbeControl(const wchar_t* name, EventLog* log, UINT inputFlags = 0);

    const wchar_t* GetClassName() const override { return className_; }
    UINT GetInputFlags() const override { return inputFlags_; }
    void HandleEvent(Wui::UIEventRecord& event) override;
    // Paints its text in the default font, as labels do.
    void PaintText(HDC dc) override;
    void SetClassName(const wchar_t* className) { className_ = className; }

private:
    EventLog* log_;
    UINT inputFlags_;
    const wchar_t* className_ = L"ProbeUI";
};

// "name:Type" for each entry, e.g. "a:ButtonDown".
std::vector<std::wstring> Describe(const EventLog& log);
const wchar_t* EventTypeName(Wui::UIEventType type);

// A pixel of a 32-bit DIB section (either row order) as 0xAARRGGBB.
uint32_t PixelAt(HBITMAP dib, int x, int y);

// Where a TestContainer puts the control: x, y inside the container, 96-DPI
// width and height. Returns the control.
Wui::CControlUI* Place(Wui::CControlUI* control, int x, int y, int width, int height);

}  // namespace QelixTest
