/*
 * Puts images, files and text on the real clipboard through the application's copy functions, then
 * reads them back through the Win32 clipboard and, for some formats, through xclip on the X side
 * of Wine. Blocks come back as byte strings, which DibPixels and DroppedFile turn into values that
 * can be compared with the source. Where a test goes on after the Win32 checks, OpenedClipboard
 * sits in an inner scope, so the clipboard is closed again before X is asked or the next copy is
 * made. The last tests need no clipboard: they check the packed DIB's layout for each bit depth,
 * the deletion of old clip files and the path of the clip folder.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <functional>
#include <thread>

#include "app/shell/ClipboardOutput.h"
#include "app/shell/TextConversion.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/support/HostTools.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::ShellQuote;

// The clipboard opened for reading for the length of a scope.
class OpenedClipboard {
public:
    // Opening fails while another window holds the clipboard, so the result is kept and the tests
    // assert IsOpen() before they read.
    OpenedClipboard() : open_(OpenClipboard(nullptr) != FALSE) {}
    ~OpenedClipboard() {
        // A failed open leaves nothing to close here.
        if (open_) CloseClipboard();
    }
    bool IsOpen() const { return open_; }

    // Copies a format's whole memory block; an absent format gives an empty string. The clipboard
    // keeps ownership of the handle, so it is unlocked but not freed. GlobalSize may be more than
    // the writer asked for, so the copy can have extra bytes at its end.
    std::string Bytes(UINT format) const {
        HGLOBAL block = GetClipboardData(format);
        if (!block) return std::string();
        const void* bytes = GlobalLock(block);
        std::string copy(static_cast<const char*>(bytes), GlobalSize(block));
        GlobalUnlock(block);
        return copy;
    }

private:
    bool open_;
};

// The pixels of a packed 24-bit DIB (bottom-up rows padded to 4 bytes).
ShellTest::Pixels DibPixels(const std::string& dib) {
    ShellTest::Pixels pixels;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    pixels.width = header->biWidth;
    pixels.height = header->biHeight;
    // Rounds up to a multiple of 4: a width of 33 gives 99 bytes, and (99 + 3) / 4 * 4 = 100.
    const size_t rowBytes = (static_cast<size_t>(pixels.width) * 3 + 3) / 4 * 4;
    // The pixels follow the header directly only because a 24-bit DIB is expected here; one of 8
    // bits or fewer would have a colour table in between.
    const auto* bits = reinterpret_cast<const uint8_t*>(dib.data()) + header->biSize;
    for (int y = 0; y < pixels.height; ++y) {
        // The last stored row is the top one: with a height of 17, y = 0 reads stored row 16.
        const uint8_t* row = bits + (pixels.height - 1 - y) * rowBytes;
        for (int x = 0; x < pixels.width; ++x) {
            // A DIB stores blue, green, red. The alpha byte is set to 0xFF so that the values can
            // be compared directly with those of ReadPixels.
            pixels.values.push_back(0xFF000000u | row[x * 3 + 2] << 16 | row[x * 3 + 1] << 8 | row[x * 3]);
        }
    }
    return pixels;
}

// Gives the first path of a CF_HDROP block, reading up to its terminating null. A block that is
// too short, has its list at another offset or is not in wide characters gives "?", which no
// Windows file name can contain, so the comparison with the path fails.
std::wstring DroppedFile(const std::string& block) {
    const auto* files = reinterpret_cast<const DROPFILES*>(block.data());
    if (block.size() < sizeof(DROPFILES) || files->pFiles != sizeof(DROPFILES) || !files->fWide) return L"?";
    return reinterpret_cast<const wchar_t*>(block.data() + files->pFiles);
}

// Turns each %XX into its byte, so "plain%20name" becomes "plain name". A '%' without two
// characters after it is copied as it is.
std::string PercentDecoded(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// What the X side reads from the clipboard as `target` once Wine offers
// what `expected` accepts (Wine hands the clipboard over to X a little later).
QelixTest::HostResult ReadXClipboard(const std::string& target,
                                     const std::function<bool(const std::string&)>& expected) {
    QelixTest::HostResult result;
    // Up to 50 tries with 100 ms between them, so about five seconds plus the time xclip takes.
    // The last result is returned even when it was never accepted, so callers have to check it
    // themselves.
    for (int attempt = 0; attempt < 50; ++attempt) {
        result = QelixTest::RunHost("xclip -o -selection clipboard -t " + target);
        if (result.exitCode == 0 && expected(result.output)) break;
        Sleep(100);
    }
    return result;
}

TEST(ClipboardOutput, ImageGoesAsA24BitDib) {
    QelixTest::TestWindow window(60, 40);
    const int width = 33, height = 17;  // rows of 99 bytes get padded
    auto bitmap = ShellTest::MakeBitmap(width, height, ShellTest::TestColor);
    ASSERT_TRUE(CopyBitmapToClipboard(bitmap.Get(), window.Handle()));
    {
        OpenedClipboard clipboard;
        ASSERT_TRUE(clipboard.IsOpen());
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
        const std::string dib = clipboard.Bytes(CF_DIB);
        ASSERT_GE(dib.size(), sizeof(BITMAPINFOHEADER));
        const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
        EXPECT_EQ(header->biBitCount, 24);
        // 33 pixels of 3 bytes are 99, padded to 100 per row; 17 rows make 1700 bytes.
        EXPECT_EQ(header->biSizeImage, 100u * height);
        ASSERT_GE(dib.size(), sizeof(BITMAPINFOHEADER) + header->biSizeImage);
        EXPECT_EQ(DibPixels(dib).values, ShellTest::ReadPixels(bitmap.Get()).values);
    }

    // The X side gets it as a BMP file with the same pixels.
    const auto bmp = ReadXClipboard("image/bmp", [](const std::string& bytes) { return bytes.size() == 1754; });
    ASSERT_EQ(bmp.exitCode, 0) << bmp.output;
    const std::wstring file = ShellTest::FreshPath(L"from-x-clipboard.bmp");
    ShellTest::WriteFileBytes(file, bmp.output.data(), bmp.output.size());
    const auto check = ShellTest::CheckImage("format", file, ShellTest::RgbaBytes(ShellTest::ReadPixels(bitmap.Get())),
                                             width, height, "BMP");
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST(ClipboardOutput, ImageAndFileGoTogether) {
    QelixTest::TestWindow window(60, 40);
    auto bitmap = ShellTest::MakeBitmap(8, 6, ShellTest::TestColor);
    const std::wstring path = ShellTest::FreshPath(L"剪贴_\u0416.png");
    ShellTest::WriteFileBytes(path, "x", 1);
    ASSERT_TRUE(CopyBitmapAndFileToClipboard(bitmap.Get(), window.Handle(), path));
    {
        OpenedClipboard clipboard;
        ASSERT_TRUE(clipboard.IsOpen());
        EXPECT_EQ(DibPixels(clipboard.Bytes(CF_DIB)).values, ShellTest::ReadPixels(bitmap.Get()).values);
        const std::string files = clipboard.Bytes(CF_HDROP);
        // The DROPFILES header takes 20 bytes, and two wide nulls take 4 more: one ends the path,
        // the other ends the list.
        EXPECT_EQ(files.size(), 24 + 2 * path.size());
        EXPECT_EQ(DroppedFile(files), path);
        auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 1u);
    }

    // The X side reads the file as a URI (Wine garbles names outside ASCII
    // there, so this one has a plain name).
    const std::wstring plain = ShellTest::FreshPath(L"plain name.png");
    ShellTest::WriteFileBytes(plain, "x", 1);
    ASSERT_TRUE(CopyBitmapAndFileToClipboard(bitmap.Get(), window.Handle(), plain));
    const std::string uri = "file://" + QelixTest::UnixPath(plain);
    const auto uris = ReadXClipboard("text/uri-list", [&](const std::string& list) {
        // The carriage return that ends a line of a URI list is compared too, so a longer name
        // that merely starts with the expected one is not accepted.
        return PercentDecoded(list).compare(0, uri.size() + 1, uri + "\r") == 0;
    });
    EXPECT_EQ(uris.exitCode, 0) << uris.output;
    EXPECT_EQ(PercentDecoded(uris.output).substr(0, uri.size()), uri);

    // An empty path puts the image alone.
    ASSERT_TRUE(CopyBitmapAndFileToClipboard(bitmap.Get(), window.Handle(), L""));
    // These queries work without opening the clipboard. The missing CF_HDROP also shows that the
    // file list of the copy before is gone.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
}

TEST(ClipboardOutput, FileAlone) {
    EXPECT_FALSE(CopyFileToClipboard(L""));
    const std::wstring path = ShellTest::FreshPath(L"recording.gif");
    ASSERT_TRUE(CopyFileToClipboard(path));
    OpenedClipboard clipboard;
    ASSERT_TRUE(clipboard.IsOpen());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(DroppedFile(clipboard.Bytes(CF_HDROP)), path);
}

TEST(ClipboardOutput, TextReadsBackHereAndOnTheXSide) {
    QelixTest::TestWindow window(60, 40);
    // The last character lies outside the 16-bit range, so it takes two wchar_t here and shows
    // whether surrogate pairs survive the conversion to UTF-8.
    const std::wstring text = L"#3370FF 截图 \U0001F600";
    ASSERT_TRUE(CopyTextToClipboard(text, window.Handle()));
    {
        OpenedClipboard clipboard;
        ASSERT_TRUE(clipboard.IsOpen());
        const std::string block = clipboard.Bytes(CF_UNICODETEXT);
        // One more unit for the terminating null, at 2 bytes each; the block may be larger, hence
        // no exact comparison.
        ASSERT_GE(block.size(), (text.size() + 1) * 2);
        EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(block.data())), text);
    }
    const auto utf8 = ReadXClipboard("UTF8_STRING", [&](const std::string& bytes) { return bytes == WideToUtf8(text); });
    ASSERT_EQ(utf8.exitCode, 0) << utf8.output;
    EXPECT_EQ(utf8.output, WideToUtf8(text));
}

TEST(ClipboardOutput, ClipboardHeldElsewhereGivesFalse) {
    QelixTest::TestWindow window(60, 40);
    QelixTest::TestWindow other(60, 40);
    auto bitmap = ShellTest::MakeBitmap(4, 4, ShellTest::TestColor);
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The clipboard is opened and closed on the same thread, as Windows requires, and held in
    // between until `release` is set. The 10-second limits keep a missed event from hanging the
    // test.
    std::thread holder([&] {
        OpenClipboard(other.Handle());
        SetEvent(opened);
        WaitForSingleObject(release, 10000);
        CloseClipboard();
    });
    // Without this wait the copies could run before the other thread holds the clipboard, and
    // succeed.
    WaitForSingleObject(opened, 10000);
    EXPECT_FALSE(CopyBitmapToClipboard(bitmap.Get(), window.Handle()));
    EXPECT_FALSE(CopyTextToClipboard(L"x", window.Handle()));
    EXPECT_FALSE(CopyFileToClipboard(L"C:\\a.png"));
    SetEvent(release);
    holder.join();
    CloseHandle(opened);
    CloseHandle(release);
    // Once the holder has let go and been joined, the same copy works, so the failures above came
    // from the held clipboard.
    EXPECT_TRUE(CopyBitmapToClipboard(bitmap.Get(), window.Handle()));
}

TEST(ClipboardOutput, PackedDibDepthFollowsTheBitmap) {
    struct Case {
        UINT bits;
        WORD dibBits;
        size_t tableEntries;
    };
    // Bitmaps of 1, 4 and 8 bits keep their depth and bring a full colour table of 2, 16 or 256
    // entries; deeper ones become 24-bit without a table.
    const Case cases[] = {{1, 1, 2}, {4, 4, 16}, {8, 8, 256}, {16, 24, 0}, {24, 24, 0}, {32, 24, 0}};
    const int width = 13, height = 5;
    for (const Case& c : cases) {
        Wui::UIBitmapHandle bitmap(CreateBitmap(width, height, 1, c.bits, nullptr));
        ASSERT_TRUE(bitmap) << c.bits;
        HGLOBAL block = CreatePackedDib(bitmap.Get());
        ASSERT_TRUE(block) << c.bits;
        const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block));
        // Rows are rounded up to whole 32-bit units: 13 pixels take 4 bytes at 1 bit, (13 + 31) /
        // 32 * 4, and 40 bytes at 24 bits, (312 + 31) / 32 * 4.
        const size_t rowBytes = (static_cast<size_t>(width) * c.dibBits + 31) / 32 * 4;
        EXPECT_EQ(header->biBitCount, c.dibBits) << c.bits;
        // A positive height marks the rows as bottom-up.
        EXPECT_EQ(header->biHeight, height) << c.bits;
        EXPECT_EQ(header->biSizeImage, rowBytes * height) << c.bits;
        // A table entry takes 4 bytes. For 8 bits that makes 40 + 256 * 4 + 16 * 5 = 1144 bytes.
        EXPECT_EQ(GlobalSize(block), sizeof(BITMAPINFOHEADER) + c.tableEntries * 4 + rowBytes * height) << c.bits;
        GlobalUnlock(block);
        // The block was never handed to the clipboard, so it still belongs to the test.
        GlobalFree(block);
    }
    EXPECT_EQ(CreatePackedDib(nullptr), nullptr);
}

TEST(ClipboardOutput, OldClipFilesAreDeletedByAge) {
    const std::wstring folder = QelixTest::OutputPath(L"clip-截图");
    CreateDirectoryW(folder.c_str(), nullptr);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // A FILETIME is a 64-bit count of 100 ns ticks split into two halves, joined here for the
    // subtraction and split again. A negative age gives a time in the future.
    auto ago = [&](int64_t hundredNanoseconds) {
        const uint64_t ticks = (uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime) - hundredNanoseconds;
        return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    };
    // 3600 seconds of 10,000,000 ticks each.
    const int64_t hour = 36000000000;
    struct Case {
        const wchar_t* name;
        int64_t age;
        bool kept;
    };
    // The ages lie on both sides of 24 hours, the nearest only a minute over. The file dated in
    // the future guards against a negative age being taken for a huge one.
    const Case cases[] = {
        {L"two-days.png", 48 * hour, false},
        {L"day-and-minute.png", 24 * hour + hour / 60, false},
        {L"hour-short-of-a-day.png", 23 * hour, true},
        {L"fresh.png", 0, true},
        {L"future.png", -5 * hour, true},
    };
    for (const Case& c : cases) {
        const std::wstring path = folder + L"\\" + c.name;
        ShellTest::WriteFileBytes(path, "x", 1);
        HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        const FILETIME written = ago(c.age);
        SetFileTime(file, nullptr, nullptr, &written);
        // The handle shares nothing, so the file could not be deleted while it was open.
        CloseHandle(file);
    }
    const std::wstring subfolder = folder + L"\\old-folder";
    CreateDirectoryW(subfolder.c_str(), nullptr);

    DeleteOldClipFiles(folder);
    for (const Case& c : cases) EXPECT_EQ(ShellTest::FileExists(folder + L"\\" + c.name), c.kept) << c.name;
    EXPECT_TRUE(ShellTest::FileExists(subfolder));
    // Nothing to compare: a missing folder just has to be put up with.
    DeleteOldClipFiles(QelixTest::OutputPath(L"no-such-folder"));
}

TEST(ClipboardOutput, ClipFolderIsInTheTemporaryFolder) {
    // The clip folder follows the user's temporary folder, whatever its
    // name; a temporary folder longer than a path may be gives none.
    const std::wstring folder = QelixTest::OutputPath(L"临时_\u0416");
    struct Case {
        std::wstring temporary;
        bool endsWithBackslash;
        std::wstring clipFolder;
    };
    // With or without a trailing backslash on the temporary folder, exactly one separator is
    // expected before the clip folder's name.
    const Case cases[] = {
        {folder, true, folder + L"\\qelix-clip"},
        {folder, false, folder + L"\\qelix-clip"},
        {folder + L"\\" + std::wstring(MAX_PATH, L'x'), true, L""},
    };
    for (const Case& c : cases) {
        ShellTest::TemporaryFolder temporary(c.temporary, c.endsWithBackslash);
        EXPECT_EQ(GetClipFileFolder(), c.clipFolder) << c.temporary.size() << " " << c.endsWithBackslash;
    }
}

}  // namespace
