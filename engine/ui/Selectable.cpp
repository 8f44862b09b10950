#include "engine/ui/Selectable.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace vimo {

// Asked for every control before every draw: the walk up the parents is made again only when the
// tree's shape changed. A group that is waiting to be destroyed stays in the list and is passed
// over below, as GetComponent passes over it.
bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    const Node* self = node();
    if (!self) return true;
    if (const uint64_t version = self->runtime().treeVersion(); groups_.version != version) {
        groups_.version = version;
        groups_.nodes.clear();
        for (const Node* n = self; n; n = n->parent())
            for (auto& c : n->components())
                if (c->As<CanvasGroup>()) {
                    groups_.nodes.push_back(n);
                    break;
                }
    }
    for (const Node* n : groups_.nodes)
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

void Selectable::OnPointerDown(PointerEventData&) {
    pressed_ = true;
    RefreshVisuals();
}
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    RefreshVisuals();
}
void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    RefreshVisuals();
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    RefreshVisuals();
}

void Selectable::RefreshVisuals() {
    Graphic* g = targetGraphic.get();
    if (!g || !tintTransition) return;
    // The order is the priority: disabled hides pressed, and pressed hides hovered.
    Color c = !IsInteractable() ? colors.disabledColor
              : pressed_        ? colors.pressedColor
              : hovered_        ? colors.highlightedColor
                                : colors.normalColor;
    g->tint = c * colors.colorMultiplier;
    // Takes alpha from the chosen colour, so a multiplier of 2 leaves an alpha of 0.5 as it was.
    g->tint.a = c.a;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    EventSystem::Of(runtime()).Register(this);
    RefreshVisuals();
}

void Selectable::OnDisable() {
    if (auto* es = EventSystem::Find(runtime())) es->Unregister(this);
    // Cleared so that a control disabled in mid-press does not look pressed when OnEnable next
    // refreshes it.
    pressed_ = hovered_ = false;
    if (Graphic* g = targetGraphic.get(); g && tintTransition) g->tint = colors.normalColor;
}

void Selectable::RemapReferences(const CloneMap& map) { targetGraphic = map.Map(targetGraphic.get()); }

}  // namespace vimo
