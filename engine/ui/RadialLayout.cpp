#include "engine/ui/RadialLayout.h"

#include <cmath>
#include <vector>

#include "engine/core/Node.h"

namespace vimo {

void RadialLayout::SetLayout() {
    Node* self = node();
    if (!self) return;
    thread_local std::vector<Node*> kids;
    kids.clear();
    for (Node* ch : self->children())
        if (ch->activeSelf() && !ch->destroyRequested()) kids.push_back(ch);
    if (kids.empty()) return;
    float span = maxAngle - minAngle;
    bool fullCircle = std::fabs(std::fabs(span) - 360.f) < 1e-3f || std::fabs(span) > 360.f;
    size_t n = kids.size();
    float step = fullCircle || n == 1 ? span / static_cast<float>(n) : span / static_cast<float>(n - 1);
    // Centred on the layout's pivot, whatever the layout's own pivot is. The layout's size is the
    // same for every child (placing a child does not change it), and finding it walks up to the root.
    const Vec2 size = self->rectSize();
    const Vec2 pivotOffset{(0.5f - self->pivot.x) * size.x, (0.5f - self->pivot.y) * size.y};
    for (size_t i = 0; i < n; ++i) {
        float a = (startAngle + step * static_cast<float>(i)) * 3.14159265358979f / 180.f;
        Node* ch = kids[i];
        ch->anchorMin = ch->anchorMax = {0.5f, 0.5f};
        ch->anchoredPosition = Vec2{std::cos(a) * radius, std::sin(a) * radius} - pivotOffset;
    }
}

}  // namespace vimo
