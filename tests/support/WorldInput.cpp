/*
 * Turns the pointer and key actions of a test into queued input events, then steps the runtime one
 * frame so that it can handle them. Actions on a node come down to a screen point, and Tap and
 * Drag are chains of Press, MoveTo and Release, so a tap takes two frames. A missing node is
 * recorded as a test failure, and the test runs on.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/World.h"

namespace vimo {

EventSystem& World::events() { return EventSystem::Of(runtime); }

Canvas* World::canvas() {
    for (Node* r : runtime.roots())
        if (auto* c = r->GetComponent<Canvas>(); c && !r->destroyRequested()) return c;
    return Canvas::Create(runtime);
}

Vec2 World::ScreenCenter(const Node* node) {
    if (!node) return {};
    return node->localToWorld().Apply(node->rect().center());
}

void World::Press(Node* node) {
    if (!node) {
        ADD_FAILURE() << "Press on a missing node";
        return;
    }
    Press(ScreenCenter(node));
}

void World::Press(Vec2 p) {
    events().QueuePointerDown(p);
    Frames(1);
}

void World::MoveTo(Node* node) {
    if (!node) {
        ADD_FAILURE() << "MoveTo a missing node";
        return;
    }
    MoveTo(ScreenCenter(node));
}

void World::MoveTo(Vec2 p) {
    events().QueuePointerMove(p);
    Frames(1);
}

void World::Release() {
    events().QueuePointerUp(events().pointer().position);
    Frames(1);
}

void World::Drag(std::initializer_list<Node*> nodes) {
    if (nodes.size() == 0) return;
    // Three nodes take four frames: a press, two moves and a release at the last point.
    auto it = nodes.begin();
    Press(*it);
    for (++it; it != nodes.end(); ++it) MoveTo(*it);
    Release();
}

void World::Tap(Node* node) {
    Press(node);
    Release();
}

namespace {
// Depth first, like Runtime::FindDeep, but an active match wins over a hidden one found earlier.
void FindNamed(Node* n, const std::string& name, Node*& active, Node*& hidden) {
    // An active match found earlier ends the search here, also for the remaining siblings and
    // roots.
    if (active || n->destroyRequested()) return;
    if (n->name() == name) {
        if (n->activeInHierarchy()) {
            active = n;
            return;
        }
        // The first hidden match is kept for the failure message, and the search goes on for an
        // active one.
        if (!hidden) hidden = n;
    }
    for (Node* ch : n->children()) FindNamed(ch, name, active, hidden);
}
}  // namespace

void World::Tap(const std::string& name) {
    Node *active = nullptr, *hidden = nullptr;
    for (Node* r : runtime.roots()) FindNamed(r, name, active, hidden);
    if (active) {
        Tap(active);
        return;
    }
    if (hidden)
        ADD_FAILURE() << "Tap: the only node named '" << name << "' is hidden";
    else
        ADD_FAILURE() << "Tap: no node named '" << name << "'";
}

void World::Back() {
    events().QueueKeyDown(KeyCode::Escape);
    events().QueueKeyUp(KeyCode::Escape);
    Frames(1);
}

}  // namespace vimo
