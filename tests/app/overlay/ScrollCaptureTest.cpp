// Scrolling capture from the overlay: a long list in a real window is
// scrolled by relayed wheel notches (and by automatic scrolling) and
// stitched, the result compared row for row with the list; so is a page in
// a window taken with its scroll bar, and steps that match nothing are
// told; the hook's answers for presses on the overlay's own controls; a
// hung window never holds up the relay, nor a busy overlay the wheel; the
// selection survives a right click; finishing actions use the stitched
// image; a window that opens meanwhile goes under the overlay and leaves it
// the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "annotate/CanvasContainerUI.h"
#include "app/capture/LiveCaptureRules.h"
#include "app/shell/OutputSettings.h"
#include "editor/EditImageWnd.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/DesktopState.h"
#include "tests/support/HostTools.h"
#include "tests/support/NotepadWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SentInput.h"
#include "tests/support/SyntheticPage.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

constexpr int kListRows = 2400;
constexpr int kNotchRows = 60;  // three 20-pixel lines a notch

// The list's picture at a point of its content: two-row bands of 6-pixel
// blocks, every band unlike the others, as a page of text is.
uint32_t ListColor(int x, int y) {
    uint32_t hash = static_cast<uint32_t>(y / 2) * 2654435761u ^ static_cast<uint32_t>(x / 6) * 40503u;
    hash ^= hash >> 13;
    hash *= 0x5bd1e995u;
    return (hash ^ (hash >> 15)) & 0xFFFFFF;
}

// A window showing the list from its scroll offset; each wheel notch
// scrolls it by kNotchRows.
class LongList {
public:
    explicit LongList(const RECT& screenRect)
        : window_(screenRect, [](int x, int y) { return ListColor(x, y + offset_); }) {
        offset_ = 0;
        wheelMessages_ = 0;
        pattern_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window_.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)));
        RedrawWindow(window_.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        QelixTest::PumpFor(50);
    }

    RECT ClientRect() const { return window_.ClientRect(); }
    static int Offset() { return offset_; }
    static int WheelMessages() { return wheelMessages_; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_MOUSEWHEEL) return CallWindowProcW(pattern_, window, message, wParam, lParam);
        RECT client{};
        GetClientRect(window, &client);
        ++wheelMessages_;
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        offset_ = std::clamp(offset_ - notches * kNotchRows, 0, kListRows - static_cast<int>(client.bottom));
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }

    static int offset_;
    static int wheelMessages_;
    static WNDPROC pattern_;
    PatternWindow window_;
};
int LongList::offset_ = 0;
int LongList::wheelMessages_ = 0;
WNDPROC LongList::pattern_ = nullptr;

// Pixels of the stitched image unlike the list at the selection's place.
int CountListDifferences(const Picture& image, const RECT& listClient, const RECT& selection) {
    return CountDifferences(image, image.width, ListColor, listClient, selection);
}

// A synthetic page's pixel at a point of its content.
uint32_t PageColor(const QelixTest::SyntheticPage& page, int x, int y) {
    const uint8_t* pixel = page.ContentRow(y) + static_cast<size_t>(x) * 4;
    return static_cast<uint32_t>(pixel[2]) << 16 | pixel[1] << 8 | pixel[0];
}

// One wheel notch inside the selection, as the hook reports it, and the
// stitch step that follows (with its retries, when the image grows).
void TurnInside(Overlay& overlay, int turn) {
    const int before = ImageHeight(overlay.Get());
    PostMessageW(overlay.Handle(), kOverlayWheelMessage, static_cast<WPARAM>(turn), 0);
    QelixTest::PumpUntil([&] { return ImageHeight(overlay.Get()) != before; }, 1500);
    QelixTest::PumpFor(20);
}

// A selection inside the list, in scrolling capture.
class ScrollingList {
public:
    ScrollingList() : list_(RECT{200, 120, 560, 470}) {
        ClearSettingsFile();
        client_ = list_.ClientRect();
        overlay_.Select(POINT{client_.left + 30, client_.top + 20}, POINT{client_.right - 40, client_.bottom - 30});
        overlay_->OnLongCaptureClicked();
        QelixTest::PumpUntil([this] { return overlay_->GetStitchedImage() != nullptr; }, 1500);
        overlay_->GetSelectionScreenRect(&selection_);
        const POINT centre = Centre(selection_);
        SetCursorPos(centre.x, centre.y);
    }

    void Turn(int turn) { TurnInside(overlay_, turn); }

    LongList list_;
    Overlay overlay_;
    RECT client_{};
    RECT selection_{};
};

TEST(ScrollCapture, RelayedWheelTurnsStitchTheListRowForRow) {
    ScrollingList scrolling;
    Overlay& overlay = scrolling.overlay_;
    ASSERT_TRUE(overlay->IsLongCaptureActive());
    const RECT& selection = scrolling.selection_;
    const int height = selection.bottom - selection.top;
    EXPECT_EQ(ImageHeight(overlay.Get()), height);
    EXPECT_EQ(overlay.ToastText(), L"滚动鼠标或者单击，开始截长图");
    const Picture hint = overlay.ShownToast();
    EXPECT_TRUE(QelixTest::ShowsLightTextOnDark(hint, Scaled(12), Scaled(100)));

    constexpr int kTurns = 5;
    for (int i = 0; i < kTurns; ++i) scrolling.Turn(-1);
    EXPECT_EQ(LongList::WheelMessages(), kTurns);
    EXPECT_EQ(LongList::Offset(), kTurns * kNotchRows);
    const Picture image = ReadPicture(overlay->GetStitchedImage());
    QelixTest::SaveBgraPng(image.pixels.data(), image.width, image.height,
                           QelixTest::ArtifactPath(L"scroll-capture-stitched.png"));
    ASSERT_EQ(image.width, selection.right - selection.left);
    ASSERT_EQ(image.height, height + kTurns * kNotchRows);
    EXPECT_EQ(CountListDifferences(image, scrolling.client_, selection), 0);

    // The preview shows the growing image beside the selection, and the
    // screen shows the live list through the selection.
    EXPECT_TRUE(overlay.IsShown(L"preview"));
    const RECT preview = overlay.PosOf(L"preview");
    EXPECT_FALSE(IsRectEmpty(&preview));
    EXPECT_EQ(preview.bottom, selection.bottom - GetSystemMetrics(SM_YVIRTUALSCREEN));
    EXPECT_TRUE(overlay->GetToolsManager().GetShapeCount() == 0);
    QelixTest::PumpFor(100);
    const Picture screen = GrabScreen();
    const POINT inside = Centre(selection);
    EXPECT_EQ(screen.Rgb(inside.x, inside.y),
              ListColor(inside.x - scrolling.client_.left, inside.y - scrolling.client_.top + LongList::Offset()));
    QelixTest::SaveBgraPng(screen.pixels.data(), screen.width, screen.height,
                           QelixTest::ArtifactPath(L"scroll-capture.png"));
}

// A window with a real vertical scroll bar showing a UI-like page from its
// scroll offset, as a text control does: each wheel notch scrolls the page
// by `notchRows` and the bar's thumb follows.
class ScrollBarWindow {
public:
    ScrollBarWindow(const RECT& screenRect, int notchRows,
                    QelixTest::SyntheticPage::Content content = QelixTest::SyntheticPage::Content::kFeed)
        : notchRows_(notchRows), window_(screenRect, [this](int x, int y) { return page_ ? PageColor(*page_, x, y + offset_) : 0u; }) {
        const HWND handle = window_.Handle();
        SetWindowLongPtrW(handle, GWL_STYLE, GetWindowLongPtrW(handle, GWL_STYLE) | WS_VSCROLL);
        SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        RECT client{};
        GetClientRect(handle, &client);
        QelixTest::SyntheticPage::Layout layout;
        layout.width = client.right;
        layout.viewRows = client.bottom;
        layout.content = content;
        page_ = std::make_unique<QelixTest::SyntheticPage>(layout);
        shown_ = this;
        pattern_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)));
        UpdateScrollBar();
        RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        QelixTest::PumpFor(50);
    }
    ~ScrollBarWindow() { shown_ = nullptr; }

    const QelixTest::SyntheticPage& Page() const { return *page_; }
    int Offset() const { return offset_; }
    RECT WindowRect() const {
        RECT rect{};
        GetWindowRect(window_.Handle(), &rect);
        return rect;
    }
    RECT ClientRect() const { return window_.ClientRect(); }
    HWND Handle() const { return window_.Handle(); }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_MOUSEWHEEL || shown_ == nullptr) {
            return CallWindowProcW(pattern_, window, message, wParam, lParam);
        }
        shown_->Scroll(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    }


    void Scroll(int notches) {
        offset_ = std::clamp(offset_ - notches * notchRows_, 0, page_->MaxOffset());
        UpdateScrollBar();
        InvalidateRect(window_.Handle(), nullptr, FALSE);
    }

    void UpdateScrollBar() {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = page_->GetLayout().contentRows - 1;
        info.nPage = static_cast<UINT>(page_->GetLayout().viewRows);
        info.nPos = offset_;
        SetScrollInfo(window_.Handle(), SB_VERT, &info, TRUE);
    }

    static ScrollBarWindow* shown_;
    static WNDPROC pattern_;
    int notchRows_;
    int offset_ = 0;
    std::unique_ptr<QelixTest::SyntheticPage> page_;  // before the window, which paints from it at once
    PatternWindow window_;
};
ScrollBarWindow* ScrollBarWindow::shown_ = nullptr;
WNDPROC ScrollBarWindow::pattern_ = nullptr;

// A scrolling capture over the window from `left` pixels into it, dragged
// past its right edge: the bar and the desktop beyond it lie in the
// selection, which it answers.
RECT CaptureTheWindow(Overlay& overlay, const ScrollBarWindow& window, int left) {
    const RECT frame = window.WindowRect();
    overlay.Select(POINT{frame.left + left, frame.top + 10}, POINT{frame.right + 12, frame.bottom - 10});
    overlay->OnLongCaptureClicked();
    EXPECT_TRUE(overlay->IsLongCaptureActive());
    QelixTest::PumpUntil([&] { return overlay->GetStitchedImage() != nullptr; }, 1500);
    RECT selection;
    overlay->GetSelectionScreenRect(&selection);
    EXPECT_GT(selection.right, frame.right);
    const POINT centre = Centre(selection);
    SetCursorPos(centre.x, centre.y);
    return selection;
}

// Pixels of the stitched image unlike the window's page, in the page's
// columns.
int CountPageDifferences(const Picture& image, const ScrollBarWindow& window, const RECT& selection) {
    const RECT client = window.ClientRect();
    const QelixTest::SyntheticPage& page = window.Page();
    return CountDifferences(image, std::min(image.width, static_cast<int>(client.right - selection.left)),
                            [&page](int x, int y) { return PageColor(page, x, y); }, client, selection);
}

TEST(ScrollCapture, AWindowTakenWithItsScrollBarStitchesRowForRow) {
    ClearSettingsFile();
    ScrollBarWindow window(RECT{220, 110, 620, 480}, kNotchRows);
    const RECT frame = window.WindowRect(), client = window.ClientRect();
    ASSERT_GE(frame.right - client.right, 10);  // the bar, right of the page
    Overlay overlay;
    const RECT selection = CaptureTheWindow(overlay, window, 30);
    ASSERT_TRUE(overlay->IsLongCaptureActive());

    constexpr int kTurns = 6;
    for (int i = 0; i < kTurns; ++i) TurnInside(overlay, -1);
    ASSERT_EQ(window.Offset(), kTurns * kNotchRows);
    const Picture image = ReadPicture(overlay->GetStitchedImage());
    QelixTest::SaveBgraPng(image.pixels.data(), image.width, image.height,
                           QelixTest::ArtifactPath(L"scroll-capture-with-scrollbar.png"));
    // The page's columns alone, row for row: the bar and the desktop beyond
    // it are left out (the bar begins between two compared columns: the
    // page's last column may go with it).
    const int pageColumns = client.right - selection.left;
    EXPECT_LE(image.width, pageColumns);
    EXPECT_GE(image.width, pageColumns - 1);
    ASSERT_EQ(image.height, selection.bottom - selection.top + kTurns * kNotchRows);
    EXPECT_EQ(CountPageDifferences(image, window, selection), 0);
}

// A page of numbered lines whose words repeat every 12 lines: a quick spin
// scrolls it further than the window shows, and only the line numbers tell
// where it went. The rows the last turn brought in, which no grab but its
// step's showed, wait out of the image until a grab sees them again.
TEST(ScrollCapture, AQuickSpinOverNumberedLinesIsToldAndAddsNothing) {
    ClearSettingsFile();
    ScrollBarWindow window(RECT{220, 110, 620, 480}, kNotchRows, QelixTest::SyntheticPage::Content::kNumberedLines);
    Overlay overlay;
    const RECT selection = CaptureTheWindow(overlay, window, 0);  // the line numbers too
    ASSERT_TRUE(overlay->IsLongCaptureActive());
    constexpr int kTurns = 4;
    for (int i = 0; i < kTurns; ++i) TurnInside(overlay, -1);
    const int stitched = ImageHeight(overlay.Get());
    ASSERT_EQ(stitched, selection.bottom - selection.top + kTurns * kNotchRows);

    // Ten notches before the stitch step that follows them.
    constexpr int kSpin = 10;
    for (int i = 0; i < kSpin; ++i) PostMessageW(overlay.Handle(), kOverlayWheelMessage, static_cast<WPARAM>(-1), 0);
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return overlay.ToastText() == L"长图拼接不上，请放慢滚动速度"; }, 3000));
    EXPECT_EQ(window.Offset(), (kTurns + kSpin) * kNotchRows);
    const Picture image = ReadPicture(overlay->GetStitchedImage());
    QelixTest::SaveBgraPng(image.pixels.data(), image.width, image.height,
                           QelixTest::ArtifactPath(L"scroll-capture-numbered-lines.png"));
    EXPECT_EQ(image.height, stitched - kNotchRows);
    EXPECT_EQ(CountPageDifferences(image, window, selection), 0);
}

TEST(ScrollCapture, StepsThatMatchNothingAreTold) {
    ClearSettingsFile();
    // A notch scrolls the page further than the window shows.
    ScrollBarWindow window(RECT{220, 110, 620, 480}, 1000);
    const RECT client = window.ClientRect();
    Overlay overlay;
    overlay.Select(POINT{client.left + 20, client.top + 10}, POINT{client.right - 20, client.bottom - 10});
    overlay->OnLongCaptureClicked();
    ASSERT_TRUE(overlay->IsLongCaptureActive());
    QelixTest::PumpUntil([&] { return overlay->GetStitchedImage() != nullptr; }, 1500);
    const int height = ImageHeight(overlay.Get());
    RECT selection;
    overlay->GetSelectionScreenRect(&selection);
    const POINT centre = Centre(selection);
    SetCursorPos(centre.x, centre.y);
    PostMessageW(overlay.Handle(), kOverlayWheelMessage, static_cast<WPARAM>(-1), 0);
    // Two retries, then the stitcher gives up on the step.
    const wchar_t* const told = L"长图拼接不上，请放慢滚动速度";
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return overlay.ToastText() == told; }, 3000));
    EXPECT_EQ(ImageHeight(overlay.Get()), height);
    EXPECT_TRUE(overlay->IsLongCaptureActive());

    // The wheel turning on leaves the notice in place: the user reads it.
    INPUT wheel{};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    const int offset = window.Offset();
    ASSERT_TRUE(QelixTest::SendInputs({wheel}));
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return window.Offset() != offset; }, 2000));
    EXPECT_EQ(overlay.ToastText(), told);
}

// Every finishing action taken while a step that ends in a miss is still
// due is held: the overlay stays and tells the miss before the image goes
// anywhere (or a dialog asks where to save it); the action taken again
// takes the image as it is.
TEST(ScrollCapture, AFinishThatMeetsAMissTellsItAndTheNextTakesTheImage) {
    ClearSettingsFile();
    const std::wstring saved = QelixTest::OutputPath(L"held.png");
    const std::wstring quickFolder = QelixTest::OutputPath(L"held-quick");
    const std::wstring quickSaved = quickFolder + L"\\held.png";
    OutputSettings settings;
    settings.Load();
    settings.quicksave_path = quickFolder;
    settings.quicksave_name = L"held";
    settings.Save();
    struct Case {
        const char* action;
        void (*act)(Overlay&);
        bool (*produced)(const std::wstring& saved, const std::wstring& quickSaved);
    };
    const Case cases[] = {
        {"finish", [](Overlay& overlay) { overlay->OnFinishClicked(); },
         [](const std::wstring&, const std::wstring&) { return IsClipboardFormatAvailable(CF_BITMAP) != FALSE; }},
        {"save as", [](Overlay& overlay) { overlay.Click(L"save_button"); },
         [](const std::wstring& saved, const std::wstring&) {
             return GetFileAttributesW(saved.c_str()) != INVALID_FILE_ATTRIBUTES;
         }},
        {"quick save",
         [](Overlay& overlay) {
             KeyHeld shift(VK_SHIFT);
             overlay.Click(L"save_button");
         },
         [](const std::wstring&, const std::wstring& quickSaved) {
             return GetFileAttributesW(quickSaved.c_str()) != INVALID_FILE_ATTRIBUTES;
         }},
        {"pin", [](Overlay& overlay) { overlay->OnPinClicked(); },
         [](const std::wstring&, const std::wstring&) { return FindWindowW(L"ClipPreview", nullptr) != nullptr; }},
        {"edit", [](Overlay& overlay) { overlay->OnEditClicked(); },
         [](const std::wstring&, const std::wstring&) {
             return FindWindowW(L"qelix_edit_image", nullptr) != nullptr;
         }},
    };
    for (const Case& c : cases) {
        DeleteFileW(saved.c_str());
        DeleteFileW(quickSaved.c_str());
        QelixTest::ScriptedDialogs dialogs;
        dialogs.fileAnswer = saved;
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        // A notch scrolls the page further than the window shows.
        ScrollBarWindow window(RECT{220, 110, 620, 480}, 1000);
        Overlay overlay;
        CaptureTheWindow(overlay, window, 10);
        SendMessageW(overlay.Handle(), kOverlayWheelMessage, static_cast<WPARAM>(-1), 0);
        MSG relayed;
        while (PeekMessageW(&relayed, window.Handle(), WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE)) {
            DispatchMessageW(&relayed);
        }
        UpdateWindow(window.Handle());
        ASSERT_EQ(window.Offset(), 1000) << c.action;

        c.act(overlay);
        EXPECT_TRUE(overlay.IsOpen()) << c.action;
        EXPECT_TRUE(overlay->IsLongCaptureActive()) << c.action;
        EXPECT_EQ(overlay.ToastText(), L"长图拼接不上，请放慢滚动速度") << c.action;
        EXPECT_TRUE(dialogs.fileDialogs.empty()) << c.action;
        EXPECT_FALSE(c.produced(saved, quickSaved)) << c.action;

        c.act(overlay);
        EXPECT_TRUE(overlay.WaitClosed()) << c.action;
        EXPECT_TRUE(c.produced(saved, quickSaved)) << c.action;
        for (const wchar_t* made : {L"ClipPreview", L"qelix_edit_image"}) {
            if (HWND shown = FindWindowW(made, nullptr)) DestroyWindow(shown);
        }
    }
}

TEST(ScrollCapture, TheBottomIsReportedOnceAndScrollingUpStitchesNothingNew) {
    ScrollingList scrolling;
    Overlay& overlay = scrolling.overlay_;
    ASSERT_TRUE(overlay->IsLongCaptureActive());
    int notices = 0;
    const int lastOffset = kListRows - (scrolling.client_.bottom - scrolling.client_.top);
    for (int i = 0; i < 60 && LongList::Offset() < lastOffset; ++i) scrolling.Turn(-1);
    // The list is at its end: the next turns find nothing new and say so once.
    for (int i = 0; i < 6; ++i) {
        PostMessageW(overlay.Handle(), kOverlayWheelMessage, static_cast<WPARAM>(-1), 0);
        QelixTest::PumpFor(400);
        if (overlay.ToastText() == L"已滚动到页面底部，长图拼接完成") {
            const Picture notice = overlay.ShownToast();
            EXPECT_TRUE(QelixTest::ShowsLightTextOnDark(notice, Scaled(12), Scaled(100)));
            ++notices;
            overlay->ShowToast(L"-");
        }
    }
    EXPECT_EQ(notices, 1);
    const int wholeList = kListRows - (scrolling.selection_.top - scrolling.client_.top) -
                          (scrolling.client_.bottom - scrolling.selection_.bottom);
    EXPECT_EQ(ImageHeight(overlay.Get()), wholeList);
    // Back up: those rows are in the image already.
    for (int i = 0; i < 2; ++i) {
        PostMessageW(overlay.Handle(), kOverlayWheelMessage, 1, 0);
        QelixTest::PumpFor(300);
    }
    EXPECT_EQ(LongList::Offset(), lastOffset - 2 * kNotchRows);
    const Picture image = ReadPicture(overlay->GetStitchedImage());
    EXPECT_EQ(image.height, wholeList);
    EXPECT_EQ(CountListDifferences(image, scrolling.client_, scrolling.selection_), 0);
}

TEST(ScrollCapture, ClicksInsideTheSelectionToggleAutomaticScrolling) {
    ScrollingList scrolling;
    Overlay& overlay = scrolling.overlay_;
    ASSERT_TRUE(overlay->IsLongCaptureActive());
    const POINT inside = Centre(scrolling.selection_);
    EXPECT_TRUE(overlay->OnHookLeftClick(inside));
    EXPECT_TRUE(CanvasViewWnd::IsAutoScrolling());
    const int height = ImageHeight(overlay.Get());
    // One notch a second, each followed by its stitch step.
    QelixTest::PumpUntil([&] { return ImageHeight(overlay.Get()) >= height + 2 * kNotchRows; }, 3500);
    EXPECT_TRUE(overlay->OnHookLeftClick(inside));
    EXPECT_FALSE(CanvasViewWnd::IsAutoScrolling());
    const int scrolled = LongList::Offset();
    EXPECT_GE(scrolled, 2 * kNotchRows);
    EXPECT_EQ(ImageHeight(overlay.Get()), height + scrolled);
    const Picture image = ReadPicture(overlay->GetStitchedImage());
    EXPECT_EQ(CountListDifferences(image, scrolling.client_, scrolling.selection_), 0);
    QelixTest::PumpFor(1300);
    EXPECT_EQ(LongList::Offset(), scrolled);
    EXPECT_TRUE(overlay->OnHookLeftClick(inside));
    EXPECT_TRUE(CanvasViewWnd::IsAutoScrolling());
    // Outside the selection a click is the overlay's own.
    const POINT outside{scrolling.selection_.right + 40, scrolling.selection_.top - 40};
    EXPECT_FALSE(overlay->OnHookLeftClick(outside));
    EXPECT_TRUE(CanvasViewWnd::IsAutoScrolling());
    overlay->StopLongCapture();
    EXPECT_FALSE(CanvasViewWnd::IsAutoScrolling());
}

TEST(ScrollCapture, ABarInsideTheSelectionKeepsItsClicks) {
    // A selection over the whole screen leaves no room around it: the tool
    // box lies inside it.
    ClearSettingsFile();
    Overlay overlay;
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    overlay.Select(POINT{0, 0}, POINT{width, height});
    overlay->OnLongCaptureClicked();
    ASSERT_TRUE(overlay->IsLongCaptureActive());
    QelixTest::PumpUntil([&] { return overlay->GetStitchedImage() != nullptr; }, 1500);
    const RECT toolBox = overlay.PosOf(L"toolbar");
    RECT selection;
    overlay->GetSelectionScreenRect(&selection);
    const POINT onToolBox = overlay.ToScreen(Centre(toolBox));
    ASSERT_TRUE(PtInRect(&selection, onToolBox));
    EXPECT_FALSE(overlay->OnHookLeftClick(onToolBox));
    EXPECT_FALSE(CanvasViewWnd::IsAutoScrolling());
    const RECT preview = overlay.PosOf(L"preview");
    ASSERT_FALSE(IsRectEmpty(&preview));
    const POINT onPreview = overlay.ToScreen(Centre(preview));
    if (PtInRect(&selection, onPreview)) {
        EXPECT_FALSE(overlay->OnHookLeftClick(onPreview));
    }
    // The page itself still toggles.
    const POINT onPage = overlay.ToScreen(POINT{toolBox.left - 200, toolBox.bottom + 200});
    ASSERT_FALSE(overlay->IsOnOverlayControl(onPage));
    EXPECT_TRUE(overlay->OnHookLeftClick(onPage));
    EXPECT_TRUE(CanvasViewWnd::IsAutoScrolling());
}

// A window whose thread stops answering: it neither reads nor answers
// messages for two seconds.
class HungWindow {
public:
    explicit HungWindow(const RECT& screenRect) : rect_(screenRect) {
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        WaitForSingleObject(ready_, 5000);
    }
    ~HungWindow() {
        SetEvent(release_);
        WaitForSingleObject(thread_, 5000);
        CloseHandle(thread_);
        CloseHandle(ready_);
        CloseHandle(release_);
    }

private:
    static DWORD WINAPI Run(LPVOID self) {
        auto* hung = static_cast<HungWindow*>(self);
        HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, hung->rect_.left, hung->rect_.top,
                                      hung->rect_.right - hung->rect_.left, hung->rect_.bottom - hung->rect_.top,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        SetEvent(hung->ready_);
        WaitForSingleObject(hung->release_, 2000);
        DestroyWindow(window);
        return 0;
    }

    RECT rect_;
    HANDLE ready_ = nullptr;
    HANDLE release_ = nullptr;
    HANDLE thread_ = nullptr;
};

TEST(ScrollCapture, AHungWindowNeverHoldsUpTheRelay) {
    ClearSettingsFile();
    const RECT area{300, 200, 600, 450};
    HungWindow hung(area);
    Overlay overlay;
    overlay.Select(POINT{area.left + 20, area.top + 20}, POINT{area.right - 20, area.bottom - 20});
    overlay->OnLongCaptureClicked();
    ASSERT_TRUE(overlay->IsLongCaptureActive());
    SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    const auto start = std::chrono::steady_clock::now();
    SendMessageW(overlay.Handle(), kOverlayWheelMessage, static_cast<WPARAM>(-1), 0);
    SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    EXPECT_TRUE(overlay->OnHookLeftClick(POINT{(area.left + area.right) / 2, (area.top + area.bottom) / 2}));
    SendMessageW(overlay.Handle(), WM_TIMER, kTimerAutoScroll, 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 500);
}

// The live screen shows through the whole window, under the dim layer's
// black outside the selection: nothing of the frozen screen is left there,
// although the list was frozen beside the selection.
TEST(ScrollCapture, BesideTheSelectionOnlyTheDimLayerIsLeft) {
    ScrollingList scrolling;
    Overlay& overlay = scrolling.overlay_;
    ASSERT_TRUE(overlay->IsLongCaptureActive());
    const Picture shown = overlay.Screenshot();
    const RECT& list = scrolling.client_;
    const int middle = (list.top + list.bottom) / 2;
    int frozen = 0;
    for (int x = list.left; x < list.left + 15; ++x) {
        frozen += shown.Rgb(x, middle) != 0;
    }
    EXPECT_EQ(frozen, 0);
}

TEST(ScrollCapture, ARightClickOutsideKeepsTheSelection) {
    ScrollingList scrolling;
    Overlay& overlay = scrolling.overlay_;
    ASSERT_TRUE(overlay->IsLongCaptureActive());
    RECT before;
    overlay->GetSelectionRect(&before);
    overlay.RightClick(before.right + 30, before.bottom + 30);
    overlay.Drag(POINT{before.right + 30, before.top}, POINT{before.right + 90, before.top + 60});
    RECT after;
    overlay->GetSelectionRect(&after);
    EXPECT_EQ(Text(after), Text(before));
    EXPECT_TRUE(overlay->HasSelection());
    EXPECT_TRUE(overlay->IsLongCaptureActive());
    EXPECT_TRUE(overlay.IsOpen());
    overlay.Key(VK_LEFT);
    overlay->GetSelectionRect(&after);
    EXPECT_EQ(Text(after), Text(before));
}

TEST(ScrollCapture, AFailedBitmapKeepsTheLastGoodImage) {
    ScrollingList scrolling;
    Overlay& overlay = scrolling.overlay_;
    scrolling.Turn(-1);
    HBITMAP shown = overlay->GetStitchedImage();
    ASSERT_NE(shown, nullptr);
    const RECT preview = overlay.PosOf(L"preview");
    overlay->KeepStitchedImage(nullptr);
    EXPECT_EQ(overlay->GetStitchedImage(), shown);
    EXPECT_EQ(Text(overlay.PosOf(L"preview")), Text(preview));
    EXPECT_NE(GetObjectType(shown), 0u);
}

TEST(ScrollCapture, EscapeAndExitEndItAndTheOverlayStays) {
    ScrollingList scrolling;
    Overlay& overlay = scrolling.overlay_;
    ASSERT_TRUE(overlay->IsLongCaptureActive());
    overlay.Key(VK_ESCAPE);
    EXPECT_FALSE(overlay->IsLongCaptureActive());
    EXPECT_TRUE(overlay.IsOpen());
    EXPECT_EQ(overlay->GetStitchedImage(), nullptr);
    EXPECT_TRUE(IsRectEmpty(&static_cast<const RECT&>(overlay.PosOf(L"preview"))));
    EXPECT_FALSE(overlay.Get().GetManager().IsLayered());
    // The frozen picture is back.
    const RECT& selection = scrolling.selection_;
    const Picture shown = overlay.Screenshot();
    const Picture frozen = ReadPicture(overlay->GetFrozenScreen());
    const POINT inside = Centre(selection);
    EXPECT_EQ(shown.Rgb(inside.x, inside.y), frozen.Rgb(inside.x, inside.y));

    overlay->OnLongCaptureClicked();
    ASSERT_TRUE(overlay->IsLongCaptureActive());
    overlay->OnExitClicked();
    EXPECT_FALSE(overlay->IsLongCaptureActive());
    EXPECT_TRUE(overlay.IsOpen());
    overlay.Key(VK_ESCAPE);
    EXPECT_TRUE(overlay.WaitClosed());
}

TEST(ScrollCapture, CopyPutsTheStitchedImageOnTheClipboard) {
    ScrollingList scrolling;
    Overlay& overlay = scrolling.overlay_;
    scrolling.Turn(-1);
    scrolling.Turn(-1);
    const Picture image = ReadPicture(overlay->GetStitchedImage());
    overlay->OnFinishClicked();
    ASSERT_TRUE(overlay.WaitClosed());
    ASSERT_TRUE(OpenClipboard(nullptr));
    HBITMAP copied = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    const Picture pasted = copied != nullptr ? ReadPicture(copied) : Picture{};
    CloseClipboard();
    ASSERT_EQ(pasted.width, image.width);
    ASSERT_EQ(pasted.height, image.height);
    EXPECT_EQ(CountListDifferences(pasted, scrolling.client_, scrolling.selection_), 0);
}

TEST(ScrollCapture, EditOpensTheStitchedImageInAnEditorAndEndsTheCapture) {
    ScrollingList scrolling;
    Overlay& overlay = scrolling.overlay_;
    scrolling.Turn(-1);
    const Picture image = ReadPicture(overlay->GetStitchedImage());
    overlay->OnEditClicked();
    ASSERT_TRUE(overlay.WaitClosed());
    HWND editor = FindWindowW(L"qelix_edit_image", nullptr);
    ASSERT_NE(editor, nullptr);
    auto* window = QelixTest::WindowObjectOf<EditImageWnd>(editor);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetImageSize().cx, image.width);
    EXPECT_EQ(window->GetImageSize().cy, image.height);
    // Named after the time it was made, as a PNG.
    EXPECT_EQ(window->GetDocumentPath().size(), std::wstring(L"2026-01-01_00-00-00.png").size());
    EXPECT_EQ(ReadPicture(window->GetBaseImage()).width, image.width);
    DestroyWindow(editor);
}

TEST(ScrollCapture, AnnotationsRefuseIt) {
    ClearSettingsFile();
    Overlay overlay;
    overlay.Select(POINT{300, 200}, POINT{700, 500});
    overlay->OnRectangleToolClicked(false);
    overlay.Drag(POINT{350, 250}, POINT{450, 330});
    ASSERT_EQ(overlay->GetToolsManager().GetShapeCount(), 1);
    overlay->OnLongCaptureClicked();
    EXPECT_FALSE(overlay->IsLongCaptureActive());
    EXPECT_EQ(overlay.ToastText(), L"画布上还有标注，请先清空后再截长图");
}

TEST(ScrollCapture, PinShowsTheStitchedImageWhereTheSelectionIs) {
    ScrollingList scrolling;
    Overlay& overlay = scrolling.overlay_;
    scrolling.Turn(-1);
    const Picture image = ReadPicture(overlay->GetStitchedImage());
    overlay->OnPinClicked();
    ASSERT_TRUE(overlay.WaitClosed());
    HWND pinned = FindWindowW(L"ClipPreview", nullptr);
    ASSERT_NE(pinned, nullptr);
    RECT frame{};
    GetWindowRect(pinned, &frame);
    DestroyWindow(pinned);
    const RECT& selection = scrolling.selection_;
    EXPECT_EQ(Text(frame),
              Text(RECT{selection.left, selection.top, selection.left + image.width, selection.top + image.height}));
}

// Another program's window that opens during a scrolling capture and takes
// the keyboard ends up under the overlay, which has the keyboard back:
// Escape and Return from the keyboard end the capture as they always do.
TEST(ScrollCapture, AWindowOpeningDuringItGoesUnderTheOverlayAndLeavesItTheKeys) {
    struct Case {
        const char* key;
        bool closes;  // else only the capture ends
    };
    const Case cases[] = {{"Escape", false}, {"Return", true}};
    for (const Case& c : cases) {
        ScrollingList scrolling;
        Overlay& overlay = scrolling.overlay_;
        ASSERT_TRUE(overlay->IsLongCaptureActive()) << c.key;
        // Below the tool box, the toast and the preview: only the dim layer
        // lies there.
        RECT beside{700, 600, 1100, 900};
        OffsetRect(&beside, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN));
        QelixTest::NotepadWindow notepad(beside);
        ASSERT_NE(notepad.Handle(), nullptr) << c.key;
        notepad.TakeKeyboard();
        const RECT inside = Deflated(beside, 2);
        const int area = (inside.right - inside.left) * (inside.bottom - inside.top);
        const auto dimmed = [&] {
            const Picture shown = QelixTest::ScreenPicture(inside);
            return shown.Count(RECT{0, 0, shown.width, shown.height}, 0x000000u) == area;
        };
        EXPECT_TRUE(QelixTest::PumpUntil(dimmed, 2000)) << c.key << ": the window lies over the overlay";
        QelixTest::PumpFor(600);
        EXPECT_TRUE(dimmed()) << c.key << ": the window came back over the overlay";
        if (c.closes) {
            const RECT whole{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            const Picture screen = QelixTest::ScreenPicture(whole);
            QelixTest::SaveBgraPng(screen.pixels.data(), screen.width, screen.height,
                                   QelixTest::ArtifactPath(L"scroll-capture-window-opened.png"));
        }
        PressKeys(c.key, [&] { return c.closes ? !overlay.IsOpen() : !overlay->IsLongCaptureActive(); });
        EXPECT_FALSE(overlay.IsOpen() && overlay->IsLongCaptureActive()) << c.key << " did not reach the overlay";
        EXPECT_EQ(overlay.IsOpen(), !c.closes) << c.key;
        EXPECT_EQ(notepad.Text(), L"") << c.key;
    }
}

TEST(ScrollCapture, TheHookTurnsRealInputIntoRelaysAndToggles) {
    ScrollingList scrolling;
    Overlay& overlay = scrolling.overlay_;
    const int height = ImageHeight(overlay.Get());
    INPUT wheel{};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    ASSERT_TRUE(QelixTest::SendInputs({wheel}));
    QelixTest::PumpUntil([&] { return ImageHeight(overlay.Get()) != height; }, 2000);
    EXPECT_EQ(LongList::WheelMessages(), 1);
    EXPECT_EQ(ImageHeight(overlay.Get()), height + kNotchRows);

    INPUT click[2]{};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_TRUE(QelixTest::SendInputs({click[0], click[1]}));
    QelixTest::PumpUntil([] { return CanvasViewWnd::IsAutoScrolling(); }, 1000);
    EXPECT_TRUE(CanvasViewWnd::IsAutoScrolling());
    EXPECT_TRUE(overlay->IsLongCaptureActive());
    RECT selection;
    overlay->GetSelectionScreenRect(&selection);
    EXPECT_EQ(Text(selection), Text(scrolling.selection_));
    overlay->StopLongCapture();
}

// The system holds each mouse message until the hook has answered it. A
// stitch step holding the overlay's thread (half a second on a loaded
// machine) must not hold the wheel with it: the notches turned meanwhile
// are answered at once and each reaches the list once the overlay is free.
TEST(ScrollCapture, NotchesTurnedWhileAStepRunsAreNotHeldUp) {
    ScrollingList scrolling;
    Overlay& overlay = scrolling.overlay_;
    const int height = ImageHeight(overlay.Get());
    constexpr int kNotches = 3;
    std::atomic<long long> longestSendMs{0};
    std::atomic<bool> sent{false};
    std::thread hand([&] {
        INPUT wheel{};
        wheel.type = INPUT_MOUSE;
        wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
        wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
        for (int notch = 0; notch < kNotches; ++notch) {
            const auto start = std::chrono::steady_clock::now();
            SendInput(1, &wheel, sizeof wheel);
            const auto took = std::chrono::steady_clock::now() - start;
            longestSendMs = std::max<long long>(
                longestSendMs, std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
            Sleep(100);
        }
        sent = true;
    });
    Sleep(600);  // the overlay's thread busy
    QelixTest::PumpUntil([&] { return sent.load(); }, 5000);
    hand.join();
    QelixTest::PumpUntil([&] { return ImageHeight(overlay.Get()) == height + kNotches * kNotchRows; }, 3000);
    EXPECT_LT(longestSendMs.load(), 300);
    EXPECT_EQ(LongList::WheelMessages(), kNotches);
    EXPECT_EQ(ImageHeight(overlay.Get()), height + kNotches * kNotchRows);
    const Picture image = ReadPicture(overlay->GetStitchedImage());
    EXPECT_EQ(CountListDifferences(image, scrolling.client_, scrolling.selection_), 0);
}

}  // namespace
}  // namespace OverlayTest
