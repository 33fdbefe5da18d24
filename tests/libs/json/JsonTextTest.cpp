// Json::Reader and Json::FastWriter, checked against python3's json module.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "libs/json/JsonReader.h"
#include "libs/json/JsonWriter.h"
#include "tests/support/HostTools.h"

namespace {

using Json::Value;

// Only text that ends in a newline counts as a line: "a\nb" gives just "a". Both the document file
// and the checker's output must therefore end their last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Binary mode keeps line ends and UTF-8 bytes as they are on disk. A file that can't be opened
// reads as an empty string, so callers have to check what they got.
std::string ReadFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Only the script's path is quoted here. The arguments go into the command line as given, so
// callers quote any path they put in them.
QelixTest::HostResult RunChecker(const std::string& arguments) {
    return QelixTest::RunHost(std::string(QelixTest::kHostPython) + " " +
                              QelixTest::ShellQuote(QelixTest::SourceUnixPath("tests/libs/json/check_json.py")) +
                              " " + arguments);
}

// A failed parse is recorded with the text and the reader's message but doesn't stop the test; the
// caller goes on with whatever value is left.
Value Parse(const std::string& text) {
    Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value)) << text << "\n" << reader.getFormattedErrorMessages();
    return value;
}

TEST(JsonText, SharedDocumentsAgreeWithPythonInBothDirections) {
    const std::string documentsPath = QelixTest::SourceUnixPath("tests/libs/json/documents.jsonl");
    const auto documents = Lines(ReadFile(QelixTest::SourcePath("tests/libs/json/documents.jsonl")));
    // Without this a missing or emptied document file would make the loops below pass with nothing
    // compared.
    ASSERT_GT(documents.size(), 10u);

    // Ours to python: the values python reads from our text equal those it
    // reads from the document, and the text is python's own compact sorted dump.
    std::string written;
    // The writer ends each document with a newline, so plain concatenation already gives one
    // document a line.
    for (const auto& document : documents) written += Json::FastWriter().write(Parse(document));
    const std::wstring writtenPath = QelixTest::OutputPath(L"written.jsonl");
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // file is complete before the checker opens it.
    std::ofstream(writtenPath.c_str(), std::ios::binary) << written;
    auto compared = RunChecker("compare " + QelixTest::ShellQuote(documentsPath) + " " +
                               QelixTest::ShellQuote(QelixTest::UnixPath(writtenPath)));
    EXPECT_EQ(compared.exitCode, 0) << compared.output;

    // Python to ours: python's text (raw UTF-8, its own number forms) reads
    // as the same values as the document.
    auto dumped = RunChecker("dump " + QelixTest::ShellQuote(documentsPath));
    // Stops here on failure, since the output would then be an error text and not documents to
    // parse.
    ASSERT_EQ(dumped.exitCode, 0) << dumped.output;
    const auto pythonTexts = Lines(dumped.output);
    // Equal counts keep the index below valid for both lists and pair each text with its own
    // document.
    ASSERT_EQ(pythonTexts.size(), documents.size());
    for (size_t i = 0; i < documents.size(); ++i)
        EXPECT_EQ(Parse(pythonTexts[i]), Parse(documents[i])) << pythonTexts[i];
}

TEST(JsonText, NumbersKeepTheirKindAndExactValue) {
    struct Case {
        const char* text;
        Json::ValueType type;
        const char* written;
    };
    // Whole numbers are signed up to 2^31-1, unsigned from there to 2^64-1, and signed for
    // negatives down to -2^63. One step beyond either end they become reals and are rounded:
    // -9223372036854775809 is written as -9223372036854775808.0. A fraction or exponent always
    // makes a real, even for 1E2. The integer -0 loses its sign while the real -0.0 keeps it, and
    // a value too small for a double becomes 0.0 rather than an error.
    const Case cases[] = {
        {"2147483647", Json::intValue, "2147483647"},
        {"2147483648", Json::uintValue, "2147483648"},
        {"-9223372036854775808", Json::intValue, "-9223372036854775808"},
        {"-9223372036854775809", Json::realValue, "-9223372036854775808.0"},
        {"18446744073709551615", Json::uintValue, "18446744073709551615"},
        {"18446744073709551616", Json::realValue, "18446744073709551616.0"},
        {"-0", Json::intValue, "0"},
        {"-0.0", Json::realValue, "-0.0"},
        {"1.0", Json::realValue, "1.0"},
        {"1E2", Json::realValue, "100.0"},
        {"0.1", Json::realValue, "0.1"},
        {"5e-324", Json::realValue, "5e-324"},
        {"1e-400", Json::realValue, "0.0"},
        {"1.7976931348623157e308", Json::realValue, "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        Value value = Parse(c.text);
        EXPECT_EQ(value.type(), c.type) << c.text;
        EXPECT_EQ(Json::FastWriter().write(value), std::string(c.written) + "\n") << c.text;
    }
    // Every double reads back bit for bit.
    const double doubles[] = {1.0 / 3, 2.0 / 3, 1e23, 9007199254740993.0, DBL_MIN, DBL_TRUE_MIN, DBL_MAX,
                              -123456.789e-200, 0.30000000000000004, 4.35};
    for (double d : doubles) {
        double back = Parse(Json::FastWriter().write(Value(d))).asDouble();
        // Compares the bytes because == is looser: it calls 0.0 and -0.0 equal.
        EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0) << d;
    }
}

TEST(JsonText, WriterEscapesAndOrders) {
    struct Case {
        const char* what;
        Value value;
        const char* written;
    };
    Value object;
    // The keys go in out of order, so the expected output shows the writer's ordering and not that
    // of insertion. The last key starts with byte 0xC3 and has to come after the ASCII ones, which
    // holds only if bytes compare as unsigned.
    object["b"] = 1;
    object["B"] = Value(Json::arrayValue);
    object["a"] = Value(Json::objectValue);
    object["\xc3\xa9"] = Value();
    const Case cases[] = {
        {"controls", Value("\"\\\b\f\n\r\t\x01\x1f\x7f/"), "\"\\\"\\\\\\b\\f\\n\\r\\t\\u0001\\u001f\x7f/\""},
        {"beyond ASCII", Value("\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80"), "\"\\u00e9\\u4e2d\\ud83d\\ude00\""},
        {"embedded NUL", Value(std::string("a\0b", 3)), "\"a\\u0000b\""},
        {"broken UTF-8", Value("a\xff" "b\xc3"), "\"a\\ufffdb\\ufffd\""},
        {"object keys by byte", object, "{\"B\":[],\"a\":{},\"b\":1,\"\\u00e9\":null}"},
        {"NaN", Value(std::nan("")), "null"},
        {"infinity", Value(HUGE_VAL), "null"},
        {"booleans", Value(false), "false"},
    };
    for (const auto& c : cases) EXPECT_EQ(Json::FastWriter().write(c.value), std::string(c.written) + "\n") << c.what;
}

TEST(JsonText, BadTextIsAnErrorWithItsPlace) {
    struct Case {
        std::string text;
        const char* where;  // "* Line L, Column C"
    };
    // Columns count from 1. A malformed number is reported at its start, but in "01" the 0 is
    // already complete and the 1 is the error, hence column 2. An unterminated string points at
    // its opening quote, an unfinished container just past the end of the text. Inside strings the
    // place is the backslash or the bad byte, except that short or wrong hex digits are reported
    // at the first digit.
    const Case cases[] = {
        {"", "* Line 1, Column 1"},
        {" \n ", "* Line 2, Column 2"},
        {"[1,]", "* Line 1, Column 4"},
        {"{\"a\":1,}", "* Line 1, Column 8"},
        {"{\n  \"a\" 1}", "* Line 2, Column 7"},
        {"{a:1}", "* Line 1, Column 2"},
        {"['a']", "* Line 1, Column 2"},
        {"01", "* Line 1, Column 2"},
        {"1.", "* Line 1, Column 1"},
        {".5", "* Line 1, Column 1"},
        {"-", "* Line 1, Column 1"},
        {"+1", "* Line 1, Column 1"},
        {"1e", "* Line 1, Column 1"},
        {"[1 2]", "* Line 1, Column 4"},
        {"tru", "* Line 1, Column 1"},
        {"nul", "* Line 1, Column 1"},
        {"[]]", "* Line 1, Column 3"},
        {"{} x", "* Line 1, Column 4"},
        {"NaN", "* Line 1, Column 1"},
        {"1e400", "* Line 1, Column 1"},
        {"-1e400", "* Line 1, Column 1"},
        // Truncated text.
        {"\"abc", "* Line 1, Column 1"},
        {"[1,2", "* Line 1, Column 5"},
        {"{\"a\":", "* Line 1, Column 6"},
        {"\"a\\", "* Line 1, Column 1"},
        // Escapes.
        {"\"\\x\"", "* Line 1, Column 2"},
        {"\"\\u12\"", "* Line 1, Column 4"},
        {"\"\\u12g4\"", "* Line 1, Column 4"},
        {"\"\\ud800\"", "* Line 1, Column 2"},
        {"\"\\udc00\"", "* Line 1, Column 2"},
        {"\"\\ud800\\u0041\"", "* Line 1, Column 2"},
        {"\"a\tb\"", "* Line 1, Column 3"},
        {std::string("\"a\0b\"", 5), "* Line 1, Column 3"},
        // Not UTF-8: stray continuation, cut sequence, overlong, surrogate, above U+10FFFF.
        {"\"\x80\"", "* Line 1, Column 2"},
        {"\"\xe2\x82\"", "* Line 1, Column 2"},
        {"\"\xc0\xaf\"", "* Line 1, Column 2"},
        {"\"\xed\xa0\x80\"", "* Line 1, Column 2"},
        {"\"\xf4\x90\x80\x80\"", "* Line 1, Column 2"},
        {"\"ok\" \xc3\xa9", "* Line 1, Column 6"},
    };
    for (const auto& c : cases) {
        // Starts with a value in it, so the null check below shows that a failed parse clears the
        // result rather than leaving it alone.
        Value root("left over");
        Json::Reader reader;
        EXPECT_FALSE(reader.parse(c.text, root)) << c.text;
        EXPECT_TRUE(root.isNull()) << c.text;
        const std::string errors = reader.getFormattedErrorMessages();
        // The compared length takes in the newline after the column, so an expected "Column 1"
        // doesn't also accept "Column 12".
        EXPECT_EQ(errors.compare(0, std::strlen(c.where) + 1, std::string(c.where) + "\n"), 0)
            << c.text << " -> " << errors;
        // Beyond the place and its newline there must be at least four more characters.
        EXPECT_GT(errors.size(), std::strlen(c.where) + 4) << c.text;  // a reason follows
    }
}

TEST(JsonText, NestingIsBoundedWithoutExhaustingTheStack) {
    // Wraps a 1 in the given brackets: nested(2, "[", "]") is "[[1]]". The closing string must
    // undo one whole opening string, so "[{\"a\":" pairs with "}]".
    auto nested = [](size_t depth, const char* open, const char* close) {
        std::string text;
        for (size_t i = 0; i < depth; ++i) text += open;
        text += "1";
        for (size_t i = 0; i < depth; ++i) text += close;
        return text;
    };
    Value root;
    Json::Reader reader;
    // The limit itself is still accepted, for arrays and objects alike, and one level more is
    // refused. The writer has to manage the same depth.
    EXPECT_TRUE(reader.parse(nested(Json::Reader::kMaxDepth, "[", "]"), root));
    EXPECT_EQ(Json::FastWriter().write(root), nested(Json::Reader::kMaxDepth, "[", "]") + "\n");
    EXPECT_TRUE(reader.parse(nested(Json::Reader::kMaxDepth, "{\"k\":", "}"), root));
    EXPECT_FALSE(reader.parse(nested(Json::Reader::kMaxDepth + 1, "[", "]"), root));
    EXPECT_FALSE(reader.parse(nested(Json::Reader::kMaxDepth + 1, "{\"k\":", "}"), root));
    // A million open brackets that never close: the refusal has to come from the depth limit,
    // before recursion could use up the stack.
    EXPECT_FALSE(reader.parse(std::string(1000000, '['), root));
    // Each repeat opens an array and an object, so this asks for 400000 levels, with both
    // container kinds counting towards the one limit.
    EXPECT_FALSE(reader.parse(nested(200000, "[{\"a\":", "}]"), root));
}

// A reader given a number of values refuses a text of more, wherever they
// lie, and reads one of exactly that many as any reader does.
TEST(JsonText, ValuesAreBoundedWhenTheReaderIsToldHowMany) {
    struct Case {
        const char* text;
        size_t values;
    };
    // Containers and scalars each count as one value and keys don't count. In the fourth text that
    // is the object, 1, the array, true and null, which makes 5.
    const Case cases[] = {
        {"1", 1},
        {"[]", 1},
        {"[1,2,3]", 4},
        {"{\"a\":1,\"b\":[true,null]}", 5},
        {"[{\"x\":1,\"y\":2},{\"x\":3,\"y\":4}]", 7},
    };
    for (const Case& c : cases) {
        Value root;
        Json::Reader enough(c.values);
        EXPECT_TRUE(enough.parse(c.text, root)) << c.text;
        EXPECT_FALSE(enough.exceededMaxValues());
        EXPECT_EQ(Json::FastWriter().write(root), std::string(c.text) + "\n");
        // For the single-value cases this passes 0, so a limit of 0 has to mean that no value is
        // allowed, not that there is no limit.
        Json::Reader tooFew(c.values - 1);
        EXPECT_FALSE(tooFew.parse(c.text, root)) << c.text;
        // Tells a text with too many values from one with bad syntax, as parse returns false for
        // both.
        EXPECT_TRUE(tooFew.exceededMaxValues()) << c.text;
        EXPECT_TRUE(root.isNull()) << c.text;
    }
}

TEST(JsonText, ParsesFromAPointerRange) {
    const char text[] = "[1,2]trailing";
    Value root;
    Json::Reader reader;
    // The end pointer is exclusive and falls right after the bracket, so the reader must stop
    // there although more characters follow in memory.
    ASSERT_TRUE(reader.parse(text, text + 5, root));
    EXPECT_EQ(root.size(), 2u);
    EXPECT_EQ(reader.getFormattedErrorMessages(), "");
    // The 1 taken off leaves out the terminating NUL, so it is the trailing letters that make this
    // fail.
    EXPECT_FALSE(reader.parse(text, text + sizeof text - 1, root));
}

}  // namespace
