#pragma once
// Draws every canvas of a runtime with an SDL renderer, as the runtime's Render system: clears
// the screen (the colour shows as bars around a letterboxed canvas) unless the frame's first
// command is an opaque background over all of it, then issues the frame's draw
// list clipped to each canvas: shapes and pictures through SDL_RenderGeometry, whole discs from a
// coverage mask kept per pixel size (solid rows filled, soft edge pixels blended), labels as text
// images from the text rasterizer (rich-text runs and inline sprites placed along a shared
// baseline). It does not present, so a screenshot can read the frame first.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;
struct SDL_Point;

namespace vimo {

class ImageCache;
class Text;

class UIRenderer : public System {
  public:
    UIRenderer(SDL_Renderer* renderer, ImageCache& images, TextRasterizer& text);
    ~UIRenderer() override;
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    void Attach(Runtime& runtime);
    void Detach();

    Color clearColor = Color::black();
    // Draws every frame in full instead of only what changed since the last one.
    bool fullRedraw = false;

    void Render() override;
    void Draw(const Runtime& runtime);

    struct Stats {
        size_t commands = 0;
        size_t triangles = 0;
        size_t drawCalls = 0;
        size_t texts = 0;
        bool cleared = false;  // false when an opaque full-screen background made the clear needless
    };
    const Stats& stats() const { return stats_; }
    const DrawList& drawList() const { return list_; }

  private:
    void SetClip(const Rect& clip);
    void DrawGeometry(const DrawCommand& cmd);
    void DrawRect(const DrawCommand& cmd);
    void DrawDisc(const DrawCommand& cmd);
    struct CachedDisc;
    // The coverage of a disc of this pixel size, worked out once and kept for reuse.
    const CachedDisc* DiscShape(int w, int h);
    void SetBlend(bool blend);
    void DrawText(const DrawCommand& cmd);
    // A textured quad given in the text node's local space.
    void DrawQuad(SDL_Texture* texture, const Mat2D& m, Rect local, Color color, bool snap);

    SDL_Renderer* renderer_;
    ImageCache& images_;
    TextRasterizer& text_;
    Runtime* runtime_ = nullptr;
    DrawList list_;
    DrawList scratchList_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<std::unique_ptr<CachedDisc>> discs_;
    std::vector<SDL_Rect> rects_;
    std::vector<SDL_Point> points_;
    uint64_t frame_ = 0;
    int outH_ = 0;
    Rect clip_;
    bool clipSet_ = false;
    bool blend_ = true;
    bool blendSet_ = false;
    Stats stats_;
    TextRequest request_;
};

}  // namespace vimo
