#pragma once
// A capture-region window for the text, tag and picture annotations as
// controls on their own: font 1 has Latin and Chinese letters and the skin
// archive (with the tag's bubble) is open. Characters arrive as posted
// messages.
#include <windows.h>

#include <cstdint>
#include <string>

#include "annotate/TextControlUI.h"
#include "tests/annotate/AnnotateKit.h"

namespace AnnotateTest {

// The face of font 1: it has Latin and Chinese letters.
constexpr const wchar_t* kTextFace = L"WenQuanYi Micro Hei";

// Opens the program's embedded skin archive (once).
void OpenEmbeddedSkin();

class TextCanvas : public CanvasWindow {
public:
    explicit TextCanvas(int width = 640, int height = 420, RECT region = RECT{}, bool layered = false);

    // A text (7) or tag (9) annotation made by the factory, added and
    // placed at the point as the window would; not edited.
    WuiText::CTextControlUI* AddText(int toolType, POINT at, uint32_t color = 0xFFFF0000u, int sizeLevel = 2);
    // Posted characters, as an input method gives them.
    void PostChars(const std::wstring& text);
    // Pumps until the annotation's text is `text`.
    bool WaitForText(WuiText::CTextControlUI* tool, const std::wstring& text);
};

}  // namespace AnnotateTest
