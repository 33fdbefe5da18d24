/*
 * Builds the text that tells the user which hot keys are not in force and why. An action with a
 * key but no registration goes to one of two lists: bare names when no registered action here has
 * its combination, otherwise a clause naming the action that holds it. The second list follows the
 * first in the result.
 */
#include "app/shell/HotKeyFailures.h"

#include "app/shell/AppSettings.h"

namespace {

struct Combination {
    UINT key = 0;
    UINT modifiers = 0;
    bool operator==(const Combination& other) const { return key == other.key && modifiers == other.modifiers; }
};

Combination HotKeyOf(const AppSettings& settings, int action) {
    Combination combination;
    settings.GetHotKey(action, &combination.key, &combination.modifiers);
    return combination;
}

// The registered action with the same combination, or -1.
int FindHolder(const AppSettings& settings, int action) {
    const Combination wanted = HotKeyOf(settings, action);
    for (int other = 0; other < kHotKeyActionCount; ++other) {
        // The action asked about needs no exclusion: the caller passes only unregistered ones, so
        // it cannot find itself.
        if (settings.IsHotKeyRegistered(other) && HotKeyOf(settings, other) == wanted) return other;
    }
    return -1;
}

std::wstring Quoted(int action) { return std::wstring(L"「") + GetHotKeyActionInfo(action).displayName + L"」"; }

void Append(std::wstring* text, const wchar_t* separator, const std::wstring& part) {
    if (!text->empty()) *text += separator;
    *text += part;
}

}  // namespace

std::wstring DescribeHotKeyFailures(const AppSettings& settings, const std::wstring& heldElsewhereIntro) {
    std::wstring heldElsewhere, shared;
    for (int action = 0; action < kHotKeyActionCount; ++action) {
        if (HotKeyOf(settings, action).key == 0 || settings.IsHotKeyRegistered(action)) continue;
        const int holder = FindHolder(settings, action);
        if (holder == -1) {
            Append(&heldElsewhere, L"、", GetHotKeyActionInfo(action).displayName);
        } else {
            Append(&shared, L"；",
                   Quoted(action) + L"和" + Quoted(holder) + L"用了同一个组合，" + Quoted(action) + L"暂时不生效");
        }
    }
    std::wstring text = heldElsewhere.empty() ? std::wstring() : heldElsewhereIntro + heldElsewhere;
    // Append adds the separator only after existing text, so a message made of shared clauses
    // alone does not begin with one.
    if (!shared.empty()) Append(&text, L"；", shared);
    return text;
}
