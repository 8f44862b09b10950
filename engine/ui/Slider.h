#pragma once
// A value between minValue and maxValue set by pressing or dragging along the slider. The fill
// node stretches from the start to the value and the handle sits at the value (both through their
// anchors inside their parents). Setting the value from code also fires onValueChanged, when it
// changes; SetValueWithoutNotify does not.
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace vimo {

class Node;

class Slider : public Cloneable<Slider, Selectable>, public IDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<Node> fillRect;
    Ref<Node> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void RefreshVisuals() override;
    void RemapReferences(const CloneMap& map) override;

  private:
    void Set(float v, bool notify);
    void UpdateFromPointer(Vec2 screen);
    float value_ = 0;
};

}  // namespace vimo
