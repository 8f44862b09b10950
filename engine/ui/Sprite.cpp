/*
 * Finds a sprite's size, asking the provider only for files with a path whose stored size lacks a
 * positive side.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Runtime.h"

namespace vimo {

Vec2 Sprite::nativeSize() const {
    if (size.x > 0 && size.y > 0) return size;
    if (kind != Kind::File || path.empty()) return size;
    Runtime* rt = Runtime::CurrentOrNull();
    auto* provider = rt ? rt->GetService<SpriteSizeProvider>() : nullptr;
    return provider ? provider->SizeOf(path) : size;
}

}  // namespace vimo
