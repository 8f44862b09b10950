#pragma once
// Triangles for the shapes the user interface draws: rectangles and discs (whole, or cut by a
// horizontal, vertical or radial fill), and thick polylines. Pure functions over a DrawList, so
// tests and benchmarks can look at the triangles without a renderer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/DrawList.h"

namespace vimo::UIGeometry {

enum class Shape { Rect, Disc };
enum class FillMethod { Horizontal, Vertical, Radial360 };

struct Fill {
    bool enabled = false;
    FillMethod method = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int origin = 0;
    float amount = 1;
    bool clockwise = true;
};

// Adds `shape` covering `rect` (in the local space that `toScreen` maps to screen pixels).
// With a texture, texture coordinates map the rect onto the whole texture (v grows downwards);
// texW x texH is the pixel size the texture is wanted at; a smooth texture may be rasterised at
// half that and scaled up. A whole untextured disc that stays upright
// (or round) on screen is one Disc command; other untextured discs get a one-pixel soft rim so their
// edge does not look stepped.
void AddShape(DrawList& out, const Mat2D& toScreen, const Rect& rect, Shape shape, const Fill& fill,
              Color color, std::string_view texturePath = {}, int texW = 0, int texH = 0,
              bool exactSize = true, bool smooth = false);

// A rect with rounded corners (`corners`: bits 1 bottom-left, 2 bottom-right, 4 top-right, 8 top-left;
// `radius` is held to half the shorter side), with a one-pixel soft rim along its whole outline.
void AddRoundedRect(DrawList& out, const Mat2D& toScreen, const Rect& rect, float radius, uint8_t corners,
                    const Fill& fill, Color color);

// A ring inscribed in `rect`, its band `thickness` of the outer radius wide, or the part of it a radial
// fill sweeps. Every edge, the two cut ends included, is anti-aliased: it fades out over a pixel.
void AddRing(DrawList& out, const Mat2D& toScreen, const Rect& rect, float thickness, const Fill& fill,
             Color color);

// A polyline of `count` points already in screen pixels, `thickness` pixels wide, with round
// outer joins (so a sharp turn has no notch) and flat ends.
void AddPolyline(DrawList& out, const Vec2* points, size_t count, float thickness, Color color);

// The same line with round joins and round ends, its edges fading out over a pixel: a disc on every
// point, a rectangle on whole pixels for each level or upright segment and, for a slanted one, a
// strip with a soft rim. Meant for an opaque colour: a translucent one darkens where pieces overlap.
void AddRoundPolyline(DrawList& out, const Vec2* points, size_t count, float thickness, Color color);

// Number of segments a circle of this many pixels' radius is drawn with.
int CircleSegments(float radiusPx);

}  // namespace vimo::UIGeometry
