/*
 * Runs a scrolling window on a second thread and drives it from the caller's thread by window
 * messages. The constructor waits until the thread has created and shown the window; the
 * destructor closes the window and joins the thread. Showing, wheel scrolling and resizing all end
 * in ScrollTo, which fixes the top line, sets the scroll bar and repaints. Painting goes through a
 * bitmap that keeps the drawn lines, so a clock tick redraws just the header.
 */
#include "tests/support/LivePage.h"

#include <algorithm>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIRenderer.h"

namespace QelixTest {

namespace {

constexpr UINT kShowMessage = WM_APP + 1;   // wParam the kind, lParam the top line
constexpr UINT kLinesMessage = WM_APP + 2;  // answers the lines the page has
constexpr UINT kHoldMessage = WM_APP + 3;   // wParam: milliseconds the thread sleeps
constexpr UINT_PTR kClockTimer = 1;
const wchar_t kLabelClass[] = L"QelixLivePageLabel";
constexpr UINT kClockTickMs = 100;
// A growing page loads this many lines when its view comes within
// kLoadAhead lines of the end.
constexpr int kLoadedLines = 30;
constexpr int kLoadAhead = 10;

}  // namespace

// Lives on Run's stack and is used by the page's thread alone, without locks.
class LivePage::Window {
public:
    explicit Window(HWND handle) : handle_(handle) {}

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // Null for the messages CreateWindowExW sends, since Run stores the pointer after the
        // window exists.
        auto* page = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (page == nullptr) return DefWindowProcW(window, message, wParam, lParam);
        return page->Handle(message, wParam, lParam);
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case kShowMessage: Show(static_cast<LivePageKind>(wParam), static_cast<int>(lParam)); return 0;
            case kLinesMessage: return lines_;
            case kHoldMessage: Sleep(static_cast<DWORD>(wParam)); return 0;
            case WM_MOUSEWHEEL: OnWheel(GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
            case WM_TIMER:
                // Counts timer messages handled, not time passed: ticks missed while the thread
                // sleeps in a hold are not made up.
                ++tick_;
                InvalidateRect(handle_, &clock_, FALSE);
                if (label_ != nullptr) InvalidateRect(label_, nullptr, FALSE);
                return 0;
            case WM_SIZE: OnSize(); return 0;
            case WM_ERASEBKGND: return 1;
            case WM_PAINT: OnPaint(); return 0;
            case WM_DESTROY: PostQuitMessage(0); return 0;
            default: return DefWindowProcW(handle_, message, wParam, lParam);
        }
    }

    // The ticking label: a window of its own over the page.
    static LRESULT CALLBACK LabelProcedure(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* page = reinterpret_cast<Window*>(GetWindowLongPtrW(GetParent(label), GWLP_USERDATA));
        if (message == WM_ERASEBKGND) return 1;
        if (message != WM_PAINT || page == nullptr || !page->rows_) {
            return DefWindowProcW(label, message, wParam, lParam);
        }
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(label, &paint);
        page->rows_->DrawLabel(dc, page->tick_);
        EndPaint(label, &paint);
        return 0;
    }

private:
    // The rows the scrolled lines show in: between the header and the footer.
    int ViewRows() const { return rows_ ? view_.cy - rows_->HeaderRows() - rows_->FooterRows() : 0; }
    int ViewLines() const { return rows_ ? ViewRows() / rows_->LineRows() : 0; }
    int LastTopLine() const { return std::max(0, lines_ - ViewLines()); }

    // ShowLabel comes before the timer is chosen, because label_ tells whether a label ticks.
    // ScrollTo comes last, as it needs the new rows_ and lines_. A resize comes here too and takes
    // a growing page back to 120 lines and the clock to tick 0.
    void Show(LivePageKind kind, int topLine) {
        kind_ = kind;
        rows_ = std::make_unique<LivePageRows>(kind, view_.cx);
        lines_ = rows_->FirstLines();
        tick_ = 0;
        clock_ = rows_->ClockRect();
        ShowLabel();
        if (IsRectEmpty(&clock_) && label_ == nullptr) {
            KillTimer(handle_, kClockTimer);
        } else {
            SetTimer(handle_, kClockTimer, kClockTickMs, nullptr);
        }
        ScrollTo(topLine);
    }

    void ShowLabel() {
        const RECT place = rows_->FloatingRect(view_.cy);
        if (kind_ != LivePageKind::kTickingLabel) {
            if (label_ != nullptr) DestroyWindow(label_);
            label_ = nullptr;
            return;
        }
        if (label_ == nullptr) {
            label_ = CreateWindowExW(0, kLabelClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, handle_, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        }
        SetWindowPos(label_, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOACTIVATE);
    }

    void OnWheel(int delta) {
        // Deltas below a notch add up: three of 50 make 150, which gives one notch and leaves 30.
        // A negative rest keeps its sign.
        wheel_ += delta;
        const int notches = wheel_ / WHEEL_DELTA;
        wheel_ -= notches * WHEEL_DELTA;
        ScrollTo(topLine_ - notches * kLinesANotch);
    }

    void ScrollTo(int topLine) {
        topLine_ = std::clamp(topLine, 0, LastTopLine());
        if (kind_ == LivePageKind::kGrowing && topLine_ + ViewLines() + kLoadAhead >= lines_) {
            lines_ = std::min(lines_ + kLoadedLines, static_cast<int>(LivePageRows::kMostLines));
        }
        // A bar in pixels ends where the last top line puts the view.
        const int unit = LivePageRows::ScrollsInPixels(kind_) ? rows_->LineRows() : 1;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        // A bar's furthest position is nMax - nPage + 1. With 600 lines and 930 view rows the last
        // top line is 554, so nMax is 11080 + 930 - 1 = 12009 and the bar ends at 11080. Counting
        // the content's 12000 rows instead would stop it at 11070.
        info.nMax = unit == 1 ? lines_ - 1 : LastTopLine() * unit + ViewRows() - 1;
        info.nPage = static_cast<UINT>(unit == 1 ? ViewLines() : ViewRows());
        info.nPos = topLine_ * unit;
        SetScrollInfo(handle_, SB_VERT, &info, TRUE);
        linesDrawn_ = false;
        InvalidateRect(handle_, nullptr, FALSE);
        // Paints before returning, so the caller of LivePage::Show finds the page painted.
        UpdateWindow(handle_);
    }

    void OnSize() {
        RECT client{};
        GetClientRect(handle_, &client);
        // With the size unchanged, going on would restart the clock and drop loaded lines.
        if (client.right == view_.cx && client.bottom == view_.cy) return;
        view_ = SIZE{client.right, client.bottom};
        bitmap_.Reset(nullptr);
        if (rows_) Show(kind_, topLine_);
    }

    // The view in memory: the lines from the top line, the header, the
    // footer and the button over them.
    void Compose(HDC dc) {
        // The lines stay in the bitmap until ScrollTo or a new bitmap clears the flag. The loop
        // runs to the bottom edge, under any footer, so the footer and the button must be drawn
        // after it. The header is redrawn each time for its clock.
        if (!linesDrawn_) {
            const int header = rows_->HeaderRows(), lineRows = rows_->LineRows();
            for (int i = 0; header + i * lineRows < view_.cy; ++i) {
                rows_->DrawLine(dc, topLine_ + i, header + i * lineRows, lines_);
            }
            rows_->DrawFooter(dc, view_.cy);
            rows_->DrawButton(dc, view_.cy);
            linesDrawn_ = true;
        }
        rows_->DrawHeader(dc, tick_);
    }

    void OnPaint() {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(handle_, &paint);
        if (rows_ && view_.cx > 0 && view_.cy > 0) {
            Wui::UIMemoryDc memory(dc);
            if (!bitmap_) {
                BYTE* bits = nullptr;
                bitmap_.Reset(Wui::CUIRenderer::CreateDib32(dc, view_.cx, -view_.cy, &bits));
                linesDrawn_ = false;
            }
            Wui::UISelection select(memory.Get(), bitmap_.Get());
            Compose(memory.Get());
            const RECT& area = paint.rcPaint;
            BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory.Get(), area.left,
                   area.top, SRCCOPY);
        }
        EndPaint(handle_, &paint);
    }

    HWND handle_;
    SIZE view_{};
    LivePageKind kind_ = LivePageKind::kUniqueRows;
    std::unique_ptr<LivePageRows> rows_;
    int lines_ = 0;
    int topLine_ = 0;
    int wheel_ = 0;
    int tick_ = 0;
    RECT clock_{};
    HWND label_ = nullptr;
    Wui::UIBitmapHandle bitmap_;
    bool linesDrawn_ = false;
};

LivePage::LivePage() {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Started in the body because thread_ is declared before the other members: its initialiser
    // would let Run use them too early.
    thread_ = std::thread([this] { Run(); });
    WaitForSingleObject(ready_, 10000);
    if (window_ != nullptr) Show(LivePageKind::kUniqueRows);
}

LivePage::~LivePage() {
    // Posted because a window can be destroyed only by its own thread. WM_CLOSE leads to
    // WM_DESTROY, the quit message and the end of Run, which the join waits for.
    if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
    if (thread_.joinable()) thread_.join();
    CloseHandle(ready_);
}

void LivePage::Run() {
    // Once per process: registering the same class names again would fail and leave a second page
    // without a window.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Window::Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = L"QelixLivePage";
        WNDCLASSW labelClass = windowClass;
        labelClass.lpfnWndProc = Window::LabelProcedure;
        labelClass.lpszClassName = kLabelClass;
        return RegisterClassW(&windowClass) != 0 && RegisterClassW(&labelClass) != 0;
    }();
    HWND window = registered ? CreateWindowExW(0, L"QelixLivePage", L"Orders - live page",
                                               WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_CLIPCHILDREN, 0, 0, 800, 600,
                                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)
                             : nullptr;
    Window page(window);
    if (window != nullptr) {
        // Set before the window is shown, so the WM_SIZE of maximising reaches OnSize and fills
        // view_.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&page));
        ShowWindow(window, SW_SHOWMAXIMIZED);
        UpdateWindow(window);
    }
    // Written before the event is set, so the waiting constructor sees the handle, or null if
    // creation failed.
    window_ = window;
    SetEvent(ready_);
    if (window == nullptr) return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}

void LivePage::Show(LivePageKind kind, int topLine) {
    // TopLine and LastTopLine divide by this, so it must match the unit ScrollTo picks.
    unitRows_ = LivePageRows::ScrollsInPixels(kind) ? LivePageRows::LineRowsOf(kind) : 1;
    SendMessageW(window_, kShowMessage, static_cast<WPARAM>(kind), topLine);
}

// Posted, so the caller goes on while the thread sleeps; a message sent during the sleep, as Lines
// does, waits for its end.
void LivePage::Hold(DWORD milliseconds) { PostMessageW(window_, kHoldMessage, milliseconds, 0); }

int LivePage::TopLine() const {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    return GetScrollInfo(window_, SB_VERT, &info) ? info.nPos / unitRows_ : -1;
}

int LivePage::Lines() const { return static_cast<int>(SendMessageW(window_, kLinesMessage, 0, 0)); }

int LivePage::LastTopLine() const {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (!GetScrollInfo(window_, SB_VERT, &info)) return -1;
    // Undoes the sum in ScrollTo: (12009 + 1 - 930) / 20 = 554.
    return std::max(0, info.nMax + 1 - static_cast<int>(info.nPage)) / unitRows_;
}

RECT LivePage::ClientRect() const {
    RECT rect{};
    GetClientRect(window_, &rect);
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace QelixTest
