// The editor's results: the rendering at the image's own size that the
// window shows scaled at every zoom, every export format checked by independent readers, the extension
// rules of the dialog, copying, and project files that keep every record.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>

#include "annotate/PencileUI.h"
#include "annotate/ToolFactory.h"
#include "app/program/MainWnd.h"
#include "app/shell/BitmapUtils.h"
#include "app/shell/ClipboardOutput.h"
#include "app/shell/FilePaths.h"
#include "app/shell/ToolColors.h"
#include "editor/EditStageUI.h"
#include "editor/EditorPaths.h"
#include "editor/HistoryStore.h"
#include "editor/ImageResampler.h"
#include "editor/ProjectBounds.h"
#include "editor/ProjectFile.h"
#include "libs/json/JsonReader.h"
#include "libs/json/JsonWriter.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/editor/windows/EditorKit.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ProjectDocuments.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"
#include "tests/support/TrayMenu.h"

namespace {

using EditorTest::Editor;

class EditorExportTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QelixTest::UseEmbeddedSkin());
        QelixTest::ParkCursor();
    }
};

struct Pixels {
    std::vector<uint8_t> bgra;
    int width = 0;
    int height = 0;
    uint32_t At(int x, int y) const {
        uint32_t pixel = 0;
        std::memcpy(&pixel, &bgra[(static_cast<size_t>(y) * width + x) * 4], 4);
        return pixel | 0xFF000000u;
    }
    bool operator==(const Pixels& other) const {
        if (width != other.width || height != other.height) return false;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (At(x, y) != other.At(x, y)) return false;
            }
        }
        return true;
    }
};

Pixels Read(HBITMAP bitmap) {
    Pixels pixels;
    EXPECT_TRUE(ReadBitmapPixels(bitmap, &pixels.bgra, &pixels.width, &pixels.height));
    return pixels;
}

Pixels Render(EditImageWnd& window) {
    Wui::UIBitmapHandle rendering(window.RenderResult());
    return Read(rendering.Get());
}

// The RGBA bytes the host-side checker compares a file with.
std::wstring WriteRaw(const Pixels& pixels, const std::wstring& name) {
    std::string rgba(pixels.bgra.size(), '\0');
    for (size_t i = 0; i < pixels.bgra.size(); i += 4) {
        rgba[i] = static_cast<char>(pixels.bgra[i + 2]);
        rgba[i + 1] = static_cast<char>(pixels.bgra[i + 1]);
        rgba[i + 2] = static_cast<char>(pixels.bgra[i]);
        rgba[i + 3] = static_cast<char>(0xFF);
    }
    const std::wstring path = QelixTest::OutputPath(name);
    std::ofstream(QelixTest::UnixPath(path), std::ios::binary).write(rgba.data(), static_cast<std::streamsize>(rgba.size()));
    return path;
}

std::string Check(const std::string& arguments) {
    const QelixTest::HostResult result = QelixTest::RunHost(
        std::string(QelixTest::kHostPython) + " " +
        QelixTest::ShellQuote(QelixTest::SourceUnixPath("tests/app/shell/check_image.py")) + " " + arguments);
    return result.output;
}

std::string Quoted(const std::wstring& path) { return QelixTest::ShellQuote(QelixTest::UnixPath(path)); }

// Annotations drawn with the mouse at a zoom that is not 1.
void Annotate(Editor& editor) {
    editor.Window().SetZoom(0.8);
    editor.Click(L"rect_button");
    editor.Drag(editor.OnImage(30, 30), editor.OnImage(130, 100));
    editor.Click(L"arrow_button");
    editor.Drag(editor.OnImage(200, 180), editor.OnImage(60, 140));
    editor.Click(L"mosaic_button");
    editor.Click(L"rect_type_option");
    editor.Drag(editor.OnImage(180, 20), editor.OnImage(280, 90));
    editor.Click(L"select_button");
}

// A text or tag placed with its tool at the point and typed into.
void TypeAt(Editor& editor, const wchar_t* tool, POINT at, const std::wstring& text) {
    editor.Click(tool);
    editor.Press(at);
    editor.Release(at);
    editor.Type(text);
}

std::string JsonText(const Json::Value& value) { return Json::FastWriter().write(value); }

// The four parts of the picture, each with one shape drawn into it. Lines
// are compared by their ink as well; letters drawn at another size are
// shaped anew by the font, so a text is compared by its extent alone.
struct Quarter {
    const char* shape;
    RECT image;
    bool isLine;
};

// How a picture covers a part of the stage: the darkness of every pixel
// (765 less red, green and blue) added up, which keeps its value when the
// picture is shrunk or enlarged whatever the filter, and the rectangle of
// the clearly inked pixels.
struct Ink {
    double darkness = 0;
    RECT extent{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
};

Ink InkOf(const uint32_t* pixels, ptrdiff_t stride, const RECT& area) {
    constexpr double kClearlyInked = 120;
    Ink ink;
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) {
            const uint32_t pixel = pixels[y * stride + x];
            const double dark = 765.0 - ((pixel >> 16) & 0xFF) - ((pixel >> 8) & 0xFF) - (pixel & 0xFF);
            ink.darkness += dark;
            if (dark < kClearlyInked) continue;
            ink.extent = RECT{std::min(ink.extent.left, x), std::min(ink.extent.top, y),
                              std::max(ink.extent.right, x + 1), std::max(ink.extent.bottom, y + 1)};
        }
    }
    return ink;
}

// The export, shrunk or enlarged onto the stage as the window shows it,
// against the window's own picture of the stage, part by part (texts only
// when `compareLetters`: letters a few pixels high are no longer letters).
void ExpectTheWindowShowsTheExport(Editor& editor, const Quarter (&quarters)[4], bool compareLetters,
                                   const std::string& trace) {
    EditImageWnd& window = editor.Window();
    const Pixels exported = Render(window);
    ASSERT_EQ(exported.width, window.GetImageSize().cx);
    ASSERT_EQ(exported.height, window.GetImageSize().cy);
    const QelixTest::Picture shown = QelixTest::PaintedPicture(window.GetManager(), editor.Handle());
    const RECT stage = window.GetStage()->GetPos();
    ASSERT_TRUE(stage.left >= 0 && stage.top >= 0 && stage.right <= shown.width && stage.bottom <= shown.height)
        << "the whole image is shown " << trace;
    std::vector<uint32_t> scaled(shown.pixels.size(), 0xFFFFFFFFu);
    const PixelView view{reinterpret_cast<const uint32_t*>(exported.bgra.data()), exported.width, exported.height,
                         exported.width};
    DrawImageScaled(view, stage, stage, scaled.data() + stage.top * shown.width + stage.left, shown.width);
    for (const Quarter& quarter : quarters) {
        const POINT from = editor.OnImage(quarter.image.left, quarter.image.top);
        const POINT to = editor.OnImage(quarter.image.right, quarter.image.bottom);
        const RECT area{from.x, from.y, to.x, to.y};
        const Ink onScreen = InkOf(shown.pixels.data(), shown.width, area);
        const Ink inExport = InkOf(scaled.data(), shown.width, area);
        SCOPED_TRACE(std::string(quarter.shape) + " " + trace);
        ASSERT_GT(onScreen.darkness, 0);
        if (quarter.isLine) {
            EXPECT_NEAR(inExport.darkness / onScreen.darkness, 1.0, 0.25);
        }
        if (!quarter.isLine && !compareLetters) continue;
        // Letters shaped at another size may take a few pixels more or less,
        // and a box then fits its text.
        const int tolerance = quarter.isLine ? 3 : 6;
        EXPECT_NEAR(inExport.extent.left, onScreen.extent.left, tolerance);
        EXPECT_NEAR(inExport.extent.top, onScreen.extent.top, tolerance);
        EXPECT_NEAR(inExport.extent.right, onScreen.extent.right, tolerance);
        EXPECT_NEAR(inExport.extent.bottom, onScreen.extent.bottom, tolerance);
    }
}

// A rectangle, a pen stroke, a text and a tag drawn with the mouse at one
// zoom: at every zoom the window shows them as the export holds them,
// scaled to the image (a pen drawn at 33 % is three times as wide in the
// export, a text shows whole).
TEST_F(EditorExportTest, TheWindowShowsTheExportScaledAtEveryZoom) {
    const Quarter quarters[] = {{"rectangle", RECT{0, 0, 240, 180}, true},
                                {"pen stroke", RECT{240, 0, 480, 180}, true},
                                {"text", RECT{0, 180, 240, 360}, false},
                                {"tag", RECT{240, 180, 480, 360}, false}};
    const double zooms[] = {0.33, 0.8, 2.0};
    for (double drawnAt : zooms) {
        auto editor = Editor::OpenFile(EditorTest::WritePlain(L"zoomed.png", 480, 360, 0xFFFFFFFFu));
        ASSERT_TRUE(editor);
        EditImageWnd& window = editor->Window();
        editor->Resize(1100, 860);
        window.SetZoom(drawnAt);
        editor->Click(L"rect_button");
        editor->Drag(editor->OnImage(30, 30), editor->OnImage(200, 140));
        editor->Click(L"brush_button");
        editor->Drag(editor->OnImage(270, 40), editor->OnImage(450, 150));
        TypeAt(*editor, L"text_button", editor->OnImage(40, 230), L"qelix");
        TypeAt(*editor, L"order_button", editor->OnImage(270, 250), L"12");
        editor->Click(L"select_button");
        editor->Press(editor->OnImage(235, 175));
        editor->Release(editor->OnImage(235, 175));
        ASSERT_EQ(window.GetTools().GetShapeCount(), 4);
        if (drawnAt == zooms[0]) {
            EXPECT_TRUE(QelixTest::SavePicture(QelixTest::PaintedPicture(window.GetManager(), editor->Handle()),
                                               L"editor-zoom-33.png"));
            Wui::UIBitmapHandle rendering(window.RenderResult());
            EXPECT_TRUE(SaveBitmapToFile(QelixTest::ArtifactPath(L"editor-zoom-33-export.png"), rendering.Get(), 0));
        }
        for (double shownAt : zooms) {
            window.SetZoom(shownAt);
            editor->Settle();
            // A text typed at 200 % and shown at 33 % is 4 pixels high.
            const bool compareLetters = shownAt / drawnAt > 0.25;
            ExpectTheWindowShowsTheExport(*editor, quarters, compareLetters,
                                          "drawn at " + std::to_string(drawnAt) + ", shown at " + std::to_string(shownAt));
        }
        // Rendering leaves the window as it was.
        const RECT before = window.GetTools().GetShapes()[0]->GetPos();
        Render(window);
        EXPECT_TRUE(EqualRect(&window.GetTools().GetShapes()[0]->GetPos(), &before));
    }
}

TEST_F(EditorExportTest, EveryFormatIsWrittenAtTheImagesSize) {
    auto editor = Editor::OpenFile(EditorTest::WritePattern(L"export.png", 240, 160));
    ASSERT_TRUE(editor);
    Annotate(*editor);
    editor->Window().SetZoom(2.5);
    const Pixels reference = Render(editor->Window());
    const std::wstring raw = WriteRaw(reference, L"export.rgba");
    struct Case {
        const wchar_t* name;
        int filter;
        std::string check;
    };
    const std::string size = std::to_string(reference.width) + " " + std::to_string(reference.height);
    const Case cases[] = {
        {L"导出.png", kExportFilterPng, "format %s %s " + size + " PNG"},
        {L"out.png", kExportFilterJpeg, "format %s %s " + size + " JPEG 4"},  // written as out.jpg
        {L"out.bmp", kExportFilterBmp, "format %s %s " + size + " BMP"},
        {L"out.webp", kExportFilterWebP, "webp %s %s " + size},
        // The page's scaler smooths the pattern, whose every pixel differs from
        // its neighbours; the image in the file is compared exactly.
        {L"out.pdf", kExportFilterPdf, "pdf %s %s " + size + " 96 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        QelixTest::ScriptedDialogs dialogs;
        dialogs.fileAnswer = QelixTest::OutputPath(c.name);
        dialogs.filterIndexAnswer = static_cast<DWORD>(c.filter);
        const std::wstring written = FixExportPathForFilter(dialogs.fileAnswer, c.filter);
        DeleteFileW(written.c_str());  // left by an earlier run
        editor->Click(L"more_button");
        editor->Click(L"menu_save_image_button");
        EXPECT_EQ(editor->TextOf(L"info_label"), L"已保存：" + written);
        // Each export goes to the top of the history (a PDF is no picture it lists).
        const std::vector<std::wstring> history = HistoryStore::ReadFile();
        if (HistoryStore::IsAcceptedExtension(written)) {
            ASSERT_FALSE(history.empty());
            EXPECT_EQ(history.front(), FullPathOf(written));
        }
        std::string arguments = c.check;
        arguments.replace(arguments.find("%s"), 2, Quoted(written));
        arguments.replace(arguments.find("%s"), 2, Quoted(raw));
        EXPECT_EQ(Check(arguments), "OK\n");
    }
}

// The user's whole road: the tray's open-file item, the file dialog, an
// annotation drawn with the mouse, and the PNG export read back by PIL.
TEST_F(EditorExportTest, FromTheTrayToAnAnnotatedPng) {
    struct MainWindowGone {
        ~MainWindowGone() {
            MainWnd::DestroyInstance();
            QelixTest::PumpFor(30);
        }
    } mainWindowGone;
    MainWnd* main = MainWnd::Instance();
    const HWND mainWindow = main->Create(nullptr, L"", MainWnd::kWindowStyle, MainWnd::kWindowExStyle, 0);
    ASSERT_NE(mainWindow, nullptr);
    main->ShowWindow(false, true);
    const std::vector<HWND> before = EditorTest::EditorWindows();
    std::unique_ptr<Editor> editor;
    {
        QelixTest::ScriptedDialogs dialogs;
        dialogs.fileAnswer = EditorTest::WritePattern(L"托盘打开.png", 200, 140);
        const HWND menu = QelixTest::OpenTrayMenu(mainWindow);
        ASSERT_NE(menu, nullptr);
        QelixTest::ClickMenuItem(menu, L"btnOpenFile");
        QelixTest::PumpUntil([&] { return EditorTest::EditorWindows().size() > before.size(); });
        editor = Editor::FindNew(before);
    }
    ASSERT_TRUE(editor);
    Annotate(*editor);
    const Pixels reference = Render(editor->Window());
    ASSERT_EQ(reference.width, 200);
    ASSERT_EQ(reference.height, 140);
    EXPECT_NE(reference.At(80, 30), EditorTest::PatternPixel(80, 30)) << "the rectangle's top edge";
    const std::wstring raw = WriteRaw(reference, L"tray.rgba");

    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = QelixTest::OutputPath(L"托盘导出.png");
    dialogs.filterIndexAnswer = static_cast<DWORD>(kExportFilterPng);
    DeleteFileW(dialogs.fileAnswer.c_str());  // left by an earlier run
    editor->Click(L"more_button");
    editor->Click(L"menu_save_image_button");
    EXPECT_EQ(Check("format " + Quoted(dialogs.fileAnswer) + " " + Quoted(raw) + " 200 140 PNG"), "OK\n");
}

TEST_F(EditorExportTest, AJpegNameIsWrittenAsJpegAtItsQualityWhateverTheFilter) {
    auto editor = Editor::OpenFile(EditorTest::WritePattern(L"quality.png", 120, 90));
    ASSERT_TRUE(editor);
    Wui::UIBitmapHandle rendering(editor->Window().RenderResult());
    const std::wstring reference = QelixTest::OutputPath(L"quality-92.jpg");
    ASSERT_TRUE(SaveBitmapToFile(reference, rendering.Get(), 92));
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = QelixTest::OutputPath(L"typed.jpg");
    dialogs.filterIndexAnswer = kExportFilterPng;
    editor->Key('S', true);
    std::ifstream written(QelixTest::UnixPath(dialogs.fileAnswer), std::ios::binary);
    std::ifstream expected(QelixTest::UnixPath(reference), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}),
              std::string(std::istreambuf_iterator<char>(expected), {}));
}

TEST_F(EditorExportTest, ANameChangedByTheFilterIsAskedAboutBeforeItIsReplaced) {
    auto editor = Editor::OpenFile(EditorTest::WritePattern(L"ask.png", 80, 60));
    ASSERT_TRUE(editor);
    const std::wstring taken = EditorTest::WritePattern(L"taken.jpg", 10, 10);
    std::ifstream before(QelixTest::UnixPath(taken), std::ios::binary);
    const std::string takenBytes((std::istreambuf_iterator<char>(before)), {});
    DeleteFileW(QelixTest::OutputPath(L"free.jpg").c_str());  // left by an earlier run
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswers = {QelixTest::OutputPath(L"taken.png"), QelixTest::OutputPath(L"free.png")};
    dialogs.filterIndexAnswer = kExportFilterJpeg;
    dialogs.messageBoxAnswer = IDNO;
    editor->Key('S', true);
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_NE(dialogs.messageBoxes[0].text.find(taken), std::wstring::npos);
    // "No" opens the dialog again on the changed name; taken.jpg stays.
    ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_EQ(dialogs.fileDialogs[1].fileName, taken);
    std::ifstream after(QelixTest::UnixPath(taken), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), takenBytes);
    EXPECT_EQ(editor->TextOf(L"info_label"), L"已保存：" + QelixTest::OutputPath(L"free.jpg"));
    const std::wstring raw = WriteRaw(Render(editor->Window()), L"ask.rgba");
    EXPECT_EQ(Check("format " + Quoted(QelixTest::OutputPath(L"free.jpg")) + " " + Quoted(raw) + " 80 60 JPEG 4"),
              "OK\n");
}

// Each row is an export or a project that cannot be written; the editor
// says why in the user's words.
TEST_F(EditorExportTest, AFailedExportOrProjectSaveSaysWhy) {
    ShellTest::SmallDisk disk;
    const std::wstring occupied = QelixTest::OutputPath(L"占着的.png");
    const std::wstring occupiedProject = QelixTest::OutputPath(L"占着的.qelix");
    CreateDirectoryW(occupied.c_str(), nullptr);  // a folder where the file would go
    CreateDirectoryW(occupiedProject.c_str(), nullptr);
    struct Case {
        SIZE image;
        std::wstring answer;
        int filter;  // 0: saved as a project
        const wchar_t* reason;
    };
    std::vector<Case> cases = {
        {{80, 60}, QelixTest::OutputPath(L"没有的目录\\导出.png"), kExportFilterPng, L"文件夹不存在"},
        {{80, 60}, occupied, kExportFilterPng, L"原有的文件无法替换"},
        {{16400, 6}, QelixTest::OutputPath(L"很宽.webp"), kExportFilterWebP,
         L"图片太大，WebP 图片的宽和高都不能超过 16383 像素"},
        {{80, 60}, QelixTest::OutputPath(L"没有的目录\\项目.qelix"), 0, L"文件夹不存在"},
        {{80, 60}, occupiedProject, 0, L"原有的文件无法替换"},
    };
    ASSERT_TRUE(disk.IsMounted()) << "no small file system to fill";
    cases.push_back({{80, 60}, disk.Path(L"放不下.bmp"), kExportFilterBmp, L"磁盘已满"});
    for (const Case& c : cases) {
        auto editor = Editor::OpenBitmap(EditorTest::PatternBitmap(c.image.cx, c.image.cy).Release(), L"");
        ASSERT_TRUE(editor);
        QelixTest::ScriptedDialogs dialogs;
        dialogs.fileAnswer = c.answer;
        if (c.filter == 0) {
            editor->Click(L"more_button");
            editor->Click(L"menu_save_project_button");
        } else {
            dialogs.filterIndexAnswer = static_cast<DWORD>(c.filter);
            editor->Key('S', true);
        }
        ASSERT_EQ(dialogs.fileDialogs.size(), 1u) << testing::PrintToString(c.answer);
        const std::wstring failed = c.filter == 0 ? L"保存失败：" : L"导出失败：";
        EXPECT_EQ(editor->TextOf(L"info_label"), failed + c.reason) << testing::PrintToString(c.answer);
    }
}

TEST_F(EditorExportTest, CopyPutsTheRenderingOnTheClipboardAndDoneCloses) {
    auto editor = Editor::OpenFile(EditorTest::WritePattern(L"copy.png", 150, 100));
    ASSERT_TRUE(editor);
    editor->Window().SetZoom(3.0);
    editor->Click(L"more_button");
    editor->Click(L"menu_copy_button");
    EXPECT_EQ(editor->TextOf(L"info_label"), L"已复制到剪贴板");
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(GetClipboardData(CF_DIB)));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biWidth, 150);
    EXPECT_EQ(std::abs(header->biHeight), 100);
    GlobalUnlock(GetClipboardData(CF_DIB));
    CloseClipboard();
    editor->Click(L"done_button");
    QelixTest::PumpFor(30);
    EXPECT_FALSE(editor->IsOpen());
}

TEST_F(EditorExportTest, TheWatermarkIsInTheResultsButNeverInTheProjectsImage) {
    auto editor = Editor::OpenFile(EditorTest::WritePattern(L"mark.png", 400, 300));
    ASSERT_TRUE(editor);
    const Pixels plain = Render(editor->Window());
    editor->Click(L"watermark_button");
    ASSERT_TRUE(editor->Window().IsWatermarkOn());
    const Pixels marked = Render(editor->Window());
    EXPECT_FALSE(marked == plain);
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = QelixTest::OutputPath(L"mark.qelix");
    editor->Click(L"more_button");
    editor->Click(L"menu_save_project_button");
    ProjectDocument project;
    ASSERT_TRUE(ProjectFile::Open(dialogs.fileAnswer, project)) << project.error;
    EXPECT_TRUE(Read(project.baseImage.Get()) == plain);
}

TEST_F(EditorExportTest, AProjectSavedAndOpenedAgainKeepsEveryRecord) {
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = EditorTest::WritePattern(L"inserted.png", 90, 60);
    auto editor = Editor::OpenFile(EditorTest::WritePattern(L"round.png", 500, 360));
    ASSERT_TRUE(editor);
    EditImageWnd& window = editor->Window();
    Annotate(*editor);
    editor->Click(L"brush_button");
    editor->Drag(editor->OnImage(300, 250), editor->OnImage(420, 330));
    TypeAt(*editor, L"text_button", editor->OnImage(40, 250), L"文字");
    TypeAt(*editor, L"order_button", editor->OnImage(60, 320), L"2");
    editor->Click(L"picture_button");
    editor->Click(L"select_button");
    window.SetZoom(0.5);
    Json::Value drawn(Json::arrayValue);
    for (Wui::CControlUI* shape : window.GetTools().GetShapes()) drawn.append(window.GetImageRecord(shape));
    ASSERT_EQ(drawn.size(), 7u);

    dialogs.fileAnswer = QelixTest::OutputPath(L"round.qelix");
    editor->Click(L"more_button");
    editor->Click(L"menu_save_project_button");
    EXPECT_EQ(editor->TextOf(L"info_label"), L"已保存可编辑文件：" + dialogs.fileAnswer);
    EXPECT_EQ(window.GetDocumentPath(), dialogs.fileAnswer);
    const std::vector<std::wstring> history = HistoryStore::ReadFile();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front(), FullPathOf(dialogs.fileAnswer));
    ProjectDocument saved;
    ASSERT_TRUE(ProjectFile::Open(dialogs.fileAnswer, saved)) << saved.error;
    EXPECT_EQ(JsonText(saved.tools), JsonText(drawn));

    // Opened while its editor is open, the project is that editor's: a
    // second one would save over its work.
    const std::vector<HWND> before = EditorTest::EditorWindows();
    EXPECT_TRUE(OpenFileInEditor(dialogs.fileAnswer));
    EXPECT_EQ(EditorTest::EditorWindows(), before);
    const Pixels rendered = Render(window);
    editor.reset();

    auto reopened = Editor::OpenFile(dialogs.fileAnswer);
    ASSERT_TRUE(reopened);
    Json::Value loaded(Json::arrayValue);
    for (Wui::CControlUI* shape : reopened->Window().GetTools().GetShapes()) {
        loaded.append(reopened->Window().GetImageRecord(shape));
    }
    EXPECT_EQ(JsonText(loaded), JsonText(drawn));
    EXPECT_TRUE(Render(reopened->Window()) == rendered);
}

TEST_F(EditorExportTest, RecordsTheEditorCannotShowAreWrittenBackUnchanged) {
    Wui::UIBitmapHandle image = EditorTest::PatternBitmap(300, 200);
    Json::Value tools;
    const std::string missing = "C:\\\\nowhere\\\\gone.png";
    ASSERT_TRUE(Json::Reader().parse(R"([
        {"tool_type":2,"left":10,"top":10,"right":60,"bottom":50,"uuid":"1"},
        {"tool_type":15,"left":1,"future":{"a":[1,2]},"uuid":"2"},
        {"tool_type":1,"left":0,"top":0,"right":300,"bottom":200},
        {"left":5,"top":5,"right":9,"bottom":9},
        {"tool_type":8,"left":20,"top":20,"right":80,"bottom":60,"file_path":")" + missing + R"(","angle":0,"uuid":"3"},
        {"tool_type":8,"left":90,"top":20,"right":150,"bottom":60,"file_path":"\\\\host\\share\\p.png","angle":0,"uuid":"4"},
        {"tool_type":"6","left":100,"top":100,"right":200,"bottom":150,"start_x":100.0,"start_y":150.0,
         "end_x":200.0,"end_y":100.0,"uuid":"5"}])",
                                     tools));
    const std::wstring path = QelixTest::OutputPath(L"kept.qelix");
    std::string error;
    ASSERT_TRUE(ProjectFile::Save(path, QelixTest::ProjectOf(image.Get(), tools), error)) << error;
    auto editor = Editor::OpenFile(path);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Window().GetTools().GetShapeCount(), 2);  // the rectangle and the arrow
    EXPECT_EQ(editor->TextOf(L"info_label"), L"kept.qelix · 300 × 200 · 2 张图片无法读取，保存时原样保留");

    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = QelixTest::OutputPath(L"kept-again.qelix");
    editor->Click(L"more_button");
    editor->Click(L"menu_save_project_button");
    ProjectDocument saved;
    ASSERT_TRUE(ProjectFile::Open(dialogs.fileAnswer, saved)) << saved.error;
    // The known shapes first, then what was kept, in its order; the
    // capture region and the record without a type are gone.
    Json::Value expected(Json::arrayValue);
    for (int index : {0, 6, 1, 4, 5}) expected.append(tools[index]);
    EXPECT_EQ(JsonText(saved.tools), JsonText(expected));
}

// A project keeps, through the editor's open and save, what a later version
// wrote beside the shapes: a key of the project text, a segment of the file
// and an entry of the archive.
TEST_F(EditorExportTest, WhatALaterVersionWroteComesBackWithTheNextSave) {
    Wui::UIBitmapHandle image = EditorTest::PatternBitmap(300, 200);
    ProjectDocument later = QelixTest::ProjectOf(image.Get(), Json::Value(Json::arrayValue));
    ASSERT_TRUE(Json::Reader().parse(R"({"layers":[{"name":"notes","visible":false}],"dpi":144})", later.otherKeys));
    later.foreignSegments.push_back(ForeignSegment{77, 0, {'s', 'e', 'g', 0, 1, 2}});
    ForeignEntry entry;
    entry.name = "layers/notes.bin";
    entry.compressed = true;
    entry.data.assign(3000, 'n');
    ASSERT_TRUE(Json::Reader().parse(R"({"name":"layers/notes.bin","role":"layers","required":false,
        "media_type":"application/octet-stream","compression":"deflate","description":"notes"})",
                                     entry.manifestRow));
    later.foreignEntries.push_back(entry);
    const std::wstring path = QelixTest::OutputPath(L"later.qelix");
    std::string error;
    ASSERT_TRUE(ProjectFile::Save(path, later, error)) << error;

    auto editor = Editor::OpenFile(path);
    ASSERT_TRUE(editor);
    editor->Click(L"rect_button");
    editor->Drag(editor->OnImage(20, 20), editor->OnImage(120, 90));
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = QelixTest::OutputPath(L"later-again.qelix");
    editor->Click(L"more_button");
    editor->Click(L"menu_save_project_button");
    ASSERT_EQ(editor->TextOf(L"info_label"), L"已保存可编辑文件：" + dialogs.fileAnswer);

    ProjectDocument saved;
    ASSERT_TRUE(ProjectFile::Open(dialogs.fileAnswer, saved)) << saved.error;
    EXPECT_EQ(saved.tools.size(), 1u);
    EXPECT_EQ(JsonText(saved.otherKeys), JsonText(later.otherKeys));
    ASSERT_EQ(saved.foreignSegments.size(), 1u);
    EXPECT_EQ(saved.foreignSegments[0].type, 77u);
    EXPECT_EQ(saved.foreignSegments[0].payload, later.foreignSegments[0].payload);
    ASSERT_EQ(saved.foreignEntries.size(), 1u);
    EXPECT_EQ(saved.foreignEntries[0].name, entry.name);
    EXPECT_EQ(saved.foreignEntries[0].data, entry.data);
    EXPECT_EQ(JsonText(saved.foreignEntries[0].manifestRow), JsonText(entry.manifestRow));
}

// A project opened from a file is saved back to that file: after an export
// into another folder, the project save offers the project's own path, and
// taking it as offered rewrites that file and writes no second copy.
TEST_F(EditorExportTest, AProjectIsOfferedItsOwnPathWhateverFolderWasUsedLast) {
    const std::wstring docs = QelixTest::OutputPath(L"docs");
    const std::wstring out = QelixTest::OutputPath(L"out");
    CreateDirectoryW(docs.c_str(), nullptr);
    CreateDirectoryW(out.c_str(), nullptr);
    const std::wstring project = docs + L"\\notepad.qelix";
    DeleteFileW((out + L"\\notepad.qelix").c_str());
    Wui::UIBitmapHandle image = EditorTest::PatternBitmap(300, 200);
    std::string error;
    ASSERT_TRUE(ProjectFile::Save(project, QelixTest::ProjectOf(image.Get(), Json::Value(Json::arrayValue)), error))
        << error;
    auto editor = Editor::OpenFile(project);
    ASSERT_TRUE(editor);
    editor->Click(L"rect_button");
    editor->Drag(editor->OnImage(20, 20), editor->OnImage(120, 90));

    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswers = {out + L"\\notepad.png"};
    dialogs.enterAnswer = true;
    editor->Click(L"more_button");
    editor->Click(L"menu_save_image_button");
    ASSERT_EQ(editor->TextOf(L"info_label"), L"已保存：" + out + L"\\notepad.png");
    editor->Click(L"more_button");
    editor->Click(L"menu_save_project_button");
    ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_EQ(dialogs.fileDialogs[1].fileName, project);
    EXPECT_EQ(GetFileAttributesW((out + L"\\notepad.qelix").c_str()), INVALID_FILE_ATTRIBUTES);
    ProjectDocument saved;
    ASSERT_TRUE(ProjectFile::Open(project, saved)) << saved.error;
    EXPECT_EQ(saved.tools.size(), 1u);
}

// A stroke drawn past what a project may hold stops at the bound and says
// so; what was drawn is saved and opens again whole.
TEST_F(EditorExportTest, EveryProjectTheEditorSavesOpensAgainWhole) {
    constexpr int kMoves = static_cast<int>(ProjectFile::kMaxProjectPoints) + 10000;
    // Points moved along rows of the picture, posted a batch at a time as a
    // fast mouse sends them, painted between batches.
    const auto scribble = [](Editor& editor, int moves) {
        const auto at = [&](int i) { return editor.OnImage(20 + (i * 7) % 560, 20 + (i / 80) % 360); };
        editor.Hover(at(0));
        editor.Press(at(0));
        for (int i = 1; i <= moves; ++i) {
            const POINT point = at(i);
            PostMessageW(editor.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(point.x, point.y));
            if (i % 4000 == 0) editor.Settle();
        }
        editor.Release(at(moves));
    };
    const auto points = [](EditImageWnd& window) {
        size_t count = 0;
        for (Wui::CControlUI* shape : window.GetTools().GetShapes()) {
            if (auto* stroke = dynamic_cast<CStrokeToolUI*>(shape)) count += stroke->GetPoints().size();
        }
        return count;
    };
    const auto records = [](EditImageWnd& window) {
        Json::Value list(Json::arrayValue);
        for (Wui::CControlUI* shape : window.GetTools().GetShapes()) list.append(window.GetImageRecord(shape));
        return JsonText(list);
    };
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = QelixTest::OutputPath(L"scribbled.qelix");
    auto editor = Editor::OpenFile(EditorTest::WritePattern(L"scribbled.png", 600, 400));
    ASSERT_TRUE(editor);
    editor->Click(L"brush_button");
    scribble(*editor, kMoves);
    ASSERT_EQ(points(editor->Window()), ProjectFile::kMaxProjectPoints);
    EXPECT_EQ(editor->TextOf(L"info_label"), L"已达上限：所有笔画最多共 50000 个点");
    editor->Click(L"more_button");
    editor->Click(L"menu_save_project_button");
    ASSERT_EQ(editor->TextOf(L"info_label"), L"已保存可编辑文件：" + dialogs.fileAnswer);
    const std::string drawn = records(editor->Window());
    editor.reset();
    editor = Editor::OpenFile(dialogs.fileAnswer);
    ASSERT_TRUE(editor);
    EXPECT_EQ(points(editor->Window()), ProjectFile::kMaxProjectPoints);
    EXPECT_EQ(records(editor->Window()), drawn);
    EXPECT_TRUE(QelixTest::SavePicture(QelixTest::ClientPicture(editor->Handle()), L"editor-project-at-its-bounds.png"));
}

}  // namespace
