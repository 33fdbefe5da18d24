// Json::Value: type tests, conversions, containers and comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "libs/json/JsonValue.h"

namespace {

using Json::Value;

TEST(JsonValue, TypeTestsFollowTheNumbersValue) {
    // One bit for each type test, so a case can list every test its value should pass; a test
    // without its bit must return false.
    enum : unsigned { Int = 1, UInt = 2, Int64 = 4, UInt64 = 8, Integral = 16, Double = 32 };
    struct Case {
        const char* what;
        Value value;
        unsigned holds;
    };
    // What counts is the number, not how it is stored: the real 2.0 passes isInt, and 2^31 fails
    // it though it is an integer. 1e19 lies below 2^64, about 1.8e19, and so still counts as
    // UInt64, while 1e20 is whole but too large and isn't even integral. Booleans and numeric
    // strings pass none of the tests.
    const Case cases[] = {
        {"-1", Value(-1), Int | Int64 | Integral | Double},
        {"0", Value(0), Int | UInt | Int64 | UInt64 | Integral | Double},
        {"2^31 unsigned", Value(2147483648u), UInt | Int64 | UInt64 | Integral | Double},
        {"2^32 signed", Value(4294967296LL), Int64 | UInt64 | Integral | Double},
        {"2^64-1", Value(18446744073709551615ULL), UInt64 | Integral | Double},
        {"-2^63", Value(std::numeric_limits<long long>::min()), Int64 | Integral | Double},
        {"2.0", Value(2.0), Int | UInt | Int64 | UInt64 | Integral | Double},
        {"-2.0", Value(-2.0), Int | Int64 | Integral | Double},
        {"2.5", Value(2.5), Double},
        {"1e19", Value(1e19), UInt64 | Integral | Double},
        {"1e20", Value(1e20), Double},
        {"NaN", Value(std::nan("")), Double},
        {"true", Value(true), 0},
        {"\"5\"", Value("5"), 0},
        {"null", Value(), 0},
    };
    for (const auto& c : cases) {
        const Value& v = c.value;
        EXPECT_EQ(v.isInt(), (c.holds & Int) != 0) << c.what;
        EXPECT_EQ(v.isUInt(), (c.holds & UInt) != 0) << c.what;
        EXPECT_EQ(v.isInt64(), (c.holds & Int64) != 0) << c.what;
        EXPECT_EQ(v.isUInt64(), (c.holds & UInt64) != 0) << c.what;
        EXPECT_EQ(v.isIntegral(), (c.holds & Integral) != 0) << c.what;
        EXPECT_EQ(v.isDouble(), (c.holds & Double) != 0) << c.what;
        // The two tests are expected to agree for every value, including NaN and the non-numbers.
        EXPECT_EQ(v.isNumeric(), v.isDouble()) << c.what;
    }
}

TEST(JsonValue, ConversionsNeverFailButGiveNeutralValues) {
    struct Case {
        const char* what;
        Value value;
        int asInt;
        unsigned asUInt;
        long long asInt64;
        double asDouble;
        bool asBool;
        const char* asString;
    };
    const double nan = std::nan("");
    // Fractions are cut towards zero, so -3.7 gives -3. A number outside the target's range gives
    // 0 and is not clamped: 2^32-1 is 0 as int, and -1 is 0 as unsigned. Text is not parsed, so
    // "12" is 0 as a number. Null and containers give an empty string, while NaN gives "null", the
    // same text the JSON writer uses for it.
    const Case cases[] = {
        {"-1", Value(-1), -1, 0, -1, -1.0, true, "-1"},
        {"3.7", Value(3.7), 3, 3, 3, 3.7, true, "3.7"},
        {"-3.7", Value(-3.7), -3, 0, -3, -3.7, true, "-3.7"},
        {"0.0", Value(0.0), 0, 0, 0, 0.0, false, "0.0"},
        {"2^32-1", Value(4294967295u), 0, 4294967295u, 4294967295LL, 4294967295.0, true, "4294967295"},
        {"2^63 unsigned", Value(9223372036854775808ULL), 0, 0, 0, 9223372036854775808.0, true,
         "9223372036854775808"},
        {"1e20", Value(1e20), 0, 0, 0, 1e20, true, "1e+20"},
        {"NaN", Value(nan), 0, 0, 0, nan, false, "null"},
        {"true", Value(true), 1, 1, 1, 1.0, true, "true"},
        {"false", Value(false), 0, 0, 0, 0.0, false, "false"},
        {"null", Value(), 0, 0, 0, 0.0, false, ""},
        {"\"12\"", Value("12"), 0, 0, 0, 0.0, false, "12"},
        {"array", Value(Json::arrayValue), 0, 0, 0, 0.0, false, ""},
        {"object", Value(Json::objectValue), 0, 0, 0, 0.0, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.asInt(), c.asInt) << c.what;
        EXPECT_EQ(c.value.asUInt(), c.asUInt) << c.what;
        EXPECT_EQ(c.value.asInt64(), c.asInt64) << c.what;
        // NaN is unequal even to itself, so it needs its own check.
        if (std::isnan(c.asDouble)) {
            EXPECT_TRUE(std::isnan(c.value.asDouble())) << c.what;
        } else {
            EXPECT_EQ(c.value.asDouble(), c.asDouble) << c.what;
        }
        EXPECT_EQ(c.value.asBool(), c.asBool) << c.what;
        EXPECT_EQ(c.value.asString(), c.asString) << c.what;
    }
    EXPECT_EQ(Value(-5).asUInt64(), 0u);
    // Above the signed 64-bit maximum but below 2^64, so it has to convert without passing through
    // a signed type.
    EXPECT_EQ(Value(1e19).asUInt64(), 10000000000000000000ULL);
    EXPECT_EQ(Value(0.1).asFloat(), 0.1f);
}

TEST(JsonValue, ContainersGrowOnWriteAndStayPutOnRead) {
    Value root;
    // The const reference selects the read-only lookup; the same expression on root itself could
    // add the member.
    const Value& constRoot = root;
    EXPECT_TRUE(constRoot["missing"].isNull());
    EXPECT_TRUE(root.isNull());  // a const lookup creates nothing

    // The first write turns the null root into an object, and the next line does the same one
    // level down for "a".
    root["b"] = 2;
    root["a"]["nested"] = "x";
    root["B"] = true;
    // Storing null still creates the member, which is why the size below is 4.
    root["\xc3\xa9"] = Value();
    EXPECT_TRUE(root.isObject());
    EXPECT_EQ(root.size(), 4u);
    EXPECT_TRUE(root.isMember("B"));
    EXPECT_FALSE(root.isMember("c"));
    // Names come back in byte order, not in the order they were written: B is 0x42, a is 0x61, b
    // is 0x62 and the last starts with 0xC3.
    EXPECT_EQ(root.getMemberNames(), (Value::Members{"B", "a", "b", "\xc3\xa9"}));

    Value& points = root["points"];
    // Writing index 2 into a null makes it an array of three elements, with 0 and 1 filled with
    // null.
    points[2u]["x"] = 5;  // grows with nulls
    EXPECT_EQ(points.size(), 3u);
    EXPECT_TRUE(points[0].isNull());
    EXPECT_EQ(points.append(7).asInt(), 7);
    EXPECT_EQ(points.size(), 4u);
    // The const lookup past the end returns null and leaves the size at 4, where a write would
    // have grown the array.
    EXPECT_TRUE(static_cast<const Value&>(points)[10].isNull());
    EXPECT_EQ(points.size(), 4u);
    EXPECT_THROW(points[-1], std::out_of_range);

    // Clearing empties a container but keeps its type. A scalar has nothing to empty, so the 5
    // below stays as it is.
    points.clear();
    EXPECT_TRUE(points.isArray());
    EXPECT_TRUE(points.empty());
    Value number(5);
    number.clear();
    EXPECT_EQ(number, Value(5));
    EXPECT_FALSE(number.empty());
    EXPECT_TRUE(Value().empty());
    // Null and containers without elements are empty; other scalars aren't, not even the empty
    // string. The size counts elements, so a string's is 0 whatever its length.
    EXPECT_FALSE(Value("").empty());
    EXPECT_EQ(Value("abc").size(), 0u);
    EXPECT_TRUE(Value(7).getMemberNames().empty());

    // Writing a member into a value of another type makes it an object.
    Value text("text");
    // The old string is dropped, not kept beside the new member.
    text["k"] = 1;
    EXPECT_TRUE(text.isObject());
    EXPECT_EQ(text.size(), 1u);
}

TEST(JsonValue, CopiesAreDeepAndAssignmentFromAChildIsSafe) {
    Value original;
    original["list"].append("a");
    Value copy = original;
    copy["list"].append("b");
    EXPECT_EQ(original["list"].size(), 1u);
    EXPECT_EQ(copy["list"].size(), 2u);

    Value tree;
    tree["child"]["leaf"] = 1;
    // The source lies inside the value being overwritten. Assignment has to secure the child
    // before it frees the old tree, or it would read released memory.
    tree = tree["child"];
    EXPECT_EQ(tree["leaf"], Value(1));
    tree["more"]["leaf"] = 2;
    // The same hazard for moving: the child's contents have to be taken out before its parent is
    // destroyed.
    tree = std::move(tree["more"]);
    EXPECT_EQ(tree.getMemberNames(), (Value::Members{"leaf"}));
    EXPECT_EQ(tree["leaf"], Value(2));

    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());  // a moved-from value is null and usable
    copy["again"] = 1;
    EXPECT_EQ(copy.size(), 1u);
}

TEST(JsonValue, ComparisonOrdersByTypeThenValue) {
    // Ascending order; each value is less than every later one.
    const Value ordered[] = {
        Value(),
        Value(-9223372036854775807LL - 1),
        Value(-1),
        Value(5u),
        Value(18446744073709551615ULL),
        Value(-0.5),
        Value(""),
        Value("B"),
        Value("a"),
        Value(false),
        Value(true),
        Value(Json::arrayValue),
    };
    // The type decides first: null, integers, reals, strings, booleans, then arrays. That is why
    // -0.5 comes after 2^64-1. Signed and unsigned integers share one rank and compare by value,
    // so -1 is below 5u, and strings go by byte, so "B" is below "a".
    const size_t count = sizeof ordered / sizeof ordered[0];
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < count; ++j) {
            // Checks each pair both ways round, which also shows that no value is less than itself
            // and that no two different entries are equal.
            EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " " << j;
            EXPECT_EQ(ordered[i] == ordered[j], i == j) << i << " " << j;
        }
    EXPECT_EQ(Value(5), Value(5u));        // signedness does not matter
    EXPECT_NE(Value(5), Value(5.0));       // integers and reals differ
    EXPECT_NE(Value(std::nan("")), Value(std::nan("")));

    Value shortArray, longArray;
    // One element of 9 against two of 1: comparing elements first would give the opposite result.
    shortArray.append(9);
    longArray.append(1);
    longArray.append(1);
    EXPECT_LT(shortArray, longArray);  // size first
    Value a, b;
    a["k"] = 1;
    b["k"] = 2;
    EXPECT_LT(a, b);
    b["k"] = 1;
    EXPECT_EQ(a, b);
}

}  // namespace
