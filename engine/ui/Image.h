#pragma once
// A coloured picture in its node's rect: a solid rect, a disc or a picture file, optionally only
// partly filled (a horizontal or vertical bar, or a radial sweep like a clock hand).
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace vimo {

class Image : public Cloneable<Image, Graphic> {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Values of fillOrigin for each method.
    enum class OriginHorizontal { Left, Right };
    enum class OriginVertical { Bottom, Top };
    enum class Origin360 { Bottom, Right, Top, Left };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    // Draws a picture file at its own proportions, centred in the rect (see Sprite::nativeSize).
    bool preserveAspect = false;

    void setFillOrigin(Origin360 o) { fillOrigin = static_cast<int>(o); }

    // Adds an image that only decorates (a selection ring, the coin on a ball, a glow, a
    // backdrop's frame): drawn like any other, but not a raycast target, so a touch goes on to
    // the ball or button below it. Every other image takes the touches on its rect.
    static Image* AddDecoration(Node* node);

    void Populate(DrawList& out, const DrawContext& ctx) const override;
};

}  // namespace vimo
