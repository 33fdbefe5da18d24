#pragma once
// Image editors opened as the program opens them (OpenFileInEditor,
// OpenBitmapInEditor) and driven by posted mouse and key messages, with the
// pictures and files the editor tests open.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditImageWnd.h"
#include "framework/core/UIGdiHolders.h"

namespace EditorTest {

// The picture of the tests: a colour of each pixel's own (0xAARRGGBB,
// opaque), so any shift or scaling error shows.
uint32_t PatternPixel(int x, int y);
// A 32-bit top-down DIB section of the pattern.
Wui::UIBitmapHandle PatternBitmap(int width, int height);
// The pattern written to the test's output folder in the format of the
// name's extension; the full path.
std::wstring WritePattern(const std::wstring& fileName, int width, int height);
// A picture of one colour (0xAARRGGBB), written the same way.
std::wstring WritePlain(const std::wstring& fileName, int width, int height, uint32_t color);
// The editor windows of this thread.
std::vector<HWND> EditorWindows();

class Editor {
public:
    // Opens through the program's own entry points; null (and a failed
    // expectation) when no new editor appeared.
    static std::unique_ptr<Editor> OpenFile(const std::wstring& path);
    static std::unique_ptr<Editor> OpenBitmap(HBITMAP bitmap, const std::wstring& path);
    // The editor that opened since `before` was taken (EditorWindows());
    // null, and a failed expectation, when there is none.
    static std::unique_ptr<Editor> FindNew(const std::vector<HWND>& before);
    ~Editor();

    HWND Handle() const { return handle_; }
    EditImageWnd& Window() const { return *window_; }
    bool IsOpen() const { return IsWindow(handle_) != FALSE; }
    Wui::CControlUI* Control(const wchar_t* name) const;
    std::wstring TextOf(const wchar_t* name) const;

    // Resizes the window's client area and lets it lay out again.
    void Resize(int width, int height);
    // Lets pending messages, timers and paints run.
    void Settle();

    // The client point showing the image point.
    POINT OnImage(double x, double y) const;
    void Hover(POINT point);
    void Press(POINT point);
    void MoveTo(POINT point);
    void Release(POINT point);
    // Hover, press, `steps` moves along the line, release.
    void Drag(POINT from, POINT to, int steps = 6);
    // A click in the middle of the named control.
    void Click(const wchar_t* name);
    void Key(WPARAM key, bool ctrl = false);
    void Type(const std::wstring& text);

    // The window's picture after every pending repaint (0xAARRGGBB).
    uint32_t Pixel(int x, int y);

private:
    explicit Editor(HWND handle);
    void Post(UINT message, WPARAM wParam, POINT point);

    HWND handle_;
    EditImageWnd* window_;
};

}  // namespace EditorTest
