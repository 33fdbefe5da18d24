/*
 * Builds the program's real bars, colour picker and pinned window, drives them into a known state
 * and judges the captured picture. The three functions follow one path: load the skin, create the
 * window, set its controls, pump or repaint, capture, save, then compare the picture with the
 * controls' live positions or the source image. Single points go through ExpectSpots, while text
 * and drawings whose exact pixels depend on fonts or scaling go through ExpectInk, which counts
 * matching pixels. The returned bool tells whether the file was saved, and is false too when a
 * window could not be created; wrong colours show up as failures of the calling test.
 */
#include "tests/support/BarGallery.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "annotate/ClipPreview.h"
#include "annotate/GifBarUI.h"
#include "annotate/MagnifierUI.h"
#include "annotate/PaletteBarUI.h"
#include "annotate/PreviewerUI.h"
#include "annotate/ToastUI.h"
#include "annotate/ToolBoxUI.h"
#include "annotate/WatermarkBarUI.h"
#include "annotate/WatermarkOverlayUI.h"
#include "editor/color/ColorPickerWnd.h"
#include "editor/color/CountdownUI.h"
#include "editor/color/HsvColorUI.h"
#include "framework/controls/UICombo.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/HostTools.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace QelixTest {

namespace {

// A picture with colour bands and a diagonal, for the loupe and previews:
// red grows to the right, blue downwards.
uint32_t PictureColor(int x, int y, int width, int height) {
    // Inside the picture both channels stay below 255: in a 400 x 300 picture, x = 60 gives 15300
    // / 400 = 38 and y = 80 gives 20400 / 300 = 68.
    const uint32_t r = static_cast<uint32_t>(x * 255 / width), b = static_cast<uint32_t>(y * 255 / height);
    // White stripes 3 pixels wide come every 24 pixels along a row; elsewhere alpha is full and
    // green is fixed at 0x60. For the point above, 140 % 24 = 20 is no stripe, so the colour is
    // 0xFF266044. The checks call this again to predict pixels.
    return (x + y) % 24 < 3 ? 0xFFFFFFFF : 0xFF000000 | r << 16 | 0x6000 | b;
}

HBITMAP MakePicture(int width, int height) {
    BYTE* bits = nullptr;
    // The negative height makes row 0 the top one, which the index y * width + x relies on; 32-bit
    // rows have no padding. The caller receives the bitmap and its ownership.
    HBITMAP bitmap = Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits);
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[y * width + x] = PictureColor(x, y, width, height);
    }
    return bitmap;
}

// Shift 16 is red, 8 green and 0 blue; alpha in the top byte is ignored, so the helpers below take
// ARGB and RGB values alike.
int Channel(uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); }
bool IsDark(uint32_t rgb) { return Channel(rgb, 16) < 0x80 && Channel(rgb, 8) < 0x80 && Channel(rgb, 0) < 0x80; }
bool IsWhitish(uint32_t rgb) { return Channel(rgb, 16) > 0xE0 && Channel(rgb, 8) > 0xE0 && Channel(rgb, 0) > 0xE0; }
bool IsNear(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
        // A difference of exactly 8 still passes: 0x3370FF is near 0x3B78F7, while one more step
        // in a single channel is not.
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > 8) return false;
    }
    return true;
}

// A colour the picture must show at a point.
struct Spot {
    const char* what;
    POINT point;
    uint32_t rgb;
};

void ExpectSpots(const Picture& picture, const std::vector<Spot>& spots, const std::wstring& fileName) {
    for (const Spot& spot : spots) {
        if (spot.point.x < 0 || spot.point.y < 0 || spot.point.x >= picture.width || spot.point.y >= picture.height) {
            ADD_FAILURE() << spot.what << " lies outside " << fileName;
            continue;
        }
        EXPECT_TRUE(IsNear(picture.Rgb(spot.point.x, spot.point.y), spot.rgb))
            << fileName << ": " << spot.what << " at " << spot.point.x << "," << spot.point.y << " shows " << std::hex
            << picture.Rgb(spot.point.x, spot.point.y) << " instead of " << spot.rgb;
    }
}

void ExpectInk(const Picture& picture, const std::vector<Ink>& inks, const std::wstring& fileName) {
    for (const Ink& ink : inks) {
        EXPECT_GE(picture.Count(ink.area, ink.match), ink.least) << fileName << ": " << ink.what;
    }
}

RECT PlaceOf(Wui::CPaintManagerUI& manager, const wchar_t* name) {
    Wui::CControlUI* control = manager.FindControlByName(name);
    EXPECT_NE(control, nullptr) << "no control " << name;
    // A missing control fails the test but yields an empty rectangle, so the checks go on at the
    // origin instead of crashing.
    return control != nullptr ? static_cast<RECT>(control->GetPos()) : RECT{};
}

POINT Centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
// `dx` pixels from the left edge on the middle row.
POINT LeftMiddle(const RECT& rect, int dx) { return POINT{rect.left + dx, (rect.top + rect.bottom) / 2}; }

}  // namespace

bool SaveBarGallery(const std::wstring& fileName) {
    UseEmbeddedSkin();
    // Positions and sizes at 96 DPI: the window and its controls grow with its DPI.
    const int dpi = ScreenDpi();
    ControlWindow window(740, 480);
    window.Manager().SetDpi(dpi);
    window.Root()->SetBackgroundColor(0xFF4A5060);
    Wui::UIBitmapHandle source(MakePicture(400, 300));

    auto* tools = window.Add(new CToolBoxUI(), L"tools", 16, 16, 680, 40);
    // One palette: the option groups of a bar are its window's.
    auto* palette = window.Add(new CPaletteBarUI(), L"palette", 16, 72, 520, 81);
    auto* watermark = window.Add(new CWatermarkBarUI(), L"watermark", 16, 169, 700, 40);
    auto* gifBar = window.Add(new CGifBarUI(), L"gif", 16, 225, 296, 40);
    auto* recording = window.Add(new CGifBarUI(), L"recording", 328, 225, 296, 40);
    auto* toast = window.Add(new CToastUI(), L"toast", 16, 285, 0, 0);
    auto* countdown = window.Add(new CCountdownUI(), L"countdown", 16, 338, 120, 120);
    auto* magnifier = window.Add(new CMagnifierUI(), L"magnifier", 152, 285, 120, 174);
    auto* previewer = window.Add(new CPreviewerUI(), L"previewer", 288, 285, 240, 180);
    // Takes the same rectangle as the previewer; being registered as an after-paint control below,
    // it is drawn over the preview.
    auto* overlay = window.Add(new CWatermarkOverlayUI(), L"overlay", 288, 285, 240, 180);
    window.Show();

    tools->SetWatermarkOn(true);
    static_cast<Wui::COptionUI*>(window.Manager().FindControlByName(L"arrow_button")->GetInterfaceByName(L"Option"))
        ->Selected(true, false);
    palette->SetPenTuningEnabled(true);
    palette->SetToolType(2);
    palette->SetLineStyle(1);
    watermark->SetText(L"qelix 水印");
    watermark->SetOpacity(60);
    watermark->SelectColor(3);
    watermark->SelectPosition(1);
    recording->SetState(CGifBarUI::kRecording);
    toast->SetText(L"已复制到剪贴板");
    const SIZE toastSize = toast->GetMeasuredSize();
    // The measured size is in screen pixels while fixed sizes are given at 96 DPI, so it is scaled
    // back: 180 pixels at 144 DPI become 120.
    toast->SetFixedWidth(MulDiv(toastSize.cx, 96, dpi));
    toast->SetFixedHeight(MulDiv(toastSize.cy, 96, dpi));
    countdown->ApplyAttributeString(
        L"bkcolor=\"#B3000000\" ringcolor=\"FF3370FF\" ringwidth=\"4\" textcolor=\"#FFFFFFFF\" align=\"center\"");
    countdown->SetText(L"3");
    magnifier->SetSourceBitmap(source.Get());
    previewer->ShowBitmap(source.Get());
    overlay->SetWatermark(true, L"qelix 水印", 70, 6, 0);
    window.Manager().AddAfterPaintControl(overlay);
    window.Repaint();
    // The pen-width row opens as a user would open it.
    if (Wui::CControlUI* toggle = window.Manager().FindControlByName(L"pen_tune_toggle_option")) {
        const RECT& place = toggle->GetPos();
        window.Click((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    }
    // The loupe follows the real pointer, so the pointer is moved to a known point and the window
    // painted again before the capture.
    POINT cursor{MulDiv(60, dpi, 96), MulDiv(80, dpi, 96)};
    ClientToScreen(window.Handle(), &cursor);
    SetCursorPos(cursor.x, cursor.y);
    window.Repaint();
    const Picture picture = PaintedPicture(window.Manager(), window.Handle());
    const bool saved = SavePicture(picture, fileName);

    Wui::CPaintManagerUI& manager = window.Manager();
    auto place = [&](const wchar_t* name) { return PlaceOf(manager, name); };
    // One layout pixel in the picture: 1 at 96 DPI, and 2 at 144, as MulDiv rounds 1.5 up.
    const int one = MulDiv(1, dpi, 96);
    // The two GIF bars have the same buttons, as far into each bar.
    const RECT found = place(L"gif_action_button");
    // The lookup by name yields one of the two equal buttons; its left edge tells which bar it
    // sits in.
    const bool foundInRecording = found.left >= recording->GetPos().left;
    RECT startButton = found, stopButton = found;
    const LONG between = recording->GetPos().left - gifBar->GetPos().left;
    // Shifts the rectangle of the other bar's button by the distance between the bars, 328 - 16 =
    // 312 at 96 DPI: to the right if the left bar's button was found, to the left otherwise.
    OffsetRect(foundInRecording ? &startButton : &stopButton, foundInRecording ? -between : between, 0);
    const RECT arrow = place(L"arrow_button");
    const RECT rectangle = place(L"rect_button");
    // The small offsets choose what is sampled: 4 left of a button is the bar itself, 2 inside is
    // the button's ground, 1 inside is where a chosen colour's ring runs. Chosen and not chosen
    // are checked in pairs, so a bar that marks everything or nothing fails. No call above picks a
    // palette colour, so red there is the bar's starting choice.
    ExpectSpots(picture,
                {
                    {"the window's background", {MulDiv(600, dpi, 96), MulDiv(400, dpi, 96)}, 0x4A5060},
                    {"the tool box beside its first button", LeftMiddle(rectangle, -4 * one), 0xFFFFFF},
                    {"the chosen tool's ground", LeftMiddle(arrow, 2 * one), 0xE1EAFF},
                    {"a tool not chosen", LeftMiddle(rectangle, 2 * one), 0xFFFFFF},
                    {"the palette's red", Centre(place(L"red_option")), 0xFF4141},
                    {"the palette's blue", Centre(place(L"blue_option")), 0x3370FF},
                    {"the palette's green", Centre(place(L"green_option")), 0x34C724},
                    {"the palette's yellow", Centre(place(L"yellow_option")), 0xFF8800},
                    {"the palette's black", Centre(place(L"black_option")), 0x333333},
                    {"the palette's white", Centre(place(L"white_option")), 0xFFFFFF},
                    {"the palette's grey", Centre(place(L"gray_option")), 0xC0C0C0},
                    {"the ring of the palette's chosen colour", LeftMiddle(place(L"red_option"), one), 0xFF4141},
                    {"no ring around another colour", LeftMiddle(place(L"blue_option"), one), 0xFFFFFF},
                    {"the ring of the watermark's chosen colour", LeftMiddle(place(L"wm_blue_option"), one), 0x3370FF},
                    {"no ring around another watermark colour", LeftMiddle(place(L"wm_red_option"), one), 0xFFFFFF},
                    {"the start button", LeftMiddle(startButton, 4 * one), 0x3370FF},
                    {"the stop button while recording", LeftMiddle(stopButton, 4 * one), 0xF54A45},
                },
                fileName);
    const RECT countdownRect = countdown->GetPos();
    const RECT previewerRect = previewer->GetPos();
    // The loupe enlarges the source's pixel under the pointer.
    const POINT pointed{MulDiv(60, dpi, 96), MulDiv(80, dpi, 96)};
    // At 96 DPI this is the pixel (60, 80), 0x266044; at 144 it is (90, 120), 0x396066. The source
    // does not grow with the DPI, so the scaled point must stay inside 400 x 300. Alpha is cut off
    // for the exact comparison below.
    const uint32_t pointedColour = PictureColor(pointed.x, pointed.y, 400, 300) & 0xFFFFFF;
    // Leaves out the countdown's ring, so white found there belongs to the figure: a side from 16
    // to 136 shrinks to 56 to 96.
    const auto middleThird = [](const RECT& rect) {
        const LONG w = (rect.right - rect.left) / 3, h = (rect.bottom - rect.top) / 3;
        return RECT{rect.left + w, rect.top + h, rect.right - w, rect.bottom - h};
    };
    const auto quarter = [](const RECT& rect, bool right, bool bottom) {
        const POINT centre = Centre(rect);
        return RECT{right ? centre.x : rect.left, bottom ? centre.y : rect.top, right ? rect.right : centre.x,
                    bottom ? rect.bottom : centre.y};
    };
    // The preview's colours are looked for where one channel is high and the other low. In the 400
    // x 300 source, stripes aside, red above 0xC0 with blue below 0x60 holds for columns 303 to
    // 399 and rows 0 to 112, inside the upper right quarter; the lower left is the reverse.
    ExpectInk(picture,
              {
                  {"the chosen tool's blue arrow", arrow, [](uint32_t rgb) { return rgb == 0x3370FF; }, 8},
                  {"a dark arrow on a tool not chosen", place(L"circle_button"), IsDark, 8},
                  {"the watermark text in its edit", place(L"watermark_edit"), IsDark, 8},
                  {"the opacity's percentage", place(L"watermark_opacity_label"), IsDark, 8},
                  {"the start button's text", startButton, IsWhitish, 8},
                  {"the toast's text", toast->GetPos(), IsWhitish, 8},
                  {"the toast's dark ground", toast->GetPos(), IsDark, toastSize.cx * toastSize.cy / 2},
                  {"the countdown's ring", countdownRect, [](uint32_t rgb) { return IsNear(rgb, 0x3370FF); }, 8},
                  {"the countdown's figure", middleThird(countdownRect), IsWhitish, 8},
                  {"the loupe's enlarged pixel", magnifier->GetPos(),
                   [pointedColour](uint32_t rgb) { return rgb == pointedColour; }, 16},
                  {"the loupe's texts", magnifier->GetPos(), IsWhitish, 8},
                  {"the preview's red right", quarter(previewerRect, true, false),
                   [](uint32_t rgb) { return Channel(rgb, 16) > 0xC0 && Channel(rgb, 0) < 0x60; }, 64},
                  {"the preview's blue bottom", quarter(previewerRect, false, true),
                   [](uint32_t rgb) { return Channel(rgb, 0) > 0xC0 && Channel(rgb, 16) < 0x60; }, 64},
              },
              fileName);
    // source is declared after window and so destroyed before it; both controls must let go of the
    // bitmap first.
    previewer->ShowBitmap(nullptr);
    magnifier->SetSourceBitmap(nullptr);
    return saved;
}

bool SaveColorPickerShot(const std::wstring& fileName) {
    UseEmbeddedSkin();
    TestWindow owner(200, 100);
    auto* picker = new ColorPickerWnd();
    HWND window = picker->Create(owner.Handle(), L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    if (window == nullptr) return false;
    picker->SetInitialColor(0xFF3370FF);
    SetWindowPos(window, nullptr, 300, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    picker->ShowWindow(true, true);
    if (Wui::CControlUI* combo = picker->GetManager().FindControlByName(L"format_combo")) {
        // Entry 1 is RGB, whose three fields rgb_r, rgb_g and rgb_b are checked for text below.
        static_cast<Wui::CComboUI*>(combo->GetInterfaceByName(L"Combo"))->SelectItem(1);
    }
    PumpFor(100);
    const Picture picture = WindowPicture(window);
    const bool saved = SavePicture(picture, fileName);

    // The window has no frame: its controls lie where the picture has them.
    Wui::CPaintManagerUI& manager = picker->GetManager();
    auto place = [&](const wchar_t* name) { return PlaceOf(manager, name); };
    const RECT square = static_cast<CHsvColorUI*>(manager.FindControlByName(L"pallet"))->GetSquareRect();
    const RECT ok = place(L"ok_button");
    const int one = MulDiv(1, ScreenDpi(), 96);
    // Full saturation and brightness at 222 degrees means red 0, blue 255 and green (240 - 222) /
    // 60 * 255 = 76.5, rounded to 0x4D. The bottom and hue spots sit a few pixels inside the
    // square's edges, where the colour has shifted slightly; IsNear's tolerance of 8 has to cover
    // that.
    ExpectSpots(picture,
                {
                    {"the window's ground", {square.left, square.top - 4 * one}, 0xFFFFFF},
                    {"the square's white corner", {square.left, square.top}, 0xFFFFFF},
                    {"the square's black bottom", {square.left + 8 * one, square.bottom - 3 * one}, 0x000000},
                    // 0x3370FF has the hue of 222 degrees.
                    {"the square's pure hue", {square.right - 4 * one, square.top + 4 * one}, 0x004DFF},
                    {"the confirm button", LeftMiddle(ok, 4 * one), 0x3370FF},
                },
                fileName);
    ExpectInk(picture,
              {
                  {"the title", place(L"title_label"), IsDark, 8},
                  {"the format's name", place(L"format_combo"), IsDark, 8},
                  {"the red part", place(L"rgb_r"), IsDark, 8},
                  {"the green part", place(L"rgb_g"), IsDark, 8},
                  {"the blue part", place(L"rgb_b"), IsDark, 8},
                  {"the confirm button's text", ok, IsWhitish, 8},
              },
              fileName);
    // The owner is destroyed on return, so the picker goes first and its remaining messages are
    // pumped while the owner still exists.
    DestroyWindow(window);
    PumpFor(10);
    return saved;
}

bool SavePinnedWindowShot(const std::wstring& fileName) {
    UseEmbeddedSkin();
    auto* pin = new ClipPreview();
    HWND window = pin->Create(nullptr, L"", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    if (window == nullptr) return false;
    const int dpi = ScreenDpi();
    const RECT place{300, 100, 300 + MulDiv(320, dpi, 96), 100 + MulDiv(200, dpi, 96)};
    MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    // The bitmap has exactly the size asked for the window, so picture and image can be compared
    // pixel by pixel.
    pin->SetImage(MakePicture(place.right - place.left, place.bottom - place.top), place);
    // The message is sent directly, so the close button appears without the real pointer being
    // moved.
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
    PumpFor(100);
    const Picture picture = WindowPicture(window);
    const bool saved = SavePicture(picture, fileName);

    // The image shows 1:1 inside the rounded corners; the close button over
    // it, once the pointer came.
    const int width = place.right - place.left, height = place.bottom - place.top;
    const RECT close = PinCloseButtonRect(width, dpi);
    const int corner = MulDiv(3, dpi, 96);
    // A pixel is in a corner when it is near a vertical and a horizontal edge at once; the
    // straight edges between stay in the comparison. The side is 3 pixels at 96 DPI and 5 at 144.
    const auto inCorner = [&](int x, int y) {
        return (x < corner || x >= width - corner) && (y < corner || y >= height - corner);
    };
    int differing = 0, differingOnClose = 0;
    for (int y = 0; y < std::min(height, picture.height); ++y) {
        for (int x = 0; x < std::min(width, picture.width); ++x) {
            if (inCorner(x, y)) continue;
            const bool same = picture.Rgb(x, y) == (PictureColor(x, y, width, height) & 0xFFFFFF);
            (PtInRect(&close, POINT{x, y}) ? differingOnClose : differing) += same ? 0 : 1;
        }
    }
    EXPECT_EQ(picture.width, width) << fileName;
    EXPECT_EQ(picture.height, height) << fileName;
    EXPECT_EQ(differing, 0) << fileName << ": pixels of the image shown otherwise";
    // The button covers the image, so more than half of the pixels beneath must differ; were it
    // not shown, the count would stay at 0.
    EXPECT_GT(differingOnClose, (close.right - close.left) * (close.bottom - close.top) / 2)
        << fileName << ": the close button";
    ExpectInk(picture, {{"the close button's cross", close, IsWhitish, 4}}, fileName);
    DestroyWindow(window);
    PumpFor(10);
    return saved;
}

}  // namespace QelixTest
