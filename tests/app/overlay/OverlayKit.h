#pragma once
// The capture overlay opened as the main window opens it, over a desktop
// that shows a window of a known picture, and driven by posted mouse and
// key messages (the pointer is moved too, since hovering and the loupe
// follow the real cursor).
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "annotate/CanvasContainerUI.h"
#include "annotate/TextControlUI.h"
#include "app/overlay/CanvasViewWnd.h"
#include "tests/support/DesktopState.h"
#include "tests/support/ScreenCapture.h"

// What the tests reach inside the overlay beyond its public surface.
class CanvasViewWndTestAccess {
public:
    // A countdown running (seconds above 0) or none.
    static void SetCountdown(CanvasViewWnd& overlay, int seconds) {
        if (seconds > 0) {
            overlay.StartCountdown();
        } else {
            overlay.CancelCountdown();
        }
    }
};

namespace OverlayTest {

using QelixTest::PaintedPicture;
using QelixTest::Picture;
using QelixTest::SavePicture;

Picture ReadPicture(HBITMAP bitmap);
// A part of a picture.
Picture Crop(const Picture& picture, const RECT& area);
// The picture as R, G, B, A bytes, as the host-side checkers read them.
std::vector<uint8_t> RgbaBytes(const Picture& picture);
// What the screen shows now (the virtual screen, from its top-left corner).
Picture GrabScreen();

// The colour of the known window at a point of its client area: blocks of
// distinct colours with a fine diagonal.
uint32_t PatternColor(int x, int y);

// A plain top-level window at a screen rectangle whose client pixels come
// from `color` (x, y -> 0xRRGGBB), PatternColor by default.
class PatternWindow {
public:
    using ColorSource = std::function<uint32_t(int x, int y)>;
    explicit PatternWindow(const RECT& screenRect, ColorSource color = PatternColor);
    ~PatternWindow();
    PatternWindow(const PatternWindow&) = delete;
    PatternWindow& operator=(const PatternWindow&) = delete;

    HWND Handle() const { return handle_; }
    // The client area in screen coordinates.
    RECT ClientRect() const;

private:
    HWND handle_ = nullptr;
    ColorSource color_;
};

// The dimmed colour of a screen pixel: black of alpha 0xAF laid over it.
uint32_t Dimmed(uint32_t rgb);
// Whether a shown pixel is the screen's pixel dimmed (blending rounds
// each channel either way).
bool IsDimmedOf(uint32_t shownRgb, uint32_t screenRgb);

class Overlay {
public:
    // Whether opening waits for the first paint, or leaves it to come after
    // whatever the test does next (the user's hand right after the hot key).
    enum class FirstPaint { kWait, kPending };
    // Opens a new overlay as the main window does, for `action` (0 a plain
    // capture), and waits for its first paint unless told otherwise. `grab`
    // takes the picture it freezes, and dims it.
    explicit Overlay(int action = 0, FirstPaint firstPaint = FirstPaint::kWait, BackgroundScreenGrab::Steps grab = {});
    // Closes it when it is still open.
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    CanvasViewWnd* operator->() const { return window_; }
    CanvasViewWnd& Get() const { return *window_; }
    HWND Handle() const { return handle_; }
    bool IsOpen() const { return IsWindow(handle_) != FALSE; }
    // Pumps until the window is gone (true) or the time is up.
    bool WaitClosed(DWORD timeoutMs = 3000);

    // Client points are screen points less the virtual screen's corner.
    POINT ToScreen(POINT client) const;
    // The pointer rests over the point: the window hears a move there.
    void Hover(int x, int y);
    void Press(int x, int y);
    void MoveTo(int x, int y);
    void Release(int x, int y);
    // Hover, press, `steps` moves along the line, release.
    void Drag(POINT from, POINT to, int steps = 5);
    void DoubleClick(int x, int y);
    // Hover, press and release at a point, or in the middle of a control.
    void Click(POINT point);
    void Click(const wchar_t* controlName);
    void RightClick(int x, int y, DWORD holdMs = 0);
    // A right-button outline through the points, released at the last.
    void RightDrag(const std::vector<POINT>& points);
    // A key down and up as the keyboard gives them (with Ctrl held when
    // asked), then whatever they caused.
    void Key(WORD key, bool control = false);
    // A fresh selection dragged from `from` to `to` (client coordinates).
    void Select(POINT from, POINT to);

    // The window's picture after every pending repaint (0xAARRGGBB).
    uint32_t Pixel(int x, int y);
    uint32_t Rgb(int x, int y) { return Pixel(x, y) & 0xFFFFFF; }
    // The window's whole picture.
    Picture Screenshot();
    // Saves the window's picture as build/artifacts/NAME.
    bool SaveScreenshot(const std::wstring& name);

    Wui::CControlUI* Control(const wchar_t* name) const;
    std::wstring ToastText() const;
    // What the screen shows where the toast is (empty while it is hidden).
    Picture ShownToast() const;
    bool IsShown(const wchar_t* name) const;
    // Whether the option of that name shows selected.
    bool IsSelected(const wchar_t* option) const;
    RECT PosOf(const wchar_t* name) const;

private:
    void Post(UINT message, WPARAM wParam, int x, int y);

    CanvasViewWnd* window_ = nullptr;
    HWND handle_ = nullptr;
};

// The tool box's tool buttons and the tool type each chooses (the mosaic
// button stands for both mosaics).
struct ToolButton {
    const wchar_t* name;
    int toolType;
};
extern const ToolButton kToolButtons[8];

// A window behind the overlay at client coordinates of the overlay to
// come (made first, so the overlay freezes it).
class Backdrop {
protected:
    Backdrop(const RECT& clientRect, PatternWindow::ColorSource color);
    PatternWindow backdrop_;
};

// An overlay holding a selection over a window of the given pixels (white
// by default), for drawing on: the annotation tests. `region` is the
// capture region's rectangle, the selection widened by the region's inset
// on every side; the window covers it.
class Canvas : private Backdrop, public Overlay {
public:
    explicit Canvas(const RECT& region = RECT{0, 0, 640, 420}, PatternWindow::ColorSource color = nullptr);

    ToolsManager& Tools() const { return Get().GetToolsManager(); }
    CCanvasContainerUI& Region() const { return *Get().GetRegion(); }
    // Chooses the tool of a tool-box button (unless it is chosen already),
    // then its colour index and size level on the palette (-1 leaves it).
    void UseTool(const wchar_t* button, int colorIndex = 0, int sizeLevel = 1);
    // The text and tag tools: colour index, font size level and (the text
    // tool's) text style.
    void UseTextTool(const wchar_t* button, int colorIndex = 0, int fontLevel = 2, int textStyle = 0);
    // Switches the chosen tool off: presses select and move annotations.
    void UseNoTool();
    // Drags with the chosen tool; the annotation it made, or null.
    Wui::CControlUI* Draw(POINT from, POINT to, int steps = 6);
    // Presses at the first point and moves through all of them: the
    // freehand path of the pen, highlighter or brush mosaic (the press
    // point itself is not part of the stroke).
    Wui::CControlUI* DrawPath(const std::vector<POINT>& points);

    // Characters as an input method gives them.
    void PostChars(const std::wstring& text);
    // The annotation being typed into (the focused one), or null.
    WuiText::CTextControlUI* Editing() const;
    // Pumps until the annotation's text is `text`.
    bool WaitForText(WuiText::CTextControlUI* tool, const std::wstring& text);
    // Types the characters into the annotation being edited and pumps until
    // its text has them at its end.
    bool Type(WuiText::CTextControlUI* tool, const std::wstring& characters);

    std::vector<RECT> PendingRepaint() const;
    void FinishRepaint();
    // The frozen screen the overlay shows (client coordinates).
    Picture FrozenScreen() const;

private:
    void ClickOption(const wchar_t* option);
};

// The pixels of a screenshot-like picture (windows, text, a photo) as seen
// through a window at `region` of it.
PatternWindow::ColorSource ScreenshotLike(int width, int height, const RECT& region);

// A premultiplied colour's channels blended over white, as 0xRRGGBB.
uint32_t OverWhite(uint32_t argb);
// Whether two colours differ by at most `tolerance` in each channel.
bool Near(uint32_t a, uint32_t b, int tolerance = 8);
// Each ink's pixels that the annotations added over the picture under
// them (a test's failure per ink that falls short).
void ExpectAddedInk(const Picture& shown, const Picture& underneath, const std::vector<QelixTest::Ink>& inks);

// The real pointer and keyboard, driven from the X side by xdotool (what
// the user's hand does): the command's words after "xdotool", then the
// window's messages until `done` answers true.
bool XInput(const std::string& commands, const std::function<bool()>& done, DWORD timeoutMs = 3000);
// A click of the real pointer at a client point, then the overlay's
// messages until `done` answers true.
bool ClickAt(Overlay& overlay, POINT client, const std::function<bool()>& done);
// Keys of the real keyboard (xdotool key names), then the messages until
// `done` answers true.
bool PressKeys(const std::string& keys, const std::function<bool()>& done);
// xdotool words of a left-button drag between two screen points.
std::string XDragWords(POINT from, POINT to);
// A left-button drag of the real pointer between two screen points, each
// step handled by the windows before the next, as a hand's steps come:
// what the window reads of the pointer (the cursor's place) is where the
// step is.
bool XDrag(POINT from, POINT to, int steps = 4);

// The height of the overlay's stitched image (0 without one).
int ImageHeight(const CanvasViewWnd& overlay);
// Pixels in the first `columns` columns of the stitched image unlike the
// content of a window at the selection's place; `color` gives the content's
// pixel at a point of its client area when not scrolled.
int CountDifferences(const Picture& image, int columns, const std::function<uint32_t(int, int)>& color,
                     const RECT& client, const RECT& selection);

// A length of `n` pixels at 96 DPI on this screen.
int Scaled(int n);

// The overlay's selection (client coordinates).
RECT SelectionOf(const Overlay& overlay);
// The caret of the test thread's windows (client coordinates; empty when
// there is none).
RECT CaretRect();

// Rectangle helpers.
POINT Centre(const RECT& rect);
std::string Text(const RECT& rect);
RECT Deflated(RECT rect, int by);

using QelixTest::KeyHeld;

// Removes the settings file beside the test executable, so a test starts
// from the default settings.
void ClearSettingsFile();

}  // namespace OverlayTest
