#include "BenchGoal.h"

#include <cmath>
#include <cstdio>

namespace QelixTest {
namespace {

// Without an exponent, and with enough decimals that a figure just over its
// limit does not print as the limit: 1234, 44.6, 1.001, 0.962.
std::string FigureText(double value, const std::string& unit) {
    const double magnitude = std::fabs(value);
    const int decimals = magnitude >= 100 ? 0 : magnitude >= 10 ? 1 : 3;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return unit.empty() ? text : std::string(text) + " " + unit;
}

}  // namespace

void ReportGoal(const std::string& what, double figure, double limit, const std::string& unit) {
    std::printf("goal | %s | %s | <= %s | %s\n", what.c_str(), FigureText(figure, unit).c_str(),
                FigureText(limit, unit).c_str(), figure <= limit ? "met" : "NOT met");
    std::fflush(stdout);
}

}  // namespace QelixTest
