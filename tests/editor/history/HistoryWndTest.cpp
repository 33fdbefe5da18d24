// The history window over twelve real captures: opening and raising it,
// its status line and tool buttons, the item menu and its commands (edit,
// copy, save as, pin, show in folder, delete), the keys, and previews.
// Its picture is kept as build/artifacts/history-window.png.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/HistoryListUI.h"
#include "editor/HistoryStore.h"
#include "editor/HistoryWnd.h"
#include "editor/ImageViewerWnd.h"
#include "framework/controls/UIMenu.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIFileHandle.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/editor/history/HistoryKit.h"
#include "tests/support/DesktopState.h"
#include "tests/support/HostTools.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"
#include "tests/support/TrayMenu.h"

namespace {

using namespace HistoryTest;

// Kept outside the fixture because RecordEdit is a free function and has no access to its members.
// SetUp resets both variables, or one test's calls would show up in the next.
std::vector<std::wstring> g_edited;
bool g_editorOpens = true;

bool RecordEdit(const std::wstring& path) {
    g_edited.push_back(path);
    return g_editorOpens;
}

// The captures, newest first: names, sizes and colours.
struct Capture {
    const wchar_t* name;
    int width;
    int height;
    uint32_t rgb;
};
// The order is also the expected order of the rows: kCaptures[i] is row i of the list, and tests
// rely on single rows, such as row 2 being the project.
const Capture kCaptures[] = {
    {L"qelix_2026-12-12_09-30-00.png", 1280, 720, 0x2F6FDE},  {L"qelix_2026-12-12_09-12-41.jpg", 800, 600, 0xE5484D},
    {L"报表截图.qelix", 960, 480, 0x2080A0},                  {L"qelix_2026-12-11_18-02-10.webp", 640, 640, 0x30A46C},
    {L"qelix_2026-12-11_17-40-03.bmp", 320, 900, 0xF5A524},   {L"login dialog.png", 480, 320, 0x7C3AED},
    {L"qelix_2026-12-10_11-11-11.gif", 300, 200, 0x0EA5E9},   {L"qelix_2026-12-10_08-00-59.png", 1920, 1080, 0x64748B},
    {L"chart.jpeg", 1024, 512, 0xD946EF},                     {L"qelix_2026-12-09_21-45-00.png", 200, 200, 0x16A34A},
    {L"长图_滚动截图.png", 400, 2400, 0xEA580C},              {L"qelix_2026-12-08_07-07-07.webp", 720, 1280, 0x1F2937},
};

// Builds the history on disk first and opens the window on it afterwards. Most tests then send
// messages straight to the window; those that need the system's own focus and input use the
// pointer and key helpers instead.
class HistoryWndTest : public testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here ends SetUp but TearDown still runs. That is why TearDown asks
        // for live instances instead of using history_.
        ASSERT_TRUE(QelixTest::UseEmbeddedSkin());
        QelixTest::ParkCursor();
        ForgetHistory();
        folder_ = FreshFolder(L"window");
        const std::wstring saves = folder_ + L"\\saves";
        CreateDirectoryW(saves.c_str(), nullptr);
        UseSaveFolders(saves, saves);
        // Runs backwards because each added file goes on top of the history: row 0 has to be added
        // last.
        for (int i = 11; i >= 0; --i) {
            const Capture& capture = kCaptures[i];
            const std::wstring path = folder_ + L"\\" + capture.name;
            if (HistoryStore::IsProjectFile(path)) {
                WriteProject(path, capture.width, capture.height);
            } else {
                WriteImage(path, capture.width, capture.height, capture.rgb);
            }
            // Steps of 0.01 days, about 14 minutes: row 0 is 0.01 days old and row 11 is 0.12. The
            // list sorts by date, so dates and history order agree. This comes after writing,
            // which would renew the date.
            SetAgeInDays(path, 0.01 * (i + 1));
            HistoryStore::AddFile(path);
        }
        g_edited.clear();
        g_editorOpens = true;
        HistoryWnd::SetEditorOpener(RecordEdit);
        // The files have to be in the history before this. What a test adds later shows only after
        // ReloadList or another Open.
        HistoryWnd::Open();
        history_ = HistoryWnd::GetInstance();
        ASSERT_NE(history_, nullptr);
        list_ = history_->GetList();
        ASSERT_NE(list_, nullptr);
        QelixTest::PumpFor(50);
    }

    void TearDown() override {
        if (ImageViewerWnd* viewer = ImageViewerWnd::GetInstance()) DestroyWindow(viewer->GetHWND());
        // A test may leave more than one pin, so the class is looked up again until none is found.
        for (HWND pin; (pin = FindWindowW(L"ClipPreview", nullptr)) != nullptr;) DestroyWindow(pin);
        if (HistoryWnd* open = HistoryWnd::GetInstance()) DestroyWindow(open->GetHWND());
        HistoryWnd::SetEditorOpener(nullptr);
        QelixTest::PumpFor(20);
    }

    HWND Handle() const { return history_->GetHWND(); }
    // Returns a copy, so a path fetched before a deletion stays usable after the list is reloaded
    // and the rows have moved.
    std::wstring PathOf(int row) const { return list_->GetItem(row)->path; }
    std::wstring Status() const {
        return history_->GetManager().FindControlByName(L"selection_label")->GetText().GetData();
    }
    Wui::CControlUI* Control(const wchar_t* name) const { return history_->GetManager().FindControlByName(name); }

    // The messages are sent, not posted, so each has been handled when the call returns. The
    // release carries the modifiers but not MK_LBUTTON, since the button is up by then. The point
    // is in client coordinates.
    void ClickAt(POINT point, WPARAM keys = 0) {
        SendMessageW(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
        SendMessageW(Handle(), WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(point.x, point.y));
        SendMessageW(Handle(), WM_LBUTTONUP, keys, MAKELPARAM(point.x, point.y));
    }
    // The control has to exist in the window's layout, as its position is read without a check.
    // The click goes through the window's own hit testing, so a disabled or covered button would
    // not react.
    void ClickButton(const wchar_t* name) {
        const RECT place = Control(name)->GetPos();
        ClickAt(POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2});
        QelixTest::PumpFor(20);
    }
    // Near the top of the card rather than its centre, so a row cut off by the lower edge of the
    // view can still be clicked.
    POINT RowPoint(int row) const {
        const RECT card = list_->GetCardRect(row);
        return POINT{(card.left + card.right) / 2, card.top + 10};
    }
    void ClickRow(int row, WPARAM keys = 0) { ClickAt(RowPoint(row), keys); }
    // For helpers that move the real pointer and need screen coordinates; the message helpers
    // above take client coordinates.
    POINT RowOnScreen(int row) const {
        POINT point = RowPoint(row);
        ClientToScreen(Handle(), &point);
        return point;
    }
    // The file added to the history and the list reloaded: its row, -1 when not listed.
    int ListNew(const std::wstring& path) {
        HistoryStore::AddFile(path);
        history_->ReloadList();
        // Everything after the last backslash is the name to look for.
        return RowNamed(path.substr(path.rfind(L'\\') + 1));
    }
    // The pumping afterwards gives the menu time to appear before a test asks for it.
    void RightClickRow(int row) {
        const POINT point = RowPoint(row);
        SendMessageW(Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(point.x, point.y));
        SendMessageW(Handle(), WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        QelixTest::PumpFor(30);
    }
    // Goes straight to the history window whoever has the focus, and says nothing about modifier
    // keys.
    void Key(WPARAM key) {
        SendMessageW(Handle(), WM_KEYDOWN, key, 0);
        QelixTest::PumpFor(20);
    }
    // What a click on a menu item posts to the window.
    void MenuCommand(const wchar_t* item) {
        Wui::MenuCommandRecord record{};
        // The count includes the terminator, so at most 255 characters are copied.
        lstrcpynW(record.itemName, item, 256);
        Wui::PostMenuCommand(Handle(), record);
        // The command is posted, so nothing has happened until messages are pumped.
        QelixTest::PumpFor(30);
    }
    int RowNamed(const std::wstring& name) const {
        for (int row = 0; row < list_->GetItemCount(); ++row) {
            if (list_->GetItem(row)->name == name) return row;
        }
        return -1;
    }

    std::wstring folder_;
    HistoryWnd* history_ = nullptr;
    CHistoryListUI* list_ = nullptr;
};

TEST_F(HistoryWndTest, ListsTheCapturesNewestFirstAndKeepsAPicture) {
    ASSERT_EQ(list_->GetItemCount(), 12);
    for (int row = 0; row < 12; ++row) EXPECT_EQ(list_->GetItem(row)->name, kCaptures[row].name) << row;
    // The project's own width, not that of its smaller preview.
    EXPECT_EQ(list_->GetItem(2)->width, 960);
    EXPECT_EQ(Status(), L"共 12 张图片");
    EXPECT_FALSE(Control(L"btnDelete")->IsEnabled());
    ClickRow(1);
    ClickRow(2, MK_CONTROL);
    // This first paint gets the thumbnails asked for; the second, after the wait, draws them.
    // Without it the saved picture could show empty boxes.
    InvalidateRect(Handle(), nullptr, FALSE);
    UpdateWindow(Handle());
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return !list_->IsLoadingThumbnails(); }));
    InvalidateRect(Handle(), nullptr, FALSE);
    UpdateWindow(Handle());
    QelixTest::PumpFor(50);
    EXPECT_TRUE(QelixTest::SaveWindowPng(Handle(), QelixTest::ArtifactPath(L"history-window.png")));
}

TEST_F(HistoryWndTest, ToolButtonsSelectAndTheStatusLineFollows) {
    ClickButton(L"btnSelectAll");
    EXPECT_EQ(Status(), L"已选择 12 张图片 · 共 12 张");
    EXPECT_TRUE(Control(L"btnDelete")->IsEnabled());
    ClickButton(L"btnClearSel");
    EXPECT_EQ(Status(), L"共 12 张图片");
    ClickRow(1);
    ClickRow(3, MK_SHIFT);
    // The range from anchor 1 to row 3 covers three rows and replaces the selection.
    EXPECT_EQ(Status(), L"已选择 3 张图片 · 共 12 张");
    BYTE keys[256];
    GetKeyboardState(keys);
    // A WM_KEYDOWN message does not say whether Ctrl is held; that is read from the thread's key
    // state. The high bit, 0x80, means that the key is down.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    Key('A');
    // Released again, or later keys on this thread would still count as Ctrl combinations.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(Status(), L"已选择 12 张图片 · 共 12 张");
}

TEST_F(HistoryWndTest, OpeningAgainRestoresAndReloads) {
    ShowWindow(Handle(), SW_MINIMIZE);
    QelixTest::PumpFor(30);
    // Written just now and so younger than the newest capture, which is 0.01 days old. It must
    // come out as row 0.
    HistoryStore::AddFile(WriteImage(folder_ + L"\\newest.png", 50, 50));
    HistoryWnd::Open();
    QelixTest::PumpFor(30);
    // The second Open brings back the window that was minimized; a second window would have
    // another address.
    EXPECT_EQ(HistoryWnd::GetInstance(), history_);
    EXPECT_FALSE(IsIconic(Handle()));
    EXPECT_EQ(list_->GetItemCount(), 13);
    EXPECT_EQ(list_->GetItem(0)->name, L"newest.png");
}

TEST_F(HistoryWndTest, TheItemMenuOpensOnARowAndEscapeClosesItFirst) {
    RightClickRow(1);
    HWND menu = history_->GetOpenMenu();
    ASSERT_TRUE(IsWindow(menu));
    EXPECT_TRUE(IsWindowVisible(menu));
    RightClickRow(3);  // the earlier menu goes, and its object with it
    EXPECT_FALSE(IsWindow(menu));
    // Counts the menu objects still kept, as a closed menu window alone would not show that its
    // object was released.
    EXPECT_EQ(history_->GetMenuObjectCount(), 1u);
    // With a menu open Escape closes only the menu. The next Escape, with none open, closes the
    // window.
    Key(VK_ESCAPE);
    EXPECT_EQ(history_->GetOpenMenu(), nullptr);
    EXPECT_TRUE(IsWindow(Handle()));
    Key(VK_ESCAPE);
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return HistoryWnd::GetInstance() == nullptr; }));
}

TEST_F(HistoryWndTest, AClickOnAMenuItemRunsItsCommand) {
    QelixTest::ScriptedDialogs dialogs;
    RightClickRow(1);
    HWND menu = history_->GetOpenMenu();
    ASSERT_TRUE(IsWindow(menu));
    // "打开所在目录": the sixth item, after four items and a separator.
    const int dpi = QelixTest::ScreenDpi();
    // Worked out at 100 %: 4 of border, four items of 36, a separator of 9, the fifth item and
    // half of the sixth make 4 + 144 + 9 + 36 + 18 = 211. At 150 % this becomes 317, as MulDiv
    // rounds 316.5 up.
    const int y = MulDiv(4 + 4 * 36 + 9 + 36 + 18, dpi, 96);
    const int x = MulDiv(84, dpi, 96);
    // Posted rather than sent, so the menu handles the click from the message loop that the wait
    // below keeps turning.
    PostMessageW(menu, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageW(menu, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(menu, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return !dialogs.shellLaunches.empty(); }));
    EXPECT_EQ(dialogs.shellLaunches[0].target, L"explorer.exe");
    // The quotes keep a path with blanks or commas in one piece.
    EXPECT_EQ(dialogs.shellLaunches[0].parameters, L"/select,\"" + PathOf(1) + L"\"");
}

// The menu message as another program can post it: no command of this
// process's menus, so nothing runs and the open menu stays.
TEST_F(HistoryWndTest, AMenuMessageNotFromItsMenuRunsNothing) {
    QelixTest::ScriptedDialogs dialogs;
    RightClickRow(1);
    HWND menu = history_->GetOpenMenu();
    ASSERT_TRUE(IsWindow(menu));
    // Arbitrary values and the extremes of the range; none of them was produced by
    // PostMenuCommand, which is the only way a real command gets here.
    for (WPARAM value : {WPARAM{0x4141414141}, ~WPARAM{0}, WPARAM{0}, WPARAM{1}}) {
        PostMessageW(Handle(), Wui::kMenuCommandMessage, value, 0);
    }
    // All posted messages have to be handled before the checks, or these would pass without having
    // tested anything.
    QelixTest::PumpFor(50);
    EXPECT_EQ(history_->GetOpenMenu(), menu);
    EXPECT_TRUE(dialogs.shellLaunches.empty());
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

TEST_F(HistoryWndTest, EditOpensTheCurrentRowOrSaysWhy) {
    QelixTest::ScriptedDialogs dialogs;
    // A right click is enough to make row 2 the current row, which is the one Edit goes by.
    RightClickRow(2);
    MenuCommand(L"btnEdit");
    EXPECT_EQ(g_edited, std::vector<std::wstring>{PathOf(2)});
    EXPECT_TRUE(dialogs.messageBoxes.empty());
    g_editorOpens = false;
    MenuCommand(L"btnEdit");
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes[0].text, L"无法打开编辑工具，文件可能已经被删除或移动了。");
    EXPECT_EQ(dialogs.messageBoxes[0].caption, L"qelix");
    EXPECT_EQ(dialogs.messageBoxes[0].type, static_cast<UINT>(MB_ICONINFORMATION));

    // Without a stand-in the image editor opens the file.
    HistoryWnd::SetEditorOpener(nullptr);
    MenuCommand(L"btnEdit");
    HWND editor = FindWindowW(L"qelix_edit_image", nullptr);
    ASSERT_NE(editor, nullptr);
    // Still the one message from before, so opening the real editor raised no other.
    EXPECT_EQ(dialogs.messageBoxes.size(), 1u);
    DestroyWindow(editor);
}

// The formats on the clipboard and the files of its file list.
struct ClipboardContent {
    bool hasImage = false;
    SIZE imageSize{};
    // In the order of the file list, so tests can compare it with the rows.
    std::vector<std::wstring> files;
};

ClipboardContent ReadClipboard() {
    ClipboardContent content;
    // When another program holds the clipboard open this returns empty content, which a test sees
    // as missing data.
    if (!OpenClipboard(nullptr)) return content;
    if (HANDLE dib = GetClipboardData(CF_DIB)) {
        // The handles belong to the clipboard. They are only locked and read here, never freed.
        const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
        content.hasImage = true;
        // A bitmap stored from the top down has a negative height, so the sign is dropped.
        content.imageSize = SIZE{header->biWidth, header->biHeight < 0 ? -header->biHeight : header->biHeight};
        GlobalUnlock(dib);
    }
    if (HANDLE drop = GetClipboardData(CF_HDROP)) {
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT count = DragQueryFileW(static_cast<HDROP>(drop), 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            wchar_t name[MAX_PATH * 2];
            DragQueryFileW(static_cast<HDROP>(drop), i, name, MAX_PATH * 2);
            content.files.push_back(name);
        }
    }
    CloseClipboard();
    return content;
}

TEST_F(HistoryWndTest, CopyPutsOnePictureWithItsFileOrSeveralFilesAlone) {
    ClickRow(1);
    MenuCommand(L"btnCopy");
    ClipboardContent one = ReadClipboard();
    EXPECT_TRUE(one.hasImage);
    EXPECT_EQ(one.imageSize.cx, 800);
    EXPECT_EQ(one.imageSize.cy, 600);
    EXPECT_EQ(one.files, std::vector<std::wstring>{PathOf(1)});

    // Ctrl adds row 3 to row 1. Two files have no single picture, so the copy must also do away
    // with the picture left by the first one.
    ClickRow(3, MK_CONTROL);
    MenuCommand(L"btnCopy");
    ClipboardContent two = ReadClipboard();
    EXPECT_FALSE(two.hasImage);
    EXPECT_EQ(two.files, (std::vector<std::wstring>{PathOf(1), PathOf(3)}));
}

// The clipboard's picture; empty when it holds none.
ShellTest::Pixels ClipboardPicture() {
    ShellTest::Pixels pixels;
    if (!OpenClipboard(nullptr)) return pixels;
    // The bitmap stays the clipboard's property, so its pixels are copied out before the clipboard
    // is closed.
    if (auto* bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) pixels = ShellTest::ReadPixels(bitmap);
    CloseClipboard();
    return pixels;
}

// Pixels of `shown` (0xRRGGBB at `at`) that differ from a picture its editor
// exports (0xAARRGGBB rows of `width`).
int DifferingFromExport(const std::vector<uint32_t>& exported, int width, int height,
                        const std::function<uint32_t(int x, int y)>& shown) {
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The mask drops the alpha byte of the export, as the shown pixel has none. The index
            // is y * width + x, so `exported` must hold width * height values; the tests assert
            // that first.
            differing += shown(x, y) != (exported[static_cast<size_t>(y) * width + x] & 0xFFFFFF) ? 1 : 0;
        }
    }
    return differing;
}

// "复制到剪贴板" on a project, chosen with the pointer, puts the project's
// whole picture with its shapes on the clipboard: the picture its editor
// exports, not the preview kept inside the file.
TEST_F(HistoryWndTest, CopyingAProjectPutsItsWholePictureOnTheClipboard) {
    const std::wstring path = WriteAnnotatedProject(folder_ + L"\\宽的项目.qelix", 880, 360);
    const int row = ListNew(path);
    ASSERT_GE(row, 0);
    // Emptied first, so a picture found later can only come from this copy.
    QelixTest::EmptyTheClipboard();
    QelixTest::ClickScreen(RowOnScreen(row), 3);
    // With no menu open the handle is null and counts as not visible, so one condition covers both
    // waiting for the menu and waiting for it to show.
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return IsWindowVisible(history_->GetOpenMenu()) != FALSE; }));
    QelixTest::PumpFor(50);
    QelixTest::ClickMenuItemOnScreen(history_->GetOpenMenu(), L"btnCopy");
    ShellTest::Pixels copied;
    ASSERT_TRUE(QelixTest::PumpUntil([&] {
        // Read anew on each turn until the copy is there. The last reading is kept outside the
        // lambda for the comparison.
        copied = ClipboardPicture();
        return !copied.values.empty();
    }));
    ASSERT_EQ(std::make_pair(copied.width, copied.height), std::make_pair(880, 360));
    const std::vector<uint32_t> exported = EditorExportOf(path);
    ASSERT_EQ(exported.size(), 880u * 360u);
    EXPECT_EQ(DifferingFromExport(exported, 880, 360, [&](int x, int y) { return copied.Rgb(x, y); }), 0);
}

// Chosen with the pointer and opened with Enter, a project shows in the
// viewer at its real size: at 100 %, every pixel of its editor's export.
TEST_F(HistoryWndTest, TheViewerShowsAProjectAtItsRealSize) {
    const std::wstring path = WriteAnnotatedProject(folder_ + L"\\宽的项目.qelix", 880, 360);
    const int row = ListNew(path);
    ASSERT_GE(row, 0);
    QelixTest::ClickScreen(RowOnScreen(row));
    // Real pointer input arrives in its own time. Enter must not be pressed before the row is
    // current, as the viewer opens the current row.
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return list_->GetCurrentRow() == row; }));
    QelixTest::PressKey("Return");
    ASSERT_TRUE(QelixTest::PumpUntil([] { return ImageViewerWnd::GetInstance() != nullptr; }));
    ImageViewerWnd* viewer = ImageViewerWnd::GetInstance();
    QelixTest::PumpFor(200);
    RECT screen{};
    GetWindowRect(viewer->GetHWND(), &screen);
    EXPECT_TRUE(QelixTest::SaveScreenPng(screen, QelixTest::ArtifactPath(L"history-viewer-project.png")));

    const ImageViewerView& view = viewer->GetView();
    // At any other zoom the pixels could not be compared one to one with the export.
    EXPECT_DOUBLE_EQ(view.GetZoom(), 1.0);
    const RECT picture = view.GetPictureRect();
    ASSERT_EQ(std::make_pair(picture.right - picture.left, picture.bottom - picture.top), std::make_pair(880L, 360L));
    const std::vector<uint32_t> exported = EditorExportOf(path);
    ASSERT_EQ(exported.size(), 880u * 360u);
    const uint32_t* surface = viewer->GetSurfacePixels();
    // The surface holds the whole view, not just the picture. Rows are therefore stepped by the
    // view's width and shifted by the picture's corner: picture pixel (0, 0) is at top * stride +
    // left.
    const int stride = view.GetSurfaceWidth();
    EXPECT_EQ(DifferingFromExport(exported, 880, 360,
                                  [&](int x, int y) {
                                      return surface[static_cast<size_t>(picture.top + y) * stride + picture.left + x] &
                                             0xFFFFFF;
                                  }),
              0);
}

TEST_F(HistoryWndTest, SaveAsCopiesTheSameTypeAndConvertsProjectsAtFullSize) {
    QelixTest::ScriptedDialogs dialogs;
    const int project = RowNamed(L"报表截图.qelix");
    ClickRow(project);

    dialogs.fileAnswer = folder_ + L"\\copy.qelix";
    MenuCommand(L"btnSaveAs");
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].fileName, L"报表截图.qelix");
    EXPECT_EQ(dialogs.fileDialogs[0].defaultExtension, L"qelix");
    // Each description and each pattern ends in a NUL, as the file dialog expects. The string is
    // put together in pieces because a literal would end at the first NUL.
    EXPECT_EQ(dialogs.fileDialogs[0].filter,
              std::wstring(L"图片文件 (*.qelix)") + L'\0' + L"*.qelix" + L'\0' + L"所有文件 (*.*)" + L'\0' + L"*.*" + L'\0');
    // All bits of the mask have to be set; other flags may be set beside them.
    EXPECT_EQ(dialogs.fileDialogs[0].flags & 0x80A, 0x80Au);
    // Within one type the file is copied as it is, so the bytes have to match and not just the
    // picture.
    EXPECT_EQ(ReadBytes(folder_ + L"\\copy.qelix"), ReadBytes(PathOf(project)));

    // Another type: the project's whole picture with its shapes (a text and
    // a tag among them), not its preview: the picture the editor exports.
    WriteAnnotatedProject(PathOf(project), 960, 480);
    dialogs.fileAnswer = folder_ + L"\\converted.png";
    MenuCommand(L"btnSaveAs");
    std::unique_ptr<Gdiplus::Bitmap> converted(Gdiplus::Bitmap::FromFile((folder_ + L"\\converted.png").c_str()));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->GetWidth(), 960u);
    EXPECT_EQ(converted->GetHeight(), 480u);
    EXPECT_TRUE(CopyFileW((folder_ + L"\\converted.png").c_str(),
                          QelixTest::ArtifactPath(L"history-save-as-project.png").c_str(), FALSE));
    // Counts the matching pixels of an area; right and bottom edges are left out, as usual for a
    // RECT.
    const auto count = [&converted](const RECT& area, const std::function<bool(uint32_t rgb)>& match) {
        int found = 0;
        for (LONG y = area.top; y < area.bottom; ++y) {
            for (LONG x = area.left; x < area.right; ++x) {
                Gdiplus::Color pixel;
                converted->GetPixel(x, y, &pixel);
                found += match(pixel.GetValue() & 0xFFFFFF) ? 1 : 0;
            }
        }
        return found;
    };
    const auto red = [](uint32_t rgb) { return rgb == 0xFF0000; };
    // Three spots, one for each kind of shape. Only the pure colour counts, so the blended edges
    // of letters are left out and the bounds are set low.
    EXPECT_GT(count(RECT{0, 0, 50, 40}, red), 100) << "the rectangle's outline";
    EXPECT_GT(count(RECT{60, 60, 260, 120}, red), 60) << "the text's letters";
    EXPECT_GT(count(RECT{60, 160, 260, 220}, [](uint32_t rgb) { return rgb == 0xFFFFFF; }), 20) << "the tag's digits";
    // The counts above show that the shapes are there; this compares every pixel with the editor's
    // export and would also catch a shifted or rescaled picture.
    const std::vector<uint32_t> exported = EditorExportOf(PathOf(project));
    ASSERT_EQ(exported.size(), 960u * 480u);
    int differing = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 960; ++x) {
            Gdiplus::Color pixel;
            converted->GetPixel(x, y, &pixel);
            // The comparison adds 1 for each pixel that differs, with the alpha byte masked out on
            // both sides.
            differing += (pixel.GetValue() & 0xFFFFFF) != (exported[static_cast<size_t>(y) * 960 + x] & 0xFFFFFF);
        }
    }
    EXPECT_EQ(differing, 0) << "pixels off the editor's export";
    EXPECT_TRUE(dialogs.messageBoxes.empty());

    // An extension no writer has: refused, nothing written.
    dialogs.fileAnswer = folder_ + L"\\picture.txt";
    MenuCommand(L"btnSaveAs");
    EXPECT_EQ(GetFileAttributesW((folder_ + L"\\picture.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);

    // Cancelled: nothing.
    dialogs.fileAnswer.clear();
    MenuCommand(L"btnSaveAs");
    EXPECT_EQ(dialogs.messageBoxes.size(), 1u);
}

// A copy over a file that does not fit on the disk: the file stays as it
// was, no other file is left, and the window says that saving failed.
TEST_F(HistoryWndTest, SaveAsOverAFileThatDoesNotFitKeepsIt) {
    ShellTest::SmallDisk disk(64);
    // Where such a disk cannot be set up the test is skipped and does not fail.
    if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill";
    QelixTest::ScriptedDialogs dialogs;
    const int row = RowNamed(L"qelix_2026-12-12_09-30-00.png");
    // Bytes after the picture's end make the file larger than the disk.
    WriteBytes(PathOf(row), ReadBytes(PathOf(row)) + std::string(100 * 1024, 'x'));
    ClickRow(row);
    const std::wstring target = disk.Path(L"kept.png");
    // The target exists before the save and is tiny, so any change to it, even cutting it to
    // nothing, is noticed.
    WriteBytes(target, "an older picture");
    dialogs.fileAnswer = target;
    MenuCommand(L"btnSaveAs");
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_TRUE(ReadBytes(target) == "an older picture") << "the file was changed";
    // The listing also shows anything left over from the failed copy, so only the old file may be
    // there.
    EXPECT_EQ(ShellTest::Listing(disk.Path(L"")), "kept.png\n");
    EXPECT_EQ(dialogs.messageBoxes.size(), 1u);
}

TEST_F(HistoryWndTest, PinnedPicturesFitTheWorkAreaBothWays) {
    const std::wstring wide = WriteImage(folder_ + L"\\wide.png", 4000, 300);
    const std::wstring tall = WriteImage(folder_ + L"\\tall.png", 300, 4000);
    const std::wstring small = WriteImage(folder_ + L"\\small.png", 200, 100);
    const std::wstring project = WriteProject(folder_ + L"\\pinned.qelix", 960, 480);
    for (const std::wstring& path : {wide, tall, small, project}) HistoryStore::AddFile(path);
    history_->ReloadList();
    // GetMonitorInfoW needs the structure's size filled in beforehand. The other fields start at
    // zero.
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    const int workWidth = monitor.rcWork.right - monitor.rcWork.left;
    const int workHeight = monitor.rcWork.bottom - monitor.rcWork.top;
    struct Case {
        const wchar_t* name;
        int width;
        int height;
    };
    // A pin takes up at most the work area less 80 on each axis and keeps its proportions. Adding
    // 2000, half of 4000, rounds to the nearest pixel: a work width of 1920 gives 1840 wide and
    // (552000 + 2000) / 4000 = 138 high. Small pictures are not enlarged. The project's row needs
    // a work area of at least 1040 by 560.
    const Case cases[] = {
        {L"wide.png", workWidth - 80, (300 * (workWidth - 80) + 2000) / 4000},
        {L"tall.png", (300 * (workHeight - 80) + 2000) / 4000, workHeight - 80},
        {L"small.png", 200, 100},
        {L"pinned.qelix", 960, 480},  // the whole picture, not the preview
    };
    for (const Case& c : cases) {
        ClickRow(RowNamed(c.name));
        MenuCommand(L"btnPin");
        HWND pin = FindWindowW(L"ClipPreview", nullptr);
        ASSERT_NE(pin, nullptr) << c.name;
        RECT place{};
        GetWindowRect(pin, &place);
        // One pixel of difference is allowed for rounding.
        EXPECT_NEAR(place.right - place.left, c.width, 1) << c.name;
        EXPECT_NEAR(place.bottom - place.top, c.height, 1) << c.name;
        EXPECT_GE(place.left, monitor.rcWork.left) << c.name;
        EXPECT_GE(place.top, monitor.rcWork.top) << c.name;
        // Destroyed before the next case, as the window is found by its class alone and an older
        // pin could be taken for the new one.
        DestroyWindow(pin);
    }
}

TEST_F(HistoryWndTest, DeleteAsksMovesToTheRecycleBinAndReloads) {
    QelixTest::ScriptedDialogs dialogs;
    ClickRow(0);
    dialogs.messageBoxAnswer = IDNO;
    Key(VK_DELETE);
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    // For a single picture the question adds its name; for several, as below, it gives only their
    // number.
    EXPECT_EQ(dialogs.messageBoxes[0].text, std::wstring(L"确定把这 1 张图片移到回收站吗？\n\n") + kCaptures[0].name);
    EXPECT_EQ(dialogs.messageBoxes[0].caption, L"删除历史图片");
    // The second button, No, is the default, so pressing Enter without reading deletes nothing.
    EXPECT_EQ(dialogs.messageBoxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    EXPECT_EQ(list_->GetItemCount(), 12);

    // The paths are fetched now because the same row numbers mean other files once the list is
    // reloaded.
    const std::wstring first = PathOf(0);
    const std::wstring second = PathOf(1);
    // Row 0 is still selected after the refused deletion, so Ctrl on row 1 makes two.
    ClickRow(1, MK_CONTROL);
    dialogs.messageBoxAnswer = IDYES;
    ClickButton(L"btnDelete");
    EXPECT_EQ(dialogs.messageBoxes.back().text, L"确定把这 2 张图片移到回收站吗？");
    EXPECT_EQ(GetFileAttributesW(first.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(second.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(list_->GetItemCount(), 10);
    EXPECT_EQ(Status(), L"共 10 张图片");
    const std::vector<std::wstring> lines = HistoryStore::ReadFile();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), first), 0);
    // Takes the test's own files out of the recycle bin again, looked up by name.
    for (const std::wstring& path : {first, second}) ForgetTrashedFile(path.substr(path.rfind(L'\\') + 1));
}

TEST_F(HistoryWndTest, AFileHeldOpenStaysListedAndIsReported) {
    QelixTest::ScriptedDialogs dialogs;
    dialogs.messageBoxAnswer = IDYES;
    const std::wstring held = PathOf(0);
    // Opened with a share mode of 0, so the file cannot be deleted while the handle lives.
    Wui::UIFileHandle open(CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(open.IsValid());
    RightClickRow(0);
    {
        // The system asks whether to delete for good what it cannot recycle.
        SystemDialogAnswerer answerer(IDYES);
        MenuCommand(L"btnDelete");
        EXPECT_TRUE(answerer.Answered());
    }
    // The question before deleting and the report after it.
    ASSERT_EQ(dialogs.messageBoxes.size(), 2u);
    EXPECT_EQ(dialogs.messageBoxes[1].text, L"有 1 张没能删掉，可能被别的程序占用着。");
    EXPECT_EQ(list_->GetItemCount(), 12);
    // The failed file keeps its line in the history, so it is back in its old row after the
    // reload.
    EXPECT_EQ(list_->GetItem(0)->path, held);
}

TEST_F(HistoryWndTest, EnterPreviewsTheCurrentRowOrSaysItIsGone) {
    QelixTest::ScriptedDialogs dialogs;
    // Opening the window does not make any row current, so Enter has nothing to show and must not
    // raise a message either.
    Key(VK_RETURN);  // no current row yet
    EXPECT_EQ(ImageViewerWnd::GetInstance(), nullptr);
    ClickRow(3);
    Key(VK_RETURN);
    ImageViewerWnd* viewer = ImageViewerWnd::GetInstance();
    ASSERT_NE(viewer, nullptr);
    // The viewer starts at the row it was opened from.
    EXPECT_EQ(viewer->GetIndex(), 3);
    DestroyWindow(viewer->GetHWND());
    EXPECT_EQ(ImageViewerWnd::GetInstance(), nullptr);

    // The list is not reloaded, so row 1 still names a file that is gone; only opening it reveals
    // that.
    DeleteFileW(PathOf(1).c_str());
    ClickRow(1);
    Key(VK_RETURN);
    EXPECT_EQ(ImageViewerWnd::GetInstance(), nullptr);
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes[0].text, L"这张图打不开了，可能已经被删除或者移走了。");
}

TEST_F(HistoryWndTest, TheViewerComesToTheFrontWithTheKeyboardHoweverItOpens) {
    struct Way {
        const char* name;
        std::function<void()> open;
        const wchar_t* artifact;
    };
    const Way ways[] = {
        {"the menu's preview",
         [this] {
             RightClickRow(2);
             QelixTest::ClickMenuItem(history_->GetOpenMenu(), L"btnPreview");
         },
         L"image-viewer-from-menu.png"},
        {"a double click",
         [this] {
             // The whole sequence Windows sends for a double click: the second press arrives as
             // WM_LBUTTONDBLCLK, and each press has its release.
             const POINT point = RowPoint(2);
             SendMessageW(Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
             SendMessageW(Handle(), WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
             SendMessageW(Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x, point.y));
             SendMessageW(Handle(), WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
         },
         nullptr},
    };
    // The handle is kept on its own: if Escape did close the history window, history_ could no
    // longer be used to ask for it.
    const HWND history = Handle();
    for (const Way& way : ways) {
        way.open();
        ASSERT_TRUE(QelixTest::PumpUntil([] { return ImageViewerWnd::GetInstance() != nullptr; })) << way.name;
        HWND viewer = ImageViewerWnd::GetInstance()->GetHWND();
        QelixTest::PumpFor(200);
        // Foreground and focus are checked apart, since a window can be in front while the keys go
        // to another one.
        EXPECT_EQ(GetForegroundWindow(), viewer) << way.name;
        EXPECT_EQ(GetFocus(), viewer) << way.name;
        EXPECT_TRUE(QelixTest::IsAbove(viewer, history)) << way.name;
        if (way.artifact != nullptr) {
            RECT screen{};
            GetWindowRect(viewer, &screen);
            EXPECT_TRUE(QelixTest::SaveScreenPng(screen, QelixTest::ArtifactPath(way.artifact)));
        }
        // A real key press, which goes to whichever window has the keyboard. Sent straight to the
        // viewer it would not show a wrong focus.
        QelixTest::PressKey("Escape");
        EXPECT_TRUE(QelixTest::PumpUntil([] { return ImageViewerWnd::GetInstance() == nullptr; }, 2000)) << way.name;
        // Escape must not have reached the history window (which would be gone).
        ASSERT_TRUE(IsWindow(history)) << way.name;
        // Reached with a viewer only when Escape did not close it; removed here so the next way
        // does not find the old one.
        if (ImageViewerWnd* left = ImageViewerWnd::GetInstance()) DestroyWindow(left->GetHWND());
        QelixTest::PumpFor(50);
    }
}

// Keys of the user's hand after the viewer closed by Escape go to the
// history window again, not to its shadow: Ctrl+A selects every row.
TEST_F(HistoryWndTest, TheKeyboardComesBackFromTheViewer) {
    ClickRow(2);
    QelixTest::PumpFor(100);
    // The keys below go to the window in front, so the test means something only if it starts with
    // the history window there.
    ASSERT_EQ(GetForegroundWindow(), Handle());
    QelixTest::PressKey("Return");
    ASSERT_TRUE(QelixTest::PumpUntil([] { return ImageViewerWnd::GetInstance() != nullptr; }, 2000));
    QelixTest::PumpFor(200);
    QelixTest::PressKey("Escape");
    ASSERT_TRUE(QelixTest::PumpUntil([] { return ImageViewerWnd::GetInstance() == nullptr; }, 2000));
    QelixTest::PumpFor(100);
    ASSERT_TRUE(IsWindow(Handle()));
    QelixTest::PressKey("ctrl+a");
    // The status line serves as proof that Ctrl+A arrived at the history window: it shows all
    // twelve rows selected, while only one was before.
    EXPECT_TRUE(QelixTest::PumpUntil([this] { return Status() == L"已选择 12 张图片 · 共 12 张"; }, 2000))
        << Status();
    // Only for the failure message, to name the kind of window that got the keyboard instead.
    wchar_t name[64] = {};
    GetClassNameW(GetForegroundWindow(), name, 64);
    EXPECT_EQ(GetForegroundWindow(), Handle()) << "the keyboard is with a window of the class " << name;
}

}  // namespace
