#pragma once
// A benchmark's goal, printed as one line scripts/bench.sh gathers from every
// benchmark into the closing table:
//   goal | <what> | <figure> | <= <limit> | met
// The figure meets the goal when it is at most the limit; a goal where more is
// better is printed as its inverse or its ratio so that holds for all.
#include <string>

namespace QelixTest {

void ReportGoal(const std::string& what, double figure, double limit, const std::string& unit);

}  // namespace QelixTest
