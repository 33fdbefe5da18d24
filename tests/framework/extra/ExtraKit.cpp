#include "tests/framework/extra/ExtraKit.h"

#include <cstdio>
#include <memory>

#include "framework/core/UIDelegate.h"
#include "framework/core/UILayoutBuilder.h"
#include "framework/core/UIPaintManager.h"
#include "tests/support/HostTools.h"
#include "tests/support/SkinKit.h"
#include "libs/gif/GifEncoder.h"
#include "tests/support/TestWindow.h"

namespace ExtraTest {

namespace {

// A tick the tests post, handled as the timer message of the window timer
// in wParam; the window's own timer messages, which come when the system
// decides, are dropped. (A posted WM_TIMER cannot be marked: its lParam
// would be called as a timer procedure.)
constexpr UINT kTickMessage = WM_APP + 78;
// Posted behind the messages already waiting, so its arrival means they have been handled.
constexpr UINT kDrainedMessage = WM_APP + 77;
// The window timer ids the paint manager gives control timers.
constexpr UINT kFirstTimerId = 1;
constexpr UINT kLastTimerId = 239;

// The skin folder, made once with a copy of every layout.
const std::wstring& SkinFolder() {
    // The static runs the copying once per process; later calls reuse the path.
    static const std::wstring folder = [] {
        const std::wstring skin = QelixTest::OutputPath(L"skin");
        CreateDirectoryW(skin.c_str(), nullptr);
        const std::wstring layouts = QelixTest::SourcePath("tests/framework/extra/layouts");
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((layouts + L"\\*.xml").c_str(), &found);
        for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found)) {
            // FALSE lets the copy overwrite, so an edited layout replaces the one left by an
            // earlier run.
            CopyFileW((layouts + L"\\" + found.cFileName).c_str(), (skin + L"\\" + found.cFileName).c_str(), FALSE);
        }
        if (search != INVALID_HANDLE_VALUE) FindClose(search);
        return skin;
    }();
    // Outside the static on purpose: each call selects the folder again, whatever was selected in
    // between.
    QelixTest::UseSkinFolder(folder);
    return folder;
}

// Answers 0 when every byte was written and 1 after a short write.
int WriteToFile(void* context, const uint8_t* data, size_t length) {
    return std::fwrite(data, 1, length, static_cast<FILE*>(context)) == length ? 0 : 1;
}

}  // namespace

std::wstring SkinPath(const std::wstring& name) { return SkinFolder() + L"\\" + name; }

std::wstring WriteGif(const wchar_t* name, int width, int height, const std::vector<GifFrameSpec>& frames) {
    const std::wstring path = SkinPath(name);
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (file == nullptr) return L"";
    Gif::GifFileOptions options;
    options.write = WriteToFile;
    options.writeContext = file;
    options.width = static_cast<uint16_t>(width);
    options.height = static_cast<uint16_t>(height);
    std::unique_ptr<Gif::GifEncoder> gif = Gif::GifEncoder::Create(options);
    bool written = gif != nullptr;
    // One buffer serves all frames, three bytes a pixel, row by row: at width 40, pixel (2, 1)
    // starts at byte (40 + 2) * 3 = 126.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (const GifFrameSpec& frame : frames) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t color = frame.color(x, y);
                uint8_t* pixel = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                pixel[0] = static_cast<uint8_t>(color >> 16);
                pixel[1] = static_cast<uint8_t>(color >> 8);
                pixel[2] = static_cast<uint8_t>(color);
            }
        }
        Gif::GifFrame encoded;
        encoded.rgb = rgb.data();
        encoded.attributeFlags = Gif::kFrameNoDither;
        encoded.delay = frame.delay;
        // The short circuit keeps a null encoder from being used and stops adding frames after the
        // first failure.
        written = written && gif->AddFrame(encoded) == Gif::GifResult::Ok;
    }
    // Close comes before fclose because the encoder writes through this FILE.
    written = written && gif->Close() == Gif::GifResult::Ok;
    std::fclose(file);
    // A half-written file is removed, so no layout can pick it up.
    if (!written) _wremove(path.c_str());
    return written ? path : L"";
}

ExtraWindow::ExtraWindow(int width, int height, DWORD style) : ManagedWindow(width, height, style) {
    QelixTest::ParkCursor();
}

// The manager holds a pointer to the member notes, which is destroyed before the base class, so it
// is unhooked here.
ExtraWindow::~ExtraWindow() { Manager().RemoveNotifier(&notes); }

LRESULT ExtraWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) return 0;
    if (message == kTickMessage) {
        message = WM_TIMER;
    } else if (message == kDrainedMessage) {
        drained_ = true;
        return 0;
    }
    return ManagedWindow::HandleMessage(message, wParam, lParam);
}

void ExtraWindow::Show(Wui::CControlUI* root) {
    ManagedWindow::Show(root);
    Manager().AddNotifier(&notes);
    notes.seen.clear();
}

bool ExtraWindow::Build(const wchar_t* layout, Wui::CControlUI* parent) {
    SkinFolder();
    Wui::CUILayoutBuilder builder;
    Wui::CControlUI* built = builder.Create(layout, nullptr, nullptr, &Manager(), parent);
    error = builder.GetError();
    return built != nullptr;
}

bool ExtraWindow::Load(const wchar_t* layout) {
    SkinFolder();
    Wui::CUILayoutBuilder builder;
    Wui::CControlUI* root = builder.Create(layout, nullptr, nullptr, &Manager(), nullptr);
    error = builder.GetError();
    if (root == nullptr) return false;
    Show(root);
    return true;
}

// Messages that handlers post meanwhile land behind the marker and may still be waiting on return.
void ExtraWindow::Drain() {
    drained_ = false;
    ::PostMessageW(Handle(), kDrainedMessage, 0, 0);
    QelixTest::PumpUntil([this] { return drained_; });
}

void ExtraWindow::Tick(int count) {
    for (int tick = 0; tick < count; ++tick) {
        // Ids without a running timer are posted too, since the window does not track which are in
        // use. Draining each round finishes one tick before the next and keeps the queue short.
        for (UINT id = kFirstTimerId; id <= kLastTimerId; ++id) ::PostMessageW(Handle(), kTickMessage, id, 0);
        Drain();
    }
}

void ExtraWindow::Repaint() {
    Manager().InvalidateWindow();
    UpdateWindow(Handle());
    Drain();
}

uint32_t ExtraWindow::Pixel(int x, int y) {
    RECT client{};
    GetClientRect(Handle(), &client);
    const auto* bits = reinterpret_cast<const uint32_t*>(Manager().GetOffscreenBits());
    if (bits == nullptr) return 0xDEADBEEF;
    // The bitmap is stored bottom row first: in a client area 300 high, y 25 is row 274.
    return bits[static_cast<size_t>(client.bottom - 1 - y) * client.right + x];
}

void ExtraWindow::Click(int x, int y) {
    SendMouse(WM_MOUSEMOVE, x, y);
    SendMouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    SendMouse(WM_LBUTTONUP, x, y);
}

// The delegate keeps a pointer to this counter, so the counter must outlive the controls it
// watches.
void LifeCounter::Watch(Wui::CControlUI* control) {
    ++watched_;
    control->destroySource.Add(Wui::CDelegate<LifeCounter, LifeCounter>(this, &LifeCounter::OnDestroyed));
}

}  // namespace ExtraTest
