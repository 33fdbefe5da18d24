#pragma once
// Why hot keys are not in force, in words for the user.
#include <string>

class AppSettings;

// Every hot key with a key that is not registered: the names of those
// another program holds after `heldElsewhereIntro`, then each one whose
// combination another action of this program registered first, with the
// name of that action. Empty when every hot key with a key is registered.
std::wstring DescribeHotKeyFailures(const AppSettings& settings, const std::wstring& heldElsewhereIntro);
