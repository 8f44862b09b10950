/*
 * Keeps a layout registered while it is enabled, and lays it out at once on enabling so its
 * positions need not wait for the next Step.
 */
#include "engine/ui/LayoutController.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"

namespace vimo {

void LayoutController::OnEnable() {
    EventSystem::Of(runtime()).Register(this);
    SetLayout();
}

void LayoutController::OnDisable() {
    // Uses Find so that disabling never creates an event system.
    if (auto* es = EventSystem::Find(runtime())) es->Unregister(this);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(Node* root) {
    if (root) EventSystem::Of(root->runtime()).RunLayouts(root);
}

}  // namespace vimo
