/*
 * Sets up a capture-region window whose text and tag shapes can be typed into. The constructor
 * opens the skin and registers the font before a shape can be made; AddText then puts the shape
 * into the region, hands it to the tool manager and places it last. Typed characters are only
 * posted, so they reach the text once messages are pumped: follow PostChars with WaitForText
 * before checking the content.
 */
#include "tests/annotate/TextKit.h"

#include "annotate/OrderToolUI.h"
#include "annotate/TextToolUI.h"
#include "annotate/ToolFactory.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/HostTools.h"
#include "tests/support/TestWindow.h"

namespace AnnotateTest {

void OpenEmbeddedSkin() {
    // The static's initialiser runs once per process, so later canvases reuse the archive; a
    // failed load is remembered as well and not tried again.
    static const bool opened = [] {
        BYTE* bytes = nullptr;
        DWORD length = 0;
        if (!Wui::CUIRenderer::LoadRawBytes(MAKEINTRESOURCEW(134), L"ZIP", GetModuleHandleW(nullptr), &bytes,
                                            &length)) {
            return false;
        }
        Wui::CPaintManagerUI::OpenSkinArchiveFromMemory(bytes, length, nullptr);
        return true;
    }();
    (void)opened;
}

TextCanvas::TextCanvas(int width, int height, RECT region, bool layered) : CanvasWindow(width, height, region) {
    OpenEmbeddedSkin();
    Manager().AddFont(WuiText::kTextToolFontId, kTextFace, 16, false, false, false);
    if (layered) Manager().SetLayered(true);
    FinishRepaint();
}

WuiText::CTextControlUI* TextCanvas::AddText(int toolType, POINT at, uint32_t color, int sizeLevel) {
    Wui::CControlUI* shape = CreateToolByType(toolType, color, sizeLevel);
    Region().Add(shape);
    Tools().AddShape(shape, true);
    if (auto* text = dynamic_cast<WuiText::CTextToolUI*>(shape)) text->PlaceAtPoint(at);
    if (auto* tag = dynamic_cast<WuiText::COrderToolUI*>(shape)) tag->PlaceAtPoint(at);
    return dynamic_cast<WuiText::CTextControlUI*>(shape);
}

void TextCanvas::PostChars(const std::wstring& text) {
    for (wchar_t c : text) ::PostMessageW(Handle(), WM_CHAR, c, 1);
}

bool TextCanvas::WaitForText(WuiText::CTextControlUI* tool, const std::wstring& text) {
    return QelixTest::PumpUntil([&] { return tool->GetText().GetData() == text; }, 3000);
}

}  // namespace AnnotateTest
