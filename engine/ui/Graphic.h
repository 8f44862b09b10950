#pragma once
// Base of everything the canvas draws. A graphic draws in its node's rect; its final colour is
// `color` times the tint its button or slider gives it, with the alpha of the enclosing canvas
// groups multiplied in.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vimo {

class DrawList;

struct DrawContext {
    Mat2D matrix;           // the node's local space to screen pixels
    Mat2D parentMatrix;     // the parent's local space to screen pixels
    float alpha = 1;        // product of the enclosing canvas groups' alpha
    float canvasScale = 1;  // pixels per unit of the root canvas

    // True when nothing between the canvas and this node scales it: the size on screen is the
    // node's settled size, not a step of a scale tween.
    bool AtRestScale() const;
};

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
    // Set by the Selectable that uses this graphic to show its state; scene code leaves it alone.
    Color tint = Color::white();

    Color FinalColor(float groupAlpha) const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha};
    }

    // Appends the graphic's triangles (or text item) for this frame.
    virtual void Populate(DrawList& out, const DrawContext& ctx) const = 0;
    // Whether the graphic takes the pointer at `local`, a point in the node's local space, where
    // the node's rect is `rect` (passed in by the raycast, which knows it). The default is the rect.
    virtual bool IsRaycastLocationValid(Vec2 local, const Rect& rect) const;

    // Scene code marks a graphic for redraw this way; every frame is redrawn, so there is nothing to do.
    void SetAllDirty() {}
    void SetVerticesDirty() {}
};

}  // namespace vimo
