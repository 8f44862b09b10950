#pragma once
// What an Image shows: a solid rectangle, a disc inscribed in the rect, or a picture file (PNG, or
// an SVG icon rasterised at the size it is drawn). `size` is the picture's own pixel size when
// known (a fitter keeps a background's proportions with it); zero means unknown. A smooth picture
// (a backdrop with no sharp detail: a gradient, faint shapes) may be rasterised at half size and
// scaled up, which costs a quarter of the work; icons, balls and buttons stay sharp.
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace vimo {

// Answers the pixel size of a picture file; the backend registers one as a runtime service.
class SpriteSizeProvider {
  public:
    virtual ~SpriteSizeProvider() = default;
    // {0, 0} when the file cannot be read.
    virtual Vec2 SizeOf(std::string_view path) = 0;
};

struct Sprite {
    enum class Kind { Solid, Disc, File };
    Kind kind = Kind::Solid;
    std::string path;  // for File: relative to the assets folder, or absolute
    Vec2 size{0, 0};
    std::string name;
    bool smooth = false;  // for File: no sharp detail, may be rasterised at half size

    static Sprite Solid() { return {}; }
    static Sprite Disc() {
        Sprite s;
        s.kind = Kind::Disc;
        s.name = "Disc";
        return s;
    }
    static Sprite File(std::string path, Vec2 size = {0, 0}) {
        Sprite s;
        s.kind = Kind::File;
        s.name = path;
        s.path = std::move(path);
        s.size = size;
        return s;
    }
    // A picture file without sharp detail (a theme's backdrop).
    static Sprite SmoothFile(std::string path, Vec2 size = {0, 0}) {
        Sprite s = File(std::move(path), size);
        s.smooth = true;
        return s;
    }
    bool operator==(const Sprite& o) const { return kind == o.kind && path == o.path && smooth == o.smooth; }

    // `size` when set, else the file's own size from the current runtime's SpriteSizeProvider
    // (e.g. for a background's aspect ratio); {0, 0} when neither knows.
    Vec2 nativeSize() const;
};

}  // namespace vimo
