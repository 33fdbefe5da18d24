// The real pointer moving over a tree of nested containers: the control
// that hears it is the topmost one under the pointer that is shown and
// takes the mouse, seen through its container's client area (floating
// children aside) and scroll position; moving onto another control gives
// exactly one leave and one enter, and moving within one control neither.
// Screenshot: build/artifacts/pointer-targets.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/UIContainer.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIStackLayout.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SentInput.h"
#include "tests/support/TestWindow.h"

namespace {

using Wui::CContainerUI;
using Wui::CControlUI;
using Wui::UIEventRecord;
using Wui::UIEventType;

// The enter, leave and move events the controls of a tree hear, each as
// "name:Type", and the key state of the last move.
struct PointerLog {
    std::vector<std::wstring> lines;
    WORD lastMoveKeys = 0;

    bool OnEvent(void* argument) {
        const auto* event = static_cast<UIEventRecord*>(argument);
        const wchar_t* type = event->type == UIEventType::MouseEnter   ? L"MouseEnter"
                              : event->type == UIEventType::MouseLeave ? L"MouseLeave"
                              : event->type == UIEventType::MouseMove  ? L"MouseMove"
                                                                       : nullptr;
        if (type == nullptr) return true;
        if (event->type == UIEventType::MouseMove) lastMoveKeys = event->keyState;
        lines.push_back(std::wstring(event->sender->GetName().GetData()) + L":" + type);
        return true;
    }

    static CControlUI* Watch(CControlUI* control, void* data) {
        auto* log = static_cast<PointerLog*>(data);
        control->eventSource.Add(Wui::CDelegate<PointerLog, PointerLog>(log, &PointerLog::OnEvent));
        return nullptr;
    }
};

template <typename Control>
Control* Named(Control* control, const wchar_t* name, const wchar_t* attributes = L"") {
    control->SetName(name);
    control->ApplyAttributeString(attributes);
    return control;
}

// Gives each control a colour of its own, so the screenshot shows where
// each lies.
CControlUI* Colour(CControlUI* control, void* data) {
    static const DWORD colours[] = {0xFF5C6BC0, 0xFF26A69A, 0xFFFFA726, 0xFFEF5350, 0xFF8D6E63, 0xFF66BB6A,
                                    0xFFAB47BC, 0xFF29B6F6, 0xFFD4E157, 0xFF78909C, 0xFFEC407A, 0xFF9CCC65,
                                    0xFF3949AB, 0xFF00897B, 0xFFF4511E, 0xFF6D4C41, 0xFF8E24AA, 0xFFEEEEEE};
    int& next = *static_cast<int*>(data);
    control->SetBackgroundColor(colours[next++ % (sizeof colours / sizeof colours[0])]);
    return nullptr;
}

// On a 320 x 240 window (client coordinates):
//   column  10,10 - 110,110, its client area ends at 100 (bottom inset);
//           holds top (60 high), spill (80 high, reaching below the column
//           to 150) and the floating badge 80,95 - 118,118, which sticks
//           out of the column
//   list    120,120 - 220,200, rows of 40, scrolled down by 40: row1 lies
//           above it at 80 - 120, row2 at its top
//   under   200,10 - 310,110, below the hidden container of the same place
//   floatA  10,160 - 90,220, below floatB 60,180 - 115,235
//   disabled 230,130 - 310,170; mouseless 230,180 - 310,230
class PointerTarget : public ::testing::Test {
protected:
    PointerTarget() {
        QelixTest::ParkCursor();
        auto* root = Named(new CContainerUI(), L"root");
        auto* column = Named(new Wui::CVerticalLayoutUI(), L"column", L"inset=\"0,0,0,10\"");
        column->Add(Named(new CControlUI(), L"top", L"height=\"60\""));
        column->Add(Named(new CControlUI(), L"spill", L"height=\"80\""));
        column->Add(Named(new CControlUI(), L"badge", L"float=\"true\""));
        auto* list = Named(new Wui::CVerticalLayoutUI(), L"list", L"vscrollbar=\"true\"");
        for (const wchar_t* row : {L"row1", L"row2", L"row3", L"row4"}) {
            list->Add(Named(new CControlUI(), row, L"height=\"40\""));
        }
        auto* hidden = Named(new CContainerUI(), L"hidden", L"visible=\"false\"");
        hidden->Add(Named(new CControlUI(), L"ghost"));
        root->Add(Named(new CControlUI(), L"under"));
        root->Add(hidden);
        root->Add(column);
        root->Add(list);
        root->Add(Named(new CControlUI(), L"floatA"));
        root->Add(Named(new CControlUI(), L"floatB"));
        root->Add(Named(new CControlUI(), L"disabled", L"enabled=\"false\""));
        root->Add(Named(new CControlUI(), L"mouseless", L"mouse=\"false\""));
        for (int i = 0; i < root->GetCount(); ++i) root->GetItemAt(i)->SetFloat(true);
        int colour = 0;
        root->FindControl(&Colour, &colour, 0);
        window.Show(root);

        Place(L"column", {10, 10, 110, 110});
        Place(L"badge", {80, 95, 118, 118});
        Place(L"list", {120, 120, 220, 200});
        Place(L"under", {200, 10, 310, 110});
        Place(L"hidden", {200, 10, 310, 110});
        Place(L"floatA", {10, 160, 90, 220});
        Place(L"floatB", {60, 180, 115, 235});
        Place(L"disabled", {230, 130, 310, 170});
        Place(L"mouseless", {230, 180, 310, 230});
        list->SetScrollPos(SIZE{0, 40});
        root->FindControl(&PointerLog::Watch, &log, 0);
    }

    ~PointerTarget() override { QelixTest::ParkCursor(); }

    void Place(const wchar_t* name, RECT rect) { window.Manager().FindControlByName(name)->SetPos(rect); }

    // Moves the real pointer to the client point and waits for the move.
    void MoveTo(POINT point) {
        const POINT screen = window.ToScreen(point.x, point.y);
        const size_t before = log.lines.size();
        SetCursorPos(screen.x, screen.y);
        QelixTest::PumpUntil([&] { return log.lines.size() > before && IsMove(log.lines.back()); }, 2000);
        QelixTest::PumpFor(30);
    }

    static bool IsMove(const std::wstring& line) { return line.find(L":MouseMove") != std::wstring::npos; }

    QelixTest::ManagedWindow window{320, 240, WS_POPUP, 0, 40, 40};
    PointerLog log;
};

TEST_F(PointerTarget, TheTopmostShownControlUnderThePointerHearsItOnce) {
    struct Step {
        const char* shows;
        POINT point;
        std::vector<std::wstring> events;
    };
    const Step steps[] = {
        {"a child of a nested container", {60, 40}, {L"top:MouseEnter", L"top:MouseMove"}},
        {"a move within the same control", {62, 42}, {L"top:MouseMove"}},
        {"the next sibling", {60, 90}, {L"top:MouseLeave", L"spill:MouseEnter", L"spill:MouseMove"}},
        {"a child outside its container's client area",
         {40, 105},
         {L"spill:MouseLeave", L"column:MouseEnter", L"column:MouseMove"}},
        {"a floating child outside the client area",
         {95, 105},
         {L"column:MouseLeave", L"badge:MouseEnter", L"badge:MouseMove"}},
        {"the part of a floating child outside its container",
         {114, 114},
         {L"badge:MouseLeave", L"root:MouseEnter", L"root:MouseMove"}},
        {"a child outside its container", {60, 130}, {L"root:MouseMove"}},
        {"a row scrolled out of its list", {150, 100}, {L"root:MouseMove"}},
        {"the row scrolled to the list's top",
         {150, 130},
         {L"root:MouseLeave", L"row2:MouseEnter", L"row2:MouseMove"}},
        {"a control below a hidden container",
         {250, 60},
         {L"row2:MouseLeave", L"under:MouseEnter", L"under:MouseMove"}},
        {"the upper of two floating siblings",
         {75, 200},
         {L"under:MouseLeave", L"floatB:MouseEnter", L"floatB:MouseMove"}},
        {"the lower where only it lies", {30, 190}, {L"floatB:MouseLeave", L"floatA:MouseEnter", L"floatA:MouseMove"}},
        {"a disabled control",
         {250, 150},
         {L"floatA:MouseLeave", L"disabled:MouseEnter", L"disabled:MouseMove"}},
        {"a control that takes no mouse",
         {250, 200},
         {L"disabled:MouseLeave", L"root:MouseEnter", L"root:MouseMove"}},
    };
    for (const Step& step : steps) {
        log.lines.clear();
        MoveTo(step.point);
        EXPECT_EQ(log.lines, step.events) << step.shows;
    }
    QelixTest::SavePicture(QelixTest::PaintedPicture(window.Manager(), window.Handle()), L"pointer-targets.png");
}

// Holds the key down or lets it go, as the keyboard does; key 0 is the
// left mouse button.
bool Hold(WORD key, bool down) {
    if (key != 0) return QelixTest::SendStrokes({{key, !down}});
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    return QelixTest::SendInputs({input});
}

// A move carries the buttons and keys held while it was made.
TEST_F(PointerTarget, AMoveCarriesTheHeldButtonsAndKeys) {
    struct Case {
        const char* holds;
        WORD key;
        WORD keyState;
    };
    const Case cases[] = {
        {"Ctrl", VK_CONTROL, Wui::kKeyStateControl},
        {"Shift", VK_SHIFT, Wui::kKeyStateShift},
        {"the left button", 0, Wui::kKeyStateLeftButton},
    };
    for (const Case& c : cases) {
        MoveTo(POINT{60, 40});
        ASSERT_TRUE(Hold(c.key, true)) << c.holds;
        MoveTo(POINT{64, 44});
        const WORD held = log.lastMoveKeys;
        ASSERT_TRUE(Hold(c.key, false)) << c.holds;
        MoveTo(POINT{68, 48});
        EXPECT_EQ(held, c.keyState) << c.holds;
        EXPECT_EQ(log.lastMoveKeys, 0) << c.holds;
    }
}

}  // namespace
