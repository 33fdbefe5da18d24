// Codes made by qrencode on the host, transformed the ways screenshots show
// them, must decode to exactly the bytes that went in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/libs/qr/QrTestImage.h"

namespace {

using QelixTest::AsText;
using QelixTest::DecodeImage;
using QelixTest::MakeQrImage;

// Deterministic filler text of exactly `length` bytes.
std::string LongText(size_t length) {
    std::string text;
    // Whole numbered lines are added until the text is long enough, so the text for a shorter
    // length is a prefix of the text for a longer one.
    for (int line = 0; text.size() < length; ++line)
        text += "line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog\n";
    // The loop ends at or past the wanted length, so this can cut but never pads. For 80 bytes it
    // adds two lines of 52 bytes each and drops the last 24 of the 104.
    text.resize(length);
    return text;
}

std::string Digits(size_t length) {
    std::string digits;
    // The digits begin 0742964. The i / 3 term shifts the sequence every three steps; i * 7 alone
    // would repeat after ten digits.
    for (size_t i = 0; i < length; ++i) digits += static_cast<char>('0' + (i * 7 + i / 3) % 10);
    return digits;
}

// "漢字認識テスト" in Shift-JIS.
const std::string kKanji = "\x8a\xbf\x8e\x9a\x94\x46\x8e\xaf\x83\x65\x83\x58\x83\x67";
// A hex escape runs on for as long as hex digits follow, so the '?' right after \xa3 is what ends
// it. A digit or a letter from a to f in that place would change the byte.
const std::string kUtf8Url = "https://qelix.example/\xe6\x96\x87\xe6\xa1\xa3?id=42&lang=zh";

// One row: the name goes to MakeQrImage and into failure messages, and the other fields give both
// the request to qrencode and what the decoder must report.
struct Case {
    const char* name;
    std::string payload;
    // Appended to the options as --version, then checked twice: against the module count of the
    // image and against the version the decoder reads.
    int version;
    const char* options;  // level and transforms
    int dataType;
};

TEST(QrRecognition, GeneratedCodesDecodeToTheirExactPayload) {
    // A payload has to fit its version and level, or the module count check below stops the test.
    // Digits(40) is one short of the 41 digits a version 1 code holds at level L. Alphanumeric
    // mode has no lower-case letters, which is why those payloads, the URL included, are all
    // capitals.
    const Case cases[] = {
        {"v1_L_numeric_s1", Digits(40), 1, "--level L --scale 1", Qr::kQrDataNumeric},
        {"v1_H_alnum_s8_r90", "QELIX1", 1, "--level H --scale 8 --rotate 90", Qr::kQrDataAlphanumeric},
        {"v2_M_url_s2_r180", "https://qelix.example/\xe4\xb8\xad", 2, "--level M --scale 2 --rotate 180",
         Qr::kQrDataByte},
        {"v2_M_margin0_s3", "cropped to the code", 2, "--level M --margin 0 --scale 3", Qr::kQrDataByte},
        {"v2_Q_bytes_s6_mirror_embed", "qelix: mirrored", 2, "--level Q --scale 6 --mirror --embed 1280x800",
         Qr::kQrDataByte},
        {"v7_Q_kanji_s3_r270", kKanji, 7, "--level Q --kanji --scale 3 --rotate 270", Qr::kQrDataKanji},
        {"v7_Q_text_smooth2.4_r3", LongText(80), 7, "--level Q --smooth 2.4 --rotate 3", Qr::kQrDataByte},
        {"v7_M_text_s7_damage5", LongText(100), 7, "--level M --scale 7 --damage 5", Qr::kQrDataByte},
        {"v10_L_url_s4_mirror", kUtf8Url + "#" + LongText(200), 10, "--level L --scale 4 --mirror",
         Qr::kQrDataByte},
        {"v10_H_numeric_s2_damage8", Digits(250), 10, "--level H --scale 2 --damage 8", Qr::kQrDataNumeric},
        {"v10_M_url_s3_r90_embed", kUtf8Url, 10, "--level M --scale 3 --rotate 90 --embed 1920x1080",
         Qr::kQrDataByte},
        {"v25_M_text_s2_r90_damage6", LongText(950), 25, "--level M --scale 2 --rotate 90 --damage 6",
         Qr::kQrDataByte},
        {"v25_Q_alnum_s5_r180", "HTTP://QELIX.EXAMPLE/" + std::string(900, 'Q'), 25, "--level Q --scale 5 --rotate 180",
         Qr::kQrDataAlphanumeric},
        {"v25_L_text_smooth1.5", LongText(1000), 25, "--level L --smooth 1.5", Qr::kQrDataByte},
        {"v25_H_text_s1_damage10", LongText(500), 25, "--level H --scale 1 --damage 10", Qr::kQrDataByte},
        {"v40_L_text_s1", LongText(2900), 40, "--level L --scale 1", Qr::kQrDataByte},
        {"v40_L_text_s2_damage5", LongText(2800), 40, "--level L --scale 2 --damage 5", Qr::kQrDataByte},
        {"v40_H_text_s3_mirror_r270", LongText(1200), 40, "--level H --scale 3 --mirror --rotate 270",
         Qr::kQrDataByte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string options = std::string(c.options) + " --version " + std::to_string(c.version);
        QelixTest::GreyImage image = MakeQrImage(c.name, c.payload, options);
        // A failed ASSERT leaves the whole test, so the rows after it do not run; a failed EXPECT
        // further down still lets them.
        ASSERT_GT(image.width, 0) << "qrencode or the transform failed";
        // qrencode picks a larger version when the payload does not fit.
        ASSERT_EQ(image.modules, Qr::GridSizeForVersion(c.version));

        auto decoded = DecodeImage(image);
        // This must stop the test on failure because the checks below index decoded[0]. It also
        // rejects a stray second code found in the same image.
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_EQ(decoded[0].error, Qr::QrError::Success);
        EXPECT_EQ(decoded[0].code.size, image.modules);
        EXPECT_EQ(decoded[0].data.version, c.version);
        EXPECT_EQ(decoded[0].data.dataType, c.dataType);
        // DecodeImage flips a grid only after a data error. A row with --mirror must therefore
        // fail as sampled and succeed on the retry, while a row without it must decode at the
        // first attempt.
        EXPECT_EQ(decoded[0].flipped, std::string(c.options).find("--mirror") != std::string::npos);
        // Comparing inside EXPECT_TRUE keeps a failure message to the first 80 bytes; EXPECT_EQ
        // would print both payloads, up to 2900 bytes each.
        EXPECT_TRUE(AsText(decoded[0].data.payload) == c.payload) << AsText(decoded[0].data.payload).substr(0, 80);
    }
}

TEST(QrRecognition, TwoCodesInOneScreenshotAreBothFound) {
    auto image = MakeQrImage("two_codes", "first code", "--level M --scale 3 --embed 1280x800 --second " +
                                                            std::string("7365636f6e6420636f6465"));
    auto decoded = DecodeImage(image);
    std::vector<std::string> texts;
    // A code that fails to decode is left out here, so it shows up as a missing text in the
    // comparison below.
    for (const auto& entry : decoded)
        if (entry.error == Qr::QrError::Success) texts.push_back(AsText(entry.data.payload));
    // Sorting makes the check independent of the order in which the decoder finds the codes.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"first code", "second code"}));
}

TEST(QrRecognition, CornersFrameTheSymbolInTheImage) {
    // A version 1 code at 4 pixels per module: 21 modules plus a 4-module margin on each side.
    auto image = MakeQrImage("corners", "corner check", "--version 1 --level L --scale 4");
    auto decoded = DecodeImage(image);
    ASSERT_EQ(decoded.size(), 1u);
    // The margin is 4 * 4 = 16 pixels and the symbol 21 * 4 = 84, so its far edge lies at 16 + 84
    // = 100. The order matters too: the corners start at the smallest x and y, go along x first
    // and then around the symbol.
    const Qr::QrPoint expected[4] = {{16, 16}, {100, 16}, {100, 100}, {16, 100}};
    for (int i = 0; i < 4; ++i) {
        // One pixel of slack is a quarter of a module at this scale, so a corner that is off by a
        // whole module still fails.
        EXPECT_NEAR(decoded[0].code.corners[i].x, expected[i].x, 1) << i;
        EXPECT_NEAR(decoded[0].code.corners[i].y, expected[i].y, 1) << i;
    }
}

}  // namespace
