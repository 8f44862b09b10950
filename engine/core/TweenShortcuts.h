#pragma once
// The tween shortcuts of the well-known tween library: one call makes a tween of a node's scale,
// position, anchored position, size or rotation, a punch or a Bézier move, or of a free value
// (DOTween::To). Each uses the current runtime's TweenManager.
#include "engine/core/Tween.h"

namespace vimo {

// ---- shortcuts (the tween's target is the node unless stated otherwise)
Tween DOScale(Node* node, Vec3 end, float duration);
Tween DOScale(Node* node, float end, float duration);
Tween DOLocalMove(Node* node, Vec3 end, float duration);
Tween DOLocalMoveX(Node* node, float end, float duration);
Tween DOLocalMoveY(Node* node, float end, float duration);
Tween DOMove(Node* node, Vec3 worldEnd, float duration);
Tween DOAnchorPos(Node* node, Vec2 end, float duration);
Tween DOAnchorPosX(Node* node, float end, float duration);
Tween DOAnchorPosY(Node* node, float end, float duration);
Tween DOSizeDelta(Node* node, Vec2 end, float duration);
Tween DORotate(Node* node, float endZDegrees, float duration);
// Swings around the start value by `punch` and ends exactly where it began.
Tween DOPunchScale(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchPosition(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchRotation(Node* node, float punchZ, float duration, int vibrato = 10, float elasticity = 1);
// Moves the world position along the cubic Bézier curve start -> control1 -> control2 -> end.
Tween DOBezierMove(Node* node, Vec3 control1, Vec3 control2, Vec3 worldEnd, float duration);

namespace DOTween {
// A free value: `getter` reads it, `setter` writes it. `target` (optional) is what Kill() matches;
// `owner` (optional) kills the tween when that node is destroyed.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
         const void* target = nullptr, const Node* owner = nullptr);
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration,
         const void* target = nullptr, const Node* owner = nullptr);
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration,
         const void* target = nullptr, const Node* owner = nullptr);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration,
         const void* target = nullptr, const Node* owner = nullptr);
int Kill(const void* target, bool complete = false);
bool IsTweening(const void* target);
TweenManager& Manager();
}  // namespace DOTween

// Kills the node's tweens, like calling the library's DOKill on a transform.
inline int DOKill(const Node* node, bool complete = false) { return DOTween::Kill(node, complete); }

}  // namespace vimo
