#pragma once
// What a frame of the user interface draws, independent of the renderer: coloured and textured
// triangles in screen pixels (y up from the bottom-left) and text items that the backend lays out
// with its font library. The vertex layout matches what SDL_RenderGeometry takes, so the backend
// only flips y.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace vimo {

class Text;
class ExternalPicture;

struct UIVertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

struct DrawCommand {
    // Rect: an axis-aligned solid rectangle (`rect`, `color`), which software renderers fill far
    // faster than the same two triangles.
    // Disc: a whole untextured disc (or ellipse) filling `rect` in `color`, with a soft edge; the
    // backend draws it from a picture it keeps per size, tinted, instead of from triangles.
    enum class Kind { Geometry, Rect, Text, Disc };
    Kind kind = Kind::Geometry;
    Rect clip;  // screen pixels, y up: the canvas viewport the command belongs to

    // Geometry: vertices [firstVertex, firstVertex + vertexCount); indices relative to firstVertex.
    std::string_view texturePath;  // empty: untextured; else an image or SVG icon file
    int textureWidth = 0;          // pixel size the texture should be rasterised at (SVG icons)
    int textureHeight = 0;
    // False while the picture is being scaled by a tween: the renderer may then round the size up
    // to a cached step rather than rasterising a new size every frame.
    bool exactSize = true;
    // The picture has no sharp detail: it may be rasterised at half size and scaled up.
    bool smooth = false;
    // Set when the texture is a picture the program fills (RawImage): `texturePath` is then its name,
    // and the renderer uploads the pixels whenever the picture's version changes.
    const ExternalPicture* picture = nullptr;
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;
    // Untextured geometry that is entirely opaque may be drawn without blending.
    bool blend = true;

    // Rect, Disc: screen pixels, y up.
    Rect rect;
    UIVertex color;

    // Text: the component, its node's screen matrix and the alpha of its canvas groups.
    const Text* text = nullptr;
    Mat2D matrix;
    float alpha = 1;
    float canvasScale = 1;
};

class DrawList {
  public:
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand> commands;
    Rect clip;  // applied to commands added from now on

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }

    // Opens (or continues, when the texture and clip are the same) a geometry command and
    // returns the index its next vertex will have, relative to the command's first vertex.
    uint32_t BeginGeometry(std::string_view texturePath = {}, int texW = 0, int texH = 0,
                           bool exactSize = true, bool blend = true, bool smooth = false);
    void AddSolidRect(const Rect& screen, Color c);
    void AddDisc(const Rect& screen, Color c);
    void AddVertex(Vec2 p, Color c, Vec2 uv = {});
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);  // relative indices from BeginGeometry
    void AddText(const Text* text, const Mat2D& matrix, float alpha, float canvasScale);

    size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace vimo
