// The editor's results: the rendering at the image's own size whatever the
// zoom, every export format checked by independent readers, the extension
// rules of the dialog, copying, and project files that keep every record.
#include <gtest/gtest.h>

#include <fstream>

#include "annotate/ToolFactory.h"
#include "app/program/MainWnd.h"
#include "app/shell/BitmapUtils.h"
#include "app/shell/ClipboardOutput.h"
#include "app/shell/ToolColors.h"
#include "editor/EditStageUI.h"
#include "editor/EditorPaths.h"
#include "editor/HistoryStore.h"
#include "editor/ProjectFile.h"
#include "libs/json/JsonReader.h"
#include "libs/json/JsonWriter.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/editor/windows/EditorKit.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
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

std::string JsonText(const Json::Value& value) { return Json::FastWriter().write(value); }

TEST_F(EditorExportTest, TheRenderingHasTheImagesSizeWhateverTheZoomOrWindow) {
    auto editor = Editor::OpenFile(EditorTest::WritePattern(L"render.png", 300, 200));
    ASSERT_TRUE(editor);
    EditImageWnd& window = editor->Window();
    Annotate(*editor);
    window.SetZoom(1.0);
    const Pixels reference = Render(window);
    ASSERT_EQ(reference.width, 300);
    ASSERT_EQ(reference.height, 200);
    // The image shows where no annotation is; the rectangle's red where it is.
    EXPECT_EQ(reference.At(5, 190), EditorTest::PatternPixel(5, 190));
    EXPECT_EQ(reference.At(295, 150), EditorTest::PatternPixel(295, 150));
    // The rectangle's top edge crosses column 80 a few pixels above row 30.
    int redRows = 0;
    for (int y = 20; y < 40; ++y) redRows += (reference.At(80, y) & 0xFFFFFF) == (GetToolColor(0) & 0xFFFFFF);
    EXPECT_EQ(redRows, 3);  // the middle pen width

    for (double zoom : {0.3, 0.8, 2.0, 4.0}) {
        window.SetZoom(zoom);
        EXPECT_TRUE(Render(window) == reference) << zoom;
    }
    editor->Resize(1020, 600);
    EXPECT_TRUE(Render(window) == reference);
    // Rendering leaves the window as it was.
    window.SetZoom(4.0);
    const RECT before = window.GetTools().GetShapes()[0]->GetPos();
    Render(window);
    EXPECT_TRUE(EqualRect(&window.GetTools().GetShapes()[0]->GetPos(), &before));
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
            EXPECT_EQ(history.front(), HistoryStore::FullPath(written));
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

// Each row is an export that cannot be written; the editor says why.
TEST_F(EditorExportTest, AFailedExportSaysWhy) {
    ShellTest::SmallDisk disk;
    const std::wstring occupied = QelixTest::OutputPath(L"占着的.png");
    CreateDirectoryW(occupied.c_str(), nullptr);  // a folder where the file would go
    struct Case {
        SIZE image;
        std::wstring answer;
        int filter;
        const wchar_t* reason;
    };
    std::vector<Case> cases = {
        {{80, 60}, QelixTest::OutputPath(L"没有的目录\\导出.png"), kExportFilterPng, L"文件夹不存在"},
        {{80, 60}, occupied, kExportFilterPng, L"原有的文件无法替换"},
        {{16400, 6}, QelixTest::OutputPath(L"很宽.webp"), kExportFilterWebP,
         L"图片太大，WebP 图片的宽和高都不能超过 16383 像素"},
    };
    ASSERT_TRUE(disk.IsMounted()) << "no small file system to fill";
    cases.push_back({{80, 60}, disk.Path(L"放不下.bmp"), kExportFilterBmp, L"磁盘已满"});
    for (const Case& c : cases) {
        auto editor = Editor::OpenBitmap(EditorTest::PatternBitmap(c.image.cx, c.image.cy).Release(), L"");
        ASSERT_TRUE(editor);
        QelixTest::ScriptedDialogs dialogs;
        dialogs.fileAnswer = c.answer;
        dialogs.filterIndexAnswer = static_cast<DWORD>(c.filter);
        editor->Key('S', true);
        ASSERT_EQ(dialogs.fileDialogs.size(), 1u) << testing::PrintToString(c.answer);
        EXPECT_EQ(editor->TextOf(L"info_label"), std::wstring(L"导出失败：") + c.reason) << testing::PrintToString(c.answer);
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
    LoadedProject project;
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
    editor->Click(L"text_button");
    editor->Press(editor->OnImage(40, 250));
    editor->Release(editor->OnImage(40, 250));
    editor->Type(L"文字");
    editor->Click(L"order_button");
    editor->Press(editor->OnImage(60, 320));
    editor->Release(editor->OnImage(60, 320));
    editor->Type(L"2");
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
    EXPECT_EQ(history.front(), HistoryStore::FullPath(dialogs.fileAnswer));
    LoadedProject saved;
    ASSERT_TRUE(ProjectFile::Open(dialogs.fileAnswer, saved)) << saved.error;
    EXPECT_EQ(JsonText(saved.tools), JsonText(drawn));

    auto reopened = Editor::OpenFile(dialogs.fileAnswer);
    ASSERT_TRUE(reopened);
    Json::Value loaded(Json::arrayValue);
    for (Wui::CControlUI* shape : reopened->Window().GetTools().GetShapes()) {
        loaded.append(reopened->Window().GetImageRecord(shape));
    }
    EXPECT_EQ(JsonText(loaded), JsonText(drawn));
    EXPECT_TRUE(Render(reopened->Window()) == Render(window));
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
    ASSERT_TRUE(ProjectFile::Save(path, image.Get(), tools, error)) << error;
    auto editor = Editor::OpenFile(path);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Window().GetTools().GetShapeCount(), 2);  // the rectangle and the arrow
    EXPECT_EQ(editor->TextOf(L"info_label"), L"kept.qelix · 300 × 200 · 2 张图片无法读取，保存时原样保留");

    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = QelixTest::OutputPath(L"kept-again.qelix");
    editor->Click(L"more_button");
    editor->Click(L"menu_save_project_button");
    LoadedProject saved;
    ASSERT_TRUE(ProjectFile::Open(dialogs.fileAnswer, saved)) << saved.error;
    // The known shapes first, then what was kept, in its order; the
    // capture region and the record without a type are gone.
    Json::Value expected(Json::arrayValue);
    for (int index : {0, 6, 1, 4, 5}) expected.append(tools[index]);
    EXPECT_EQ(JsonText(saved.tools), JsonText(expected));
}

}  // namespace
