// The attribute grammars: colours, numbers, transforms and path data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "libs/svg/SvgOutline.h"
#include "libs/svg/SvgPathData.h"
#include "libs/svg/SvgValues.h"

namespace {

using namespace QelixSvg;

// Each row pairs a text with the packed 0xRRGGBB it must give. Three-digit hex doubles every
// digit, so #f80 becomes FF8800. Percentages scale to 255 with halves rounded up: 10% is 25.5,
// stored as 26 or 0x1A, and 50% is 127.5, stored as 0x80.
TEST(SvgValues, Colors) {
    struct Case {
        const char* text;
        bool valid;
        uint32_t rgb;
    };
    const Case cases[] = {
        {"#f80", true, 0xFF8800},
        {" #3366Cc ", true, 0x3366CC},
        {"rgb(10%, 50%, 90%)", true, 0x1A80E6},
        {"rgb( 300 , -5 ,7 )", true, 0xFF0007},  // clamped
        {"RGB(1 2 3)", true, 0x010203},
        {"Teal", true, 0x008080},
        {"currentColor", true, 0x000000},
        {"#12", false, 0},
        {"#ggg", false, 0},
        {"#1234567", false, 0},
        {"rgb(1, 2)", false, 0},
        {"rgb(1, 2, 3", false, 0},
        {"rgb(1, 2, 3) x", false, 0},
        {"reddish", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects this start value, so a parser that reports success without storing a
        // colour fails the comparison. After a refusal the value is left unchecked.
        uint32_t rgb = 0xDEAD;
        EXPECT_EQ(ParseColor(c.text, rgb), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(rgb, c.rgb) << c.text;
        }
    }
}

// The whole text must be a number: an exponent without digits or a second dot refuses it. The two
// range ends differ, since overflow (1e999) is refused while underflow (1e-999) is accepted as
// zero.
TEST(SvgValues, Numbers) {
    struct Case {
        const char* text;
        bool valid;
        double value;
    };
    const Case cases[] = {
        {"12", true, 12},     {"-.5e-1", true, -0.05}, {"+2.", true, 2},    {"1E3", true, 1000},
        {"0.000001", true, 1e-6}, {"1e", false, 0},    {"1.2.3", false, 0}, {"abc", false, 0},
        {"-", false, 0},      {".", false, 0},         {"1e999", false, 0}, {"1e-999", true, 0},
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(ParseNumber(c.text, value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_NEAR(value, c.value, 1e-12) << c.text;
        }
    }
}

// A matrix is judged by where it sends one point, not by its coefficients. For rotate(90 10 10),
// the point (20,10) lies (10,0) from the centre, turns to (0,10) and lands on (10,20). For
// matrix(1 2 3 4 5 6), (1,1) gives x = 1+3+5 = 9 and y = 2+4+6 = 12.
TEST(SvgValues, Transforms) {
    struct Case {
        const char* text;
        bool valid;
        SvgPoint from, to;
    };
    const Case cases[] = {
        {"rotate(90 10 10)", true, {20, 10}, {10, 20}},
        {"translate(5) scale(2)", true, {1, 1}, {7, 2}},  // the last one applies first
        {"scale(2,3)translate(1,1)", true, {0, 0}, {2, 3}},
        {"skewX(45)", true, {0, 2}, {2, 2}},
        {"skewY(45)", true, {2, 0}, {2, 2}},
        {"matrix(1 2 3 4 5 6)", true, {1, 1}, {9, 12}},
        {"", true, {3, 4}, {3, 4}},
        {"rotate(1 2)", false, {}, {}},
        {"matrix(1 2 3)", false, {}, {}},
        {"translate(1", false, {}, {}},
        {"spin(4)", false, {}, {}},
    };
    for (const Case& c : cases) {
        SvgMatrix matrix;
        EXPECT_EQ(ParseTransform(c.text, matrix), c.valid) << c.text;
        // Rows that must fail carry no points, so there is nothing to map.
        if (!c.valid) continue;
        SvgPoint p = matrix.Apply(c.from);
        EXPECT_NEAR(p.x, c.to.x, 1e-9) << c.text;
        EXPECT_NEAR(p.y, c.to.y, 1e-9) << c.text;
    }
}

// Writes a path as one string, so that a mismatch shows the whole path. All verbs draw from one
// flat point list, and next runs on across them.
std::string Describe(const SvgPath& path) {
    std::string text;
    size_t next = 0;
    for (SvgPath::Verb verb : path.verbs) {
        // A cubic owns two control points and its end, a close owns none, and a move or line owns
        // one. A wrong count would shift the points of every later verb.
        int count = verb == SvgPath::Verb::Cubic ? 3 : verb == SvgPath::Verb::Close ? 0 : 1;
        // This relies on the verb values running from 0 to 3 as move, line, cubic, close.
        text += "MLCZ"[static_cast<int>(verb)];
        for (int i = 0; i < count; ++i, ++next) {
            char point[64];
            // %g drops trailing zeros and keeps six significant digits, which hides rounding noise
            // from curve conversion.
            snprintf(point, sizeof point, " %g,%g", path.points[next].x, path.points[next].y);
            text += point;
        }
        text += ";";
    }
    return text;
}

// Quadratics are expected as cubics, with controls two thirds of the way to the quadratic one. For
// Q3 3 6 0 from the origin that gives (2,2) and (4,2). T then mirrors (3,3) about (6,0) to (9,-3),
// giving (8,-2) and (10,-2).
TEST(SvgPathData, Commands) {
    struct Case {
        const char* data;
        const char* expected;
    };
    const Case cases[] = {
        {"M1 2 3 4 l1 1", "M 1,2;L 3,4;L 4,5;"},  // pairs after a move are lines
        {"m1 2 3 4z l1 1", "M 1,2;L 4,6;Z;M 1,2;L 2,3;"},  // after z: from the subpath start
        {"M0 0h5v5H0V1", "M 0,0;L 5,0;L 5,5;L 0,5;L 0,1;"},
        {"M0 0Q3 3 6 0T12 0", "M 0,0;C 2,2 4,2 6,0;C 8,-2 10,-2 12,0;"},  // T reflects Q's control
        {"M0 0C1 1 2 2 3 3S5 5 6 6", "M 0,0;C 1,1 2,2 3,3;C 4,4 5,5 6,6;"},
        {"M0 0S1 1 2 2", "M 0,0;C 0,0 1,1 2,2;"},  // nothing to reflect
        {"M0 0 A0 5 0 0 1 3 4", "M 0,0;L 3,4;"},   // zero radius: a line
        {"M0-1.5.5.5", "M 0,-1.5;L 0.5,0.5;"},     // packed numbers
        {"M0 0 L10 0 X 5 5", "M 0,0;L 10,0;"},     // an error keeps what came before
        {"M0 0 L10", "M 0,0;"},
        {"L10 10 M0 0", ""},                       // must start with a move
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(ParsePathData(c.data)), c.expected) << c.data;
}

TEST(SvgPathData, ArcsTakeTheFlaggedWay) {
    // Radii too small to reach are grown; the large-arc and sweep flags pick
    // one of the four arcs through the two points.
    struct Case {
        const char* data;
        SvgPoint min, max;  // bounds of the drawn arc
    };
    // With radius 10 and a chord of 10, the centre lies 8.6603 from the chord. The small arc
    // therefore rises 1.3397, while the large one reaches 18.6603 and spans x from -5 to 15.
    const Case cases[] = {
        {"M0 0 A1 1 0 0 1 10 0", {0, -5}, {10, 0}},
        {"M0 0 A1 1 0 0 0 10 0", {0, 0}, {10, 5}},
        {"M0 0 A5 5 0 1 1 0 10", {0, 0}, {5, 10}},
        {"M0 0 A5 5 0 1 0 0 10", {-5, 0}, {0, 10}},
        {"M0 0 A10 10 0 0 1 10 0", {0, -1.3397}, {10, 0}},
        {"M0 0 A10 10 0 1 1 10 0", {-5, -18.6603}, {15, 0}},
        {"M0 0 a5 10 90 0 1 20 0", {0, -5}, {20, 0}},  // rotated ellipse, radii grown
    };
    for (const Case& c : cases) {
        std::vector<SvgPolyline> outline;
        ASSERT_TRUE(FlattenPath(ParsePathData(c.data), 0.001, 100000, outline));
        // One subpath must give one polyline; the lines below index it without a further check.
        ASSERT_EQ(outline.size(), 1u);
        SvgPoint min = outline[0].points[0], max = min;
        for (const SvgPoint& p : outline[0].points) {
            min = {std::min(min.x, p.x), std::min(min.y, p.y)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y)};
        }
        // The bounds come from sampled points, which may fall slightly short of the true extreme,
        // hence the tolerance.
        EXPECT_NEAR(min.x, c.min.x, 0.01) << c.data;
        EXPECT_NEAR(min.y, c.min.y, 0.01) << c.data;
        EXPECT_NEAR(max.x, c.max.x, 0.01) << c.data;
        EXPECT_NEAR(max.y, c.max.y, 0.01) << c.data;
    }
}

}  // namespace
