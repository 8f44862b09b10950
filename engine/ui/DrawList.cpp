/*
 * Records drawing as a list of commands plus shared vertex and index arrays. Triangles need
 * BeginGeometry first, then AddVertex and AddTriangle, which extend the newest command;
 * rectangles, discs and text are one self-contained command each. A new command copies the current
 * clip, so the caller sets clip before adding. Command order is drawing order.
 */
#include "engine/ui/DrawList.h"

#include <algorithm>

namespace vimo {

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

// Only the newest command can be continued, which keeps overlapping items in order. After a
// four-vertex quad with the same settings it returns 4, so the next quad's triangles use 4 to 7.
uint32_t DrawList::BeginGeometry(std::string_view texturePath, int texW, int texH, bool exactSize, bool blend,
                                 bool smooth) {
    if (!commands.empty()) {
        DrawCommand& last = commands.back();
        if (last.kind == DrawCommand::Kind::Geometry && last.texturePath == texturePath &&
            last.textureWidth == texW && last.textureHeight == texH && last.exactSize == exactSize &&
            last.blend == blend && last.smooth == smooth && SameRect(last.clip, clip))
            return last.vertexCount;
    }
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Geometry;
    cmd.clip = clip;
    // A view, not a copy: the path's storage must outlive the command.
    cmd.texturePath = texturePath;
    cmd.textureWidth = texW;
    cmd.textureHeight = texH;
    cmd.exactSize = exactSize;
    cmd.blend = blend;
    cmd.smooth = smooth;
    cmd.firstVertex = static_cast<uint32_t>(vertices.size());
    cmd.firstIndex = static_cast<uint32_t>(indices.size());
    commands.push_back(cmd);
    return 0;
}

void DrawList::AddVertex(Vec2 p, Color c, Vec2 uv) {
    vertices.push_back({p.x, p.y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a), uv.x, uv.y});
    // Needs an open geometry command: back() on an empty list is undefined.
    commands.back().vertexCount++;
}

void DrawList::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    commands.back().indexCount += 3;
}

void DrawList::AddSolidRect(const Rect& screen, Color c) {
    if (screen.width <= 0 || screen.height <= 0) return;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Rect;
    cmd.clip = clip;
    cmd.rect = screen;
    cmd.color = {0, 0, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a), 0, 0};
    // Decided on the rounded byte, so an alpha of 0.999 becomes 255 and counts as opaque.
    cmd.blend = cmd.color.a < 255;
    cmd.firstVertex = static_cast<uint32_t>(vertices.size());
    cmd.firstIndex = static_cast<uint32_t>(indices.size());
    commands.push_back(cmd);
}

void DrawList::AddDisc(const Rect& screen, Color c) {
    if (screen.width <= 0 || screen.height <= 0) return;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Disc;
    cmd.clip = clip;
    cmd.rect = screen;
    cmd.color = {0, 0, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a), 0, 0};
    cmd.firstVertex = static_cast<uint32_t>(vertices.size());
    cmd.firstIndex = static_cast<uint32_t>(indices.size());
    commands.push_back(cmd);
}

void DrawList::AddText(const Text* text, const Mat2D& matrix, float alpha, float canvasScale) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    cmd.clip = clip;
    cmd.text = text;
    cmd.matrix = matrix;
    cmd.alpha = alpha;
    cmd.canvasScale = canvasScale;
    cmd.firstVertex = static_cast<uint32_t>(vertices.size());
    cmd.firstIndex = static_cast<uint32_t>(indices.size());
    commands.push_back(cmd);
}

}  // namespace vimo
