#pragma once
// Base of the controls: tracks hover and press, and tints its target graphic by state. A control
// is interactable when its own flag is on and every canvas group above lets it be.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"

namespace vimo {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor = Color::FromRGBA8(245, 245, 245);
    Color pressedColor = Color::FromRGBA8(200, 200, 200);
    Color disabledColor = Color::FromRGBA8(200, 200, 200, 128);
    float colorMultiplier = 1;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // the node's own graphic when left empty
    ColorBlock colors;
    bool tintTransition = true;

    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    // Applies the state tint (and, in sliders, the fill and handle); run before every draw.
    virtual void RefreshVisuals();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override;

  protected:
    bool pressed_ = false;
    bool hovered_ = false;

  private:
    // The node and the ancestors that carry a canvas group, nearest first, as of tree version
    // `version`. Groups only come, go or move with the tree's shape; their flags are read at each
    // question. A copy starts empty: it belongs to another node.
    struct GroupNodes {
        uint64_t version = ~uint64_t{0};
        std::vector<const Node*> nodes;
        GroupNodes() = default;
        GroupNodes(const GroupNodes&) {}
        GroupNodes& operator=(const GroupNodes&) {
            version = ~uint64_t{0};
            nodes.clear();
            return *this;
        }
    };
    mutable GroupNodes groups_;
};

}  // namespace vimo
