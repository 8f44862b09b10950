#pragma once
// The sizes of picture files for Sprite::nativeSize, read once per file through an image cache
// (only the file's header is read). The app registers one as the runtime's SpriteSizeProvider in
// every mode; a benchmark or test that builds the game's scenes without the app registers its own,
// or a backdrop fitted to its picture's proportions falls back to the screen's.
#include <string_view>

#include "engine/images/ImageCache.h"
#include "engine/ui/Sprite.h"

namespace vimo {

class CachedSpriteSizes : public SpriteSizeProvider {
  public:
    explicit CachedSpriteSizes(ImageCache& images) : images_(images) {}
    Vec2 SizeOf(std::string_view path) override {
        auto [w, h] = images_.NaturalSize(path);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

  private:
    ImageCache& images_;
};

}  // namespace vimo
