#pragma once
// Draws every canvas of a runtime with an SDL renderer, as the runtime's Render system. Only what
// changed is drawn: each command's screen bounds and a hash of what it draws are compared with the
// last frame's, and the regions where they differ are redrawn from every command that touches them,
// clipped to the region; a frame in which nothing changed draws nothing. The offscreen renderer keeps
// its picture in its surface; a window's back buffer is not kept across a present, so there the
// picture is kept in a target texture and copied to the back buffer once drawn (a renderer without
// target textures draws every frame in full). With `fullRedraw`, or without a kept picture, it clears
// the screen (the colour shows as bars around a letterboxed canvas) unless the frame's first
// command is an opaque background over all of it, then issues the frame's draw
// list clipped to each canvas: shapes and pictures through SDL_RenderGeometry, whole discs from a
// coverage mask kept per pixel size (solid rows filled, soft edge pixels blended), labels as text
// images from the text rasterizer (rich-text runs and inline sprites placed along a shared
// baseline). It does not present, so a screenshot can read the frame first.
// On SDL's software renderer, which scales and blends pixel by pixel, two kept pictures save most of
// a partial frame: pictures drawn scaled are kept at each size they take (a pulse's sizes come back
// every beat), and the still layers under the first command that keeps changing are composed once,
// so each region starts from a copy of them. Either way a partial frame equals a full redraw.
#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RichText.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;
struct SDL_Point;

namespace vimo {

class ExternalPicture;
class ImageCache;
class Text;
struct Sprite;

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
    // The window's back buffer keeps what is copied to it across a present (a software renderer's
    // window surface): a frame then copies only its redrawn regions from the kept picture, and
    // shownParts() names them for the present. Off, the whole picture is copied each changed frame.
    bool backBufferKept = false;
    // Whether the picture survives a present, so that a frame may redraw only a part of it: a
    // software renderer drawing into memory keeps it itself, a window's renderer in a target texture.
    bool keepsFrame() const { return keepsFrame_; }
    bool drawsToTarget() const { return usesTarget_; }
    // The kept picture is gone (the driver reset its render targets or device): the next frame is
    // drawn in full.
    void ForgetFrame();
    // Whether the last Draw changed what the screen shows. A window's frame in which nothing was
    // redrawn is neither copied to the back buffer nor needs presenting.
    bool frameChanged() const { return changed_; }
    // Copies the kept picture to the back buffer again (a frame that changed nothing left it as the
    // driver did), for a screenshot or a window the desktop asks to repaint; false when the
    // renderer keeps no picture in a texture, whose back buffer already holds the last frame.
    bool ShowKeptFrame();
    // The parts of the back buffer (pixels, y down) that the last Draw or ShowKeptFrame wrote: the
    // regions redrawn, or the whole output; empty when nothing was.
    const std::vector<SDL_Rect>& shownParts() const { return shown_; }

    void Render() override;
    void Draw(const Runtime& runtime);

    struct Stats {
        size_t commands = 0;
        size_t triangles = 0;
        size_t drawCalls = 0;
        size_t texts = 0;
        bool cleared = false;    // false when an opaque full-screen background made the clear needless
        bool full = false;       // the whole screen was drawn
        size_t regions = 0;      // regions redrawn (0 and !full: nothing changed, nothing drawn)
        long long pixels = 0;    // pixels in the redrawn regions
        bool underlaid = false;  // the regions started from the composed still layers under them
    };
    const Stats& stats() const { return stats_; }
    // What a frame drew, piece by piece, as screen rectangles (y down) cut to the regions redrawn:
    // opaque fills (the clear, opaque rectangles) and blended pieces. Filled only while `record`
    // points somewhere, for a benchmark that draws the same pieces bare.
    struct DrawnPieces {
        std::vector<SDL_Rect> fills, pieces;
    };
    DrawnPieces* record = nullptr;
    // Pixels held beside the kept picture to draw faster: pre-scaled pictures and the underlay.
    long long extraPixels() const {
        return prescaledPixels_ + (under_ ? static_cast<long long>(underW_) * underH_ : 0);
    }
    const DrawList& drawList() const { return list_; }

  private:
    struct Footprint {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels, y down, half-open; empty when x0 >= x1
        uint64_t hash = 0;
        bool operator==(const Footprint&) const = default;
    };
    void Measure();
    void FindDamage();
    // Adds a region to redraw, merged with those it meets, keeping at most a few.
    void AddDamage(Footprint box);
    // Draws the commands that touch the region (x0, y0, x1, y1), clipped to it: those from `begin`,
    // over the kept underlay's pixels when `begin` is not 0.
    void DrawRegion(const Footprint& region, bool wholeBackground, bool all, size_t begin = 0,
                    size_t end = SIZE_MAX);
    // For a software renderer: whether the underlay holds the commands before this frame's first
    // changed one as they are now, composing it when the same commands have stayed still under a
    // change for a few frames.
    bool UseUnderlay(bool wholeBackground, int w, int h);
    void DropUnderlay();
    void GrowMeasure(const SDL_Vertex* quad);
    // Clips to the canvas rectangle within the region being drawn; false when nothing is left.
    bool SetClip(const Rect& clip);
    void DrawGeometry(const DrawCommand& cmd);
    // The command's texture: a picture file from the image cache at that size, or a program-filled
    // picture uploaded to a streaming texture when its version changed.
    SDL_Texture* CommandTexture(const DrawCommand& cmd, int w, int h);
    SDL_Texture* PictureTexture(const ExternalPicture& picture);
    void Triangles(SDL_Texture* texture, const SDL_Vertex* v, int n, const int* idx, int count);
    // A picture drawn scaled (a tween's, or one whose texture is not quite the size it covers), for a
    // software renderer: the command's texture scaled once to the whole pixels it covers (`at`, where
    // SDL would place the scaled copy), tinted in its colour while a tween scales it, and kept for the
    // next frames. Copied unscaled, it costs a fifth of a scaled, tinted blend and lands on the same
    // pixels however a region clips it. Null when it is not such a picture or the budget is spent.
    SDL_Texture* PrescaledTexture(const DrawCommand& cmd, const UIVertex* v, SDL_Rect& at);
    void DropPrescaled(bool all);
    // Draws an upright picture at its texture's own size as an unscaled copy, when it is one (the
    // texture is looked up when not given); while measuring, only answers.
    bool CopiesPicture(const DrawCommand& cmd, SDL_Texture* texture);
    void DrawRect(const DrawCommand& cmd);
    void DrawDisc(const DrawCommand& cmd);
    struct CachedDisc;
    // The coverage of a disc of this pixel size, worked out once and kept for reuse.
    const CachedDisc* DiscShape(int w, int h);
    void SetBlend(bool blend);
    void DrawText(const DrawCommand& cmd);
    // The label's text split into runs of one colour and inline pictures, kept while unchanged.
    const std::vector<TextRun>& Runs(const Text& t, Color plain);
    // A textured quad given in the text node's local space.
    void DrawQuad(SDL_Texture* texture, const Mat2D& m, Rect local, Color color, bool snap);

    SDL_Renderer* renderer_;
    ImageCache& images_;
    TextRasterizer& text_;
    Runtime* runtime_ = nullptr;
    DrawList list_;
    DrawList scratchList_;
    std::vector<SDL_Vertex> vertices_;
    bool keepsFrame_ = false;
    bool changed_ = true;
    bool usesTarget_ = false;
    SDL_Texture* target_ = nullptr;  // the kept picture of a window's renderer
    int targetW_ = 0, targetH_ = 0;
    bool haveFrame_ = false;  // the kept picture shows prevPrint_
    bool backHolds_ = false;  // the back buffer holds the kept picture (with backBufferKept)
    std::vector<SDL_Rect> shown_;
    int keptW_ = 0, keptH_ = 0;  // the size of the kept picture
    int clipBox_[4] = {};        // the clip rectangle set on the renderer, as x0, y0, x1, y1
    Color prevClear_;
    std::vector<Footprint> print_, prevPrint_;
    size_t firstChange_ = 0;  // the first command that differs from the last frame's
    // The still layers under what keeps changing (a backdrop and the board's card under falling
    // balls, the menu under the play button's pulse), composed once over the whole output: a region
    // then starts from a copy of them and draws only the commands from `underCount_` on.
    SDL_Texture* under_ = nullptr;
    int underW_ = 0, underH_ = 0;
    size_t underCount_ = 0;
    uint64_t underFrame_ = 0;            // when it was composed
    std::vector<Footprint> underPrint_;  // the footprints of the commands it holds
    bool underBackground_ = false;
    Color underClear_;
    size_t underCandidate_ = 0;  // the first changed command of the last frames, and for how many
    int underCandidateFrames_ = 0;
    bool useUnder_ = false;
    std::vector<Footprint> damage_;
    // Per command: drawn whole or not at all (SDL's software renderer places a scaled picture
    // differently when clipped), so a region that cuts it grows to hold it.
    std::vector<uint8_t> whole_;
    // While measuring, text drawing only grows `measure_` instead of drawing.
    bool measuring_ = false;
    Footprint measure_;
    bool measureWhole_ = false;  // the measured text has a piece drawn scaled or rotated
    Footprint region_;           // the region being redrawn, or all of the output
    std::vector<std::unique_ptr<CachedDisc>> discs_;
    bool software_ = false;  // SDL's software renderer, which scales and blends pixel by pixel
    struct Prescaled {
        std::string path;
        int sourceW = 0, sourceH = 0, w = 0, h = 0;
        bool smooth = false;
        uint8_t tint[3] = {};
        SDL_Texture* texture = nullptr;
        uint64_t lastUse = 0;
        int frames = 1;  // frames it was drawn in
    };
    std::vector<Prescaled> prescaled_;
    long long prescaledPixels_ = 0;
    // Streaming textures of program-filled pictures by picture id, dropped once unused for a while.
    struct PictureEntry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t version = 0;
        uint64_t lastUse = 0;
    };
    std::unordered_map<uint64_t, PictureEntry> pictures_;
    // In floats: SDL's integer entry points convert into a temporary array from the heap first.
    std::vector<SDL_FRect> rects_;
    std::vector<SDL_FPoint> points_;
    uint64_t frame_ = 0;
    int outW_ = 0, outH_ = 0;
    bool clipSet_ = false;
    bool blend_ = true;
    bool blendSet_ = false;
    Stats stats_;
    TextRequest request_;
    struct ParsedText {
        std::string text;
        Color plain;
        bool richText = false;
        std::vector<TextRun> runs;
        uint64_t frame = 0;  // last frame the label was measured or drawn
    };
    std::unordered_map<const Text*, ParsedText> parsed_;
    // One piece of a rich-text line: a text image or an inline sprite, in raster pixels.
    struct Piece {
        SDL_Texture* texture = nullptr;
        const Sprite* sprite = nullptr;
        int width = 0, height = 0, baseline = 0;
        float alpha = 1;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0, ascent = 0, descent = 0;
    };
    std::vector<Line> lines_;
};

}  // namespace vimo
