// Text annotations on the overlay: made by a click with the text tool,
// typed into by posted keys, growing with their text, moved, restyled,
// undone, saved in a project and read back; and text in its three styles,
// tags and a turned picture on a screenshot-like picture, kept as
// build/artifacts/text-annotations.png and checked on the screen for what it
// must show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "annotate/ImageToolUI.h"
#include "annotate/OrderToolUI.h"
#include "annotate/TextToolGeometry.h"
#include "annotate/TextToolHost.h"
#include "annotate/TextToolUI.h"
#include "annotate/ToolFactory.h"
#include "app/shell/ToolColors.h"
#include "editor/ProjectFile.h"
#include "editor/ProjectToolJson.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIRenderer.h"
#include "libs/json/JsonWriter.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ProjectDocuments.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

using WuiText::CTextControlUI;
using WuiText::CTextToolUI;

// Colour indices of the palette.
constexpr int kRed = 0, kBlue = 2, kGreen = 3, kGray = 6;

// Leaves the new text in its edit, with the focus, so keys posted next go into it. The result is
// null when the click made nothing to edit or something that is no CTextToolUI, so callers assert
// on it before going on.
CTextToolUI* ClickNewText(Canvas& canvas, POINT at, int color = kRed, int level = 2, int style = 0) {
    canvas.UseTextTool(L"text_button", color, level, style);
    canvas.Click(at);
    return dynamic_cast<CTextToolUI*>(canvas.Editing());
}

// Takes the tool's button by name and returns the base class, so one helper serves texts and tags
// where a test needs nothing of the derived type.
CTextControlUI* ClickNew(Canvas& canvas, const wchar_t* button, POINT at) {
    canvas.UseTextTool(button, kRed, 2);
    canvas.Click(at);
    return canvas.Editing();
}

// The GDI measure of a text in the text tool's face at a pixel size.
SIZE GdiExtent(Canvas& canvas, const std::wstring& text, int pixels, int* lineHeight) {
    // Starts from the manager's own text font and replaces just the height, so that face, weight
    // and character set match what the tool uses. The minus sign asks GDI for a character height,
    // without the internal leading a positive height would include.
    LOGFONTW face{};
    GetObjectW(canvas->GetManager().GetFontById(WuiText::kTextToolFontId), sizeof(face), &face);
    face.lfHeight = -pixels;
    Wui::UIFontHandle font(CreateFontIndirectW(&face));
    Wui::UIWindowDc screen;
    // Declared after the font and the device context, so it is destroyed before them, while both
    // still exist.
    Wui::UISelection selected(screen.Get(), font.Get());
    TEXTMETRICW metrics{};
    // tmHeight is ascent plus descent, the height of a line without external leading. The box test
    // adds its frame to it and expects an exact match.
    GetTextMetricsW(screen.Get(), &metrics);
    *lineHeight = metrics.tmHeight;
    SIZE size{};
    GetTextExtentPoint32W(screen.Get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// Right and bottom edges are left out, as in any Win32 RECT. The tolerance lets in the blended
// pixels at the edge of smoothed letters; callers narrow it to 8 where they look for a flat
// colour.
int CountNear(Canvas& canvas, const RECT& area, uint32_t rgb, int tolerance = 24) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) count += Near(canvas.Rgb(x, y), rgb, tolerance);
    }
    return count;
}

TEST(TextAnnotation, TypedLatinAndChineseTextIsReadBack) {
    Canvas canvas;
    CTextToolUI* text = ClickNewText(canvas, POINT{100, 100});
    ASSERT_NE(text, nullptr) << "the click made a text and focused it";
    ASSERT_NE(text->GetTextHost(), nullptr);
    EXPECT_EQ(canvas.Tools().GetShapeCount(), 1);
    EXPECT_EQ(text->GetState(), kShapeSelected);

    // These are key codes, which for letters equal the capital's character code. Without Shift
    // they arrive as small letters, hence the wait for "hello".
    for (WORD key : {'H', 'E', 'L', 'L', 'O'}) canvas.Key(key);
    ASSERT_TRUE(canvas.WaitForText(text, L"hello")) << text->GetText().GetData();
    canvas.PostChars(L"中文");
    ::PostMessageW(canvas.Handle(), WM_IME_CHAR, 0x5B57, 1);  // 字, as an input method gives it
    // One wait covers both posts, since the queue keeps them in order: 中文 first, then the input
    // method's character.
    ASSERT_TRUE(canvas.WaitForText(text, L"hello中文字")) << text->GetText().GetData();

    Json::Value record;
    text->ToJson(record);
    // The record holds UTF-8, three bytes for each Chinese character: E4 B8 AD is 中, E6 96 87 is
    // 文, E5 AD 97 is 字. Spelling the bytes out keeps the check independent of the compiler's
    // narrow character set.
    EXPECT_EQ(record["text_content"].asString(), "hello\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97");
    // The tool box's undo takes the text being typed away again.
    canvas.Click(L"undo_button");
    EXPECT_EQ(canvas.Tools().GetShapeCount(), 0);
}

TEST(TextAnnotation, AClickBesideTheEditedTextEndsTheEdit) {
    Canvas canvas;
    CTextToolUI* empty = ClickNewText(canvas, POINT{100, 100});
    ASSERT_NE(empty, nullptr);
    // The text tool is still chosen here, so this click could have made a second text. Ending an
    // edit uses the click up, which is why the next text needs a click of its own.
    canvas.Click(POINT{400, 300});
    EXPECT_EQ(canvas.Tools().GetShapeCount(), 0) << "an empty text goes";
    EXPECT_EQ(canvas.Editing(), nullptr) << "and the click made nothing";

    CTextToolUI* typed = ClickNewText(canvas, POINT{100, 100});
    ASSERT_NE(typed, nullptr);
    ASSERT_TRUE(canvas.Type(typed, L"kept"));
    canvas.Click(POINT{400, 300});
    EXPECT_EQ(canvas.Tools().GetShapeCount(), 1);
    // Ending the edit of a text with content keeps the shape in the list and changes just its
    // state, so the pointer can still be read here.
    EXPECT_EQ(typed->GetState(), kShapeNormal) << "losing the focus deselects it";
    EXPECT_FALSE(typed->IsFocused());
}

TEST(TextAnnotation, EnterStartsANewLineAndTheBoxGrowsWithTheText) {
    Canvas canvas;
    CTextToolUI* text = ClickNewText(canvas, POINT{100, 100});
    ASSERT_NE(text, nullptr);
    const RECT placed = text->GetPos();
    // A new box reaches from 10 pixels left of the click to 100 right of it: 100 - 10 = 90 and 100
    // + 100 = 200.
    EXPECT_EQ(placed.left, 90);
    EXPECT_EQ(placed.right, 200);

    ASSERT_TRUE(canvas.Type(text, L"ab"));
    const RECT oneLine = text->GetPos();
    canvas.PostChars(L"cdefgh");
    ASSERT_TRUE(canvas.WaitForText(text, L"abcdefgh"));
    const RECT longer = text->GetPos();
    EXPECT_GT(longer.right, oneLine.right);
    // More letters on one line must widen the box and leave its height alone, otherwise the line
    // height worked out below from this box would be wrong.
    EXPECT_EQ(longer.bottom - longer.top, oneLine.bottom - oneLine.top);
    EXPECT_EQ(longer.left, 90) << "the left and top edges stay";
    EXPECT_EQ(longer.top, oneLine.top);

    canvas.Key(VK_RETURN);
    // The text services store a line break as a single \r, not \r\n, so the strings waited for in
    // this file have one character for each Enter.
    ASSERT_TRUE(canvas.WaitForText(text, L"abcdefgh\r")) << "Enter goes to the text";
    EXPECT_TRUE(canvas.IsOpen()) << "and does not finish the capture";
    // The 12 is 2 x (3 + 1 + 2), top and bottom together. It belongs to the box and not to the
    // line, so a box of 39 pixels would hold a line of 27 and grow to 2 x 27 + 12 = 66 with the
    // second.
    const int lineHeight = (oneLine.bottom - oneLine.top) - 12;  // less padding, inset and margin
    EXPECT_EQ(text->GetPos().bottom - text->GetPos().top, 2 * lineHeight + 12) << "the new, empty line counts";
    // The empty line was already measured, so its first letter must not make the box grow again.
    canvas.PostChars(L"x");
    ASSERT_TRUE(canvas.WaitForText(text, L"abcdefgh\rx"));
    EXPECT_EQ(text->GetPos().bottom - text->GetPos().top, 2 * lineHeight + 12);
}

TEST(TextAnnotation, ABoxAtTheBottomOfTheSelectionMovesUpAsItGrows) {
    Canvas canvas(RECT{0, 0, 640, 300});
    CTextToolUI* text = ClickNewText(canvas, POINT{100, 280});
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(canvas.Type(text, L"one"));
    RECT host{};
    // The selection's tool area is the limit a box is kept in; its bottom edge is what the grown
    // box has to rest on.
    canvas.Region().GetToolRect(&host);
    const LONG height = text->GetPos().bottom - text->GetPos().top;
    canvas.Key(VK_RETURN);
    canvas.PostChars(L"two");
    ASSERT_TRUE(canvas.WaitForText(text, L"one\rtwo"));
    EXPECT_EQ(text->GetPos().bottom, host.bottom);
    // With the bottom edge held and the height larger, the top edge must have moved up. Checking
    // the bottom alone would also pass for a box that was cut off there.
    EXPECT_GT(text->GetPos().bottom - text->GetPos().top, height);
}

// Each style and size as its box: the text services' line and the text's
// width, plus padding 3, inset 1 and a margin of 2 on every side, plus the
// style's own padding.
TEST(TextAnnotation, TheBoxOfEachStyleAndSize) {
    Canvas canvas(RECT{0, 0, 1100, 500});
    const std::wstring sample = L"Ag中";
    for (int style : {WuiText::kTextNormal, WuiText::kTextBackground, WuiText::kTextOutline}) {
        for (int level = 0; level < WuiText::kFontLevelCount; ++level) {
            CTextToolUI* text = ClickNewText(canvas, POINT{60, 200}, kBlue, level, style);
            ASSERT_NE(text, nullptr);
            // Set directly and not typed: the box is refitted inside the call, so it can be
            // measured on the next lines without pumping messages.
            text->SetText(sample.c_str());
            const int pixels = WuiText::FontPixelSizeOfLevel(level);
            int lineHeight = 0;
            const SIZE extent = GdiExtent(canvas, sample, pixels, &lineHeight);
            // The frame counts both sides. For the background style at 24 pixels, whose own
            // padding is 6, it is 2 x (3 + 1 + 2 + 6) = 24, against 12 for plain text.
            const int frame = 2 * (3 + 1 + 2 + WuiText::TextStylePadding(style, pixels));
            const RECT& box = text->GetPos();
            EXPECT_EQ(box.bottom - box.top, lineHeight + frame) << "style " << style << " level " << level;
            // The height must match exactly, but the width may differ by 2 pixels, because GDI's
            // extent and the text services' layout are two separate measurements.
            EXPECT_NEAR(box.right - box.left, extent.cx + frame, 2) << "style " << style << " level " << level;
            // The text lies inside the inset, the padding and the style's own padding.
            const int inside = 1 + 3 + WuiText::TextStylePadding(style, pixels);
            // The margin of 2 is left out of `inside` on purpose: it lies within the text area,
            // which is therefore 4 pixels larger each way than the measured text.
            const RECT area{box.left + inside, box.top + inside, box.right - inside, box.bottom - inside};
            EXPECT_TRUE(EqualRect(&text->GetTextHost()->GetClientRect(), &area)) << "style " << style << " level " << level;
            canvas.Click(POINT{1000, 450});  // ends the edit
            // The shape is held both in the tool list and as a child of the region, so it is taken
            // out of both. Left in either, it could meet the next round's click on the same spot.
            canvas.Tools().RemoveShape(text);
            canvas.Region().Remove(text);
        }
    }
}

TEST(TextAnnotation, ATextMovedByItsBodyTakesItsTextAlong) {
    Canvas canvas;
    CTextToolUI* text = ClickNewText(canvas, POINT{100, 100}, kBlue);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(canvas.Type(text, L"move me"));
    canvas.Click(POINT{500, 350});  // ends the edit
    const RECT before = text->GetPos();
    const RECT area = text->GetTextHost()->GetClientRect();

    // With no tool chosen, a press on the text takes hold of it instead of starting a new
    // annotation.
    canvas.UseNoTool();
    // The press is 20 pixels right and 10 down from the box's corner, and the release is 140 and
    // 90 from it, so the box moves by 120 and 80.
    canvas.Drag(POINT{before.left + 20, before.top + 10}, POINT{before.left + 140, before.top + 90});
    const RECT after = text->GetPos();
    EXPECT_EQ(after.left - before.left, 120);
    EXPECT_EQ(after.top - before.top, 80);
    RECT moved = area;
    OffsetRect(&moved, 120, 80);
    // The area is kept by the text host apart from the control's position. If it stayed behind,
    // the text would be drawn and clicked where the box used to be.
    EXPECT_TRUE(EqualRect(&text->GetTextHost()->GetClientRect(), &moved)) << "the text area moved with the box";
    canvas.FinishRepaint();
    const uint32_t blue = GetToolColor(kBlue) & 0xFFFFFF;
    EXPECT_GT(CountNear(canvas, moved, blue, 40), 20) << "the text is drawn where it is now";
    // A count of zero works because the text moved down by more than the height of its one line,
    // so none of its letters still reach into the old area.
    EXPECT_EQ(CountNear(canvas, area, blue, 40), 0);

    // The press on the body selected it and left a record: undo puts it back.
    canvas.Tools().Undo();
    EXPECT_TRUE(EqualRect(&text->GetPos(), &before));
    EXPECT_TRUE(EqualRect(&text->GetTextHost()->GetClientRect(), &area));
}

TEST(TextAnnotation, RestylingIsUndoneFromTheRecord) {
    Canvas canvas;
    CTextToolUI* text = ClickNewText(canvas, POINT{100, 100});
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(canvas.Type(text, L"style"));
    const RECT plain = text->GetPos();
    // The record is taken before the changes. Style and size then change without a further record,
    // so the single Undo below must take both back.
    canvas.Tools().PushUndo(kUndoModified, text);

    text->SetTextStyle(WuiText::kTextBackground);
    // The style's 6 pixels apply above and below, so the height grows by 12 while the line itself
    // stays the same.
    EXPECT_EQ(text->GetPos().bottom - text->GetPos().top, plain.bottom - plain.top + 12) << "padding 6 all round";
    text->SetSizeLevel(5);
    EXPECT_EQ(text->GetFontPixelSize(), 60);
    // Level 5 is 60 pixels against 24 at level 2, so the letters are 2.5 times as wide. Asking for
    // more than twice leaves room for the frame, which does not grow at that rate.
    EXPECT_GT(text->GetPos().right - text->GetPos().left, 2 * (plain.right - plain.left));

    canvas.Tools().Undo();
    EXPECT_EQ(text->GetTextStyle(), WuiText::kTextNormal);
    EXPECT_EQ(text->GetSizeLevel(), 2);
    EXPECT_EQ(text->GetFontPixelSize(), 24);
    EXPECT_TRUE(EqualRect(&text->GetPos(), &plain));
    EXPECT_STREQ(text->GetText().GetData(), L"style");
    // Measured again, the text still fits the recorded box.
    text->FitToText();
    EXPECT_TRUE(EqualRect(&text->GetPos(), &plain));
}

TEST(TextAnnotation, ADeletedTextComesBackWithItsTextAndStyle) {
    Canvas canvas;
    CTextToolUI* text = ClickNewText(canvas, POINT{120, 140}, kGreen, 4, WuiText::kTextOutline);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(canvas.Type(text, L"back 回来"));
    canvas.Click(POINT{500, 350});
    Json::Value before;
    text->ToJson(before);
    // The undo record has to be made while the shape still exists, since it is what the text is
    // rebuilt from once the shape has left both the tool list and the region.
    canvas.Tools().PushUndo(kUndoDeleted, text);
    canvas.Tools().RemoveShape(text);
    canvas.Region().Remove(text);
    QelixTest::PumpFor(20);

    canvas.Tools().Undo();
    ASSERT_EQ(canvas.Tools().GetShapeCount(), 1);
    // The old pointer is not used after the removal. The restored text is looked up in the tool
    // list, where it is the one shape left.
    auto* back = dynamic_cast<CTextToolUI*>(canvas.Tools().GetShapes().back());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetTextHost(), nullptr) << "its window made its text services";
    Json::Value after;
    back->ToJson(after);
    // Comparing the written records covers position, text, style, size and identity at once. Json
    // objects keep their keys sorted, so equal records give equal strings.
    EXPECT_EQ(Json::FastWriter().write(after), Json::FastWriter().write(before));
    EXPECT_EQ(back->GetFontPixelSize(), 48);
    EXPECT_EQ(back->GetColor(), GetToolColor(kGreen));
}

// Asks the text services and not the annotation, so a colour that is stored but not passed on to
// the shown text is noticed. cbSize has to be filled in, as it tells them which version of the
// structure they were given.
COLORREF ShownColor(CTextToolUI* text) {
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    LRESULT result = 0;
    text->SendTextServicesMessage(EM_GETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format), &result);
    return format.crTextColor;
}

// Turns 0xAARRGGBB into a COLORREF, which holds blue in the high byte and has no alpha: 0xFF1E88E5
// becomes 0x00E5881E.
COLORREF ColorRefOf(uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// A colour picked while a text is edited is the colour of its text.
TEST(TextAnnotation, TheColourOfATextIsItsPenColour) {
    Canvas canvas;
    CTextToolUI* text = ClickNewText(canvas, POINT{100, 100}, kRed);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(canvas.Type(text, L"colour"));
    EXPECT_EQ(ShownColor(text), ColorRefOf(GetToolColor(kRed)));

    text->SetColor(0xFF1E88E5);
    EXPECT_EQ(text->GetTextColor(), 0xFF1E88E5u);
    EXPECT_EQ(ShownColor(text), RGB(0x1E, 0x88, 0xE5)) << "the text there takes it";
    // Text typed after the change is checked as well, since the format of existing characters and
    // the one given to new characters can differ.
    canvas.PostChars(L"!");
    ASSERT_TRUE(canvas.WaitForText(text, L"colour!"));
    EXPECT_EQ(ShownColor(text), RGB(0x1E, 0x88, 0xE5)) << "and so does what is typed next";

    // On a background the text stands out from the pen colour instead.
    text->SetTextStyle(WuiText::kTextBackground);
    EXPECT_EQ(ShownColor(text), RGB(0xFF, 0xFF, 0xFF));
    // The letters' colour is chosen by how light the pen is: the blue pen above gives white
    // letters, and this yellow one gives the dark 0x1F2329. A new pen colour must therefore set
    // the text's colour again, too.
    text->SetColor(0xFFFFFF00);
    EXPECT_EQ(ShownColor(text), RGB(0x1F, 0x23, 0x29));
}

TEST(TextAnnotation, TheBackgroundAndTheHaloAreInThePenColour) {
    Canvas canvas;
    // The palette's colours carry alpha in the top byte and the pixels read back do not, so it is
    // masked off before comparing.
    const uint32_t blue = GetToolColor(kBlue) & 0xFFFFFF;
    CTextToolUI* boxed = ClickNewText(canvas, POINT{60, 80}, kBlue, 4, WuiText::kTextBackground);
    ASSERT_NE(boxed, nullptr);
    boxed->SetText(L"Box");
    canvas.Click(POINT{600, 400});
    // Placed well below the first text, so that neither the box nor the halo reaches into the
    // other's counted area.
    CTextToolUI* outlined = ClickNewText(canvas, POINT{60, 250}, kBlue, 4, WuiText::kTextOutline);
    ASSERT_NE(outlined, nullptr);
    outlined->SetText(L"Halo");
    canvas.Click(POINT{600, 400});
    canvas.FinishRepaint();

    const RECT box = boxed->GetPos();
    const int middle = (box.top + box.bottom) / 2;
    // Three pixels in at half height is past the rounded edge and still left of the letters, so it
    // shows the plain background.
    EXPECT_EQ(canvas.Rgb(box.left + 3, middle), blue) << "inside the rounded box";
    EXPECT_EQ(canvas.Rgb(box.left + 1, box.top + 1), 0xFFFFFFu) << "its corner is round";
    EXPECT_GT(CountNear(canvas, box, 0xFFFFFF, 8), 40) << "white letters on it";

    const RECT halo = outlined->GetPos();
    EXPECT_GT(CountNear(canvas, halo, blue, 8), 80) << "the halo round the letters";
    EXPECT_GT(CountNear(canvas, halo, 0xFFFFFF, 8), 40) << "white letters and the page around";
    EXPECT_EQ(canvas.Rgb(halo.left + 1, halo.bottom - 2), 0xFFFFFFu) << "no halo away from the letters";

    // Repainting reuses the halo; a new colour makes it again.
    HBITMAP made = outlined->GetOutlineHalo().GetBitmap();
    ASSERT_NE(made, nullptr);
    outlined->Invalidate();
    canvas.FinishRepaint();
    // The same handle after a forced repaint shows that the halo was kept and not made anew for
    // each paint.
    EXPECT_EQ(outlined->GetOutlineHalo().GetBitmap(), made);
    outlined->SetColor(0xFFE53935);
    canvas.FinishRepaint();
    // Checked by its colour on the screen and not by comparing handles, as GDI may give a new
    // bitmap the handle value of a deleted one.
    EXPECT_GT(CountNear(canvas, halo, 0xE53935, 8), 80);
}

// With wantreturn true, Enter becomes a line break and no notification is sent. With false, the
// text stays as it was and one "return" notification goes out.
TEST(TextAnnotation, EnterFollowsTheWantReturnRule) {
    struct Case {
        const wchar_t* wantReturn;
        bool returnSent;
    };
    for (const Case& c : {Case{L"true", false}, Case{L"false", true}}) {
        Canvas canvas;
        CTextControlUI* text = ClickNew(canvas, L"text_button", POINT{100, 100});
        ASSERT_NE(text, nullptr);
        text->SetAttribute(L"wantreturn", c.wantReturn);
        QelixTest::NotifyLines notes;
        canvas->GetManager().AddNotifier(&notes);
        ASSERT_TRUE(canvas.Type(text, L"ab"));
        canvas.Key(VK_RETURN);
        // In one of the cases nothing is to arrive, which cannot be waited for, so messages are
        // pumped for a fixed time instead.
        QelixTest::PumpFor(50);
        EXPECT_EQ(notes.Only(L"return").size(), c.returnSent ? 1u : 0u) << c.wantReturn;
        // The text equals "ab" exactly when Enter was sent on as a notification; otherwise it has
        // become "ab\r".
        EXPECT_EQ(text->GetText().Equals(L"ab"), c.returnSent) << c.wantReturn;
        // The notes are declared after the canvas and destroyed before it, so the manager must
        // drop its pointer to them while they still exist.
        canvas->GetManager().RemoveNotifier(&notes);
    }
}

TEST(TextAnnotation, OnlyPressesInTheTextAreaAreTheTextServices) {
    Canvas canvas;
    CTextControlUI* text = ClickNew(canvas, L"text_button", POINT{100, 100});
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(canvas.Type(text, L"press"));
    const RECT area = text->GetTextHost()->GetClientRect();
    const RECT box = text->GetPos();
    // Hands a message straight to the annotation, past the window's own dispatch. The answer is
    // the handled flag: true means the text services took the message, false leaves it to the
    // window.
    const auto filtered = [&](UINT message, POINT at, WPARAM wParam = 0) {
        bool handled = false;
        text->FilterMessage(message, wParam, MAKELPARAM(at.x, at.y), handled);
        return handled;
    };
    EXPECT_TRUE(filtered(WM_LBUTTONDOWN, POINT{area.left + 2, area.top + 2}, MK_LBUTTON));
    // Releases the button again, so that the text services do not go on treating the later
    // messages as a drag selection.
    filtered(WM_LBUTTONUP, POINT{area.left + 2, area.top + 2});
    EXPECT_FALSE(filtered(WM_LBUTTONDOWN, POINT{box.left + 1, box.top + 1}, MK_LBUTTON)) << "in the padding";
    EXPECT_FALSE(filtered(WM_LBUTTONDOWN, POINT{box.right + 5, area.top + 2}, MK_LBUTTON)) << "beside it";
    // WM_MOUSEWHEEL carries screen coordinates, unlike the button messages above, so the point is
    // converted first. The refusal is then due to the message and not to a point outside the area.
    const POINT screen = canvas.ToScreen(POINT{area.left + 2, area.top + 2});
    EXPECT_FALSE(filtered(WM_MOUSEWHEEL, screen, MAKEWPARAM(0, WHEEL_DELTA))) << "a plain wheel is the window's";
    // Keys are the text services' only while it has the focus.
    EXPECT_TRUE(filtered(WM_CHAR, POINT{}, L'x'));
    canvas->GetManager().SetFocus(nullptr);
    EXPECT_FALSE(filtered(WM_CHAR, POINT{}, L'y'));
    // The x stands first because the press at the area's left edge put the caret before the p. The
    // y sent without the focus left no trace.
    EXPECT_STREQ(text->GetText().GetData(), L"xpress");
}

// Tab is the window's: it moves the focus on to the next annotation.
TEST(TextAnnotation, TabLeavesTheAnnotation) {
    Canvas canvas;
    CTextControlUI* tag = ClickNew(canvas, L"order_button", POINT{100, 250});
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(canvas.Type(tag, L"two"));
    canvas.Click(POINT{500, 350});
    CTextControlUI* next = ClickNew(canvas, L"text_button", POINT{100, 100});
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(canvas.Type(next, L"one"));
    canvas.Click(POINT{500, 350});
    // Back into the first: a click picks it, a second one edits it.
    canvas.UseTextTool(L"order_button");
    // The middle of the text area lies on the tag's text, where a second click can start the edit;
    // the tag's whole box also includes the dot and the gap.
    const POINT onTag = Centre(tag->GetTextHost()->GetClientRect());
    canvas.Click(onTag);
    canvas.Click(onTag);
    ASSERT_EQ(canvas.Editing(), tag);
    canvas.Key(VK_TAB);
    // A tab character that should not appear gives nothing to wait for, so time is allowed for one
    // to arrive before the text is compared.
    QelixTest::PumpFor(50);
    EXPECT_STREQ(tag->GetText().GetData(), L"two") << "no tab typed";
    EXPECT_EQ(tag->GetState(), kShapeNormal) << "the focus moved on";
    EXPECT_EQ(canvas.Editing(), next);
}

TEST(TextAnnotation, AttributesSetTheTextServices) {
    Canvas canvas;
    CTextControlUI* text = ClickNew(canvas, L"text_button", POINT{100, 100});
    ASSERT_NE(text, nullptr);
    WuiText::CTxtWinHost* host = text->GetTextHost();
    // Asks for the whole set of property bits each time, so that it shows the state after the
    // latest SetAttribute.
    const auto bits = [&] {
        DWORD answer = 0;
        host->TxGetPropertyBits(0xFFFFFFFF, &answer);
        return answer;
    };
    EXPECT_EQ(bits() & TXTBIT_RICHTEXT, 0u) << "plain text";
    EXPECT_NE(bits() & TXTBIT_WORDWRAP, 0u);
    DWORD length = 0;
    host->TxGetMaxLength(&length);
    EXPECT_EQ(length, 150u);
    // Starts at the opposite of the expected value, so that the check fails if the host leaves the
    // answer unset.
    TXTBACKSTYLE back = TXTBACK_OPAQUE;
    host->TxGetBackStyle(&back);
    EXPECT_EQ(back, TXTBACK_TRANSPARENT);
    EXPECT_NE(host->TxGetSysColor(COLOR_WINDOWTEXT), 0u) << "never the transparent black";

    text->SetAttribute(L"maxchar", L"4");
    canvas.PostChars(L"123456");
    // Waiting for "1234" would end before the 5 and the 6 were handled. The fixed time lets both
    // arrive and be refused.
    QelixTest::PumpFor(50);
    EXPECT_STREQ(text->GetText().GetData(), L"1234");
    text->SetAttribute(L"rich", L"true");
    EXPECT_NE(bits() & TXTBIT_RICHTEXT, 0u);
    text->SetAttribute(L"textpadding", L"10,0,0,0");
    // The left edge is the inset of 1 plus the new padding of 10, which replaces the default of 3
    // and is not added to it.
    EXPECT_EQ(host->GetClientRect().left, text->GetPos().left + 1 + 10);
    text->SetAttribute(L"readonly", L"true");
    EXPECT_TRUE(text->IsReadOnly());
}

// An annotation that is not edited moves as a whole; an edited one shows
// the text cursor over its text.
TEST(TextAnnotation, TheCursorTellsMovingFromEditing) {
    Canvas canvas;
    CTextControlUI* text = ClickNew(canvas, L"text_button", POINT{100, 100});
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(canvas.Type(text, L"cursor"));
    const RECT area = text->GetTextHost()->GetClientRect();
    const POINT inside{area.left + 5, (area.top + area.bottom) / 2};
    // The cursor is cleared first, so a shape left by an earlier hover cannot pass for an answer.
    // System cursors are shared, so LoadCursorW returns the same handle and the two can be
    // compared directly.
    const auto cursorAt = [&](POINT at) {
        SetCursor(nullptr);
        canvas.Hover(at.x, at.y);
        return GetCursor();
    };
    EXPECT_EQ(cursorAt(inside), LoadCursorW(nullptr, IDC_IBEAM));
    canvas.Click(POINT{500, 350});  // ends the edit
    EXPECT_EQ(cursorAt(inside), LoadCursorW(nullptr, IDC_SIZEALL));
    QelixTest::ParkCursor();
}

std::string Compact(const Json::Value& value) { return Json::FastWriter().write(value); }

std::string RecordOf(Wui::CControlUI* shape) {
    Json::Value record;
    AsTool(shape)->ToJson(record);
    return Compact(record);
}

TEST(TextAnnotation, TextTagAndPictureRoundTripThroughAProjectFile) {
    // Kept outside the block below, so that the records outlive the first canvas. That canvas is
    // closed before the file is opened, and nothing in the second one can come from it.
    std::vector<std::string> saved;
    const std::wstring path = QelixTest::OutputPath(L"annotations.qelix");
    {
        Canvas canvas(RECT{0, 0, 800, 600});
        canvas.UseTextTool(L"text_button", kBlue, 5, WuiText::kTextOutline);
        canvas.Click(POINT{100, 100});
        auto* text = dynamic_cast<WuiText::CTextToolUI*>(canvas.Editing());
        ASSERT_NE(text, nullptr);
        canvas.PostChars(L"saved 保存");
        ::PostMessageW(canvas.Handle(), WM_KEYDOWN, VK_RETURN, 1);
        canvas.PostChars(L"two");
        // The letters, the Enter and the second line were all posted to one queue, which keeps
        // their order, so a single wait for the final text is enough.
        ASSERT_TRUE(canvas.WaitForText(text, L"saved 保存\rtwo"));
        canvas.Click(POINT{700, 550});

        canvas.UseTextTool(L"order_button", kRed, 1);
        canvas.Click(POINT{120, 400});
        auto* tag = dynamic_cast<WuiText::COrderToolUI*>(canvas.Editing());
        ASSERT_NE(tag, nullptr);
        ASSERT_TRUE(canvas.Type(tag, L"标签"));
        canvas.Click(POINT{700, 550});

        canvas->InsertPicture(QelixTest::WriteQuarterPicture(L"saved.png", 300, 120));
        ASSERT_EQ(canvas.Tools().GetShapeCount(), 3);
        auto* picture = dynamic_cast<CImageToolUI*>(canvas.Tools().GetShapes().back());
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(picture->Rotate90(true));
        const std::vector<Wui::CControlUI*> shapes = canvas.Tools().GetShapes();
        // Taken in the order of the shape list, after the last change to any shape. The reopened
        // shapes are compared by index, so a change of order in the file would show as well.
        for (Wui::CControlUI* shape : shapes) saved.push_back(RecordOf(shape));

        // Saved relative to an image corner at (20, 30), as the editor does.
        const Json::Value tools = ProjectFile::CollectToolsJson(shapes, 20, 30);
        BYTE* bits = nullptr;
        // A project needs a base image, but its pixels are not checked, so a small blank one does.
        // The negative height is the DIB convention for rows stored from the top down.
        Wui::UIBitmapHandle base(Wui::CUIRenderer::CreateDib32(nullptr, 64, -48, &bits));
        std::string error;
        ASSERT_TRUE(ProjectFile::Save(path, QelixTest::ProjectOf(base.Get(), tools), error)) << error;
    }
    ProjectDocument project;
    ASSERT_TRUE(ProjectFile::Open(path, project)) << project.error;
    // Stops the test here on a wrong count, since the loop below uses the same index for both
    // lists.
    ASSERT_EQ(project.tools.size(), saved.size());

    Canvas reopened(RECT{0, 0, 800, 600});
    for (Json::ArrayIndex i = 0; i < project.tools.size(); ++i) {
        Json::Value record = project.tools[i];
        // Moves the record back by the offset it was saved with: an edge at x = 90 was stored as
        // 90 - 20 = 70 and becomes 90 again. Without this step the records could not be equal. It
        // changes the record in place, hence the copy.
        ProjectFile::TranslateToolJson(record, 20, 30);
        Wui::CControlUI* shape = CreateToolFromRecord(record);
        ASSERT_NE(shape, nullptr) << Compact(record);
        // Being added to the region gives the shape its window, which a text needs for its text
        // services. The tool list is told afterwards, and the record read back then includes the
        // text held by those services.
        reopened.Region().Add(shape);
        reopened.Tools().AddShape(shape, false);
        EXPECT_EQ(RecordOf(shape), saved[i]);
    }
    auto* again = dynamic_cast<WuiText::CTextToolUI*>(reopened.Tools().GetShapes()[0]);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->GetText().GetData(), L"saved 保存\rtwo") << "its text services hold the text";
    EXPECT_EQ(again->GetTextStyle(), WuiText::kTextOutline);
    EXPECT_EQ(again->GetFontPixelSize(), 60);
    auto* turned = dynamic_cast<CImageToolUI*>(reopened.Tools().GetShapes()[2]);
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->HasPicture());
    // One Rotate90(true) from an unturned picture is kept as 270 degrees and not as -90.
    EXPECT_DOUBLE_EQ(turned->GetAngle(), 270);
    // The 300 x 120 picture was scaled down to 250 x 100 when inserted, with its 5 : 2 ratio kept.
    // The size is that of the unturned picture: a quarter turn changes the angle and does not swap
    // width and height.
    EXPECT_EQ(turned->GetCurrentSize().cx, 250);
    EXPECT_EQ(turned->GetCurrentSize().cy, 100);
    reopened.FinishRepaint();
}

// Returns nothing because the ASSERT macros need a void function. A failed one leaves just this
// helper, and the calling test goes on; the count of shapes checked there then shows what is
// missing.
void AddTyped(Canvas& canvas, const wchar_t* button, int color, int level, int style, POINT at, const std::wstring& text) {
    canvas.UseTextTool(button, color, level, style);
    canvas.Click(at);
    CTextControlUI* edited = canvas.Editing();
    ASSERT_NE(edited, nullptr);
    ASSERT_TRUE(canvas.Type(edited, text));
    canvas.Click(POINT{700, 470});  // ends the edit
}

TEST(TextAnnotation, ShowsTextTagsAndAPicture) {
    const RECT region{30, 30, 731, 491};
    Canvas canvas(region, ScreenshotLike(760, 520, region));

    AddTyped(canvas, L"text_button", kRed, 3, WuiText::kTextNormal, POINT{80, 80}, L"Plain text 文字");
    AddTyped(canvas, L"text_button", kBlue, 3, WuiText::kTextBackground, POINT{80, 160}, L"On a background 背景");
    // A light pen: the outline is in its colour, the letters dark.
    AddTyped(canvas, L"text_button", kGray, 3, WuiText::kTextOutline, POINT{80, 240}, L"Outlined 描边");
    AddTyped(canvas, L"order_button", kGreen, 2, 0, POINT{90, 330}, L"A tag 标签");
    AddTyped(canvas, L"order_button", kRed, 1, 0, POINT{90, 390}, L"Another one");
    canvas.UseNoTool();
    canvas->InsertPicture(QelixTest::WriteQuarterPicture(L"shown.png", 320, 200));
    // Three texts, two tags and the picture. The picture was added last, so it is at the back of
    // the list.
    ASSERT_EQ(canvas.Tools().GetShapeCount(), 6);
    auto* picture = dynamic_cast<CImageToolUI*>(canvas.Tools().GetShapes().back());
    ASSERT_NE(picture, nullptr);
    // 200 x 125 keeps the 1.6 : 1 ratio of the 320 x 200 file, so the quarters are scaled evenly
    // and the points worked out below fall where expected.
    const RECT unturned{460, 220, 660, 345};
    picture->SetPos(unturned, true);
    picture->SetAngle(20);
    // An empty toast shows that inserting the picture raised no message, which would also lie over
    // the picture taken next.
    EXPECT_TRUE(canvas.ToastText().empty());

    canvas.FinishRepaint();
    const Picture shown = QelixTest::ClientPicture(canvas.Handle());
    EXPECT_TRUE(SavePicture(shown, L"text-annotations.png"));

    // The screen shows each text in its colour and style where it was typed,
    // each tag's dot, and the picture's quarters turned about its centre.
    const auto closeTo = [](uint32_t colour, int tolerance) {
        // The captures are by value, because the returned test is called after closeTo's own
        // parameters are gone.
        return [colour, tolerance](uint32_t rgb) { return Near(rgb, colour, tolerance); };
    };
    const auto dark = [](uint32_t rgb) {
        // The shift binds tighter than the mask, so each term picks out one channel. All three
        // must be below 0x50, which takes in the dark letter colour 0x1F2329 and its darker
        // blends.
        return (rgb >> 16 & 0xFF) < 0x50 && (rgb >> 8 & 0xFF) < 0x50 && (rgb & 0xFF) < 0x50;
    };
    const auto white = [](uint32_t rgb) { return rgb == 0xFFFFFF; };
    const auto pen = [](int colorIndex) { return GetToolColor(colorIndex) & 0xFFFFFF; };
    // Only what the annotations added counts: pixels that match where the
    // picture under them does not.
    ExpectAddedInk(shown, canvas.FrozenScreen(),
                   {
                       {"the plain text", {75, 60, 310, 100}, closeTo(pen(kRed), 24), 600},
                       {"the text's background", {75, 140, 455, 205}, closeTo(pen(kBlue), 8), 10000},
                       {"the text on the background", {75, 140, 455, 205}, white, 100},
                       {"the outlined text's outline", {75, 225, 300, 265}, closeTo(pen(kGray), 24), 1500},
                       {"the outlined text's letters", {75, 225, 300, 265}, dark, 600},
                       {"the first tag's dot", {84, 322, 98, 338}, closeTo(pen(kGreen), 24), 30},
                       {"the first tag's bubble", {110, 315, 230, 345}, closeTo(0x7F7F7F, 4), 1000},
                       {"the first tag's text", {110, 315, 230, 345}, white, 20},
                       {"the second tag's dot", {84, 382, 98, 398}, closeTo(pen(kRed), 24), 14},
                       {"the second tag's text", {105, 378, 200, 402}, white, 12},
                   });

    // Each quarter near its corner (10 pixels in), turned by 20 degrees
    // clockwise about the picture's middle.
    const double cx = (unturned.left + unturned.right) / 2.0, cy = (unturned.top + unturned.bottom) / 2.0;
    // Half the size less 10: 100 - 10 = 90 across and 62.5 - 10 = 52.5 down, measured from the
    // middle at (560, 282.5).
    const double dx = (unturned.right - unturned.left) / 2.0 - 10, dy = (unturned.bottom - unturned.top) / 2.0 - 10;
    const double turn = 20 * 3.14159265358979 / 180;
    // Upper left, upper right, lower left, lower right: the order has to match kQuarterColors,
    // which is read with the same index.
    const POINT quarters[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        const double x = quarters[i].x * dx, y = quarters[i].y * dy;
        // As y grows downwards on the screen, this form of the rotation turns clockwise. For the
        // upper left quarter, (-90, -52.5) turned by 20 degrees lands at (493, 202), where the
        // unturned picture would have it at (470, 230).
        const int sx = static_cast<int>(cx + x * std::cos(turn) - y * std::sin(turn));
        const int sy = static_cast<int>(cy + x * std::sin(turn) + y * std::cos(turn));
        EXPECT_TRUE(Near(shown.Rgb(sx, sy), QelixTest::kQuarterColors[i] & 0xFFFFFF))
            << "quarter " << i << " at " << sx << "," << sy << " shows " << std::hex << shown.Rgb(sx, sy);
    }
}

}  // namespace
}  // namespace OverlayTest
