#pragma once
// One test of this executable run in a child process of its own: the child
// starts without the test main's GDI+ token and ends with the process, so a
// test there sees what the code under test alone starts, stops and releases
// at exit.
#include <string>

namespace QelixTest {

// True in such a child (its command line carries the child flag).
bool IsChildRun();

// Runs the test named `testName` ("Suite.Name", DISABLED_ tests included)
// in a child and waits for it; answers its exit code, -1 when it did not
// start or finish in time.
int RunTestInChild(const std::string& testName, unsigned timeoutMs = 60000);

}  // namespace QelixTest
