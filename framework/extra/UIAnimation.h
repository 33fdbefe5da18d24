#pragma once
// A table of timer-driven frame animations that a control takes as a second
// base. Each animation has an id, which is also the owner control's timer id
// at its paint manager: the owner forwards its timer events to
// OnAnimationTimer, and the table calls back once per frame, before the
// first frame and after the last one.
#include <memory>
#include <vector>

namespace Wui {

class CControlUI;

class IUIAnimation {
public:
    virtual ~IUIAnimation() = default;
    virtual bool BeginAnimation(int interval, int frameCount, int id, bool loop) = 0;
    virtual void EndAnimation(int id) = 0;
    virtual bool IsAnimating(int id) const = 0;
    virtual int GetAnimationFrame(int id) const = 0;
    virtual bool SetAnimationFrame(int frame, int id) = 0;
    virtual void OnAnimationFrame(int frameCount, int frame, int id) = 0;
    virtual void OnAnimationBegin(int id, bool firstPass) = 0;
    virtual void OnAnimationEnd(int id) = 0;
    virtual void OnAnimationTimer(int id) = 0;
};

// One running animation: frames run 0 .. frameCount, one a timer interval.
struct UIAnimationEntry {
    int id;
    int interval;
    int frameCount;
    int currentFrame;
    bool loop;
    bool firstPass;
    unsigned serial;  // tells a restarted animation of the same id apart
};

class CUIAnimation : public IUIAnimation {
public:
    CUIAnimation() = default;
    ~CUIAnimation() override;
    CUIAnimation(const CUIAnimation&) = delete;
    CUIAnimation& operator=(const CUIAnimation&) = delete;

    void SetOwnerControl(CControlUI* owner) { owner_ = owner; }

    // False when the id runs already, the interval or frame count is not
    // positive, or there is no owner with a paint manager to run the timer.
    bool BeginAnimation(int interval, int frameCount, int id, bool loop) override;
    // Id 0 stops every animation. No end callback.
    void EndAnimation(int id) override;
    bool IsAnimating(int id) const override;
    // -1 without such an animation.
    int GetAnimationFrame(int id) const override;
    bool SetAnimationFrame(int frame, int id) override;
    void OnAnimationFrame(int frameCount, int frame, int id) override;
    void OnAnimationBegin(int id, bool firstPass) override;
    void OnAnimationEnd(int id) override;
    void OnAnimationTimer(int id) override;

private:
    UIAnimationEntry* Find(int id) const;
    // The entry only while it is still the animation that was started.
    UIAnimationEntry* Find(int id, unsigned serial) const;
    void KillTimer(int id);
    void Remove(int id);

    CControlUI* owner_ = nullptr;
    std::vector<std::unique_ptr<UIAnimationEntry>> entries_;
    unsigned nextSerial_ = 0;
};

}  // namespace Wui
