#pragma once
// Tweens with the semantics of the well-known component-engine tween library:
//  - a tween has a target, an end value, a duration, an ease (OutQuad unless set), an optional delay,
//    loops (count, -1 for endless; Restart, Yoyo or Incremental) and callbacks;
//  - the start value is read when the tween starts (after its delay), not when it is created;
//  - a delay applies before the first loop only; an endless loop never completes;
//  - Kill(target) removes the target's tweens without callbacks; Kill(target, true) first jumps each
//    finite tween to its end and runs its OnComplete;
//  - a tween first advances in the first update pass after it was created: one started from Update,
//    a routine or another tween's OnComplete advances in the same frame; one started later in the
//    frame (a delayed call, LateUpdate) in the next. Tweens killed while the manager walks its list
//    are swept after the walk;
//  - destroying a node kills every tween whose owner it is.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Ease.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace vimo {

class Node;
class TweenManager;

enum class LoopType { Restart, Yoyo, Incremental };

struct TweenData {
    enum class Kind { Value, Punch, Bezier };
    uint32_t generation = 0;
    bool inUse = false;
    bool killed = false;
    bool started = false;
    bool completing = false;
    Kind kind = Kind::Value;
    const void* target = nullptr;
    const Node* owner = nullptr;
    int dims = 1;
    float start[4]{}, end[4]{}, change[4]{};
    float control1[4]{}, control2[4]{};  // cubic Bézier control points
    bool relativeEnd = false;            // end is an offset from the start (punch)
    std::function<void(const float*)> setter;
    std::function<void(float*)> getter;
    float duration = 0, delay = 0, elapsed = 0, delayElapsed = 0;
    int loops = 1, completedLoops = 0;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float overshoot = kDefaultOvershoot;
    EaseCurve curve;
    bool unscaled = false;
    int vibrato = 10;
    float elasticity = 1;
    std::function<void()> onComplete, onUpdate, onKill;
    uint32_t onUpdateVersion = 0;  // bumped whenever OnUpdate is set
};

// Handle of a tween; stays safe to use after the tween ended (then every call does nothing).
class Tween {
  public:
    Tween() = default;
    Tween(TweenManager* m, uint32_t index, uint32_t generation) : m_(m), index_(index), gen_(generation) {}

    Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
    Tween& SetEase(EaseCurve curve);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: driven by unscaled time (keeps running while the game's time scale is 0).
    Tween& SetUpdate(bool independentUpdate);
    Tween& SetTarget(const void* target);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    bool IsActive() const;
    bool IsPlaying() const;  // active and past its delay
    void Kill(bool complete = false);
    void Complete();
    int CompletedLoops() const;
    // The tween's data while it is alive (for shortcuts that set up special kinds).
    TweenData* raw() const { return data(); }

  private:
    TweenData* data() const;
    TweenManager* m_ = nullptr;
    uint32_t index_ = 0;
    uint32_t gen_ = 0;
};

class TweenManager {
  public:
    // Creates a tween of `dims` floats (1..4) read by `getter` and written by `setter`.
    Tween Create(int dims, std::function<void(float*)> getter, std::function<void(const float*)> setter,
                 const float* end, float duration, const void* target, const Node* owner);

    void Update(float deltaTime, float unscaledDeltaTime);

    // Returns the number of tweens killed.
    int Kill(const void* target, bool complete = false);
    int KillOwnedBy(const Node* owner);
    void KillAll();
    bool IsTweening(const void* target) const;
    int ActiveCount() const;

    TweenData* Get(uint32_t index, uint32_t generation);

  private:
    friend class Tween;
    void Apply(TweenData& t, float progress, int loopIndex);
    void ApplyFinal(TweenData& t);
    void CaptureStart(TweenData& t);
    void Finish(TweenData& t, bool runComplete);
    void Release(uint32_t index);
    void CompleteNow(TweenData& t);
    // Drops killed tweens and lets queued ones join.
    void Sweep();
    template <class Fn>
    int KillWhere(Fn&& matches, bool complete);

    std::deque<TweenData> pool_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;
    std::vector<uint32_t> pending_;
    bool updating_ = false;  // walking the lists: creations wait in pending_, kills are swept after
    bool inPass_ = false;    // inside Update's walk, which picks up what is created during it
};

// Lets a routine wait for a tween: `co_await DOAnchorPos(ball, slot, 0.2f);` goes on in the first
// routine pass after the tween completed or was killed (the next frame's, like every other wait),
// and at once when the tween is no longer running. An endless loop is waited for until it is killed.
struct WaitForTween {
    Tween tween;
    explicit WaitForTween(Tween t) : tween(t) {}
    bool await_ready() const noexcept { return !tween.IsActive(); }
    void await_suspend(std::coroutine_handle<> h) const {
        RoutineWait w{RoutineWait::Kind::Until};
        w.predicate = [t = tween] { return !t.IsActive(); };
        detail::SuspendCurrent(h, std::move(w));
    }
    void await_resume() const noexcept {}
};
inline WaitForTween operator co_await(Tween tween) { return WaitForTween(tween); }

}  // namespace vimo

// The shortcuts (DOScale, DOMove, DOTween::To, ...) come with every include of the tween.
#include "engine/core/TweenShortcuts.h"
