/*
 * Runs frame animations off the paint manager's timers, with one table entry for each running
 * animation. BeginAnimation starts a timer under the animation's id and adds the entry; a tick
 * that the owner forwards to OnAnimationTimer makes the callbacks and moves the frame on. Entry
 * and timer end together, in EndAnimation or after the last frame of an animation that does not
 * loop.
 */
#include "framework/extra/UIAnimation.h"

#include <algorithm>

#include "framework/core/UIControl.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

CUIAnimation::~CUIAnimation() = default;

UIAnimationEntry* CUIAnimation::Find(int id) const {
    for (const auto& entry : entries_) {
        if (entry->id == id) return entry.get();
    }
    return nullptr;
}

// An id ended and begun again within a callback still matches by id but has a new serial, so the
// tick under way leaves the new entry alone.
UIAnimationEntry* CUIAnimation::Find(int id, unsigned serial) const {
    UIAnimationEntry* entry = Find(id);
    return entry != nullptr && entry->serial == serial ? entry : nullptr;
}

void CUIAnimation::KillTimer(int id) {
    if (CPaintManagerUI* manager = owner_->GetManager()) manager->KillTimer(owner_, static_cast<UINT>(id));
}

void CUIAnimation::Remove(int id) {
    const auto sameId = [id](const auto& entry) { return entry->id == id; };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), sameId), entries_.end());
}

bool CUIAnimation::BeginAnimation(int interval, int frameCount, int id, bool loop) {
    if (Find(id) != nullptr || interval <= 0 || frameCount <= 0 || owner_ == nullptr) return false;
    CPaintManagerUI* manager = owner_->GetManager();
    // The timer comes first, so a refused one leaves the table unchanged.
    if (manager == nullptr || !manager->SetTimer(owner_, static_cast<UINT>(id), static_cast<UINT>(interval))) {
        return false;
    }
    entries_.push_back(std::make_unique<UIAnimationEntry>(
        UIAnimationEntry{id, interval, frameCount, 0, loop, true, ++nextSerial_}));
    return true;
}

void CUIAnimation::EndAnimation(int id) {
    if (owner_ == nullptr) return;
    if (id != 0) {
        if (Find(id) == nullptr) return;
        KillTimer(id);
        Remove(id);
        return;
    }
    // The ids are read from the entries, so the timers are stopped before the table is cleared.
    for (const auto& entry : entries_) KillTimer(entry->id);
    entries_.clear();
}

bool CUIAnimation::IsAnimating(int id) const { return Find(id) != nullptr; }

int CUIAnimation::GetAnimationFrame(int id) const {
    const UIAnimationEntry* entry = Find(id);
    return entry != nullptr ? entry->currentFrame : -1;
}

bool CUIAnimation::SetAnimationFrame(int frame, int id) {
    UIAnimationEntry* entry = Find(id);
    if (entry == nullptr || frame < 0 || frame > entry->frameCount) return false;
    entry->currentFrame = frame;
    return true;
}

void CUIAnimation::OnAnimationFrame(int, int, int) {}
void CUIAnimation::OnAnimationBegin(int, bool) {}
void CUIAnimation::OnAnimationEnd(int) {}

// A callback may end or restart any animation, this one included: after
// each the entry is looked up again, and the tick ends when it is gone.
void CUIAnimation::OnAnimationTimer(int id) {
    UIAnimationEntry* entry = Find(id);
    if (owner_ == nullptr || entry == nullptr) return;
    const unsigned serial = entry->serial;
    // This copy decides the whole tick: a callback that calls SetAnimationFrame affects later
    // ticks at most.
    const int frame = entry->currentFrame;
    if (frame == 0) {
        OnAnimationBegin(id, entry->firstPass);
        if ((entry = Find(id, serial)) == nullptr) return;
        entry->firstPass = false;
    }
    OnAnimationFrame(entry->frameCount, frame, id);
    if ((entry = Find(id, serial)) == nullptr) return;
    // With a frameCount of 15 and no loop, the ticks report frames 0 to 15, and the end callback
    // comes in the same tick as frame 15.
    if (frame >= entry->frameCount) {
        OnAnimationEnd(id);
        if ((entry = Find(id, serial)) == nullptr) return;
        if (!entry->loop) {
            KillTimer(id);
            Remove(id);
            return;
        }
        entry->currentFrame = 0;
    }
    ++entry->currentFrame;
}

}  // namespace Wui
