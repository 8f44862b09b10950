/*
 * Turns each shortcut into one TweenManager::Create call: the end value is spread into floats, and
 * small lambdas read and write the node's field or accessor. Node shortcuts pass the node as both
 * target and owner, so killing by node and destroying the node both end them. Punches and Bézier
 * moves start as ordinary tweens and are altered through raw() before an update reads their start
 * value. DOTween::To wraps the caller's functions instead and takes target and owner separately.
 */
#include "engine/core/TweenShortcuts.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

namespace vimo {

namespace {
// Looked up on each call, so a tween belongs to the runtime that is current when it is made; its
// handle keeps that manager.
TweenManager& M() { return Runtime::Current().tweens; }

// The closures hold the bare node pointer, so the tween must end before the node does; passing n
// as owner is what lets KillOwnedBy see to that. The array e may be local because Create copies
// it.
Tween Vec3Tween(Node* n, Vec3 end, float dur, Vec3 (*get)(Node*), void (*set)(Node*, Vec3)) {
    float e[3] = {end.x, end.y, end.z};
    return M().Create(
        3,
        [n, get](float* out) {
            Vec3 v = get(n);
            out[0] = v.x, out[1] = v.y, out[2] = v.z;
        },
        [n, set](const float* v) {
            set(n, {v[0], v[1], v[2]});
        },
        e, dur, n, n);
}
Tween FloatTween(Node* n, float end, float dur, float (*get)(Node*), void (*set)(Node*, float)) {
    return M().Create(
        1, [n, get](float* out) { out[0] = get(n); }, [n, set](const float* v) { set(n, v[0]); }, &end, dur,
        n, n);
}
Tween Vec2Tween(Node* n, Vec2 end, float dur, Vec2 (*get)(Node*), void (*set)(Node*, Vec2)) {
    float e[2] = {end.x, end.y};
    return M().Create(
        2,
        [n, get](float* out) {
            Vec2 v = get(n);
            out[0] = v.x, out[1] = v.y;
        },
        [n, set](const float* v) {
            set(n, {v[0], v[1]});
        },
        e, dur, n, n);
}

// Setting these after Create works because the start is captured later, in the update walk.
// relativeEnd keeps the given value as an offset: a scale of 1 punched by 0.2 becomes 1.19 at a
// punch factor of 0.95.
Tween MakePunch(Tween tw, int vibrato, float elasticity) {
    if (TweenData* d = tw.raw()) {
        d->kind = TweenData::Kind::Punch;
        d->relativeEnd = true;
        d->vibrato = vibrato;
        d->elasticity = elasticity;
    }
    return tw;
}
}  // namespace

Tween DOScale(Node* n, Vec3 end, float dur) {
    return Vec3Tween(
        n, end, dur, [](Node* x) { return x->localScale; }, [](Node* x, Vec3 v) { x->localScale = v; });
}
Tween DOScale(Node* n, float end, float dur) { return DOScale(n, Vec3{end, end, end}, dur); }
Tween DOLocalMove(Node* n, Vec3 end, float dur) {
    return Vec3Tween(
        n, end, dur, [](Node* x) { return x->localPosition(); },
        [](Node* x, Vec3 v) { x->setLocalPosition(v); });
}
Tween DOLocalMoveX(Node* n, float end, float dur) {
    return FloatTween(
        n, end, dur, [](Node* x) { return x->localPosition().x; },
        [](Node* x, float v) {
            // Y and Z are read afresh at each write, so a DOLocalMoveY running beside this one
            // keeps its progress.
            Vec3 p = x->localPosition();
            x->setLocalPosition({v, p.y, p.z});
        });
}
Tween DOLocalMoveY(Node* n, float end, float dur) {
    return FloatTween(
        n, end, dur, [](Node* x) { return x->localPosition().y; },
        [](Node* x, float v) {
            Vec3 p = x->localPosition();
            x->setLocalPosition({p.x, v, p.z});
        });
}
Tween DOMove(Node* n, Vec3 end, float dur) {
    return Vec3Tween(
        n, end, dur, [](Node* x) { return x->position(); }, [](Node* x, Vec3 v) { x->setPosition(v); });
}
Tween DOAnchorPos(Node* n, Vec2 end, float dur) {
    return Vec2Tween(
        n, end, dur, [](Node* x) { return x->anchoredPosition; },
        [](Node* x, Vec2 v) { x->anchoredPosition = v; });
}
// Touches only x, so it can run beside DOAnchorPosY; beside DOAnchorPos, which writes both fields,
// the later one in the manager's list wins each frame.
Tween DOAnchorPosX(Node* n, float end, float dur) {
    return FloatTween(
        n, end, dur, [](Node* x) { return x->anchoredPosition.x; },
        [](Node* x, float v) { x->anchoredPosition.x = v; });
}
Tween DOAnchorPosY(Node* n, float end, float dur) {
    return FloatTween(
        n, end, dur, [](Node* x) { return x->anchoredPosition.y; },
        [](Node* x, float v) { x->anchoredPosition.y = v; });
}
Tween DOSizeDelta(Node* n, Vec2 end, float dur) {
    return Vec2Tween(
        n, end, dur, [](Node* x) { return x->sizeDelta; }, [](Node* x, Vec2 v) { x->sizeDelta = v; });
}
// The angle is a plain number with no wrap at 360: from 350 to 10 it turns back through 180, not
// forward by 20.
Tween DORotate(Node* n, float end, float dur) {
    return FloatTween(
        n, end, dur, [](Node* x) { return x->localRotationZ; },
        [](Node* x, float v) { x->localRotationZ = v; });
}

// The punch goes in where the end value would, and MakePunch then makes it an offset; ApplyFinal
// writes the captured scale back.
Tween DOPunchScale(Node* n, Vec3 punch, float dur, int vibrato, float elasticity) {
    return MakePunch(
        Vec3Tween(
            n, punch, dur, [](Node* x) { return x->localScale; }, [](Node* x, Vec3 v) { x->localScale = v; }),
        vibrato, elasticity);
}
Tween DOPunchPosition(Node* n, Vec3 punch, float dur, int vibrato, float elasticity) {
    return MakePunch(Vec3Tween(
                         n, punch, dur, [](Node* x) { return x->localPosition(); },
                         [](Node* x, Vec3 v) { x->setLocalPosition(v); }),
                     vibrato, elasticity);
}
Tween DOPunchRotation(Node* n, float punch, float dur, int vibrato, float elasticity) {
    return MakePunch(FloatTween(
                         n, punch, dur, [](Node* x) { return x->localRotationZ; },
                         [](Node* x, float v) { x->localRotationZ = v; }),
                     vibrato, elasticity);
}
// DOMove supplies the world-space getter, setter and end, and only the shape of the path changes.
// Control points are absolute positions, not offsets from the start.
Tween DOBezierMove(Node* n, Vec3 c1, Vec3 c2, Vec3 end, float dur) {
    Tween tw = DOMove(n, end, dur);
    if (TweenData* d = tw.raw()) {
        d->kind = TweenData::Kind::Bezier;
        float a[3] = {c1.x, c1.y, c1.z}, b[3] = {c2.x, c2.y, c2.z};
        std::copy(a, a + 3, d->control1);
        std::copy(b, b + 3, d->control2);
    }
    return tw;
}

namespace DOTween {
TweenManager& Manager() { return M(); }
int Kill(const void* target, bool complete) { return M().Kill(target, complete); }
bool IsTweening(const void* target) { return M().IsTweening(target); }

// With the default null target and owner, neither Kill nor a node's destruction reaches the tween;
// it then ends by itself, through its handle or with KillAll.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float dur,
         const void* target, const Node* owner) {
    return M().Create(
        1, [g = std::move(getter)](float* out) { out[0] = g ? g() : 0; },
        [s = std::move(setter)](const float* v) {
            // An empty setter drops the value, while the tween still runs its time and callbacks.
            if (s) s(v[0]);
        },
        &end, dur, target, owner);
}
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float dur,
         const void* target, const Node* owner) {
    float e[2] = {end.x, end.y};
    return M().Create(
        2,
        [g = std::move(getter)](float* out) {
            Vec2 v = g ? g() : Vec2{};
            out[0] = v.x, out[1] = v.y;
        },
        [s = std::move(setter)](const float* v) {
            if (s) s({v[0], v[1]});
        },
        e, dur, target, owner);
}
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float dur,
         const void* target, const Node* owner) {
    float e[3] = {end.x, end.y, end.z};
    return M().Create(
        3,
        [g = std::move(getter)](float* out) {
            Vec3 v = g ? g() : Vec3{};
            out[0] = v.x, out[1] = v.y, out[2] = v.z;
        },
        [s = std::move(setter)](const float* v) {
            if (s) s({v[0], v[1], v[2]});
        },
        e, dur, target, owner);
}
// Uses all four floats a tween can hold; the channels, alpha among them, are interpolated
// separately with the same eased progress.
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float dur,
         const void* target, const Node* owner) {
    float e[4] = {end.r, end.g, end.b, end.a};
    return M().Create(
        4,
        [g = std::move(getter)](float* out) {
            Color c = g ? g() : Color{};
            out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        },
        [s = std::move(setter)](const float* v) {
            if (s) s({v[0], v[1], v[2], v[3]});
        },
        e, dur, target, owner);
}
}  // namespace DOTween

}  // namespace vimo
