#include "game/common/BackgroundFitter.h"

#include "engine/core/Node.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Image.h"

namespace vimo {

void BackgroundFitter::Awake() {
    auto* image = GetComponent<Image>();
    auto* fitter = GetComponent<AspectRatioFitter>();
    if (!image || !fitter) return;
    Vec2 size = image->sprite.nativeSize();
    // A picture whose size is unknown (not loaded, a plain colour) leaves the scene's ratio alone.
    if (size.x > 0 && size.y > 0) fitter->aspectRatio = size.x / size.y;
}

}  // namespace vimo
