#pragma once
// A capture-region window for the text, tag and picture annotations: font 1
// has Latin and Chinese letters, the skin archive (with the tag's bubble) is
// open, and a press with the text or tag tool starts a new annotation as the
// capture overlay does (placed at the press, focused by the same press,
// recorded as added at the release; a press beside the one being edited
// ends that edit instead); a press on a picture's knob turns it as the
// overlay does. Keys and characters arrive as posted messages.
#include <windows.h>

#include <cstdint>
#include <string>

#include "annotate/TextControlUI.h"
#include "tests/annotate/AnnotateKit.h"
#include "tests/support/DesktopState.h"

namespace AnnotateTest {

// The face of font 1: it has Latin and Chinese letters.
constexpr const wchar_t* kTextFace = L"WenQuanYi Micro Hei";

// Opens the program's embedded skin archive (once).
void OpenEmbeddedSkin();

// A PNG file in the test's output folder: four quarters of kQuarterColors
// (top left, top right, bottom left, bottom right).
constexpr uint32_t kQuarterColors[4] = {0xFFE53935, 0xFF1E88E5, 0xFF43A047, 0xFFFFB300};
std::wstring WritePicture(const std::wstring& name, int width, int height);

using QelixTest::KeyHeld;

class TextCanvas : public CanvasWindow {
public:
    explicit TextCanvas(int width = 640, int height = 420, RECT region = RECT{}, bool layered = false);

    // Presses make text (7) or tags (9) from now on; 0 gives presses back
    // to the drawing of the other shapes.
    void UseTextTool(int toolType, uint32_t color = 0xFFFF0000u, int sizeLevel = 2, int textStyle = 0);
    void Click(int x, int y);
    // A key down and up, as the keyboard gives them: the message loop makes
    // the characters.
    void PostKey(WORD key);
    // Posted characters, as an input method gives them.
    void PostChars(const std::wstring& text);
    // The annotation being edited (the focused one), or null.
    WuiText::CTextControlUI* Editing();
    // Pumps until the annotation's text is `text`.
    bool WaitForText(WuiText::CTextControlUI* tool, const std::wstring& text);

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // True when the press belongs to the text steps.
    bool BeginTextPress(POINT point);
    // True when the press is on a picture's knob: the picture is selected,
    // recorded and starts turning.
    bool BeginRotation(POINT point);

    int textTool_ = 0;
    uint32_t color_ = 0;
    int sizeLevel_ = 2;
    int textStyle_ = 0;
    bool textPress_ = false;
    Wui::CControlUI* rotating_ = nullptr;
    Wui::CControlUI* placed_ = nullptr;
};

}  // namespace AnnotateTest
