// The build's dependencies are really linked and work under Wine, the
// program's resources are embedded, and the test helpers do what they say.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <stb_image.h>
#include <stb_image_write.h>
#include <gdiplus.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestWindow.h"

namespace {

// Makes a test picture as RGBA bytes, rows from the top with no padding, so the stride callers
// pass is width * 4. The four channels follow different formulas, so swapped channels, swapped
// axes or lost alpha change the bytes. The widths used here stay at 64 or below, which keeps alpha
// at 192 or more: WebP's default lossless mode may rewrite the colour of fully transparent pixels,
// and an exact comparison would then fail.
std::vector<unsigned char> Gradient(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<unsigned char>(x * 7);
            p[1] = static_cast<unsigned char>(y * 5);
            p[2] = static_cast<unsigned char>(x ^ y);
            p[3] = static_cast<unsigned char>(255 - x);
        }
    return pixels;
}

// Write callback for stb: context is the vector whose address the caller passed, and appending
// lets the data arrive in one call or in several.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

TEST(Dependencies, ZlibRoundTrip) {
    std::string text;
    // The repeated prefix makes the text easy to pack: 6000 bytes of prefix and 2890 digits are
    // 8890 bytes, so the packed form must stay below 2222.
    for (int i = 0; i < 1000; ++i) text += "qelix " + std::to_string(i);
    // compressBound gives the worst-case size, so compress has room enough. packedSize goes in as
    // the buffer's capacity and comes out as the bytes really written, which uncompress needs
    // later.
    uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
    std::vector<Bytef> packed(packedSize);
    ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                       static_cast<uLong>(text.size())), Z_OK);
    EXPECT_LT(packedSize, text.size() / 4);
    std::string unpacked(text.size(), '\0');
    uLongf unpackedSize = static_cast<uLongf>(unpacked.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &unpackedSize, packed.data(), packedSize), Z_OK);
    EXPECT_EQ(unpacked, text);
}

TEST(Dependencies, StbPngWriteAndRead) {
    const int width = 37, height = 21;
    std::vector<unsigned char> pixels = Gradient(width, height), png;
    ASSERT_NE(stbi_write_png_to_func(AppendBytes, &png, width, height, 4, pixels.data(), width * 4), 0);
    int w = 0, h = 0, channels = 0;
    unsigned char* decoded = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(std::memcmp(decoded, pixels.data(), pixels.size()), 0);
    stbi_image_free(decoded);
}

TEST(Dependencies, WebpLosslessRoundTrip) {
    const int width = 64, height = 40;
    std::vector<unsigned char> pixels = Gradient(width, height);
    uint8_t* encoded = nullptr;
    size_t encodedSize = WebPEncodeLosslessRGBA(pixels.data(), width, height, width * 4, &encoded);
    ASSERT_GT(encodedSize, 0u);
    int w = 0, h = 0;
    uint8_t* decoded = WebPDecodeRGBA(encoded, encodedSize, &w, &h);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(std::memcmp(decoded, pixels.data(), pixels.size()), 0);
    WebPFree(decoded);
    WebPFree(encoded);
}

TEST(Resources, SkinArchiveIsEmbeddedAsZip) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(134), L"ZIP");
    ASSERT_NE(info, nullptr);
    DWORD size = SizeofResource(module, info);
    auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, info)));
    ASSERT_NE(bytes, nullptr);
    // Keeps the 4-byte signature read inside the resource. A ZIP's end record alone takes 22
    // bytes, and an archive with no entries starts with that record instead of the signature
    // compared here.
    ASSERT_GT(size, 22u);
    EXPECT_EQ(std::memcmp(bytes, "PK\x03\x04", 4), 0);
}

TEST(Resources, IconsAndCursorsLoad) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    for (int id : {107, 108}) EXPECT_NE(LoadIconW(module, MAKEINTRESOURCEW(id)), nullptr) << id;
    struct Case { int id; DWORD hotX, hotY; };
    const Case cursors[] = {{129, 2, 4}, {130, 15, 16}, {131, 15, 16}, {132, 15, 16}, {133, 16, 16}};
    for (const Case& c : cursors) {
        // Without LR_SHARED the cursor belongs to the caller, hence DestroyCursor at the loop's
        // end.
        HCURSOR cursor = static_cast<HCURSOR>(
            LoadImageW(module, MAKEINTRESOURCEW(c.id), IMAGE_CURSOR, 32, 32, 0));
        ASSERT_NE(cursor, nullptr) << c.id;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(cursor, &info)) << c.id;
        EXPECT_EQ(info.xHotspot, c.hotX) << c.id;
        EXPECT_EQ(info.yHotspot, c.hotY) << c.id;
        // GetIconInfo hands out bitmap copies that the caller must delete; hbmColor is null for a
        // black-and-white cursor.
        if (info.hbmMask) DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        DestroyCursor(cursor);
    }
}

TEST(HostTools, RunHostReportsOutputAndExitCode) {
    QelixTest::HostResult result = QelixTest::RunHost("echo from-host; exit 3");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.output, "from-host\n");
}

TEST(HostTools, PathsConvertBothWays) {
    std::wstring file = QelixTest::OutputPath(L"路径 test.txt");
    std::string unixPath = QelixTest::UnixPath(file);
    ASSERT_FALSE(unixPath.empty());
    EXPECT_EQ(unixPath[0], '/');
    EXPECT_EQ(QelixTest::UnixPath(QelixTest::WindowsPath(unixPath)), unixPath);
}

TEST(HostTools, HostPythonReadsAPngWrittenHere) {
    const int width = 30, height = 20;
    std::vector<unsigned char> pixels = Gradient(width, height), png;
    ASSERT_NE(stbi_write_png_to_func(AppendBytes, &png, width, height, 4, pixels.data(), width * 4), 0);
    std::wstring file = QelixTest::OutputPath(L"gradient.png");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // host's Python opens the file.
    std::ofstream(file.c_str(), std::ios::binary).write(reinterpret_cast<char*>(png.data()), png.size());
    std::string command = std::string(QelixTest::kHostPython) +
        " -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
        "print(im.size, im.mode, im.getpixel((3, 2)))\" " + QelixTest::ShellQuote(QelixTest::UnixPath(file));
    QelixTest::HostResult result = QelixTest::RunHost(command);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // Gradient at x = 3, y = 2: 3 * 7 = 21, 2 * 5 = 10, 3 ^ 2 = 1 and 255 - 3 = 252.
    EXPECT_EQ(result.output, "(30, 20) RGBA (21, 10, 1, 252)\n");
}

TEST(Dialogs, ScriptedDialogsAnswerInsteadOfAPerson) {
    // While this object lives, Wui::SystemDialogs() gives its scripted answers and records the
    // message boxes it was asked for.
    QelixTest::ScriptedDialogs dialogs;
    dialogs.messageBoxAnswer = IDYES;
    EXPECT_EQ(Wui::SystemDialogs().MessageBox(nullptr, L"继续?", L"Wui", MB_YESNO), IDYES);
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes[0].text, L"继续?");

    wchar_t file[MAX_PATH] = L"";
    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.lpstrFile = file;
    request.nMaxFile = MAX_PATH;
    EXPECT_FALSE(Wui::SystemDialogs().GetSaveFileName(&request));
    dialogs.fileAnswer = L"C:\\shots\\a.png";
    EXPECT_TRUE(Wui::SystemDialogs().GetSaveFileName(&request));
    EXPECT_STREQ(file, L"C:\\shots\\a.png");
    // The offsets count characters from 0, as the real dialog does: in C:\shots\a.png the name
    // starts at 9 and the extension, after the dot, at 11.
    EXPECT_EQ(request.nFileOffset, 9);
    EXPECT_EQ(request.nFileExtension, 11);
}

TEST(Windows, TestWindowReceivesPostedMessages) {
    // Static, so that both lambdas can reach it without a capture; the assignment below resets it
    // if the test is run again in the same process.
    static int received;
    received = 0;
    QelixTest::TestWindow window(200, 100, [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_APP + 7) received = static_cast<int>(wParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    });
    ASSERT_TRUE(IsWindow(window.Handle()));
    RECT client{};
    GetClientRect(window.Handle(), &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    PostMessageW(window.Handle(), WM_APP + 7, 42, 0);
    // A posted message waits in the queue until it is dispatched, so the check has to pump; the
    // limit keeps a lost message from hanging the test.
    EXPECT_TRUE(QelixTest::PumpUntil([] { return received == 42; }, 2000));
}

TEST(Fonts, WindowsFamiliesAreMappedToInstalledFonts) {
    HDC dc = CreateCompatibleDC(nullptr);
    for (const wchar_t* face : {L"Arial", L"Tahoma", L"微软雅黑"}) {
        HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        // 8 counts the characters: two Chinese, a space and five Latin letters.
        EXPECT_TRUE(GetTextExtentPoint32W(dc, L"截图 qelix", 8, &size)) << face;
        EXPECT_GT(size.cx, 40) << face;
        wchar_t actual[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, actual);
        EXPECT_STRNE(actual, L"") << face;
        // A font still selected into a DC must not be deleted, so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
}

// Whether two pictures differ where Chinese text stands: two different
// texts the font cannot draw come out as the same row of boxes.
bool SamePixels(const QelixTest::Picture& a, const QelixTest::Picture& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// What a native tooltip shows of a text, tracked at a fixed point.
QelixTest::Picture TooltipPicture(const wchar_t* text, const std::wstring& screenshot = L"") {
    QelixTest::TestWindow owner(200, 100);
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0,
                               0, 0, owner.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // Tracking shows the tip on request, without a hovering pointer, and TTF_ABSOLUTE puts it
    // exactly at the given point, so two captures share the same place.
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = owner.Handle();
    tool.lpszText = const_cast<wchar_t*>(text);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(300, 300));
    // Activation comes last: the tool must be added first, and the position set beforehand keeps
    // the tip from appearing elsewhere.
    SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    QelixTest::PumpUntil([tip] { return IsWindowVisible(tip) != FALSE; });
    // Visible does not yet mean painted; the extra pumping lets the tip draw before it is
    // captured.
    QelixTest::PumpFor(200);
    const QelixTest::Picture picture = QelixTest::WindowPicture(tip);
    if (!screenshot.empty()) QelixTest::SavePicture(picture, screenshot);
    DestroyWindow(tip);
    return picture;
}

// Native controls draw with the system's fonts (Latin ones here), which
// reach Chinese glyphs through the prefix's font links.
TEST(Fonts, NativeTooltipsShowChinese) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    const QelixTest::Picture first = TooltipPicture(L"点击截图", L"tooltip-chinese.png");
    const QelixTest::Picture second = TooltipPicture(L"打开设置");
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_FALSE(SamePixels(first, second)) << "the tooltip shows boxes for Chinese";
    // Characters no font has are boxes alike: the pictures differ by the glyphs alone.
    EXPECT_TRUE(SamePixels(TooltipPicture(L"\xE000\xE001\xE002\xE003"), TooltipPicture(L"\xE004\xE005\xE006\xE007")));
}

// The title bar of a save dialog titled `title`, captured while it is open.
QelixTest::Picture SaveDialogTitlePicture(const wchar_t* title, const std::wstring& screenshot = L"") {
    // The timer callback is a plain function without captures, so it shares its data with this
    // function through statics. They are reset on each call, and two calls must not overlap.
    static QelixTest::Picture caption;
    static std::wstring name;
    caption = QelixTest::Picture{};
    name = screenshot;
    // Set before the dialog opens because GetSaveFileNameW blocks: the dialog's own message loop
    // is what runs this callback, first after about 300 ms.
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) {
        // #32770 is the class of standard dialogs, and the title is not looked at, so no other
        // top-level dialog may be open meanwhile.
        HWND dialog = FindWindowW(L"#32770", nullptr);
        // Ticks before the dialog shows are passed over, and so are those after the capture, while
        // the posted cancel takes effect.
        if (dialog == nullptr || !IsWindowVisible(dialog) || !caption.IsEmpty()) return;
        RECT frame{}, client{};
        GetWindowRect(dialog, &frame);
        GetClientRect(dialog, &client);
        MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
        caption = QelixTest::ScreenPicture(RECT{frame.left, frame.top, frame.right, client.top});
        if (!name.empty()) QelixTest::SavePicture(QelixTest::WindowPicture(dialog), name);
        // Cancelling ends the modal call, so its result is ignored. Posting lets the callback
        // return before the dialog closes.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    wchar_t path[MAX_PATH] = L"shot.png";
    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    // The filter list ends in two NULs: the last one written here and the literal's own
    // terminator.
    request.lpstrFilter = L"PNG (*.png)\0*.png\0";
    request.lpstrFile = path;
    request.nMaxFile = MAX_PATH;
    request.lpstrTitle = title;
    request.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT;
    GetSaveFileNameW(&request);
    KillTimer(nullptr, timer);
    return caption;
}

TEST(Fonts, DialogTitlesShowChinese) {
    const QelixTest::Picture first = SaveDialogTitlePicture(L"保存截图", L"save-dialog-title-chinese.png");
    const QelixTest::Picture second = SaveDialogTitlePicture(L"另存图片");
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_FALSE(SamePixels(first, second)) << "the title bar shows boxes for Chinese";
    // Counter-check: characters without glyphs must give equal title bars, so the difference above
    // comes from the glyphs and not from the capture.
    EXPECT_TRUE(SamePixels(SaveDialogTitlePicture(L"\xE000\xE001\xE002\xE003"),
                           SaveDialogTitlePicture(L"\xE004\xE005\xE006\xE007")));
}

TEST(Fonts, GdiplusFindsTheFamiliesTheLayoutsName) {
    for (const wchar_t* face : {L"Arial", L"Tahoma", L"Microsoft Sans Serif", L"Segoe UI", L"微软雅黑"}) {
        Gdiplus::GpFontFamily* family = nullptr;
        EXPECT_EQ(Gdiplus::DllExports::GdipCreateFontFamilyFromName(face, nullptr, &family), Gdiplus::Ok) << face;
        if (family) Gdiplus::DllExports::GdipDeleteFontFamily(family);
    }
    Gdiplus::GpFontFamily* generic = nullptr;
    EXPECT_EQ(Gdiplus::DllExports::GdipGetGenericFontFamilySansSerif(&generic), Gdiplus::Ok);
    EXPECT_NE(generic, nullptr);
}

}  // namespace
