/*
 * Turns an image's settings and its node's rect into shapes on the draw list. Populate first
 * narrows the rect to the picture's proportions when asked, then builds the fill, and last picks
 * one way of drawing by the sprite's kind. Rounded rects and rings return early; the rest go out
 * as a rect or disc.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/UIGeometry.h"

namespace vimo {

Image* Image::AddDecoration(Node* node) {
    if (!node) return nullptr;
    auto* image = node->AddComponent<Image>();
    image->raycastTarget = false;
    return image;
}

void Image::Populate(DrawList& out, const DrawContext& ctx) const {
    Rect r = node()->rect();
    // Stays zero unless a file sprite keeps its aspect, and a zero size leaves the rect as it is.
    Vec2 native = preserveAspect && sprite.kind == Sprite::Kind::File ? sprite.nativeSize() : Vec2{};
    if (native.x > 0 && native.y > 0) {
        float want = native.x / native.y;
        // A square picture in a 200 x 100 rect takes this branch: w is 100 and x moves right by
        // 50.
        if (r.width / r.height > want) {
            float w = r.height * want;
            r = {r.x + (r.width - w) / 2, r.y, w, r.height};
        } else {
            float h = r.width / want;
            r = {r.x, r.y + (r.height - h) / 2, r.width, h};
        }
    }
    UIGeometry::Fill fill;
    fill.enabled = type == Type::Filled;
    // Converted by number, so both enums must list the methods in the same order.
    fill.method = static_cast<UIGeometry::FillMethod>(fillMethod);
    fill.origin = fillOrigin;
    fill.amount = fillAmount;
    fill.clockwise = fillClockwise;
    auto shape = sprite.kind == Sprite::Kind::Disc ? UIGeometry::Shape::Disc : UIGeometry::Shape::Rect;
    Color c = FinalColor(ctx.alpha);
    if (sprite.kind == Sprite::Kind::RoundedRect) {
        // At most half the height: a lip of 30 on a rect 40 high becomes 20.
        float lip = std::clamp(sprite.lip, 0.f, r.height / 2);
        if (lip > 0) {
            // The lip is the face's own shape, darker, showing below it.
            Color under{c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a};
            // Goes in before the face, which then covers all but the bottom strip.
            UIGeometry::AddRoundedRect(out, ctx.matrix, {r.x, r.y, r.width, r.height - lip}, sprite.radius,
                                       sprite.corners, fill, under);
            r = {r.x, r.y + lip, r.width, r.height - lip};
        }
        UIGeometry::AddRoundedRect(out, ctx.matrix, r, sprite.radius, sprite.corners, fill, c);
        return;
    }
    if (sprite.kind == Sprite::Kind::Ring) {
        UIGeometry::AddRing(out, ctx.matrix, r, sprite.thickness, fill, c);
        return;
    }
    if (sprite.kind == Sprite::Kind::File && !sprite.path.empty()) {
        // Rasterised at the size it covers on screen, so icons stay sharp at every size.
        int w = static_cast<int>(std::lround(r.width * ctx.matrix.ScaleX()));
        int h = static_cast<int>(std::lround(r.height * ctx.matrix.ScaleY()));
        // A side that rounds to zero pixels leaves nothing to rasterise.
        if (w <= 0 || h <= 0) return;
        UIGeometry::AddShape(out, ctx.matrix, r, shape, fill, c, sprite.path, w, h, ctx.AtRestScale(),
                             sprite.smooth);
    } else {
        // A file sprite with an empty path also ends here, as a flat coloured shape.
        UIGeometry::AddShape(out, ctx.matrix, r, shape, fill, c);
    }
}

}  // namespace vimo
