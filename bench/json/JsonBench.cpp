// Parsing and writing a 1 MB document of shape records.
#include <cstdio>
#include <string>
#include <vector>

#include "libs/json/JsonReader.h"
#include "libs/json/JsonWriter.h"
#include "tests/support/BenchTimer.h"

namespace {

constexpr size_t kDocumentSize = 1 << 20;
constexpr int kRounds = 15;

// Every field follows from i alone, so each run builds the same document. The remainder of i by 3
// picks the variant: nested points, fractions or text.
Json::Value ShapeRecord(unsigned i) {
    Json::Value record;
    record["tool_type"] = static_cast<int>(2 + i % 10);
    record["left"] = static_cast<int>(i % 1920);
    record["top"] = static_cast<int>(i * 7 % 1080);
    record["right"] = static_cast<int>(i % 1920 + 120);
    record["bottom"] = static_cast<int>(i * 7 % 1080 + 80);
    record["uuid"] = std::to_string(123456789u + i * 37);
    // Setting the top byte puts the value above the int range, so it is stored as unsigned: i = 1
    // gives 0xFF3779B1.
    record["pen_color"] = 0xFF000000u | (i * 2654435761u & 0xFFFFFFu);
    record["pen_size"] = static_cast<int>(i % 3);
    record["pen_width"] = static_cast<int>(2 + i % 8);
    if (i % 3 == 0) {
        for (unsigned p = 0; p < 8; ++p) {
            Json::Value point;
            point["x"] = static_cast<int>(i + p * 3);
            point["y"] = static_cast<int>(i * 2 + p);
            record["points"].append(point);
        }
    } else if (i % 3 == 1) {
        record["start_x"] = i * 0.5 + 0.25;
        // Here i leaves remainder 1, so the quotient is never whole and has no exact binary form,
        // unlike start_x.
        record["end_y"] = i / 3.0;
    } else {
        record["text_content"] = "\xe6\xa0\x87\xe6\xb3\xa8 note " + std::to_string(i) + " \"quoted\"";
    }
    return record;
}

}  // namespace

int wmain() {
    Json::Value document;
    document["app"] = "qelix";
    // The size test writes the whole document, so it runs once per 64 records; the result may pass
    // 1,048,576 bytes by up to one batch.
    for (unsigned i = 0; Json::FastWriter().write(document).size() < kDocumentSize; i += 64)
        for (unsigned j = i; j < i + 64; ++j) document["tools"].append(ShapeRecord(j));
    const std::string text = Json::FastWriter().write(document);
    const double megabytes = text.size() / 1e6;

    // Each round parses into a fresh value; the trees are freed after timing.
    bool parsedOk = true;
    // One slot per round: the timed body must run no more than kRounds times, or the index leaves
    // the vector.
    std::vector<Json::Value> results(kRounds);
    size_t round = 0;
    double parseSeconds = QelixTest::BestMilliseconds(kRounds, [&] {
        Json::Reader reader;
        // After a failed parse the && skips the remaining rounds' work, and the run ends as
        // FAILED.
        parsedOk = parsedOk && reader.parse(text, results[round++]);
    }) / 1e3;
    const Json::Value& parsed = results.front();
    std::string written;
    double writeSeconds =
        QelixTest::BestMilliseconds(kRounds, [&] { written = Json::FastWriter().write(parsed); }) / 1e3;
    // Comparing trees checks the reader against the built document; comparing text checks that
    // writing the parsed tree gives back the same bytes.
    bool same = parsedOk && parsed == document && written == text;

    std::printf("document: %.2f MB, %u shape records\n", megabytes, document["tools"].size());
    std::printf("parse: %7.1f MB/s (%.2f ms)\n", megabytes / parseSeconds, parseSeconds * 1e3);
    std::printf("write: %7.1f MB/s (%.2f ms)\n", megabytes / writeSeconds, writeSeconds * 1e3);
    std::printf("round trip: %s\n", same ? "ok" : "FAILED");
    return same ? 0 : 1;
}
