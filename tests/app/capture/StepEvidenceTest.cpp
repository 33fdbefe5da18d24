/*
 * Checks how many rows a page is expected to have moved, worked out from the wheel notches and
 * scroll position reported with each grab. Start sets the first reading, Take adds one for each
 * grab, and Placed follows with the rows that grab moved, which gives the scale for later
 * readings. The expectations are read while the last Take still has no Placed.
 */
#include "app/capture/StepEvidence.h"

#include <gtest/gtest.h>

namespace {

// A window scrolled three notches a step, ten units (30 rows) a notch.
ScrollEvidence NotchesTo(int position) {
    ScrollEvidence evidence;
    evidence.notchesKnown = true;
    evidence.notchesDown = position == 0 ? 0 : 3;
    evidence.hasPosition = true;
    evidence.position = position;
    return evidence;
}

TEST(StepEvidence, AGrabTakenBackLeavesTheMoveToBeCountedFromTheOneBefore) {
    StepEvidence evidence;
    evidence.Start(NotchesTo(0), 0);
    evidence.Take(NotchesTo(30), false);
    evidence.Placed(90);
    evidence.Take(NotchesTo(60), false);
    evidence.Placed(90);
    evidence.Take(NotchesTo(90), false);
    EXPECT_EQ(evidence.Expectation().expected, 90);

    // The grab at position 60 no longer counts, so the move runs from 30 to 90: 60 units at 3 rows
    // a unit make 180 rows. The least is 180 less one notch of 30 rows for each of the two steps.
    evidence.TakeBackLast();
    const MoveExpectation expectation = evidence.Expectation();
    EXPECT_EQ(expectation.expected, 180);
    EXPECT_EQ(expectation.leastRows, 120);  // six notches in two steps, the last of each maybe short
    EXPECT_FALSE(evidence.MayHaveMovedWithin(170));
    EXPECT_TRUE(evidence.MayHaveMovedWithin(180));
}

TEST(StepEvidence, NotchesAloneTellWhetherThePageMayHaveMovedWithinAGrab) {
    struct Case {
        const char* name;
        bool notchesKnown;
        int notchesDown, notchesUp;
        bool within;
    };
    const Case cases[] = {
        {"two notches of 30 rows", true, 2, 0, true},
        {"ten notches of 30 rows", true, 10, 0, false},
        {"notches both ways", true, 2, 1, false},
        {"no notch", true, 0, 0, false},
        {"notches not counted", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        StepEvidence evidence;
        ScrollEvidence start;
        start.notchesKnown = true;
        evidence.Start(start, 0);
        ScrollEvidence first = start;
        // One notch placed at 30 rows sets the scale: two notches make 60 rows, within the 100
        // asked below, and ten make 300.
        first.notchesDown = 1;
        evidence.Take(first, false);
        evidence.Placed(30);
        ScrollEvidence step;
        step.notchesKnown = c.notchesKnown;
        step.notchesDown = c.notchesDown;
        step.notchesUp = c.notchesUp;
        evidence.Take(step, false);
        EXPECT_EQ(evidence.MayHaveMovedWithin(100), c.within) << c.name;
    }
}

}  // namespace
