/*
 * Runs tweens from a pool of slots. Create fills a slot and returns a handle, whose calls reach
 * the slot only while its generation matches. Update reads the start value once the delay is over,
 * turns elapsed time into a loop count and a progress, and hands the eased value to the setter.
 * Ending takes two steps: Finish marks the tween killed and runs its callbacks, and Sweep later
 * drops it from the lists and frees the slot. Because callbacks may create or kill tweens in
 * mid-walk, updating_ and inPass_ decide which list takes new ones and who sweeps.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Guard.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

namespace vimo {

namespace {
constexpr float kPi = 3.14159265358979f;

// Offset factor of a punch at progress t: a sine swinging `vibrato` times, decaying to 0 at t = 1.
// Swings back past the start are scaled by elasticity.
float PunchFactor(float t, int vibrato, float elasticity) {
    // The end is exactly 0, with no rounding left over from the sine. Before it, each swing is a
    // half wave: with vibrato 10, t = 0.05 gives sin(0.5 pi) * 0.95 = 0.95, and t = 0.15 with
    // elasticity 0.5 gives -1 * 0.5 * 0.85 = -0.425.
    if (t >= 1) return 0;
    float swings = static_cast<float>(std::max(1, vibrato));
    float s = std::sin(t * swings * kPi);
    if (s < 0) s *= std::clamp(elasticity, 0.f, 1.f);
    return s * (1 - t);
}

float Bezier(float p0, float p1, float p2, float p3, float t) {
    float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Handle

TweenData* Tween::data() const { return m_ ? m_->Get(index_, gen_) : nullptr; }

Tween& Tween::SetEase(Ease ease, float overshoot) {
    if (auto* d = data()) {
        d->ease = ease;
        d->overshoot = overshoot;
    }
    return *this;
}
Tween& Tween::SetEase(EaseCurve curve) {
    if (auto* d = data()) {
        d->ease = Ease::Custom;
        d->curve = std::move(curve);
    }
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (auto* d = data()) d->delay = std::max(0.f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* d = data()) {
        // Negative counts become -1, so the rest of the code can test for that one value, and 0
        // becomes 1.
        d->loops = loops < 0 ? -1 : std::max(1, loops);
        d->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool independentUpdate) {
    if (auto* d = data()) d->unscaled = independentUpdate;
    return *this;
}
Tween& Tween::SetTarget(const void* target) {
    if (auto* d = data()) d->target = target;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* d = data()) d->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (auto* d = data()) {
        d->onUpdate = std::move(fn);
        // Tells Update, which moves the callback out while it runs, not to put the old one back;
        // setting an empty function counts too.
        ++d->onUpdateVersion;
    }
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (auto* d = data()) d->onKill = std::move(fn);
    return *this;
}
bool Tween::IsActive() const {
    auto* d = data();
    return d && !d->killed;
}
bool Tween::IsPlaying() const {
    auto* d = data();
    return d && !d->killed && d->started;
}
void Tween::Kill(bool complete) {
    auto* d = data();
    if (!d || d->killed) return;
    // An endless loop has no end to jump to, so it is dropped without OnComplete; OnKill still
    // runs.
    if (complete && d->loops != -1)
        m_->CompleteNow(*d);
    else
        m_->Finish(*d, false);
}
void Tween::Complete() {
    auto* d = data();
    if (d && !d->killed && d->loops != -1) m_->CompleteNow(*d);
}
int Tween::CompletedLoops() const {
    auto* d = data();
    return d ? d->completedLoops : 0;
}

// ---------------------------------------------------------------------------------------------
// Manager

TweenData* TweenManager::Get(uint32_t index, uint32_t generation) {
    if (index >= pool_.size()) return nullptr;
    TweenData& d = pool_[index];
    // A reused slot has a higher generation: a handle made with 1 no longer matches once Create
    // has raised it to 2.
    return d.inUse && d.generation == generation ? &d : nullptr;
}

Tween TweenManager::Create(int dims, std::function<void(float*)> getter,
                           std::function<void(const float*)> setter, const float* end, float duration,
                           const void* target, const Node* owner) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(pool_.size());
        pool_.emplace_back();
    }
    TweenData& d = pool_[index];
    uint32_t gen = d.generation + 1;
    // Wipes what the slot's last tween left behind, so the generation has to be read before and
    // put back after.
    d = TweenData{};
    d.generation = gen;
    d.inUse = true;
    d.dims = std::clamp(dims, 1, 4);
    d.getter = std::move(getter);
    d.setter = std::move(setter);
    std::copy(end, end + d.dims, d.end);
    d.duration = std::max(0.f, duration);
    d.target = target;
    d.owner = owner;
    // Inside the update pass (an OnComplete chaining the next tween) the new tween joins the walk
    // and advances this frame, like one started from Update or a routine earlier in the frame.
    (updating_ && !inPass_ ? pending_ : active_).push_back(index);
    return Tween(this, index, gen);
}

void TweenManager::CaptureStart(TweenData& t) {
    if (t.getter) t.getter(t.start);
    for (int i = 0; i < t.dims; ++i) t.change[i] = t.relativeEnd ? t.end[i] : t.end[i] - t.start[i];
    t.started = true;
}

void TweenManager::Apply(TweenData& t, float progress, int loopIndex) {
    // Odd loops run back: progress 0.25 becomes 0.75 before easing, so the way back retraces the
    // same values.
    bool backwards = t.loopType == LoopType::Yoyo && (loopIndex % 2 == 1);
    float p = backwards ? 1 - progress : progress;
    float e = t.ease == Ease::Custom ? (t.curve ? t.curve(p) : p) : Evaluate(t.ease, p, t.overshoot);
    float out[4];
    float base[4];
    for (int i = 0; i < t.dims; ++i) {
        base[i] = t.start[i];
        // Each loop starts where the last one ended: with start 0 and change 5, loop index 2
        // starts at 10.
        if (t.loopType == LoopType::Incremental) base[i] += t.change[i] * static_cast<float>(loopIndex);
    }
    switch (t.kind) {
        case TweenData::Kind::Value:
            for (int i = 0; i < t.dims; ++i) out[i] = base[i] + t.change[i] * e;
            break;
        case TweenData::Kind::Punch: {
            float f = PunchFactor(e, t.vibrato, t.elasticity);
            for (int i = 0; i < t.dims; ++i) out[i] = base[i] + t.end[i] * f;
            break;
        }
        case TweenData::Kind::Bezier:
            for (int i = 0; i < t.dims; ++i)
                out[i] = Bezier(base[i], t.control1[i], t.control2[i], t.end[i], e);
            break;
    }
    if (t.setter) t.setter(out);
}

void TweenManager::ApplyFinal(TweenData& t) {
    // A tween completed during its delay has no start value yet.
    if (!t.started) CaptureStart(t);
    if (t.kind == TweenData::Kind::Punch) {
        if (t.setter) t.setter(t.start);  // a punch ends exactly where it began
        return;
    }
    // The last loop decides where the value rests: a Yoyo of 2 loops finishes on index 1, which
    // runs back to the start, one of 3 loops at the end value.
    int last = t.loops < 0 ? 0 : t.loops - 1;
    Apply(t, 1, last);
}

void TweenManager::Finish(TweenData& t, bool runComplete) {
    t.killed = true;
    // Moved to locals because a callback may itself kill by target and so sweep this slot free, or
    // fill it again through Create; t is not touched once they run.
    auto onComplete = std::move(t.onComplete);
    auto onKill = std::move(t.onKill);
    t.onComplete = nullptr;
    t.onKill = nullptr;
    if (runComplete && onComplete) detail::Guard("a tween's OnComplete", onComplete);
    if (onKill) detail::Guard("a tween's OnKill", onKill);
}

void TweenManager::CompleteNow(TweenData& t) {
    if (t.killed || t.completing) return;
    // The setter called below may ask for completion again before killed is set; this stops the
    // recursion.
    t.completing = true;
    ApplyFinal(t);
    t.completedLoops = t.loops;
    Finish(t, true);
}

void TweenManager::Release(uint32_t index) {
    TweenData& d = pool_[index];
    d.inUse = false;
    d.setter = nullptr;
    d.getter = nullptr;
    d.curve = nullptr;
    d.onUpdate = nullptr;
    d.onComplete = nullptr;  // set through a handle after the kill
    d.onKill = nullptr;
    free_.push_back(index);
}

void TweenManager::Update(float dt, float udt) {
    updating_ = true;
    inPass_ = true;
    // The size is read anew at each step, so tweens appended by callbacks are reached in this same
    // walk.
    for (size_t i = 0; i < active_.size(); ++i) {
        // pool_ is a deque: references stay valid while tweens are created during callbacks.
        TweenData& t = pool_[active_[i]];
        if (t.killed) continue;
        float d = t.unscaled ? udt : dt;
        if (!t.started) {
            t.delayElapsed += d;
            if (t.delayElapsed < t.delay) continue;
            d = t.delayElapsed - t.delay;  // the part of this frame after the delay
            CaptureStart(t);
        }
        t.elapsed += d;
        bool done = false;
        // Without a length a finite tween ends at once, while an endless one applies its end value
        // every frame.
        if (t.duration <= 0) {
            done = t.loops != -1;
            if (!done) t.elapsed = 0;
        } else {
            // A long frame may cross several loops: at duration 0.2, elapsed 0.5 counts two and
            // leaves 0.1, which is progress 0.5.
            while (t.elapsed >= t.duration) {
                t.completedLoops++;
                if (t.loops != -1 && t.completedLoops >= t.loops) {
                    done = true;
                    break;
                }
                t.elapsed -= t.duration;
            }
        }
        if (done) {
            ApplyFinal(t);
        } else {
            Apply(t, t.duration > 0 ? t.elapsed / t.duration : 1, t.completedLoops);
        }
        if (t.onUpdate && !t.killed) {
            // Moved out, not copied (a copy allocates for most captures, every frame); the
            // callback may still replace or clear its own OnUpdate while it runs.
            auto cb = std::move(t.onUpdate);
            t.onUpdate = nullptr;
            uint32_t version = t.onUpdateVersion;
            detail::Guard("a tween's OnUpdate", cb);
            if (t.onUpdateVersion == version) t.onUpdate = std::move(cb);
        }
        // The setter or OnUpdate may already have ended the tween, and its closing callbacks must
        // run only once.
        if (done && !t.killed) Finish(t, true);
    }
    inPass_ = false;
    updating_ = false;
    Sweep();
}

void TweenManager::Sweep() {
    size_t w = 0;
    // Packs the survivors in place and in order: [3, 5, 7] with 5 killed becomes [3, 7].
    for (size_t i = 0; i < active_.size(); ++i) {
        if (pool_[active_[i]].killed)
            Release(active_[i]);
        else
            active_[w++] = active_[i];
    }
    active_.resize(w);
    for (auto idx : pending_) {
        if (pool_[idx].killed)
            Release(idx);
        else
            active_.push_back(idx);
    }
    pending_.clear();
}

template <class Fn>
int TweenManager::KillWhere(Fn&& matches, bool complete) {
    // Callbacks run from here may create or kill tweens. Raising updating_ queues what they create
    // and keeps a nested kill from sweeping the lists under this walk; only the tweens that existed
    // when the kill began are considered, so an OnComplete chaining a new tween on the same target
    // keeps it.
    bool outer = !updating_;
    updating_ = true;
    int n = 0;
    // Taken before the first callback; the lists can only grow while updating_ is set, so these
    // indices stay valid.
    const size_t counts[2] = {active_.size(), pending_.size()};
    std::vector<uint32_t>* lists[2] = {&active_, &pending_};
    for (int l = 0; l < 2; ++l)
        for (size_t i = 0; i < counts[l]; ++i) {
            TweenData& t = pool_[(*lists[l])[i]];
            if (t.killed || !matches(t)) continue;
            ++n;
            if (complete && t.loops != -1)
                CompleteNow(t);
            else
                Finish(t, false);
        }
    if (outer) {
        updating_ = false;
        Sweep();
    }
    return n;
}

int TweenManager::Kill(const void* target, bool complete) {
    // Tweens without a target store null, and a null argument would match all of them.
    if (!target) return 0;
    return KillWhere([target](const TweenData& t) { return t.target == target; }, complete);
}

int TweenManager::KillOwnedBy(const Node* owner) {
    if (!owner) return 0;
    // Passes false so that no final value is written to a node that is going away.
    return KillWhere([owner](const TweenData& t) { return t.owner == owner; }, false);
}

// Only marks and silences: no callback runs, and the slots return to the pool at the next sweep,
// so a walk in progress is not disturbed.
void TweenManager::KillAll() {
    for (auto* list : {&active_, &pending_})
        for (auto idx : *list) {
            TweenData& t = pool_[idx];
            t.killed = true;
            t.onComplete = nullptr;
            t.onKill = nullptr;
        }
}

bool TweenManager::IsTweening(const void* target) const {
    for (auto* list : {&active_, &pending_})
        for (auto idx : *list)
            if (!pool_[idx].killed && pool_[idx].target == target) return true;
    return false;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (auto* list : {&active_, &pending_})
        for (auto idx : *list)
            if (!pool_[idx].killed) ++n;
    return n;
}

}  // namespace vimo
