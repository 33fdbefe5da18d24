// Codes made by qrencode on the host, in bitmaps such as the capture
// overlay crops from the screen, read back as the texts that went in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/shell/BitmapUtils.h"
#include "app/shell/ScreenSurface.h"
#include "app/shell/TextConversion.h"
#include "editor/QrRecognition.h"
#include "editor/WebLink.h"
#include "framework/core/UIGdiHolders.h"
#include "libs/qr/QrTypes.h"
#include "tests/support/QrImages.h"

namespace {

// A bitmap compatible with the screen, as the overlay crops them, holding
// the grey image.
Wui::UIBitmapHandle ScreenBitmap(const QelixTest::GreyImage& image) {
    // CreateTopDownDib points this at the bitmap's own memory, so it is valid only while dib
    // lives.
    uint8_t* bits = nullptr;
    Wui::UIBitmapHandle dib(CreateTopDownDib(image.width, image.height, &bits));
    // The empty handle goes back to the test, whose ASSERT_TRUE(bitmap) then reports the failure.
    if (!dib) return dib;
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    // Multiplying by 0x010101 copies the grey byte into red, green and blue: 0x80 becomes
    // 0xFF808080 with the opaque alpha. No row needs reordering or padding, since the bitmap runs
    // top down and has 32 bits a pixel.
    for (size_t i = 0; i < image.pixels.size(); ++i) pixels[i] = 0xFF000000u | 0x010101u * image.pixels[i];
    // GDI may still have calls queued for this thread; they are finished before the directly
    // written pixels are copied. The copy is what the caller owns, and dib is released on return.
    GdiFlush();
    return Wui::UIBitmapHandle(CopyBitmapHandle(dib.Get()));
}

// The UTF-8 bytes that go into the code, with the same address below as the wide text expected
// back. The last escape ends at the question mark because that is no hex digit.
const std::string kChineseUrl = "https://qelix.example/\xe6\x96\x87\xe6\xa1\xa3?id=42";  // .../文档?id=42
const std::wstring kChineseUrlText = L"https://qelix.example/文档?id=42";

TEST(QrRecognition, ReadsEveryCodeInTheBitmap) {
    struct Case {
        const char* name;
        std::string payload;
        std::string options;
        std::vector<std::wstring> texts;  // in any order
    };
    // This text holds spaces and the options are one space-separated string, so it is passed to
    // --second as hex.
    const std::string second = "第二个码 second code";
    const Case cases[] = {
        {"one_code", kChineseUrl, "--scale 4 --embed 800x600", {kChineseUrlText}},
        {"mirrored", "mirrored 镜像", "--scale 5 --mirror --embed 640x480", {L"mirrored 镜像"}},
        {"light_on_dark", "终端里的码 terminal", "--scale 4 --invert --embed 800x600", {L"终端里的码 terminal"}},
        {"light_on_dark_mirrored", "https://qelix.example/dark", "--scale 3 --margin 1 --mirror --invert",
         {L"https://qelix.example/dark"}},
        {"two_codes", "WWW.QELIX.EXAMPLE", "--scale 4 --embed 1000x700 --second " + QelixTest::Hex(second),
         {L"WWW.QELIX.EXAMPLE", L"第二个码 second code"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QelixTest::GreyImage image = QelixTest::MakeQrImage(c.name, c.payload, c.options);
        ASSERT_GT(image.width, 0) << "qrencode or the transform failed";
        Wui::UIBitmapHandle bitmap = ScreenBitmap(image);
        ASSERT_TRUE(bitmap);
        const std::wstring result = RecognizeQrCodes(bitmap.Get());
        // Texts come back joined by line feeds, so a payload with a line feed of its own would
        // count as two lines. None of the cases has one.
        const std::vector<std::wstring> lines = SplitWideString(result, L"\n");
        // The count is checked before the texts: a missed code or one reported twice fails here.
        // Together with the search below this proves the exact set without fixing an order.
        ASSERT_EQ(lines.size(), c.texts.size()) << testing::PrintToString(result);
        for (const std::wstring& text : c.texts) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), text), lines.end()) << testing::PrintToString(text);
        }
    }
}

TEST(QrRecognition, PayloadBytesBecomeText) {
    // "漢字" in Shift-JIS; not valid UTF-8.
    const std::string shiftJis = "\x8a\xbf\x8e\x9a";
    // Converted on the running machine, because the result depends on its ANSI code page and
    // cannot be written as a literal.
    const std::wstring ansi = CodePageToWide(shiftJis.data(), 4, CP_ACP, 0);
    struct Case {
        std::string bytes;
        int dataType;
        std::wstring text;
    };
    // Bytes that are valid UTF-8 are read as such whatever the data type says. Otherwise kanji
    // data is read as Shift-JIS and byte data in the ANSI code page. The length is explicit, so a
    // zero byte inside the payload stays in the text.
    const Case cases[] = {
        {"\xe4\xb8\xad\xe6\x96\x87 text", Qr::kQrDataByte, L"中文 text"},
        {"\xe4\xb8\xad\xe6\x96\x87", Qr::kQrDataKanji, L"中文"},  // valid UTF-8 wins
        {shiftJis, Qr::kQrDataKanji, L"漢字"},
        {shiftJis, Qr::kQrDataByte, ansi},
        {std::string("a\0b", 3), Qr::kQrDataByte, std::wstring(L"a\0b", 3)},
        {"", Qr::kQrDataByte, L""},
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_EQ(QrPayloadToText(bytes, static_cast<int>(c.bytes.size()), c.dataType), c.text)
            << testing::PrintToString(c.bytes);
    }
    // Under a Japanese ANSI code page both Shift-JIS cases would give the same text and could not
    // tell the two paths apart. This line fails on such a machine.
    EXPECT_NE(ansi, L"漢字");
}

TEST(WebLink, OnlyOneWellFormedHttpOrHttpsAddressOpens) {
    struct Case {
        const wchar_t* text;
        const wchar_t* address;  // empty: only text
    };
    const Case cases[] = {
        {L"https://qelix.example/文档?id=42#top", L"https://qelix.example/文档?id=42#top"},
        {L"HTTP://Qelix.Example:8080/a", L"HTTP://Qelix.Example:8080/a"},
        {L"http://localhost", L"http://localhost"},
        {L"https://例子.测试/路径", L"https://例子.测试/路径"},
        {L"WWW.qelix.example", L"http://WWW.qelix.example"},
        {L"www.qelix.example/a?b=c", L"http://www.qelix.example/a?b=c"},
        {L"ftp://qelix.example/file", L""},
        {L"mailto:someone@qelix.example", L""},
        {L"javascript:alert(1)", L""},
        {L"file:///C:/Windows/system32/calc.exe", L""},
        {L"qelix.example", L""},
        {L"http://", L""},
        {L"https:///path", L""},
        {L"www.", L""},
        {L"http://a..b/", L""},
        {L"http://.qelix.example", L""},
        {L"http://qelix.example:0/", L""},
        {L"http://qelix.example:99999/", L""},
        {L"http://qelix.example:80a/", L""},
        {L"http://user@qelix.example/", L""},
        {L"http://qelix.example/a b", L""},
        {L"http://qelix.example/a\u3000b", L""},
        {L"http://qelix.example/\"--flag", L""},
        {L"http://qelix.example/a|b", L""},
        {L"http://qelix.example/a\tb", L""},
        {L"https://a.example\nhttps://b.example", L""},
        {L"https://a.example\r", L""},
        {L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebLinkAddress(c.text), c.address) << testing::PrintToString(std::wstring(c.text));
        // The expected answer is whether the address has a first character, so both functions must
        // agree on each text.
        EXPECT_EQ(IsWebLink(c.text), *c.address != 0) << testing::PrintToString(std::wstring(c.text));
    }
}

}  // namespace
