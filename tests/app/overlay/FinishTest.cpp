// What the overlay makes of a selection: the rendered result (the frozen
// screen, the annotations and the watermark, nothing else), copying it,
// saving it in its three ways, and what a failure leaves open.
#include <gtest/gtest.h>

#include <algorithm>

#include "annotate/CanvasContainerUI.h"
#include "annotate/DesktopToastWnd.h"
#include "annotate/WatermarkBarUI.h"
#include "app/overlay/CanvasViewWnd.h"
#include "app/shell/AppPaths.h"
#include "app/shell/AppSettings.h"
#include "app/shell/BitmapUtils.h"
#include "app/shell/FilePaths.h"
#include "app/shell/OutputSettings.h"
#include "app/shell/ScreenSurface.h"
#include "app/shell/ToolColors.h"
#include "editor/HistoryStore.h"
#include "editor/ProjectBounds.h"
#include "editor/ProjectFile.h"
#include "framework/core/UIGdiHolders.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/app/shell/settings/SettingsTestSupport.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

constexpr RECT kKnown{200, 150, 800, 600};

// An overlay over the known window with a selection inside it.
class Finish : public ::testing::Test {
protected:
    void SetUp() override {
        ClearSettingsFile();
        DeleteFileW(HistoryStore::GetHistoryFilePath().c_str());
        known = std::make_unique<PatternWindow>(kKnown);
        screen = GrabScreen();
        overlay = std::make_unique<Overlay>();
        ASSERT_TRUE(overlay->IsOpen());
        const RECT client = known->ClientRect();
        selection = RECT{client.left + Scaled(20), client.top + Scaled(20), client.left + Scaled(420),
                         client.top + Scaled(300)};
        (*overlay).Select(POINT{selection.left, selection.top}, POINT{selection.right, selection.bottom});
    }
    void TearDown() override { overlay.reset(); }

    // A rectangle drawn on the box with the rectangle tool.
    void DrawRectangle(const RECT& box) {
        overlay->Click(L"rect_button");
        ASSERT_EQ((*overlay)->GetToolType(), kToolRectangle);
        overlay->Drag(POINT{box.left, box.top}, POINT{box.right, box.bottom});
        ASSERT_EQ((*overlay)->GetToolsManager().GetShapeCount(), 1);
    }
    Picture Result() {
        Wui::UIBitmapHandle result((*overlay)->RenderSelection());
        return ReadPicture(result.Get());
    }
    int CountColor(const Picture& picture, uint32_t rgb) {
        int count = 0;
        for (uint32_t pixel : picture.pixels) count += (pixel & 0xFFFFFF) == rgb;
        return count;
    }

    // The output settings with every automatic save going to `folder`
    // under a fixed name.
    void SaveInto(const std::wstring& folder, bool autoSave) {
        OutputSettings settings;
        settings.Load();
        settings.quicksave_path = folder;
        settings.quicksave_name = L"快照";
        settings.autosave_path = folder;
        settings.autosave_name = L"自动";
        settings.autosave_enabled = autoSave;
        settings.Save();
    }
    std::wstring FreshFolder(const std::wstring& name) {
        const std::wstring folder = QelixTest::OutputPath(name);
        QelixTest::RunHost("rm -rf " + QelixTest::ShellQuote(QelixTest::UnixPath(folder)));
        return folder;
    }
    bool Exists(const std::wstring& path) { return ShellTest::FileExists(path); }
    bool SameAsScreen(const Picture& picture) {
        const Picture expected = Crop(screen, selection);
        return picture.width == expected.width && picture.height == expected.height &&
               std::equal(picture.pixels.begin(), picture.pixels.end(), expected.pixels.begin(),
                          [](uint32_t a, uint32_t b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); });
    }

    std::unique_ptr<PatternWindow> known;
    Picture screen;
    std::unique_ptr<Overlay> overlay;
    RECT selection{};
};

TEST_F(Finish, TheResultHoldsTheScreenAndTheAnnotationsOnly) {
    const RECT box{selection.left + Scaled(40), selection.top + Scaled(40), selection.left + Scaled(200),
                   selection.top + Scaled(150)};
    DrawRectangle(box);
    (*overlay)->ShowToast(L"一条消息");
    ASSERT_TRUE(overlay->IsShown(L"toast"));
    const Picture result = Result();
    ASSERT_EQ(result.width, selection.right - selection.left);
    ASSERT_EQ(result.height, selection.bottom - selection.top);
    EXPECT_GT(CountColor(result, GetToolColor(0) & 0xFFFFFF), 2 * (box.right - box.left));
    // Away from the rectangle the result is the frozen screen, toast, frame
    // and bars left out.
    const Picture expected = Crop(screen, selection);
    int differences = 0;
    RECT outer = box, inner = box;
    InflateRect(&outer, Scaled(12), Scaled(12));
    InflateRect(&inner, -Scaled(12), -Scaled(12));
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            const POINT at{x + selection.left, y + selection.top};
            if (PtInRect(&outer, at) && !PtInRect(&inner, at)) continue;
            differences += result.Rgb(x, y) != expected.Rgb(x, y);
        }
    }
    EXPECT_EQ(differences, 0);
    // Rendering hid nothing of what the user sees.
    EXPECT_TRUE(overlay->IsShown(L"toolbar"));
    EXPECT_TRUE(overlay->IsShown(L"toast"));
}

TEST_F(Finish, TheWatermarkIsPartOfTheResult) {
    EXPECT_TRUE(SameAsScreen(Result()));
    overlay->Click(L"watermark_button");
    ASSERT_TRUE(overlay->IsShown(L"watermark_bar"));
    overlay->Key(VK_ESCAPE);
    ASSERT_TRUE((*overlay)->IsWatermarkOn());
    const Picture result = Result();
    EXPECT_FALSE(SameAsScreen(result));
    // The same picture as the window shows inside the selection.
    const Picture shown = Crop(overlay->Screenshot(), Deflated(selection, Scaled(16)));
    const Picture part = Crop(result, Deflated(RECT{0, 0, result.width, result.height}, Scaled(16)));
    EXPECT_TRUE(shown.pixels == part.pixels);
}

TEST(Watermark, EachCaptureStartsWithoutOneAndTakesOnlyStoredValuesInRange) {
    // The watermark is kept in the settings file only (a UTF-16 one, as the
    // program makes it).
    ClearSettingsFile();
    ShellTest::WriteFileBytes(GetIniFilePath(), "\xFF\xFE", 2);
    WatermarkSettings stored;
    stored.enabled = true;
    stored.text = L"机密";
    stored.opacity = 150;
    stored.colorIndex = 3;
    stored.position = 9;
    ASSERT_TRUE(GetAppSettings().SaveWatermark(stored));
    Overlay overlay;
    ASSERT_TRUE(overlay.IsOpen());
    EXPECT_FALSE(overlay->IsWatermarkOn());
    auto* bar = static_cast<CWatermarkBarUI*>(overlay.Control(L"watermark_bar")->GetInterfaceByName(L"WatermarkBar"));
    EXPECT_EQ(std::wstring(bar->GetText().GetData()), L"机密");
    EXPECT_EQ(bar->GetColorIndex(), 3);
    EXPECT_EQ(bar->GetPosition(), 0);
    EXPECT_EQ(std::wstring(overlay.Control(L"watermark_opacity_label")->GetText().GetData()), L"50 %");
    // A change on the bar is stored for the next capture.
    overlay->OnWatermarkOpacityChanged(30);
    WatermarkSettings now;
    ASSERT_TRUE(GetAppSettings().LoadWatermark(&now));
    EXPECT_EQ(now.opacity, 30);
    EXPECT_EQ(now.text, L"机密");
}

// A watermark change the settings file cannot take is told, once for the
// capture (the text is stored at each keystroke); the watermark stays on
// the picture as chosen, and the file as it was.
TEST(Watermark, AChangeThatCannotBeStoredIsToldOnce) {
    const SettingsTest::IniRemover remover;
    for (const SettingsTest::UnwritableIni& ini : SettingsTest::UnwritableInis("[WaterMark]\r\ntext=kept\r\n")) {
        QelixTest::ScriptedDialogs dialogs;
        SettingsTest::PutIni(ini);
        Overlay overlay;
        ASSERT_TRUE(overlay.IsOpen());
        overlay.Select(POINT{Scaled(100), Scaled(100)}, POINT{Scaled(500), Scaled(400)});
        overlay.Click(L"watermark_button");
        ASSERT_TRUE(overlay.IsShown(L"watermark_bar")) << ini.name;
        EXPECT_TRUE(dialogs.messageBoxes.empty()) << ini.name << ": told before anything was changed";
        overlay.Click(L"wm_blue_option");
        overlay.Click(L"wm_green_option");
        EXPECT_TRUE(overlay.SaveScreenshot(L"overlay_watermark_not_kept.png"));
        ASSERT_EQ(dialogs.messageBoxes.size(), 1u) << ini.name;
        EXPECT_EQ(dialogs.messageBoxes[0].text, kSettingNotKeptText) << ini.name;
        EXPECT_TRUE(overlay->IsWatermarkOn()) << ini.name;
        EXPECT_TRUE(overlay.IsSelected(L"wm_green_option")) << ini.name;
        EXPECT_TRUE(ShellTest::ReadFileBytes(GetIniFilePath()) == ini.bytes) << ini.name;
    }
}

TEST_F(Finish, ABusyClipboardKeepsTheCapture) {
    QelixTest::TestWindow other;
    ASSERT_TRUE(OpenClipboard(other.Handle()));
    overlay->Key(VK_RETURN);
    QelixTest::PumpFor(30);
    EXPECT_TRUE(overlay->IsOpen());
    EXPECT_EQ(overlay->ToastText(), L"复制失败，剪贴板正被占用，请重试");
    EXPECT_TRUE(overlay->IsShown(L"toolbar"));
    CloseClipboard();
    overlay->Key(VK_RETURN);
    EXPECT_TRUE(overlay->WaitClosed());
}

// Enter before scrolling capture has its first picture finds nothing to
// copy, which is no busy clipboard; the overlay stays for another try.
TEST_F(Finish, ACopyBeforeTheFirstStitchedPictureSaysSo) {
    (*overlay)->OnLongCaptureClicked();
    ASSERT_EQ((*overlay)->GetStitchedImage(), nullptr);
    (*overlay)->OnFinishClicked();
    EXPECT_TRUE(overlay->IsOpen());
    EXPECT_TRUE(overlay->IsShown(L"toast"));
    EXPECT_EQ(overlay->ToastText(), L"长图还没拼好，请再滚动一下");
    EXPECT_TRUE((*overlay)->IsLongCaptureActive());
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return (*overlay)->GetStitchedImage() != nullptr; }, 1500));
    (*overlay)->OnFinishClicked();
    EXPECT_TRUE(overlay->WaitClosed());
}

TEST_F(Finish, EnterAutoSavesButADoubleClickDoesNot) {
    const std::wstring folder = FreshFolder(L"auto-save");
    SaveInto(folder, true);
    overlay->DoubleClick(selection.left + Scaled(50), selection.top + Scaled(50));
    ASSERT_TRUE(overlay->WaitClosed());
    EXPECT_FALSE(Exists(folder + L"\\自动.png"));
    // The closed overlay must have left the screen before the next one freezes it.
    QelixTest::PumpUntil([&] { return SameAsScreen(Crop(GrabScreen(), selection)); }, 2000);
    overlay = std::make_unique<Overlay>();
    overlay->Select(POINT{selection.left, selection.top}, POINT{selection.right, selection.bottom});
    overlay->Key(VK_RETURN);
    ASSERT_TRUE(overlay->WaitClosed());
    ASSERT_TRUE(Exists(folder + L"\\自动.png"));
    ProjectDocument saved;
    ASSERT_TRUE(OpenImageFile(folder + L"\\自动.png", saved));
    EXPECT_TRUE(SameAsScreen(ReadPicture(saved.baseImage.Get())));
}

// The auto-save folder lies below a file, so it can never be made: Enter
// still copies and closes, and the desktop says what was not saved, where
// and why, every word of it.
TEST_F(Finish, AFailedAutoSaveIsSaidOnTheDesktop) {
    const std::wstring blocker = ShellTest::FreshPath(L"一个文件.txt");
    ShellTest::WriteFileBytes(blocker, "x", 1);
    const std::wstring folder = blocker + L"\\自动保存的截图\\这一层也不存在";
    SaveInto(folder, true);
    if (HWND shown = DesktopToastWnd::GetShownWindow()) DestroyWindow(shown);
    overlay->Key(VK_RETURN);
    ASSERT_TRUE(overlay->WaitClosed());
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_DIB)) << "the capture was still copied";

    HWND toast = DesktopToastWnd::GetShownWindow();
    ASSERT_NE(toast, nullptr);
    wchar_t text[512] = {};
    GetWindowTextW(toast, text, 512);
    EXPECT_EQ(std::wstring(text), L"截图没有自动保存到“" + folder + L"”：文件夹不存在");
    QelixTest::PumpFor(100);
    RECT frame{};
    GetWindowRect(toast, &frame);
    EXPECT_LE(frame.right - frame.left, Scaled(460));
    EXPECT_GT(frame.bottom - frame.top, Scaled(36)) << "taller than a one-line capsule: the text takes two lines";
    const Picture shown = QelixTest::ScreenPicture(frame);
    EXPECT_TRUE(SavePicture(shown, L"auto-save-failed-toast.png"));
    EXPECT_TRUE(QelixTest::ShowsLightTextOnDark(shown, Scaled(12), Scaled(200)));
    // The last line's words show too: light text in the capsule's lower half.
    const RECT lowerHalf{Scaled(16), shown.height / 2, shown.width - Scaled(16), shown.height - Scaled(6)};
    EXPECT_GT(shown.Count(lowerHalf, [](uint32_t rgb) { return (rgb & 0xC0C0C0) == 0xC0C0C0; }), Scaled(40));
    DestroyWindow(toast);
}

TEST_F(Finish, QuickSaveNeverOverwrites) {
    const std::wstring folder = FreshFolder(L"快速保存\\新目录");
    SaveInto(folder, false);
    KeyHeld shift(VK_SHIFT);
    overlay->Click(L"save_button");
    ASSERT_TRUE(overlay->WaitClosed());
    overlay = std::make_unique<Overlay>(kHotKeyQuickSave);
    overlay->Select(POINT{selection.left, selection.top}, POINT{selection.right, selection.bottom});
    ASSERT_TRUE(overlay->WaitClosed());
    EXPECT_TRUE(Exists(folder + L"\\快照.png"));
    EXPECT_TRUE(Exists(folder + L"\\快照_2.png"));
    // Both went to the history, the newest on top.
    EXPECT_EQ(HistoryStore::ReadFile(), (std::vector<std::wstring>{FullPathOf(folder + L"\\快照_2.png"),
                                                                   FullPathOf(folder + L"\\快照.png")}));
}

// A quick save that does not fit on the disk says so, and the overlay
// stays open with the capture. The disk is full before the save: the
// capture's file is small enough to fit on what it has.
TEST_F(Finish, AFailedQuickSaveSaysWhy) {
    ShellTest::SmallDisk disk;
    ASSERT_TRUE(disk.IsMounted()) << "no small file system to fill";
    ShellTest::WriteFileBytes(disk.Path(L"已有的文件"), "x", 1);
    SaveInto(disk.Path(L""), false);
    KeyHeld shift(VK_SHIFT);
    overlay->Click(L"save_button");
    QelixTest::PumpFor(30);
    ASSERT_TRUE(overlay->IsOpen());
    EXPECT_EQ(overlay->ToastText(), L"保存失败：磁盘已满，请检查快速保存目录");
    EXPECT_TRUE(HistoryStore::ReadFile().empty());
}

TEST_F(Finish, AFailedOrCancelledSaveKeepsTheOverlayAsItWas) {
    QelixTest::ScriptedDialogs dialogs;
    overlay->Click(L"save_button");
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_TRUE(overlay->IsOpen());
    EXPECT_EQ(overlay->ToastText(), L"");
    dialogs.fileAnswer = QelixTest::OutputPath(L"没有这个目录\\截图.png");
    overlay->Click(L"save_button");
    QelixTest::PumpFor(30);
    ASSERT_TRUE(overlay->IsOpen());
    EXPECT_EQ(overlay->ToastText(), L"保存失败：文件夹不存在，请换个位置或格式再试");
    EXPECT_TRUE(overlay->IsShown(L"toolbar"));
    EXPECT_TRUE(overlay->IsShown(L"size_label"));
    EXPECT_GT(overlay->Get().GetRegion()->GetBorderSize(), 0);
    EXPECT_TRUE(HistoryStore::ReadFile().empty());
}

TEST_F(Finish, ANameChangedByTheFilterIsAskedAboutBeforeItIsReplaced) {
    const std::wstring taken = ShellTest::FreshPath(L"shot.bmp");
    const std::string takenBytes = "an earlier capture";
    ShellTest::WriteFileBytes(taken, takenBytes.data(), takenBytes.size());
    const std::wstring free = ShellTest::FreshPath(L"shot2.bmp");
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswers = {QelixTest::OutputPath(L"shot.png"), QelixTest::OutputPath(L"shot2.png")};
    dialogs.filterIndexAnswer = 2;  // "BMP (*.bmp)"
    dialogs.messageBoxAnswer = IDNO;
    overlay->Click(L"save_button");
    ASSERT_TRUE(overlay->WaitClosed());
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_NE(dialogs.messageBoxes[0].text.find(taken), std::wstring::npos);
    // "No" opens the dialog again on the changed name; shot.bmp stays.
    ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_EQ(dialogs.fileDialogs[1].fileName, taken);
    EXPECT_EQ(dialogs.fileDialogs[1].title, L"保存为");
    EXPECT_EQ(ShellTest::ReadFileBytes(taken), takenBytes);
    EXPECT_EQ(ShellTest::ReadFileBytes(free).substr(0, 2), "BM");
}

TEST_F(Finish, AProjectKeepsTheScreenAndTheAnnotationsApart) {
    const RECT box{selection.left + Scaled(40), selection.top + Scaled(40), selection.left + Scaled(200),
                   selection.top + Scaled(150)};
    DrawRectangle(box);
    const RECT drawn = (*overlay)->GetToolsManager().GetShapes()[0]->GetPos();
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = ShellTest::FreshPath(L"项目.png");
    ShellTest::FreshPath(L"项目.qelix");  // left by an earlier run: replacing it would be asked about
    dialogs.filterIndexAnswer = 6;
    overlay->Click(L"save_button");
    ASSERT_TRUE(overlay->WaitClosed());
    ProjectDocument project;
    ASSERT_TRUE(ProjectFile::Open(QelixTest::OutputPath(L"项目.qelix"),
                                  project))
        << project.error;
    EXPECT_TRUE(SameAsScreen(ReadPicture(project.baseImage.Get())));
    ASSERT_TRUE(project.tools.isArray());
    ASSERT_EQ(project.tools.size(), 1u);
    EXPECT_EQ(project.tools[0]["left"].asInt(), drawn.left - selection.left);
    EXPECT_EQ(project.tools[0]["top"].asInt(), drawn.top - selection.top);
    EXPECT_EQ(HistoryStore::ReadFile(),
              std::vector<std::wstring>{FullPathOf(QelixTest::OutputPath(L"项目.qelix"))});
}

// A stroke drawn past what a project may hold stops at the bound and says
// so; the project saved then opens again with every point drawn. (A part of
// its own: its sixty thousand moves take about a minute.)
class ProjectBound : public Finish {};

TEST_F(ProjectBound, AProjectDrawnPastTheBoundOpensAgainWhole) {
    overlay->Click(L"brush_button");
    ASSERT_EQ((*overlay)->GetToolType(), kToolPen);
    constexpr int kMoves = static_cast<int>(ProjectFile::kMaxProjectPoints) + 10000;
    // Points along rows of the selection, posted a batch at a time as a
    // fast mouse sends them, handled between batches.
    const auto at = [&](int i) {
        return POINT{selection.left + Scaled(10) + (i * 7) % Scaled(380), selection.top + Scaled(10) + (i / 50) % Scaled(260)};
    };
    overlay->Hover(at(0).x, at(0).y);
    overlay->Press(at(0).x, at(0).y);
    for (int i = 1; i <= kMoves; ++i) {
        const POINT point = at(i);
        PostMessageW(overlay->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        if (i % 4000 == 0) QelixTest::PumpFor(10);
    }
    overlay->Release(at(kMoves).x, at(kMoves).y);
    QelixTest::PumpFor(50);
    const std::vector<Wui::CControlUI*>& shapes = (*overlay)->GetToolsManager().GetShapes();
    ASSERT_EQ(ProjectFile::CountStrokePoints(shapes), ProjectFile::kMaxProjectPoints);
    EXPECT_EQ(overlay->ToastText(), ProjectFile::kPointBoundNotice);

    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = ShellTest::FreshPath(L"画满.png");
    ShellTest::FreshPath(L"画满.qelix");
    dialogs.filterIndexAnswer = 6;
    overlay->Click(L"save_button");
    ASSERT_TRUE(overlay->WaitClosed(10000));
    ProjectDocument project;
    ASSERT_TRUE(ProjectFile::Open(QelixTest::OutputPath(L"画满.qelix"), project)) << project.error;
    EXPECT_EQ(ProjectFile::CountStrokePoints(project.tools), ProjectFile::kMaxProjectPoints);
}

TEST_F(Finish, AnEmptyQrResultKeepsTheOverlay) {
    overlay->Click(L"qrcode_button");
    QelixTest::PumpFor(30);
    ASSERT_TRUE(overlay->IsOpen());
    EXPECT_EQ(overlay->ToastText(), L"未识别到二维码");
    const Picture toast = overlay->ShownToast();
    EXPECT_TRUE(SavePicture(toast, L"overlay-toast.png"));
    EXPECT_TRUE(QelixTest::ShowsLightTextOnDark(toast, Scaled(12), Scaled(60)));
    EXPECT_TRUE(overlay->IsShown(L"toolbar"));
    EXPECT_EQ(FindWindowW(L"qelix_qr_result", nullptr), nullptr);
}

// A picture chosen with the picture button is fitted within 250 pixels
// (1000 x 500 becomes 250 x 125) and centred in the selection, but never
// starts above or left of it.
TEST(PictureButton, APictureIsFittedAndCentredInTheSelection) {
    uint8_t* bits = nullptr;
    Wui::UIBitmapHandle picture(CreateTopDownDib(1000, 500, &bits));
    std::fill_n(reinterpret_cast<uint32_t*>(bits), 1000 * 500, 0xFF2266AAu);
    const std::wstring file = ShellTest::FreshPath(L"贴图.png");
    ASSERT_TRUE(SaveBitmapToFile(file, picture.Get(), 0));
    struct Case {
        SIZE selection;
        POINT offset;  // of the picture from the selection's corner
    };
    const Case cases[] = {
        {{Scaled(400), Scaled(280)}, {(Scaled(400) - 250) / 2, (Scaled(280) - 125) / 2}},
        {{200, 100}, {0, 0}},   // smaller both ways
        {{300, 100}, {25, 0}},  // wide enough, too low
        {{200, 160}, {0, 17}},  // high enough, too narrow
    };
    ClearSettingsFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selection.cx) + " x " + std::to_string(c.selection.cy));
        Overlay overlay;
        ASSERT_TRUE(overlay.IsOpen());
        const RECT selection{Scaled(200), Scaled(150), Scaled(200) + c.selection.cx, Scaled(150) + c.selection.cy};
        overlay.Select(POINT{selection.left, selection.top}, POINT{selection.right, selection.bottom});
        QelixTest::ScriptedDialogs dialogs;
        dialogs.fileAnswer = file;
        overlay.Click(L"picture_button");
        ASSERT_EQ(overlay->GetToolsManager().GetShapeCount(), 1);
        const RECT placed = overlay->GetToolsManager().GetShapes()[0]->GetPos();
        const LONG left = selection.left + c.offset.x, top = selection.top + c.offset.y;
        EXPECT_EQ(Text(placed), Text(RECT{left, top, left + 250, top + 125}));
    }
}

TEST_F(Finish, TheGifAndScrollingCaptureButtonsStartTheirModes) {
    overlay->Click(L"gif_button");
    EXPECT_TRUE(overlay->IsShown(L"gif_bar"));
    EXPECT_FALSE(overlay->IsShown(L"toolbar"));
    overlay->Key(VK_ESCAPE);
    EXPECT_FALSE(overlay->IsShown(L"gif_bar"));
    EXPECT_TRUE(overlay->IsShown(L"toolbar"));
    overlay->Click(L"scoll_button");
    EXPECT_TRUE((*overlay)->IsLongCaptureActive());
    EXPECT_TRUE(overlay->IsOpen());
}

TEST_F(Finish, TheFrozenPicturesGoWithTheOverlay) {
    HBITMAP grab = (*overlay)->GetFrozenScreen();
    EXPECT_EQ(GetObjectType(grab), static_cast<DWORD>(OBJ_BITMAP));
    (*overlay)->Close(1);
    ASSERT_TRUE(overlay->WaitClosed());
    EXPECT_EQ(GetObjectType(grab), 0u);
}

}  // namespace
}  // namespace OverlayTest
