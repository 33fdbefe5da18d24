/*
 * Checks text measuring and drawing by painting into in-memory surfaces and reading their pixels
 * back, or by asking for the layout rect alone. The fixture registers a regular and a bold font
 * with a paint manager, and its helpers send text through the plain or the markup drawing path
 * with the regular one. Expected values come from measured widths, from font metrics or from a
 * second surface drawn with plain text, so few tests depend on exact glyph sizes. Markup and plain
 * results can be compared pixel by pixel because both paths share the manager, font and default
 * colour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/framework/render/RenderFixtures.h"
#include "tests/support/HostTools.h"
#include "tests/support/TestWindow.h"

namespace {

using Wui::CPaintManagerUI;
using Wui::CUIRenderer;
using Wui::CUIString;
using RenderTest::Surface;

constexpr int kFont = 1;
constexpr int kBoldFont = 2;
constexpr DWORD kBlack = 0xFF000000;

// Bounding box of every pixel that is not white inside `area`.
RECT InkBoxIn(const Surface& surface, const RECT& area) {
    // The box starts inside out, so the first inked pixel replaces all four sides. An area without
    // ink comes back with right at -1, which is why callers test right against left or 0 before
    // trusting the other sides.
    RECT box{surface.Width(), surface.Height(), -1, -1};
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (surface.Rgb(x, y) == 0xFFFFFF) continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            // Right and bottom are exclusive, as in any RECT: ink whose last column is 9 gives a
            // right of 10.
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    return box;
}

// The same in rows [top, bottom).
RECT InkBox(const Surface& surface, int top = 0, int bottom = -1) {
    // A negative bottom stands for the surface's full height, so the default arguments cover the
    // whole picture.
    return InkBoxIn(surface, RECT{0, top, surface.Width(), bottom < 0 ? surface.Height() : bottom});
}

// The loops run over the size of the first surface, so both must have the same dimensions.
bool SamePixels(const Surface& a, const Surface& b) {
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.Rgb(x, y) != b.Rgb(x, y)) return false;
        }
    }
    return true;
}

int LineHeight(CPaintManagerUI& manager) {
    // This is the line height of the regular font only. Tests that mix in a taller font use it as
    // the height an ordinary line would have had.
    const TEXTMETRICW& metrics = manager.GetFontInfoById(kFont)->metrics;
    return metrics.tmHeight + metrics.tmExternalLeading;
}

class Text : public ::testing::Test {
protected:
    Text() {
        RenderTest::OpenFixtureSkin();
        manager.Init(window.Handle());
        manager.AddFont(kFont, L"Arial", 16, false, false, false);
        manager.AddFont(kBoldFont, L"Arial", 16, true, false, false);
    }

    int Width(const wchar_t* text, int font = kFont) {
        // Measuring needs just a device context, so one pixel is enough whatever the length of the
        // text.
        Surface scratch(1, 1);
        return CUIRenderer::MeasureText(scratch.Dc(), &manager, text, font).cx;
    }

    // Lays out markup with DT_CALCRECT in a rect `width` wide.
    RECT Measure(const wchar_t* text, int width, UINT format = 0) {
        Surface scratch(1, 1);
        // The layout call takes the rect by reference and with DT_CALCRECT writes the size it
        // found into it. The height of 1000 is only a starting value, while the width limits the
        // lines.
        RECT rect{0, 0, width, 1000};
        int links = 0;
        CUIRenderer::DrawMarkupText(scratch.Dc(), &manager, rect, text, kBlack, nullptr, nullptr, links, kFont,
                                    format | DT_CALCRECT);
        return rect;
    }

    // The link count works both ways: it goes in as the capacity of the two arrays and comes out
    // as the number of links recorded. Without a counter a local zero is passed, so the null
    // arrays have no capacity to fill.
    void Markup(Surface& surface, const wchar_t* text, UINT format = 0, RECT* links = nullptr,
                CUIString* linkTexts = nullptr, int* linkCount = nullptr, DWORD color = kBlack) {
        RECT rect{0, 0, surface.Width(), surface.Height()};
        int none = 0;
        CUIRenderer::DrawMarkupText(surface.Dc(), &manager, rect, text, color, links, linkTexts,
                                    linkCount != nullptr ? *linkCount : none, kFont, format);
    }

    // DT_NOPREFIX asks for ampersands to be taken as text instead of as marks for an underlined
    // shortcut letter.
    void Plain(Surface& surface, const wchar_t* text, UINT format = DT_SINGLELINE | DT_NOPREFIX) {
        RECT rect{0, 0, surface.Width(), surface.Height()};
        CUIRenderer::DrawPlainText(surface.Dc(), &manager, rect, text, kBlack, kFont, format);
    }

    // Members are built in this order and destroyed in reverse, so the window exists before the
    // manager is bound to it and outlives the manager.
    QelixTest::TestWindow window{300, 200};
    CPaintManagerUI manager;
};

TEST_F(Text, MeasureUsesTheFontOfTheId) {
    Surface scratch(1, 1);
    const SIZE size = CUIRenderer::MeasureText(scratch.Dc(), &manager, L"abc", kFont);
    EXPECT_GT(size.cx, 10);
    EXPECT_EQ(size.cy, manager.GetFontInfoById(kFont)->metrics.tmHeight);
    EXPECT_GT(Width(L"abc", kBoldFont), 0);
    const SIZE none = CUIRenderer::MeasureText(scratch.Dc(), &manager, nullptr, kFont);
    EXPECT_EQ(none.cx, 0);
    EXPECT_EQ(CUIRenderer::MeasureText(scratch.Dc(), nullptr, L"abc", kFont).cx, 0);
}

TEST_F(Text, IconEscapeDrawsOneGlyph) {
    // Hex 41 is the letter A. All three spellings must give exactly this picture, so the text in
    // front of the escape is dropped, and a blank, a semicolon or the end of the string may close
    // the number.
    Surface expected(60, 24, 0xFFFFFFFF);
    Plain(expected, L"A");
    for (const wchar_t* text : {L"abc&#x41 ", L"&#x41;", L"&#x0041"}) {
        Surface surface(60, 24, 0xFFFFFFFF);
        Plain(surface, text);
        EXPECT_TRUE(SamePixels(surface, expected)) << text;
    }
}

TEST_F(Text, GdiplusTextMeasuresAndDraws) {
    manager.SetGdiplusText(true);
    Surface surface(120, 30, 0xFFFFFFFF);
    RECT rect{0, 0, 120, 30};
    CUIRenderer::DrawPlainText(surface.Dc(), &manager, rect, L"Hello", kBlack, kFont, DT_CALCRECT | DT_SINGLELINE);
    // The rect went in 120 wide, so a right side below 120 shows that the measured width was
    // written back.
    EXPECT_GT(rect.right, 20);
    EXPECT_LT(rect.right, 120);
    EXPECT_GT(rect.bottom, 10);
    Plain(surface, L"Hello");
    EXPECT_GT(InkBox(surface).right, 20);
    manager.SetGdiplusText(false);
}

TEST_F(Text, FillAndDrawPaintsTheBackgroundFirst) {
    Surface surface(80, 24, 0xFFFFFFFF);
    RECT rect{0, 0, 80, 24};
    CUIRenderer::FillAndDrawText(surface.Dc(), &manager, rect, L"x", kBlack, kFont, DT_SINGLELINE, 0xFF00FF00);
    // The bottom right corner lies far from the small letter, so its green shows that the fill
    // covers the whole rect. The black pixels counted next show that the text came after the fill.
    EXPECT_EQ(surface.Rgb(79, 23), 0x00FF00u);
    EXPECT_GT(surface.Count(0), 0);
}

TEST_F(Text, LinksAreRecordedWithinTheCapacity) {
    Surface surface(300, 30, 0xFFFFFFFF);
    RECT links[4] = {};
    CUIString texts[4];
    int count = 4;
    // Without a colour of the call's own, links take the window's link colour.
    Markup(surface, L"see <a target>link</a> now", DT_SINGLELINE, links, texts, &count, 0);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(texts[0].GetData(), L"target");
    // The link's rect starts where the text before it ends, the blank included.
    EXPECT_EQ(links[0].left, Width(L"see "));
    EXPECT_NEAR(links[0].right, Width(L"see link"), 2);  // the underlined variant may differ by a pixel
    EXPECT_EQ(links[0].top, 0);
    EXPECT_GE(links[0].bottom, manager.GetFontInfoById(kFont)->metrics.tmHeight);
    EXPECT_GT(surface.Count(0x0000FF), 0);
    EXPECT_GT(surface.Count(0x000000), 0);

    Surface again(300, 30, 0xFFFFFFFF);
    // A capacity of zero must leave the count at zero even though arrays are passed. The text
    // itself is still drawn to its end, past the link.
    int none = 0;
    Markup(again, L"see <a target>link</a> now", DT_SINGLELINE, links, texts, &none);
    EXPECT_EQ(none, 0);
    EXPECT_GT(InkBox(again).right, Width(L"see link"));
}

TEST_F(Text, EscapesAndRawTextPrintTags) {
    struct Case {
        const wchar_t* markup;
        const wchar_t* plain;
    };
    // In markup {<} and {>} print angle brackets, <{> and <}> print braces, and <r> prints the
    // tags inside it as they stand. A < followed by a blank opens no tag.
    const Case cases[] = {
        {L"{<}b{>}x", L"<b>x"},
        {L"<r><b>x</b></r>", L"<b>x</b>"},
        {L"a<{>b<}>", L"a{b}"},
        {L"a < b", L"a < b"},
        {L"<q>plain", L"plain"},  // unknown tags are skipped
    };
    for (const Case& c : cases) {
        Surface markup(200, 24, 0xFFFFFFFF), plain(200, 24, 0xFFFFFFFF);
        Markup(markup, c.markup, DT_SINGLELINE);
        Plain(plain, c.plain);
        EXPECT_TRUE(SamePixels(markup, plain)) << c.plain;
    }
}

TEST_F(Text, ColourTagColoursTheText) {
    for (const wchar_t* text : {L"<c #FFFF0000>red</c>", L"<c FFFF0000>red</c>"}) {
        Surface surface(80, 24, 0xFFFFFFFF);
        Markup(surface, text, DT_SINGLELINE);
        EXPECT_GT(surface.Count(0xFF0000), 0) << text;
        // With no black pixel left, none of the letters was drawn in the default colour passed to
        // the call.
        EXPECT_EQ(surface.Count(0x000000), 0) << text;
    }
}

TEST_F(Text, CentredLineIsMeasuredThenPlaced) {
    Surface surface(200, 24, 0xFFFFFFFF);
    Markup(surface, L"<b>bold</b> text", DT_SINGLELINE | DT_CENTER);
    const RECT ink = InkBox(surface);
    ASSERT_GT(ink.right, ink.left);
    // The left margin is compared with the right one: ink from 70 to 131 would leave 70 and 69.
    // The tolerance allows for the blank columns that glyphs carry at their sides.
    EXPECT_NEAR(ink.left, 200 - ink.right, 4);
}

TEST_F(Text, AlignedTextStaysInsideTheGivenRect) {
    // Wider and taller than its rect: aligning moves the text's own rect
    // outside, but nothing may be drawn there.
    const UINT formats[] = {DT_SINGLELINE | DT_CENTER, DT_SINGLELINE | DT_RIGHT | DT_VCENTER, DT_BOTTOM, 0};
    for (const wchar_t* text : {L"a rather long <b>line</b> of text", L"<i images/tall.png> tall"}) {
        for (UINT format : formats) {
            Surface surface(300, 80, 0xFFFFFFFF);
            // The rect is 60 by 10 in the middle of a larger surface, so ink that escapes on any
            // side is still caught.
            RECT rect{100, 20, 160, 30};
            int none = 0;
            CUIRenderer::DrawMarkupText(surface.Dc(), &manager, rect, text, kBlack, nullptr, nullptr, none, kFont,
                                        format);
            const RECT ink = InkBox(surface);
            // This check must come first. A blank surface gives a box of 300, 80, -1, -1, which
            // would pass all four limits below.
            ASSERT_GT(ink.right, ink.left) << format << text;
            EXPECT_GE(ink.left, 100) << format << text;
            EXPECT_LE(ink.right, 160) << format << text;
            EXPECT_GE(ink.top, 20) << format << text;
            EXPECT_LE(ink.bottom, 30) << format << text;
        }
    }
}

TEST_F(Text, NothingToLayOutWritesNoLinks) {
    Surface surface(10, 10, 0xFFFFFFFF);
    RECT links[2] = {};
    CUIString texts[2];
    // Left equals right, so the rect has no width. The count must drop from its capacity of 2 to
    // 0, or a caller would read links that were never written.
    RECT empty{5, 5, 5, 20};
    int count = 2;
    CUIRenderer::DrawMarkupText(surface.Dc(), &manager, empty, L"<a x>link</a>", kBlack, links, texts, count, kFont,
                                0);
    EXPECT_EQ(count, 0);
}

TEST_F(Text, WordBreakWrapsAfterTheBlank) {
    // The width holds the first word and part of the second, so breaking wherever the text stops
    // fitting would leave "wo" on the first line. The two ink checks show that the whole word
    // moved down.
    const int width = Width(L"two wo");
    const int lineHeight = LineHeight(manager);
    const RECT wrapped = Measure(L"two words", width, DT_WORDBREAK);
    EXPECT_EQ(wrapped.bottom, 2 * lineHeight);
    EXPECT_LE(wrapped.right, width);
    Surface surface(width, 2 * lineHeight, 0xFFFFFFFF);
    Markup(surface, L"two words", DT_WORDBREAK);
    EXPECT_LE(InkBox(surface, 0, lineHeight).right, Width(L"two"));
    EXPECT_GT(InkBox(surface, lineHeight).right, Width(L"wo"));
    // A single word longer than the line is cut where it stops fitting.
    EXPECT_EQ(Measure(L"abcdefghij", Width(L"abcde") + 1, DT_WORDBREAK).bottom, 2 * lineHeight);
}

TEST_F(Text, EllipsisReplacesTheOverflow) {
    const wchar_t* text = L"abcdefghijklmnopqrstuvwxyz";
    const int width = Width(L"abcdefghij");
    Surface surface(width, 24, 0xFFFFFFFF);
    Markup(surface, text, DT_SINGLELINE | DT_END_ELLIPSIS);
    // What is drawn is a shorter prefix of the text, then dots after it.
    int shown = 0;
    // Longer prefixes are tried first, so the loop stops at the longest one whose pixels match. It
    // starts at 9 because all ten letters would fill the width and leave no room for dots.
    for (int length = 9; length >= 1 && shown == 0; --length) {
        const std::wstring prefix(text, length);
        Surface expected(width, 24, 0xFFFFFFFF);
        Plain(expected, prefix.c_str());
        const int prefixWidth = Width(prefix.c_str());
        bool same = true;
        for (int y = 0; y < 24 && same; ++y) {
            for (int x = 0; x < prefixWidth && same; ++x) same = surface.Rgb(x, y) == expected.Rgb(x, y);
        }
        // A prefix whose ink reaches past its measured width is not accepted, since the
        // overhanging columns were not compared.
        if (same && InkBox(expected).right <= prefixWidth) shown = length;
    }
    ASSERT_GT(shown, 0);
    EXPECT_LT(shown, 10);
    const RECT dots = InkBox(surface, 0, 24);
    EXPECT_GT(dots.right, Width(std::wstring(text, shown).c_str()) + 1);
    EXPECT_EQ(Measure(text, width, DT_SINGLELINE | DT_END_ELLIPSIS).right, width);
}

// An ellipsis hides the rest of its line only: the tags there still close
// what they opened, and the next line is drawn below it.
TEST_F(Text, EllipsisEndsOnlyItsLine) {
    const int lineHeight = LineHeight(manager);
    const int width = Width(L"abcdefghij");
    // The surface is three lines high: the cut line, "next", and a line that must stay blank. The
    // comparison starts at the second line, so a colour, bold or underline left open by the cut
    // would change it.
    Surface expected(width, 3 * lineHeight, 0xFFFFFFFF);
    RECT secondLine{0, lineHeight, width, 2 * lineHeight};
    CUIRenderer::DrawPlainText(expected.Dc(), &manager, secondLine, L"next", kBlack, kFont, DT_SINGLELINE);
    struct Case {
        const wchar_t* markup;
        int links;
    };
    const Case cases[] = {
        {L"<c #FFFF0000>abcdefghijklmnopqrstuvwxyz</c>\nnext", 0},
        {L"<b>abcdefghijklmnopqrstuvwxyz</b>\nnext", 0},
        {L"abc<i>defghijklmnop<u>qrs</u>tuv</i>wxyz\nnext", 0},
        {L"<a target>abcdefghijklmnopqrstuvwxyz</a>\nnext", 1},
    };
    for (const Case& c : cases) {
        Surface surface(width, 3 * lineHeight, 0xFFFFFFFF);
        RECT links[4] = {};
        CUIString texts[4];
        int count = 4;
        Markup(surface, c.markup, DT_END_ELLIPSIS, links, texts, &count);
        // A link whose text is cut off by the dots is still recorded once.
        EXPECT_EQ(count, c.links) << c.markup;
        EXPECT_GT(InkBox(surface, 0, lineHeight).right, 0) << c.markup;
        bool same = true;
        for (int y = lineHeight; y < 3 * lineHeight && same; ++y) {
            for (int x = 0; x < width && same; ++x) same = surface.Rgb(x, y) == expected.Rgb(x, y);
        }
        EXPECT_TRUE(same) << c.markup;
    }
}

// The dots sit at the top of the line, which a taller font makes higher
// than the top of the text they follow.
TEST_F(Text, EllipsisDotsStartAtTheLineTop) {
    constexpr int kTallFont = 3;
    manager.AddFont(kTallFont, L"Arial", 40, false, false, false);
    const int width = Width(L"X", kTallFont) + Width(L"abcdefghij");
    Surface surface(width, 60, 0xFFFFFFFF);
    Markup(surface, L"<f 3>X</f>abcdefghijklmnopqrstuvwxyz", DT_SINGLELINE | DT_END_ELLIPSIS);
    const RECT ink = InkBox(surface);
    ASSERT_GT(ink.right, Width(L"X", kTallFont));
    // The last two inked columns belong to the final dot. The columns right after the tall X hold
    // "ab", which sits at the bottom of the line.
    const RECT lastDot = InkBoxIn(surface, RECT{ink.right - 2, 0, ink.right, surface.Height()});
    const RECT text = InkBoxIn(surface, RECT{Width(L"X", kTallFont), 0, Width(L"X", kTallFont) + Width(L"ab"), 60});
    EXPECT_LE(lastDot.bottom, LineHeight(manager));
    EXPECT_GT(text.bottom, lastDot.bottom + 10);
}

TEST_F(Text, LineBreaksParagraphsAndImagesSetTheHeight) {
    const int lineHeight = LineHeight(manager);
    // Both <n> and a newline character start a new line, but DT_SINGLELINE makes <n> lose its
    // effect.
    EXPECT_EQ(Measure(L"one<n>two", 300).bottom, 2 * lineHeight);
    EXPECT_EQ(Measure(L"one<n>two", 300, DT_SINGLELINE).bottom, lineHeight);
    EXPECT_EQ(Measure(L"one\ntwo\nthree", 300).bottom, 3 * lineHeight);
    EXPECT_GE(Measure(L"<p 10>para</p>", 300).bottom, 10 + lineHeight);
    EXPECT_GE(Measure(L"a<i images/tall.png>b", 300).bottom, 40);
    const RECT line = Measure(L"<x 20>a", 300);
    EXPECT_EQ(line.right, 20 + Width(L"a"));
}

// Pieces share the line's bottom, however late on the line its height grows.
TEST_F(Text, EarlyPiecesSitOnTheBottomOfALineMadeTallLater) {
    manager.AddFont(3, L"Arial", 40, false, false, false);
    // The line grows through a taller font, the same font inside another tag, an image, or a <y>
    // height given before the text.
    for (const wchar_t* text : {L"ab<f 3>X</f>", L"ab<b><f 3>X</f></b>", L"ab<i images/tall.png>", L"<y 40>ab"}) {
        Surface surface(200, 60, 0xFFFFFFFF);
        Markup(surface, text);
        // Only the columns of "ab" are looked at, so ink of the tall piece cannot satisfy the
        // check.
        const RECT ab = InkBoxIn(surface, RECT{0, 0, Width(L"ab"), 60});
        ASSERT_GT(ab.right, 0) << text;
        EXPECT_GT(ab.bottom, LineHeight(manager) + 10) << text;
    }
    // A line that ends before the tall piece keeps its own height.
    const int width = Width(L"abc") + 1;
    Surface wrapped(width, 80, 0xFFFFFFFF), expected(width, 80, 0xFFFFFFFF);
    // The text wraps at the width without DT_WORDBREAK too, so X lands on a later line and the
    // first holds just "abc".
    Markup(wrapped, L"abcdefgh<f 3>X</f>");
    Plain(expected, L"abc");
    const int lineHeight = LineHeight(manager);
    bool same = true;
    for (int y = 0; y < lineHeight && same; ++y) {
        for (int x = 0; x < width && same; ++x) same = wrapped.Rgb(x, y) == expected.Rgb(x, y);
    }
    EXPECT_TRUE(same);
}

TEST_F(Text, InlineImageFrames) {
    struct Case {
        const wchar_t* markup;
        uint32_t rgb;
    };
    const Case cases[] = {
        {L"<i images/frames.png 4 2>", 0x0000FF},
        {L"<i images/frames.png 4 7>", 0xFF0000},  // out of range: the first frame
        {L"<i file='images/frames.png' restype=''>", 0xFF0000},
    };
    for (const Case& c : cases) {
        Surface surface(60, 30, 0xFFFFFFFF);
        Markup(surface, c.markup, DT_SINGLELINE);
        // A frame is ten pixels wide, so x = 5 falls in its middle. Without a frame count the
        // image is drawn from its left edge, which shows red there as well.
        EXPECT_EQ(surface.Rgb(5, 9), c.rgb) << c.markup;
    }
    Surface surface(60, 30, 0xFFFFFFFF);
    Markup(surface, L"<i images/frames.png 4 2>", DT_SINGLELINE);
    EXPECT_EQ(InkBox(surface).right, 10);  // one frame wide
}

TEST_F(Text, ClosingAStyleTagPopsOnlyWhatItsOpeningPushed) {
    // The bold font is bold already; closing <b> must not drop font 2 too.
    EXPECT_EQ(Measure(L"<f 2><b>x</b>yyyy</f>", 300).right, Measure(L"<f 2>xyyyy</f>", 300).right);
}

TEST_F(Text, FontsMadeByOneTextStayValidWhileItIsLaidOut) {
    Surface surface(200, 30, 0xFFFFFFFF);
    Markup(surface, L"<b>a<i>b<u>c</u></i></b><f Tahoma 12 italic>d</f>", DT_SINGLELINE);
    // The three flags are bold, underline and italic. The four lookups follow the nesting of the
    // markup: bold, bold italic, both with underline, and the separate Tahoma italic.
    for (HFONT font : {manager.FindFont(L"Arial", 16, true, false, false),
                       manager.FindFont(L"Arial", 16, true, false, true),
                       manager.FindFont(L"Arial", 16, true, true, true),
                       manager.FindFont(L"Tahoma", 12, false, false, true)}) {
        ASSERT_NE(font, nullptr);
        // GetObjectType returns 0 for a handle that no longer names an object, so this shows that
        // the font was not deleted during the layout.
        EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
    }
}

}  // namespace
