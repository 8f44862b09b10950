#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/UIGeometry.h"

namespace vimo {

namespace {
std::atomic<uint64_t> nextPictureId{1};
}

ExternalPicture::ExternalPicture(std::string_view name)
    : id_(nextPictureId.fetch_add(1)), path_("@" + std::string(name) + ":" + std::to_string(id_)) {}

void ExternalPicture::Set(const uint8_t* pixels, int width, int height) {
    pixels_ = pixels;
    width_ = width;
    height_ = height;
    ++version_;
}

void ExternalPicture::Clear() { Set(nullptr, 0, 0); }

void RawImage::Populate(DrawList& out, const DrawContext& ctx) const {
    if (!texture || !texture->pixels() || texture->width() <= 0 || texture->height() <= 0) return;
    Rect r = node()->rect();
    // The picture is drawn at its own pixel size when it has the size of the rect on screen, which
    // the renderer copies without scaling.
    UIGeometry::AddShape(out, ctx.matrix, r, UIGeometry::Shape::Rect, {}, FinalColor(ctx.alpha),
                         texture->path(), texture->width(), texture->height(), true, false);
    if (!out.commands.empty() && out.commands.back().texturePath == texture->path())
        out.commands.back().picture = texture;
}

}  // namespace vimo
