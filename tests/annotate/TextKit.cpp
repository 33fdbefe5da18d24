#include "tests/annotate/TextKit.h"

#include <windowsx.h>

#include <vector>

#include "annotate/OrderToolUI.h"
#include "annotate/TextToolUI.h"
#include "annotate/ToolFactory.h"
#include "app/shell/BitmapUtils.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/HostTools.h"
#include "tests/support/TestWindow.h"

namespace AnnotateTest {

void OpenEmbeddedSkin() {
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

std::wstring WritePicture(const std::wstring& name, int width, int height) {
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[y * width + x] = kQuarterColors[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
    }
    const std::wstring path = QelixTest::OutputPath(name);
    SaveBitmapToFile(path, bitmap.Get(), 0);
    return path;
}

TextCanvas::TextCanvas(int width, int height, RECT region, bool layered) : CanvasWindow(width, height, region) {
    OpenEmbeddedSkin();
    Manager().AddFont(WuiText::kTextToolFontId, kTextFace, 16, false, false, false);
    if (layered) Manager().SetLayered(true);
    FinishRepaint();
}

void TextCanvas::UseTextTool(int toolType, uint32_t color, int sizeLevel, int textStyle) {
    textTool_ = toolType;
    color_ = color;
    sizeLevel_ = sizeLevel;
    textStyle_ = textStyle;
    UseTool(0);
}

void TextCanvas::Click(int x, int y) {
    Hover(x, y);
    Press(x, y);
    Release(x, y);
}

void TextCanvas::PostKey(WORD key) {
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    ::PostMessageW(Handle(), WM_KEYDOWN, key, scan | 1);
    ::PostMessageW(Handle(), WM_KEYUP, key, scan | 0xC0000001);
}

void TextCanvas::PostChars(const std::wstring& text) {
    for (wchar_t c : text) ::PostMessageW(Handle(), WM_CHAR, c, 1);
}

WuiText::CTextControlUI* TextCanvas::Editing() {
    return dynamic_cast<WuiText::CTextControlUI*>(Manager().GetFocusControl());
}

bool TextCanvas::WaitForText(WuiText::CTextControlUI* tool, const std::wstring& text) {
    return QelixTest::PumpUntil([&] { return tool->GetText().GetData() == text; }, 3000);
}

bool TextCanvas::BeginTextPress(POINT point) {
    if (textTool_ == 0 || Tools().FindShapeAtPoint(point) != nullptr) return false;
    if (WuiText::CTextControlUI* edited = Editing()) {
        // The press ends the edit and makes nothing; an empty text goes.
        Tools().ClearSelection();
        Manager().SetFocus(nullptr);
        if (edited->GetText().IsEmpty()) {
            Tools().RemoveShape(edited);
            Region().Remove(edited);
        }
        return true;
    }
    Wui::CControlUI* shape = CreateToolByType(textTool_, color_, sizeLevel_);
    Region().Add(shape);
    Tools().AddShape(shape, true);
    if (auto* text = dynamic_cast<WuiText::CTextToolUI*>(shape)) {
        text->SetTextStyle(textStyle_);
        text->PlaceAtPoint(point);
    } else if (auto* tag = dynamic_cast<WuiText::COrderToolUI*>(shape)) {
        tag->PlaceAtPoint(point);
    }
    AsTool(shape)->SetState(kShapeSelected);
    placed_ = shape;
    return true;
}

bool TextCanvas::BeginRotation(POINT point) {
    rotating_ = Tools().FindShapeWithRotateHandleAt(point);
    if (rotating_ == nullptr) return false;
    if (!Tools().IsSelected(rotating_)) Tools().ClearSelection();
    Tools().SelectShape(rotating_);
    Tools().PushUndo(kUndoModified, rotating_);
    AsTool(rotating_)->BeginRotate(point);
    return true;
}

LRESULT TextCanvas::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (message == WM_LBUTTONDOWN && BeginRotation(point)) return 0;
    if (rotating_ != nullptr && (message == WM_MOUSEMOVE || message == WM_LBUTTONUP)) {
        if (message == WM_MOUSEMOVE) AsTool(rotating_)->RotateTo(point);
        if (message == WM_LBUTTONUP) {
            AsTool(rotating_)->EndRotate(point);
            rotating_ = nullptr;
        }
        return 0;
    }
    if (message == WM_LBUTTONDOWN) textPress_ = BeginTextPress(point);
    if (!textPress_) return CanvasWindow::HandleMessage(message, wParam, lParam);
    if (message == WM_LBUTTONUP) {
        textPress_ = false;
        if (placed_ != nullptr) Tools().PushUndo(kUndoAdded, placed_);
        placed_ = nullptr;
    }
    return ManagedWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace AnnotateTest
