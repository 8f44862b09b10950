#pragma once
// What the game's tracing and the tutorial's share, for balls of either kind: the line through the
// traced balls that follows the finger, the path rule applied to the balls, and the flight of each
// merged ball into the last one of the path.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/ui/UILineRenderer.h"
#include "game/rules/BoardRules.h"

namespace vimo {
class Runtime;
}

namespace vimo::trace {

// Redraws the line through the path's balls in order, ending at the finger's point.
template <class Ball>
void RebuildLine(UILineRenderer* line, const std::vector<Ball*>& path, Node* fingerPoint) {
    if (!line) return;
    line->points.clear();
    for (Ball* b : path) line->points.push_back(b->node()->localPosition().xy());
    if (fingerPoint) line->points.push_back(fingerPoint->localPosition().xy());
}

// While the finger is down: the finger's point, and so the end of the line, follows the pointer.
void FollowPointer(Runtime& runtime, UILineRenderer* line, Node* fingerPoint);

// What entering `entered` does to the traced path.
template <class Ball>
board::PathStep StepFor(const std::vector<Ball*>& path, const Ball& entered) {
    thread_local std::vector<board::Slot> slots;
    slots.clear();
    for (Ball* b : path) slots.push_back({b->row, b->column});
    const int32_t lastValue = path.empty() ? 0 : path.back()->amount;
    return board::DecidePathStep(slots, lastValue, {entered.row, entered.column}, entered.amount);
}

// A merged ball shrinks while it flies to `target` over 0.3 s; `arrived` runs once it is there.
void FlyInto(Node* ball, Vec3 target, std::function<void()> arrived);

}  // namespace vimo::trace
