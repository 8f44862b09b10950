#pragma once
// What an Image shows: a solid rectangle, a disc inscribed in the rect, a rectangle with rounded
// corners, a ring, or a picture file (PNG, or an SVG icon rasterised at the size it is drawn). The
// drawn shapes keep their corners round at any size and proportion, which a stretched picture does not.
// `size` is the picture's own pixel size when known (a fitter keeps a background's proportions with it); zero
// means unknown. A smooth picture (a backdrop with no sharp detail: a gradient, faint shapes) may be
// rasterised at half size and scaled up, which costs a quarter of the work; icons, balls and buttons stay
// sharp.
#include <cstdint>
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
    enum class Kind { Solid, Disc, File, RoundedRect, Ring };
    // Corners of a RoundedRect, as bits (y up: bottom is the lower edge on screen).
    static constexpr uint8_t kBottomLeft = 1, kBottomRight = 2, kTopRight = 4, kTopLeft = 8;
    static constexpr uint8_t kTopCorners = kTopLeft | kTopRight, kAllCorners = 15;

    Kind kind = Kind::Solid;
    std::string path;  // for File: relative to the assets folder, or absolute
    Vec2 size{0, 0};
    std::string name;
    bool smooth = false;  // for File: no sharp detail, may be rasterised at half size
    // RoundedRect: the corner radius in the node's units (held to half the shorter side, so a large
    // one makes a pill) and which corners are round.
    float radius = 0;
    uint8_t corners = kAllCorners;
    // RoundedRect: a darker lip this tall along the lower edge, under the face, as on a raised
    // button or card; the face takes the rest of the rect.
    float lip = 0;
    // Ring: the band's width as a share of the outer radius (1 is a whole disc).
    float thickness = 0.2f;

    static Sprite Solid() { return {}; }
    static Sprite Disc() {
        Sprite s;
        s.kind = Kind::Disc;
        s.name = "Disc";
        return s;
    }
    static Sprite RoundedRect(float radius, uint8_t corners = kAllCorners, float lip = 0) {
        Sprite s;
        s.kind = Kind::RoundedRect;
        s.name = "RoundedRect";
        s.radius = radius;
        s.corners = corners;
        s.lip = lip;
        return s;
    }
    // A rounded rect whose ends are half circles, whatever its size.
    static Sprite Pill(float lip = 0) {
        Sprite s = RoundedRect(1e6f, kAllCorners, lip);
        s.name = "Pill";
        return s;
    }
    static Sprite Ring(float thickness) {
        Sprite s;
        s.kind = Kind::Ring;
        s.name = "Ring";
        s.thickness = thickness;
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
    bool operator==(const Sprite& o) const {
        return kind == o.kind && path == o.path && smooth == o.smooth && radius == o.radius &&
               corners == o.corners && lip == o.lip && thickness == o.thickness;
    }

    // `size` when set, else the file's own size from the current runtime's SpriteSizeProvider
    // (e.g. for a background's aspect ratio); {0, 0} when neither knows.
    Vec2 nativeSize() const;
};

}  // namespace vimo
