/*
 * Moves the loose end of the traced line with the finger and sends merged balls shrinking into
 * their target.
 */
#include "game/board/TraceLine.h"

#include <utility>

#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "engine/ui/EventSystem.h"

namespace vimo::trace {

void FollowPointer(Runtime& runtime, UILineRenderer* line, Node* fingerPoint) {
    if (!line || line->points.empty() || !fingerPoint) return;
    auto* events = EventSystem::Find(runtime);
    if (!events) return;
    Vec2 p = events->pointer().position;
    Vec3 here = fingerPoint->position();
    fingerPoint->setPosition({p.x, p.y, here.z});
    line->SetVerticesDirty();
    // The pointer sets the node's world position, but line points are local, so the point is read
    // back after the move.
    Vec2 local = fingerPoint->localPosition().xy();
    if (line->points.back() != local) line->points.back() = local;
}

void FlyInto(Node* ball, Vec3 target, std::function<void()> arrived) {
    DOScale(ball, 0.f, 0.3f).SetEase(Ease::Linear);
    DOLocalMove(ball, target, 0.3f).SetEase(Ease::Linear).OnComplete(std::move(arrived));
}

}  // namespace vimo::trace
