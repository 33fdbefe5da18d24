/*
 * Opens the capture overlay over windows with known pixels, drives it with input and reads back
 * what it shows. A pattern or backdrop window supplies colours that can be computed for each
 * point, the overlay wrapper posts mouse and key messages in client coordinates and pumps the
 * queue after them, and the canvas adds a selection and drawing tools on top. The functions built
 * on xdotool move the real pointer instead and take screen coordinates. Pictures hold one 32-bit
 * value a pixel with red in bits 16 to 23, and comparisons here look at the colour channels.
 */
#include "tests/app/overlay/OverlayKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "annotate/ToastUI.h"
#include "app/shell/AppPaths.h"
#include "app/shell/BitmapUtils.h"
#include "framework/controls/UICombo.h"
#include "framework/controls/UIOption.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/BenchScreenshot.h"
#include "tests/support/HostTools.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {

// A bitmap that cannot be read gives an empty picture with no pixels, not a partly filled one.
Picture ReadPicture(HBITMAP bitmap) {
    Picture picture;
    std::vector<uint8_t> bytes;
    if (!ReadBitmapPixels(bitmap, &bytes, &picture.width, &picture.height)) return Picture{};
    picture.pixels.resize(bytes.size() / 4);
    // The bytes are copied as they lie in memory. On a little-endian machine the order blue,
    // green, red, fourth byte puts red in bits 16 to 23, where RgbaBytes looks for it.
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(picture.pixels.data()));
    return picture;
}

// The area has to lie inside the picture, since nothing is cut to fit. From a picture 4 wide, the
// area 1,1,3,2 takes the pixels at index 5 and 6.
Picture Crop(const Picture& picture, const RECT& area) {
    Picture part;
    part.width = area.right - area.left;
    part.height = area.bottom - area.top;
    for (int y = area.top; y < area.bottom; ++y) {
        const auto row = picture.pixels.begin() + static_cast<ptrdiff_t>(y) * picture.width;
        part.pixels.insert(part.pixels.end(), row + area.left, row + area.right);
    }
    return part;
}

std::vector<uint8_t> RgbaBytes(const Picture& picture) {
    std::vector<uint8_t> bytes;
    bytes.reserve(picture.pixels.size() * 4);
    for (uint32_t pixel : picture.pixels) {
        bytes.push_back(static_cast<uint8_t>(pixel >> 16));
        bytes.push_back(static_cast<uint8_t>(pixel >> 8));
        bytes.push_back(static_cast<uint8_t>(pixel));
        // The fourth byte is written as opaque whatever the picture held there, so 0x00D32F2F
        // becomes D3 2F 2F FF.
        bytes.push_back(0xFF);
    }
    return bytes;
}

Picture GrabScreen() {
    // The holder owns the captured bitmap and frees it on return; the pixels have been copied out
    // by then.
    Wui::UIBitmapHandle screen(CaptureVirtualScreen());
    return ReadPicture(screen.Get());
}

// Takes coordinates from zero up, since a negative sum of blocks would index before the table. At
// 45,5 the sum 50 is no multiple of 29, and block 1 + 0 gives 0x1976D2; at 0,0 the diagonal's
// white wins.
uint32_t PatternColor(int x, int y) {
    static const uint32_t blocks[] = {0xD32F2F, 0x1976D2, 0x388E3C, 0xFBC02D, 0x7B1FA2, 0x00796B};
    if ((x + y) % 29 == 0) return 0xFFFFFF;
    return blocks[(x / 40 + y / 40) % 6];
}

namespace {

LRESULT CALLBACK PatternProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* color = reinterpret_cast<const PatternWindow::ColorSource*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Until the constructor has stored the colour source there is nothing to paint with, so an
    // early WM_PAINT goes to the default procedure.
    if (message != WM_PAINT || color == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    BYTE* bits = nullptr;
    // The negative height asks for a top-down bitmap, so row 0 is the top one and y * width + x
    // finds a pixel directly.
    Wui::UIBitmapHandle picture(Wui::CUIRenderer::CreateDib32(dc, client.right, -client.bottom, &bits));
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) pixels[y * client.right + x] = 0xFF000000u | (*color)(x, y);
    }
    Wui::UIMemoryDc memory(dc);
    // Declared last and so destroyed first, before the memory DC and the bitmap it connects.
    Wui::UISelection select(memory.Get(), picture.Get());
    BitBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
    EndPaint(window, &paint);
    return 0;
}

}  // namespace

PatternWindow::PatternWindow(const RECT& screenRect, ColorSource color) : color_(std::move(color)) {
    // A window class can be registered only once in a process, so the static runs this for the
    // first window and later ones reuse the class.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = PatternProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = L"QelixPatternWindow";
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
    handle_ = CreateWindowExW(0, L"QelixPatternWindow", L"pattern", WS_POPUP | WS_VISIBLE, screenRect.left,
                              screenRect.top, screenRect.right - screenRect.left, screenRect.bottom - screenRect.top,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The window keeps a pointer to this object's member, so the object has to stay at the same
    // address for as long as the window lives.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&color_));
    // The window was created visible, so it may have been painted before it had a colour source.
    // Invalidating it again makes UpdateWindow paint it now with the real colours.
    InvalidateRect(handle_, nullptr, FALSE);
    UpdateWindow(handle_);
    QelixTest::PumpFor(50);
}

PatternWindow::~PatternWindow() {
    // The window goes before the members do, so its procedure cannot reach a colour source that no
    // longer exists. The test may have destroyed it already.
    if (IsWindow(handle_)) DestroyWindow(handle_);
}

RECT PatternWindow::ClientRect() const {
    RECT rect{};
    GetClientRect(handle_, &rect);
    MapWindowPoints(handle_, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Black with an alpha of 0xAF leaves 80 of 255 parts of each channel. 0xD32F2F becomes 0x420E0E:
// 211 * 80 / 255 = 66 and 47 * 80 / 255 = 14, both rounded down.
uint32_t Dimmed(uint32_t rgb) {
    auto channel = [](uint32_t value) { return value * (255 - 0xAF) / 255; };
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

bool IsDimmedOf(uint32_t shownRgb, uint32_t screenRgb) {
    const uint32_t expected = Dimmed(screenRgb);
    // Compared channel by channel, with a difference of one allowed for another way of rounding.
    // Subtracting the packed values would let one channel borrow from the next.
    for (int shift : {0, 8, 16}) {
        const int difference = static_cast<int>((shownRgb >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF);
        if (difference < -1 || difference > 1) return false;
    }
    return true;
}

Overlay::Overlay(int action, FirstPaint firstPaint, BackgroundScreenGrab::Steps grab) {
    // The skin is chosen before the capture starts, as the overlay's window is built from it.
    QelixTest::UseEmbeddedSkin();
    window_ = CanvasViewWnd::StartCapture(action, grab);
    handle_ = window_ != nullptr ? window_->GetHWND() : nullptr;
    // With kPending the first paint is left to the test; otherwise the window is painted and its
    // first messages handled before the constructor returns.
    if (handle_ == nullptr || firstPaint == FirstPaint::kPending) return;
    UpdateWindow(handle_);
    QelixTest::PumpFor(30);
}

Overlay::~Overlay() {
    if (!IsOpen()) return;
    DestroyWindow(handle_);
    QelixTest::PumpFor(10);
}

bool Overlay::WaitClosed(DWORD timeoutMs) {
    return QelixTest::PumpUntil([this] { return !IsOpen(); }, timeoutMs);
}

POINT Overlay::ToScreen(POINT client) const {
    ClientToScreen(handle_, &client);
    return client;
}

// The position is packed into two 16-bit halves, so x and y have to fit a signed 16-bit number.
void Overlay::Post(UINT message, WPARAM wParam, int x, int y) {
    ::PostMessageW(handle_, message, wParam, MAKELPARAM(x, y));
    // The condition holds from the start, so this pumps without waiting for anything in
    // particular.
    QelixTest::PumpUntil([] { return true; });
}

// Moves the real cursor as well as posting the message, so that code asking for the cursor's
// position gets the same point. WM_SETCURSOR is sent by hand, because a posted move does not bring
// one along.
void Overlay::Hover(int x, int y) {
    const POINT screen = ToScreen(POINT{x, y});
    SetCursorPos(screen.x, screen.y);
    Post(WM_MOUSEMOVE, 0, x, y);
    ::SendMessageW(handle_, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void Overlay::Press(int x, int y) { Post(WM_LBUTTONDOWN, MK_LBUTTON, x, y); }

void Overlay::MoveTo(int x, int y) {
    const POINT screen = ToScreen(POINT{x, y});
    SetCursorPos(screen.x, screen.y);
    Post(WM_MOUSEMOVE, MK_LBUTTON, x, y);
}

void Overlay::Release(int x, int y) { Post(WM_LBUTTONUP, 0, x, y); }

void Overlay::Drag(POINT from, POINT to, int steps) {
    Hover(from.x, from.y);
    Press(from.x, from.y);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the target. From 100 to
        // 203 in four steps x is 125, 151, 177 and 203.
        MoveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    }
    Release(to.x, to.y);
}

// Posted messages are not combined into a double click by the system, so the whole sequence is
// written out: down, up, double click, up.
void Overlay::DoubleClick(int x, int y) {
    Hover(x, y);
    Press(x, y);
    Release(x, y);
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, x, y);
    Release(x, y);
}

void Overlay::Click(POINT point) {
    Hover(point.x, point.y);
    Press(point.x, point.y);
    Release(point.x, point.y);
}

// PosOf gives an empty rectangle for an unknown name, and the click would then land at 0,0; the
// control has to exist and be laid out.
void Overlay::Click(const wchar_t* controlName) { Click(Centre(PosOf(controlName))); }

void Overlay::RightClick(int x, int y, DWORD holdMs) {
    Hover(x, y);
    Post(WM_RBUTTONDOWN, MK_RBUTTON, x, y);
    // Sleeping without pumping leaves the overlay idle, while real time passes between the press
    // and the release.
    if (holdMs > 0) Sleep(holdMs);
    Post(WM_RBUTTONUP, 0, x, y);
}

// Needs at least one point. The first one is used for the press and again as the first move.
void Overlay::RightDrag(const std::vector<POINT>& points) {
    Hover(points.front().x, points.front().y);
    Post(WM_RBUTTONDOWN, MK_RBUTTON, points.front().x, points.front().y);
    for (const POINT& point : points) Post(WM_MOUSEMOVE, MK_RBUTTON, point.x, point.y);
    Post(WM_RBUTTONUP, 0, points.back().x, points.back().y);
}

void Overlay::Key(WORD key, bool control) {
    // Bits 16 to 23 of a key message's lParam hold the scan code and bit 0 a repeat count of one;
    // the release also sets bits 30 and 31. With scan code 0x1F the values are 0x001F0001 and
    // 0xC01F0001.
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    {
        // A posted key does not change the keyboard state, so Ctrl is held, both as the general
        // and as the left key, until the key press has been handled. The block ends before the
        // release is posted.
        KeyHeld ctrl(control ? VK_CONTROL : 0);
        KeyHeld left(control ? VK_LCONTROL : 0);
        ::PostMessageW(handle_, WM_KEYDOWN, key, scan | 1);
        QelixTest::PumpUntil([] { return true; });
    }
    ::PostMessageW(handle_, WM_KEYUP, key, scan | 0xC0000001);
    QelixTest::PumpFor(20);
}

void Overlay::Select(POINT from, POINT to) { Drag(from, to); }

uint32_t Overlay::Pixel(int x, int y) {
    return QelixTest::PaintedPixel(window_->GetManager(), handle_, x, y);
}

Picture Overlay::Screenshot() { return PaintedPicture(window_->GetManager(), handle_); }

bool Overlay::SaveScreenshot(const std::wstring& name) { return SavePicture(Screenshot(), name); }

Wui::CControlUI* Overlay::Control(const wchar_t* name) const {
    return window_->GetManager().FindControlByName(name);
}

// An empty string means that the toast is missing, hidden or without a label, or that its text is
// empty; the callers cannot tell these apart.
std::wstring Overlay::ToastText() const {
    Wui::CControlUI* toast = Control(L"toast");
    if (toast == nullptr || !toast->IsVisible()) return std::wstring();
    Wui::CControlUI* label = window_->GetManager().FindControlByName(L"tip_text");
    return label != nullptr ? std::wstring(label->GetText().GetData()) : std::wstring();
}

// Unlike Screenshot, this reads the toast's area from the screen itself, so the client rectangle
// is first moved to screen coordinates and keeps its size.
Picture Overlay::ShownToast() const {
    if (!IsShown(L"toast")) return Picture{};
    const RECT client = PosOf(L"toast");
    const POINT topLeft = ToScreen(POINT{client.left, client.top});
    const RECT area{topLeft.x, topLeft.y, topLeft.x + client.right - client.left, topLeft.y + client.bottom - client.top};
    return QelixTest::ScreenPicture(area);
}

bool Overlay::IsShown(const wchar_t* name) const {
    Wui::CControlUI* control = Control(name);
    return control != nullptr && control->IsVisible();
}

bool Overlay::IsSelected(const wchar_t* option) const {
    Wui::CControlUI* control = Control(option);
    // The cast relies on the name "Option" standing for COptionUI. A control that does not offer
    // that interface counts as not selected.
    auto* selectable = control != nullptr ? static_cast<Wui::COptionUI*>(control->GetInterfaceByName(L"Option")) : nullptr;
    return selectable != nullptr && selectable->IsSelected();
}

RECT Overlay::PosOf(const wchar_t* name) const {
    Wui::CControlUI* control = Control(name);
    return control != nullptr ? static_cast<RECT>(control->GetPos()) : RECT{};
}

namespace {

// The overlay's client origin is taken to be the virtual screen's top-left corner. If that lies at
// -1920,0, a client x of 100 becomes -1820.
RECT OnScreen(RECT clientRect) {
    OffsetRect(&clientRect, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN));
    return clientRect;
}

// The palette's options by colour index, size level and text style.
const wchar_t* const kColorOptions[] = {L"red_option",   L"yellow_option", L"blue_option", L"green_option",
                                        L"black_option", L"white_option",  L"gray_option"};
const wchar_t* const kSizeOptions[] = {L"small_option", L"middle_option", L"large_option"};
const wchar_t* const kTextStyleOptions[] = {L"text_style_normal_option", L"text_style_bg_option",
                                            L"text_style_outline_option"};

}  // namespace

// UseNoTool goes through this table, so a tool button missing from it would stay selected there.
// The names are looked up as they are spelled here.
const ToolButton kToolButtons[8] = {
    {L"rect_button", kToolRectangle}, {L"circle_button", kToolEllipse},          {L"arrow_button", kToolArrow},
    {L"brush_button", kToolPen},      {L"highlighter_button", kToolHighlighter}, {L"masaic_button", kToolMosaicBrush},
    {L"text_button", kToolText},      {L"order_button", kToolTag},
};

// Without a colour source the backdrop is plain white, 0xFFFFFF at each point.
Backdrop::Backdrop(const RECT& clientRect, PatternWindow::ColorSource color)
    : backdrop_(OnScreen(clientRect), color ? std::move(color) : PatternWindow::ColorSource([](int, int) { return 0xFFFFFFu; })) {}

Canvas::Canvas(const RECT& region, PatternWindow::ColorSource color) : Backdrop(region, std::move(color)) {
    if (!IsOpen()) return;
    // The left inset is used for all four sides. With an inset of 3, the region 100,100,400,300 is
    // selected as 103,103,397,297, and widening that by 3 gives the region back.
    const int inset = Get().GetRegion()->GetInset().left;
    Select(POINT{region.left + inset, region.top + inset}, POINT{region.right - inset, region.bottom - inset});
}

// A selected option is left alone, because a second click can switch it off again, which is what
// UseNoTool does with the tool buttons.
void Canvas::ClickOption(const wchar_t* option) {
    if (!IsSelected(option)) Click(option);
}

// The tool comes first, then the options in its palette. A negative index leaves that choice as it
// is; otherwise the colour runs from 0 to 6 and the size from 0 to 2.
void Canvas::UseTool(const wchar_t* button, int colorIndex, int sizeLevel) {
    ClickOption(button);
    if (colorIndex >= 0) ClickOption(kColorOptions[colorIndex]);
    if (sizeLevel >= 0) ClickOption(kSizeOptions[sizeLevel]);
}

void Canvas::UseTextTool(const wchar_t* button, int colorIndex, int fontLevel, int textStyle) {
    UseTool(button, colorIndex, -1);
    // The text size comes from a combo box in place of the three size options, which is why
    // UseTool was given -1. The combo has to exist under this name.
    if (auto* sizes = static_cast<Wui::CComboUI*>(Control(L"font_size_combo")->GetInterfaceByName(L"Combo"))) {
        sizes->SelectItem(fontLevel);
        QelixTest::PumpUntil([] { return true; });
    }
    if (IsShown(kTextStyleOptions[textStyle])) ClickOption(kTextStyleOptions[textStyle]);  // the text tool's
}

void Canvas::UseNoTool() {
    for (const ToolButton& button : kToolButtons) {
        if (IsSelected(button.name)) Click(button.name);
    }
}

// Returns the newest shape only if the count has grown; a drag that drew nothing gives nullptr
// instead of an older shape.
Wui::CControlUI* Canvas::Draw(POINT from, POINT to, int steps) {
    const int before = Tools().GetShapeCount();
    Drag(from, to, steps);
    return Tools().GetShapeCount() > before ? Tools().GetShapes().back() : nullptr;
}

Wui::CControlUI* Canvas::DrawPath(const std::vector<POINT>& points) {
    const int before = Tools().GetShapeCount();
    Hover(points.front().x, points.front().y);
    Press(points.front().x, points.front().y);
    // The first point is sent once more as a move after the press, and the path needs at least one
    // point.
    for (const POINT& point : points) MoveTo(point.x, point.y);
    Release(points.back().x, points.back().y);
    return Tools().GetShapeCount() > before ? Tools().GetShapes().back() : nullptr;
}

void Canvas::PostChars(const std::wstring& text) {
    // Each UTF-16 unit becomes one message, so a character outside the basic plane arrives as two.
    // Nothing is pumped here; WaitForText does that.
    for (wchar_t c : text) ::PostMessageW(Handle(), WM_CHAR, c, 1);
}

// Gives nullptr when nothing has the focus or when the focused control is not a text tool.
WuiText::CTextControlUI* Canvas::Editing() const {
    return dynamic_cast<WuiText::CTextControlUI*>(Get().GetManager().GetFocusControl());
}

bool Canvas::WaitForText(WuiText::CTextControlUI* tool, const std::wstring& text) {
    return QelixTest::PumpUntil([&] { return tool->GetText().GetData() == text; }, 3000);
}

bool Canvas::Type(WuiText::CTextControlUI* tool, const std::wstring& characters) {
    // Worked out before anything is posted. The result matches only if the caret is at the end and
    // the characters are taken in unchanged.
    const std::wstring expected = tool->GetText().GetData() + characters;
    PostChars(characters);
    return WaitForText(tool, expected);
}

Picture Canvas::FrozenScreen() const { return ReadPicture(Get().GetFrozenScreen()); }

std::vector<RECT> Canvas::PendingRepaint() const { return QelixTest::PendingRepaint(Handle()); }

void Canvas::FinishRepaint() {
    UpdateWindow(Handle());
    QelixTest::PumpUntil([] { return true; });
}

PatternWindow::ColorSource ScreenshotLike(int width, int height, const RECT& region) {
    Wui::UIBitmapHandle bitmap = QelixTest::MakeScreenshotBitmap(width, height);
    // The returned function can be copied and outlives this call, so its copies share one picture,
    // which is freed with the last of them.
    auto picture = std::make_shared<const Picture>(ReadPicture(bitmap.Get()));
    // The window's own 0,0 shows the picture's point at the region's top-left corner, so the
    // region has to lie inside the width and height given.
    return [picture, region](int x, int y) { return picture->Rgb(x + region.left, y + region.top); };
}

uint32_t OverWhite(uint32_t argb) {
    const uint32_t alpha = argb >> 24;
    // The 127 rounds the division to the nearest value. Black with alpha 0x80 gives (255 * 127 +
    // 127) / 255 = 127, so 0x80000000 becomes 0x7F7F7F.
    auto channel = [alpha](uint32_t value) { return (value * alpha + 255 * (255 - alpha) + 127) / 255; };
    return channel((argb >> 16) & 0xFF) << 16 | channel((argb >> 8) & 0xFF) << 8 | channel(argb & 0xFF);
}

// The tolerance holds for each channel by itself and includes its limit; the top byte is ignored.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

void ExpectAddedInk(const Picture& shown, const Picture& underneath, const std::vector<QelixTest::Ink>& inks) {
    for (const QelixTest::Ink& ink : inks) {
        EXPECT_GE(QelixTest::CountAdded(shown, underneath, ink.area, ink.match), ink.least) << ink.what;
    }
}

bool XInput(const std::string& commands, const std::function<bool()>& done, DWORD timeoutMs) {
    // The command runs to its end before the condition is first asked, and a failed command
    // returns at once instead of using up the timeout.
    if (QelixTest::RunHost("xdotool " + commands).exitCode != 0) return false;
    return QelixTest::PumpUntil(done, timeoutMs);
}

bool ClickAt(Overlay& overlay, POINT client, const std::function<bool()>& done) {
    const POINT at = overlay.ToScreen(client);
    return XInput("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " sleep 0.05 click 1", done);
}

bool PressKeys(const std::string& keys, const std::function<bool()>& done) {
    return XInput("key --delay 40 " + keys, done, 2000);
}

namespace {

// The space at the end matters, since the callers append the next command directly.
std::string XMoveWords(int x, int y) { return "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.05 "; }

POINT StepOf(POINT from, POINT to, int step, int steps) {
    return POINT{from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps};
}

// One thing the hand does, and whatever the window makes of it.
bool XStep(const std::string& words) {
    if (QelixTest::RunHost("xdotool " + words).exitCode != 0) return false;
    // Handles messages between two steps, so the window sees them as separate events.
    QelixTest::PumpFor(60);
    return true;
}

}  // namespace

// The whole drag is one xdotool command, so nothing in this file pumps between its steps; XDrag is
// the one that does. From 100,100 to 200,180 the moves go to 125,120, then 150,140, 175,160 and
// 200,180.
std::string XDragWords(POINT from, POINT to) {
    std::string words = XMoveWords(from.x, from.y) + "mousedown 1 sleep 0.05 ";
    for (int i = 1; i <= 4; ++i) {
        const POINT step = StepOf(from, to, i, 4);
        words += XMoveWords(step.x, step.y);
    }
    return words + "mouseup 1";
}

bool XDrag(POINT from, POINT to, int steps) {
    bool done = XStep(XMoveWords(from.x, from.y)) && XStep("mousedown 1");
    for (int i = 1; done && i <= steps; ++i) {
        const POINT step = StepOf(from, to, i, steps);
        done = XStep(XMoveWords(step.x, step.y));
    }
    // The release stands first so that it is sent even after a failed step; otherwise the real
    // button would stay down for the tests that follow.
    return XStep("mouseup 1") && done;
}

int ImageHeight(const CanvasViewWnd& overlay) {
    BITMAP info{};
    HBITMAP image = overlay.GetStitchedImage();
    // No image, or one that cannot be queried, counts as height 0.
    return image != nullptr && GetObjectW(image, sizeof info, &info) != 0 ? info.bmHeight : 0;
}

// The image's first pixel belongs to the selection's corner, so with the selection at 330 and the
// client area at 300, column 0 is compared with the colour at 30. Both rectangles need the same
// coordinate system, and columns must not exceed the image's width.
int CountDifferences(const Picture& image, int columns, const std::function<uint32_t(int, int)>& color,
                     const RECT& client, const RECT& selection) {
    int differences = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < columns; ++x) {
            if (image.Rgb(x, y) != color(x + selection.left - client.left, y + selection.top - client.top)) {
                ++differences;
            }
        }
    }
    return differences;
}

// MulDiv rounds to the nearest whole number: at 144 DPI 30 becomes 45, and 5 becomes 8.
int Scaled(int n) { return MulDiv(n, QelixTest::ScreenDpi(), 96); }

RECT SelectionOf(const Overlay& overlay) {
    RECT selection;
    overlay->GetSelectionRect(&selection);
    return selection;
}

RECT CaretRect() {
    GUITHREADINFO thread{};
    // GetGUIThreadInfo fails unless the size is filled in first. The caret's rectangle is relative
    // to the window that owns the caret, not to the screen.
    thread.cbSize = sizeof(thread);
    if (!GetGUIThreadInfo(GetCurrentThreadId(), &thread)) return RECT{};
    return thread.rcCaret;
}

POINT Centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

RECT Deflated(RECT rect, int by) {
    InflateRect(&rect, -by, -by);
    return rect;
}

// A file that is not there is no error, as the result is ignored. The tests call this before
// opening an overlay, so that settings kept from an earlier run do not reach it.
void ClearSettingsFile() { DeleteFileW(GetIniFilePath().c_str()); }

}  // namespace OverlayTest
