// Pictures with clear parts in the editor: the window shows them over a
// light backdrop, every export and the project keep what is clear (or lay it
// on white where the format cannot), shapes drawn over clear parts come out
// as drawn, and an opaque picture is written as it always was. The files are
// made and read back by independent tools on the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "app/capture/CaptureSaveDialog.h"
#include "app/shell/BitmapUtils.h"
#include "editor/EditStageUI.h"
#include "editor/EditorPaths.h"
#include "editor/ProjectFile.h"
#include "framework/core/UIRenderer.h"
#include "tests/editor/windows/EditorKit.h"
#include "tests/support/DesktopState.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

using EditorTest::Editor;

class EditorClearPartsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QelixTest::UseEmbeddedSkin());
        QelixTest::ParkCursor();
    }
};

constexpr int kWidth = 160;
constexpr int kHeight = 100;

struct Rgba {
    uint8_t r, g, b, a;
};

// The picture: black letters standing on a clear left part (whose hidden
// colour is red), a half-clear blue band and an opaque pattern on the right.
const RECT kLetters{20, 20, 60, 40};
const RECT kClear{0, 0, 80, kHeight};
const RECT kHalfClear{80, 0, kWidth, 30};
const RECT kOpaque{80, 30, kWidth, kHeight};

bool Inside(const RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Where the system's font draws "Ab" in black into the letters' box, without
// smoothing: true for each pixel of a stroke, rows top to bottom.
std::vector<bool> LetterStrokes() {
    const int width = kLetters.right - kLetters.left;
    const int height = kLetters.bottom - kLetters.top;
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle canvas(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));
    Wui::UIMemoryDc dc(nullptr);
    dc.SelectBitmap(canvas.Get());
    RECT all{0, 0, width, height};
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Wui::UIFontHandle font(CreateFontW(-18, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                       CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Liberation Sans"));
    Wui::UISelection selected(dc.Get(), font.Get());
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), RGB(0, 0, 0));
    DrawTextW(dc.Get(), L"Ab", -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    GdiFlush();
    std::vector<bool> strokes(static_cast<size_t>(width) * height);
    const auto* pixels = reinterpret_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < strokes.size(); ++i) strokes[i] = (pixels[i] & 0xFFFFFF) == 0;
    return strokes;
}

bool IsStroke(int x, int y) {
    static const std::vector<bool> strokes = LetterStrokes();
    if (!Inside(kLetters, x, y)) return false;
    return strokes[static_cast<size_t>(y - kLetters.top) * (kLetters.right - kLetters.left) + (x - kLetters.left)];
}

Rgba SourcePixel(int x, int y) {
    if (IsStroke(x, y)) return Rgba{0, 0, 0, 255};
    if (Inside(kClear, x, y)) return Rgba{255, 0, 0, 0};
    if (Inside(kHalfClear, x, y)) return Rgba{20, 60, 250, 128};
    const uint32_t pattern = EditorTest::PatternPixel(x, y);
    return Rgba{uint8_t(pattern >> 16), uint8_t(pattern >> 8), uint8_t(pattern), 255};
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
    Rgba At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture Source() {
    Picture picture{kWidth, kHeight, {}};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) picture.pixels.push_back(SourcePixel(x, y));
    }
    return picture;
}

std::string Quoted(const std::wstring& path) { return QelixTest::ShellQuote(QelixTest::UnixPath(path)); }

std::string RunTool(const std::string& arguments) {
    return QelixTest::RunHost(std::string(QelixTest::kHostPython) + " " +
                              QelixTest::ShellQuote(QelixTest::SourceUnixPath("tests/editor/alpha_image.py")) + " " +
                              arguments)
        .output;
}

// The source written by the host's tools in one of their formats.
std::wstring WriteSource(const std::string& format, const std::wstring& name) {
    const Picture source = Source();
    const std::wstring raw = QelixTest::OutputPath(name + L".rgba");
    const auto bytes = static_cast<std::streamsize>(source.pixels.size() * 4);
    std::ofstream(QelixTest::UnixPath(raw), std::ios::binary)
        .write(reinterpret_cast<const char*>(source.pixels.data()), bytes);
    const std::wstring path = QelixTest::OutputPath(name);
    EXPECT_EQ(RunTool("write " + format + " " + Quoted(raw) + " " + std::to_string(kWidth) + " " +
                      std::to_string(kHeight) + " " + Quoted(path)),
              "OK\n");
    return path;
}

// A file as the host's tools decode it (straight alpha).
Picture ReadBack(const std::wstring& path) {
    const std::wstring raw = QelixTest::OutputPath(L"read-back.rgba");
    Picture picture;
    if (RunTool("read " + Quoted(path) + " " + Quoted(raw)) != "OK\n") {
        ADD_FAILURE() << "the host cannot read " << testing::PrintToString(path);
        return picture;
    }
    std::ifstream file(QelixTest::UnixPath(raw), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 8) return picture;
    std::memcpy(&picture.width, bytes.data(), 4);
    std::memcpy(&picture.height, bytes.data() + 4, 4);
    picture.pixels.resize((bytes.size() - 8) / 4);
    std::memcpy(picture.pixels.data(), bytes.data() + 8, picture.pixels.size() * 4);
    return picture;
}

// How a pixel looks over a backdrop of one grey level.
double Over(Rgba pixel, uint8_t Rgba::*channel, double backdrop) {
    return pixel.*channel * pixel.a / 255.0 + backdrop * (255 - pixel.a) / 255.0;
}

struct Likeness {
    double largest = 0;  // difference of one channel
    double mean = 0;
};

// How far the file looks from the source over white and, where the file
// keeps alpha, over black as well.
Likeness Compare(const Picture& file, const Picture& source, bool overBlackToo) {
    Likeness likeness;
    if (file.width != source.width || file.height != source.height) return Likeness{1e9, 1e9};
    double total = 0;
    int count = 0;
    for (size_t i = 0; i < source.pixels.size(); ++i) {
        for (double backdrop : {255.0, 0.0}) {
            if (backdrop == 0.0 && !overBlackToo) continue;
            for (uint8_t Rgba::*channel : {&Rgba::r, &Rgba::g, &Rgba::b}) {
                const double difference =
                    std::fabs(Over(file.pixels[i], channel, backdrop) - Over(source.pixels[i], channel, backdrop));
                likeness.largest = std::max(likeness.largest, difference);
                total += difference;
                ++count;
            }
        }
    }
    likeness.mean = total / count;
    return likeness;
}

void Export(Editor& editor, const std::wstring& path, int filter) {
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = path;
    dialogs.filterIndexAnswer = static_cast<DWORD>(filter);
    DeleteFileW(FixExportPathForFilter(path, filter).c_str());  // left by an earlier run
    editor.Click(L"more_button");
    editor.Click(L"menu_save_image_button");
    EXPECT_EQ(editor.TextOf(L"info_label"), L"已保存：" + FixExportPathForFilter(path, filter));
}

Picture ExportAndReadBack(Editor& editor, const wchar_t* name, int filter) {
    const std::wstring path = QelixTest::OutputPath(name);
    Export(editor, path, filter);
    return ReadBack(path);
}

bool IsLight(uint32_t argb) {
    return ((argb >> 16) & 0xFF) >= 0xD0 && ((argb >> 8) & 0xFF) >= 0xD0 && (argb & 0xFF) >= 0xD0;
}

// The window at 100 %: the clear part light, the letters black on it, the
// half-clear band blue over it, the opaque part as it is.
void ExpectTheWindowShowsTheClearParts(Editor& editor) {
    ASSERT_DOUBLE_EQ(editor.Window().GetZoom(), 1.0);
    auto shown = [&](int x, int y) {
        const POINT at = editor.OnImage(x, y);
        return editor.Pixel(at.x, at.y) & 0xFFFFFF;
    };
    for (POINT clear : {POINT{5, 5}, POINT{70, 90}}) {
        EXPECT_TRUE(IsLight(shown(clear.x, clear.y))) << std::hex << shown(clear.x, clear.y) << " at " << std::dec
                                                      << clear.x << "," << clear.y;
    }
    // The letters black, between them the backdrop.
    int strokes = 0, shownBlack = 0, between = 0, shownLight = 0;
    for (int y = kLetters.top; y < kLetters.bottom; ++y) {
        for (int x = kLetters.left; x < kLetters.right; ++x) {
            const bool stroke = IsStroke(x, y);
            strokes += stroke ? 1 : 0;
            between += stroke ? 0 : 1;
            shownBlack += stroke && shown(x, y) == 0 ? 1 : 0;
            shownLight += !stroke && IsLight(shown(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(strokes, 40) << "the font drew the letters";
    EXPECT_EQ(shownBlack, strokes);
    EXPECT_EQ(shownLight, between);
    const uint32_t band = shown(100, 10);
    EXPECT_GT(int(band & 0xFF), int((band >> 16) & 0xFF) + 60) << std::hex << band;
    EXPECT_EQ(shown(120, 60), EditorTest::PatternPixel(120, 60) & 0xFFFFFF);
}

TEST_F(EditorClearPartsTest, EveryFormatWithAlphaOpensClearAndExportsClear) {
    struct Case {
        const char* format;
        const wchar_t* name;
    };
    const Case cases[] = {
        {"png8", L"clear8.png"},
        {"png16", L"clear16.png"},
        {"bmp32", L"clear32.bmp"},
        {"webp", L"clear.webp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        auto editor = Editor::OpenFile(WriteSource(c.format, c.name));
        ASSERT_TRUE(editor);
        ExpectTheWindowShowsTheClearParts(*editor);
        const std::wstring exported = QelixTest::OutputPath(std::wstring(L"out-") + c.name + L".png");
        Export(*editor, exported, kExportFilterPng);
        const Likeness likeness = Compare(ReadBack(exported), Source(), true);
        EXPECT_LE(likeness.largest, 1.0);
    }
}

TEST_F(EditorClearPartsTest, ExportsKeepTheClearPartsOrLayThemOnWhite) {
    struct Case {
        const wchar_t* name;
        int filter;
        bool keepsAlpha;
        double largest;  // of the channel differences
        double mean;
    };
    const Case cases[] = {
        {L"kept.png", kExportFilterPng, true, 1.0, 1.0},
        {L"kept.bmp", kExportFilterBmp, true, 1.0, 1.0},
        {L"kept.webp", kExportFilterWebP, true, 1.0, 1.0},
        {L"white.pdf", kExportFilterPdf, false, 1.0, 1.0},
        // Lossy, and the letters' edges ring.
        {L"white.jpg", kExportFilterJpeg, false, 255.0, 4.0},
    };
    auto editor = Editor::OpenFile(WriteSource("png8", L"formats.png"));
    ASSERT_TRUE(editor);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        const std::wstring path = QelixTest::OutputPath(c.name);
        Export(*editor, path, c.filter);
        const Picture file = ReadBack(path);
        const Likeness likeness = Compare(file, Source(), c.keepsAlpha);
        EXPECT_LE(likeness.largest, c.largest);
        EXPECT_LE(likeness.mean, c.mean);
        if (!c.keepsAlpha && !file.pixels.empty()) {
            const Rgba clear = file.At(70, 90);
            EXPECT_GE(std::min({clear.r, clear.g, clear.b}), 245) << "laid on white";
        }
    }
}

TEST_F(EditorClearPartsTest, AProjectKeepsTheClearPartsOfItsPicture) {
    auto editor = Editor::OpenFile(WriteSource("png8", L"project.png"));
    ASSERT_TRUE(editor);
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = QelixTest::OutputPath(L"clear.qelix");
    DeleteFileW(dialogs.fileAnswer.c_str());
    editor->Click(L"more_button");
    editor->Click(L"menu_save_project_button");
    ASSERT_EQ(editor->TextOf(L"info_label"), L"已保存可编辑文件：" + dialogs.fileAnswer);
    EXPECT_LE(Compare(ReadBack(dialogs.fileAnswer), Source(), true).largest, 1.0);

    // Closed first: a project open in an editor would only be brought forward.
    editor.reset();
    auto reopened = Editor::OpenFile(dialogs.fileAnswer);
    ASSERT_TRUE(reopened);
    ExpectTheWindowShowsTheClearParts(*reopened);
    EXPECT_TRUE(QelixTest::SavePicture(QelixTest::PaintedPicture(reopened->Window().GetManager(), reopened->Handle()),
                                       L"editor-alpha.png"));
}

// Pressed at one screen point, moved and let go at another, as the
// pointer does it.
void DragOnScreen(HWND window, POINT from, POINT to) {
    ClientToScreen(window, &from);
    ClientToScreen(window, &to);
    auto at = [](POINT point) { return std::to_string(point.x) + " " + std::to_string(point.y); };
    const POINT middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
    QelixTest::RunHost("xdotool mousemove " + at(from) + " mousedown 1 mousemove " + at(middle) +
                       " sleep 0.05 mousemove " + at(to) + " sleep 0.05 mouseup 1");
    QelixTest::PumpFor(150);
}

void ClickOnScreen(Editor& editor, const wchar_t* name) {
    Wui::CControlUI* control = editor.Control(name);
    ASSERT_NE(control, nullptr);
    const RECT& rect = control->GetPos();
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(editor.Handle(), &centre);
    QelixTest::ClickScreen(centre);
    QelixTest::PumpFor(150);
}

// A rectangle drawn over the clear part and over the opaque part, and a
// text typed on the clear part: the export shows them opaque as drawn, and
// keeps the rest clear.
TEST_F(EditorClearPartsTest, ShapesOverClearPartsComeOutAsDrawn) {
    auto editor = Editor::OpenFile(WriteSource("png8", L"shapes.png"));
    ASSERT_TRUE(editor);
    SetForegroundWindow(editor->Handle());
    ClickOnScreen(*editor, L"rect_button");
    DragOnScreen(editor->Handle(), editor->OnImage(10, 44), editor->OnImage(140, 62));
    ClickOnScreen(*editor, L"text_button");
    QelixTest::ClickScreen([&] {
        POINT at = editor->OnImage(10, 84);
        ClientToScreen(editor->Handle(), &at);
        return at;
    }());
    QelixTest::PumpFor(150);
    QelixTest::RunHost("xdotool type --delay 40 HHHH");
    QelixTest::PumpFor(150);
    ClickOnScreen(*editor, L"select_button");
    ASSERT_EQ(editor->Window().GetTools().GetShapeCount(), 2u);

    const Picture file = ExportAndReadBack(*editor, L"shapes-out.png", kExportFilterPng);
    ASSERT_EQ(file.width, kWidth);
    // The middle row of the rectangle's top edge, over clear and opaque parts alike.
    const RECT edgeInside{12, 45, 138, 46};
    int opaqueRed = 0;
    int edgePixels = 0;
    for (int y = edgeInside.top; y < edgeInside.bottom; ++y) {
        for (int x = edgeInside.left; x < edgeInside.right; ++x, ++edgePixels) {
            const Rgba pixel = file.At(x, y);
            if (pixel.a == 255 && pixel.r > 150 && pixel.g < 100) ++opaqueRed;
        }
    }
    EXPECT_EQ(opaqueRed, edgePixels) << "the rectangle's edge";
    // The text: opaque ink on the clear part, whose untouched pixels stay clear.
    int ink = 0;
    for (int y = 64; y < kHeight; ++y) {
        for (int x = 0; x < 80; ++x) ink += file.At(x, y).a == 255 ? 1 : 0;
    }
    EXPECT_GT(ink, 40) << "the typed letters";
    EXPECT_EQ(file.At(5, 5).a, 0);
    EXPECT_EQ(file.At(40, 53).a, 0) << "inside the rectangle";
    EXPECT_EQ(file.At(150, 5).a, 128);
}

// What the source holds in one mosaic cell.
enum class CellKind { kClear, kHalfClear, kOpaque, kMixed };

constexpr int kMosaicCell = 10;  // the editor's mosaic level at first

CellKind KindOfCell(int x, int y) {
    const int left = x / kMosaicCell * kMosaicCell, top = y / kMosaicCell * kMosaicCell;
    int clear = 0, halfClear = 0, opaque = 0;
    for (int cy = top; cy < top + kMosaicCell; ++cy) {
        for (int cx = left; cx < left + kMosaicCell; ++cx) {
            const uint8_t alpha = SourcePixel(cx, cy).a;
            clear += alpha == 0 ? 1 : 0;
            halfClear += alpha == 128 ? 1 : 0;
            opaque += alpha == 255 ? 1 : 0;
        }
    }
    const int all = kMosaicCell * kMosaicCell;
    if (clear == all) return CellKind::kClear;
    if (halfClear == all) return CellKind::kHalfClear;
    return opaque == all ? CellKind::kOpaque : CellKind::kMixed;
}

// The file over the editor's checkerboard, three times the size.
void SaveOverCheckerboard(const Picture& file, const wchar_t* name) {
    constexpr int kZoom = 3;
    std::vector<uint32_t> shown(static_cast<size_t>(file.width) * file.height * kZoom * kZoom);
    for (int y = 0; y < file.height * kZoom; ++y) {
        for (int x = 0; x < file.width * kZoom; ++x) {
            const double backdrop = (x / 24 + y / 24) % 2 == 0 ? 255.0 : 214.0;
            const Rgba pixel = file.At(x / kZoom, y / kZoom);
            auto channel = [&](uint8_t Rgba::*c) { return static_cast<uint32_t>(Over(pixel, c, backdrop) + 0.5); };
            shown[static_cast<size_t>(y) * file.width * kZoom + x] =
                0xFF000000u | channel(&Rgba::r) << 16 | channel(&Rgba::g) << 8 | channel(&Rgba::b);
        }
    }
    EXPECT_TRUE(QelixTest::SaveBgraPng(shown.data(), file.width * kZoom, file.height * kZoom,
                                       QelixTest::ArtifactPath(name)));
}

// A brush stroke and a rectangle of mosaic drawn across the clear part,
// the letters on it, the half-clear band and the opaque part: each cell
// shows the mosaic of what lies under it at that part's alpha, so the
// clear part stays clear in the PNG and white in JPEG and PDF, and the
// window shows its checkerboard through it.
TEST_F(EditorClearPartsTest, MosaicsOverClearPartsKeepTheirAlpha) {
    struct Case {
        const wchar_t* option;
        POINT from, to;  // on the image
        RECT covered;    // wholly under the mosaic
        const wchar_t* artifact;
    };
    const Case cases[] = {
        {L"pencil_type_option", {8, 25}, {152, 25}, {12, 17, 148, 33}, L"editor-mosaic-clear.png"},
        {L"rect_type_option", {4, 4}, {156, 96}, {10, 10, 150, 90}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.option)));
        auto editor = Editor::OpenFile(WriteSource("png8", L"mosaic.png"));
        ASSERT_TRUE(editor);
        SetForegroundWindow(editor->Handle());
        ClickOnScreen(*editor, L"mosaic_button");
        ClickOnScreen(*editor, c.option);
        DragOnScreen(editor->Handle(), editor->OnImage(c.from.x, c.from.y), editor->OnImage(c.to.x, c.to.y));
        ClickOnScreen(*editor, L"select_button");
        ASSERT_EQ(editor->Window().GetTools().GetShapeCount(), 1u);

        const Picture file = ExportAndReadBack(*editor, L"mosaic-out.png", kExportFilterPng);
        ASSERT_EQ(file.width, kWidth);
        if (c.artifact != nullptr) SaveOverCheckerboard(file, c.artifact);
        struct Tally {
            int checked = 0;
            int wrong = 0;
        };
        std::map<CellKind, Tally> tallies;
        for (int y = c.covered.top; y < c.covered.bottom; ++y) {
            for (int x = c.covered.left; x < c.covered.right; ++x) {
                const CellKind kind = KindOfCell(x, y);
                const Rgba pixel = file.At(x, y);
                // Every pixel of a cell alike: the mosaic is there.
                const int cornerX = std::max<int>(x / kMosaicCell * kMosaicCell, c.covered.left);
                const int cornerY = std::max<int>(y / kMosaicCell * kMosaicCell, c.covered.top);
                const Rgba corner = file.At(cornerX, cornerY);
                bool right = pixel.r == corner.r && pixel.g == corner.g && pixel.b == corner.b && pixel.a == corner.a;
                switch (kind) {
                    case CellKind::kClear: right = right && pixel.a == 0; break;
                    case CellKind::kHalfClear:
                        right = right && std::abs(pixel.a - 128) <= 2 && std::abs(pixel.r - 20) <= 4 &&
                                std::abs(pixel.g - 60) <= 4 && std::abs(pixel.b - 250) <= 4;
                        break;
                    case CellKind::kOpaque: right = right && pixel.a == 255; break;
                    // The letters' black, at the alpha the mosaic gives the cell.
                    case CellKind::kMixed: right = right && std::max({pixel.r, pixel.g, pixel.b}) < 8; break;
                }
                ++tallies[kind].checked;
                if (!right) ++tallies[kind].wrong;
            }
        }
        for (CellKind kind : {CellKind::kClear, CellKind::kHalfClear, CellKind::kOpaque, CellKind::kMixed}) {
            const Tally& tally = tallies[kind];
            EXPECT_GT(tally.checked, 0) << "cells of kind " << static_cast<int>(kind);
            EXPECT_EQ(tally.wrong, 0) << "of " << tally.checked << " pixels in cells of kind " << static_cast<int>(kind);
        }

        // The clear cells shown: the checkerboard in the window, white where
        // the format has no alpha.
        const POINT clearCell{c.covered.left + 5, c.covered.top + 3};
        ASSERT_EQ(KindOfCell(clearCell.x, clearCell.y), CellKind::kClear);
        const POINT onScreen = editor->OnImage(clearCell.x, clearCell.y);
        EXPECT_TRUE(IsLight(editor->Pixel(onScreen.x, onScreen.y) & 0xFFFFFF))
            << std::hex << editor->Pixel(onScreen.x, onScreen.y);
        for (const auto& format : {std::make_pair(L"mosaic-out.jpg", kExportFilterJpeg),
                                   std::make_pair(L"mosaic-out.pdf", kExportFilterPdf)}) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(format.first)));
            const Picture flat = ExportAndReadBack(*editor, format.first, format.second);
            ASSERT_EQ(flat.width, kWidth);
            const Rgba shown = flat.At(clearCell.x, clearCell.y);
            EXPECT_GE(std::min({shown.r, shown.g, shown.b}), 245) << int(shown.r) << "," << int(shown.g) << ","
                                                                   << int(shown.b);
        }
    }
}

// A screen grab leaves its alpha bytes at 0: it is opaque whatever they
// say, and its exports are the very files the opaque writer makes.
TEST_F(EditorClearPartsTest, AnOpaquePictureIsWrittenAsBefore) {
    Wui::UIBitmapHandle grab = EditorTest::PatternBitmap(kWidth, kHeight);
    DIBSECTION section{};
    ASSERT_EQ(GetObjectW(grab.Get(), sizeof section, &section), int(sizeof section));
    auto* pixels = static_cast<uint32_t*>(section.dsBm.bmBits);
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] &= 0x00FFFFFF;
    auto editor = Editor::OpenBitmap(grab.Release(), L"");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Pixel(editor->OnImage(30, 30).x, editor->OnImage(30, 30).y) & 0xFFFFFF,
              EditorTest::PatternPixel(30, 30) & 0xFFFFFF);
    Wui::UIBitmapHandle rendering(editor->Window().RenderResult());
    for (const wchar_t* name : {L"grab.png", L"grab.bmp", L"grab.webp"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        const std::wstring path = QelixTest::OutputPath(name);
        const std::wstring reference = QelixTest::OutputPath(std::wstring(L"reference-") + name);
        ASSERT_TRUE(SaveBitmapToFile(reference, rendering.Get(), GetSaveQualityForPath(path)));
        Export(*editor, path, kExportFilterPng);
        std::ifstream written(QelixTest::UnixPath(path), std::ios::binary);
        std::ifstream expected(QelixTest::UnixPath(reference), std::ios::binary);
        const std::string writtenBytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        const std::string expectedBytes((std::istreambuf_iterator<char>(expected)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(writtenBytes.empty());
        EXPECT_TRUE(writtenBytes == expectedBytes);
    }
}

}  // namespace
