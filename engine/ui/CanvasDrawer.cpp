#include "engine/ui/CanvasDrawer.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UITree.h"

namespace vimo {

namespace {

void DrawNode(const Node* n, const Mat2D& parent, float alpha, float canvasScale, DrawList& out) {
    if (!n->activeSelf() || n->destroyRequested()) return;
    Mat2D m = parent * UITree::LocalMatrix(*n);
    // Scaled to nothing in either direction (a menu scaled out behind another screen): neither the
    // node nor anything under it covers a pixel, so the subtree adds no commands to compare or draw.
    if (m.a * m.d - m.b * m.c == 0) return;
    for (auto& c : n->components()) {
        if (!c->enabled() || c->destroyRequested()) continue;
        if (auto* g = c->As<const CanvasGroup>()) alpha *= g->alpha;
        if (auto* b = c->As<const Button>(); b && b->isPressed() && b->pressScale != 1 && b->IsInteractable())
            m = m * Mat2D::TRS({0, 0}, 0, {b->pressScale, b->pressScale});
    }
    if (alpha <= 0) return;
    // A mask narrows the clip for its subtree only: the siblings after it draw with the clip as it was.
    const Rect outer = out.clip;
    if (auto* mask = n->GetComponent<RectMask2D>(); mask && mask->enabled()) {
        out.clip = RectMask2D::Intersect(outer, RectMask2D::ScreenBox(*n, m));
        if (out.clip.width <= 0) {
            out.clip = outer;
            return;
        }
    }
    DrawContext ctx{m, parent, alpha, canvasScale};
    for (auto& c : n->components()) {
        if (!c->enabled() || c->destroyRequested()) continue;
        if (auto* g = c->As<const Graphic>()) g->Populate(out, ctx);
    }
    for (const Node* ch : n->children()) DrawNode(ch, m, alpha, canvasScale, out);
    out.clip = outer;
}

}  // namespace

void CanvasDrawer::Build(const Runtime& runtime, DrawList& out) {
    out.Clear();
    thread_local std::vector<Canvas*> canvases;
    UITree::RootCanvases(runtime, canvases);
    for (Canvas* c : canvases) {
        out.clip = c->viewport();
        DrawNode(c->node(), Mat2D{}, 1, c->scaleFactor(), out);
    }
}

}  // namespace vimo
