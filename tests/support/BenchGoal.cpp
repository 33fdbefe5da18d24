#include "BenchGoal.h"

#include <cmath>
#include <cstdio>

namespace QelixTest {
namespace {

// Three significant digits without an exponent: 1234, 44.6, 0.962.
std::string FigureText(double value, const std::string& unit) {
    const double magnitude = std::fabs(value);
    const int decimals = magnitude >= 100 ? 0 : magnitude >= 10 ? 1 : magnitude >= 1 ? 2 : 3;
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
