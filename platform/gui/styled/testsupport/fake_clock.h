#pragma once

#include "platform/gui/styled/animation.h"

#include <algorithm>

// Animations, flings and slides on a clock the test moves; no timer runs.
class TFakeAnimationClock
{
public:
    TFakeAnimationClock()
    {
        TAnimationClock::SetSource([this] { return fNow; });
        TAnimator::SetManual(true);
    }
    ~TFakeAnimationClock()
    {
        TAnimationClock::SetSource(nullptr);
        TAnimator::SetManual(false);
    }
    TFakeAnimationClock(const TFakeAnimationClock&) = delete;
    TFakeAnimationClock& operator=(const TFakeAnimationClock&) = delete;

    qint64 Now() const { return fNow; }
    // Moves time on in frames of frameMs, stepping the animator at each.
    void Advance(qint64 ms, qint64 frameMs = 16)
    {
        while (ms > 0) {
            const qint64 d = std::min(frameMs, ms);
            fNow += d;
            ms -= d;
            TAnimator::Tick();
        }
    }
    // Moves time without a step (a finger's samples).
    void Skip(qint64 ms) { fNow += ms; }

private:
    qint64 fNow = 100000;
};
