/*
 * Passes a label to the draw list unless it is empty, fully transparent or has no positive font
 * size.
 */
#include "engine/ui/Text.h"

#include "engine/ui/DrawList.h"

namespace vimo {

void Text::Populate(DrawList& out, const DrawContext& ctx) const {
    if (text.empty() || FinalColor(ctx.alpha).a <= 0 || fontSize <= 0) return;
    out.AddText(this, ctx.matrix, ctx.alpha, ctx.canvasScale);
}

}  // namespace vimo
