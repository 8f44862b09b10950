#include "engine/backend/UIRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/images/ImageCache.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/CanvasDrawer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGeometry.h"

namespace vimo {

static_assert(sizeof(SDL_Vertex) == sizeof(UIVertex), "UIVertex must match SDL_Vertex");

namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

TextAlign AlignOf(TextAnchor a) {
    switch (static_cast<int>(a) % 3) {
        case 0:
            return TextAlign::Left;
        case 1:
            return TextAlign::Center;
        default:
            return TextAlign::Right;
    }
}

bool AtRest(const Mat2D& m, float canvasScale) {
    return canvasScale > 0 && std::fabs(m.ScaleX() / canvasScale - 1) < 1e-3f &&
           std::fabs(m.ScaleY() / canvasScale - 1) < 1e-3f;
}

// Whether the first command is an opaque rectangle, unclipped within the output, that covers all
// of it. SDL's software renderer truncates a float rectangle to whole pixels, so the test does too.
bool PaintsWholeOutput(const DrawList& list, int w, int h) {
    if (list.commands.empty()) return false;
    const DrawCommand& c = list.commands.front();
    if (c.kind != DrawCommand::Kind::Rect || c.color.a != 255) return false;
    auto covers = [w, h](float x, float yUp, float width, float height) {
        float top = static_cast<float>(h) - (yUp + height);
        int x0 = static_cast<int>(x), y0 = static_cast<int>(top);
        return x0 <= 0 && y0 <= 0 && x0 + static_cast<int>(width) >= w && y0 + static_cast<int>(height) >= h;
    };
    return covers(c.rect.x, c.rect.y, c.rect.width, c.rect.height) && c.clip.x <= 0 && c.clip.y <= 0 &&
           c.clip.x + c.clip.width >= static_cast<float>(w) &&
           c.clip.y + c.clip.height >= static_cast<float>(h);
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

uint64_t MixBytes(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    if (n > 0) std::memcpy(&tail, p, n);
    return Mix(h, tail ^ n);
}

uint64_t MixFloat(uint64_t h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return Mix(h, bits);
}

uint64_t MixRect(uint64_t h, const Rect& r) {
    return MixFloat(MixFloat(MixFloat(MixFloat(h, r.x), r.y), r.width), r.height);
}

// A picture without see-through pixels comes from the image cache with blending off; drawn faded it
// must blend, for that one draw (SDL takes a texture's blend mode when a draw is queued).
class Faded {
  public:
    Faded(SDL_Texture* t, Uint8 alpha) {
        SDL_BlendMode mode;
        if (t && alpha < 255 && SDL_GetTextureBlendMode(t, &mode) == 0 && mode == SDL_BLENDMODE_NONE) {
            texture_ = t;
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
    }
    ~Faded() {
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    }
    Faded(const Faded&) = delete;
    Faded& operator=(const Faded&) = delete;

  private:
    SDL_Texture* texture_ = nullptr;
};

// A picture over an upright rectangle on screen showing all of its texture, at any size: `at` is
// the rectangle (y down).
bool UprightQuad(const DrawCommand& cmd, const UIVertex* v, float outH, SDL_FRect& at) {
    if (cmd.texturePath.empty() || cmd.vertexCount != 4 || cmd.indexCount != 6) return false;
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    constexpr float kNear = 1e-3f;
    for (int i = 0; i < 4; ++i) {
        bool left = std::fabs(v[i].x - x0) < kNear, right = std::fabs(v[i].x - x1) < kNear;
        bool bottom = std::fabs(v[i].y - y0) < kNear, top = std::fabs(v[i].y - y1) < kNear;
        if (left == right || top == bottom) return false;  // not a corner of an upright rectangle
        if (std::fabs(v[i].u - (right ? 1.f : 0.f)) > kNear ||
            std::fabs(v[i].v - (bottom ? 1.f : 0.f)) > kNear)
            return false;
        if (std::memcmp(&v[i].r, &v[0].r, 4) != 0) return false;
    }
    at = {x0, outH - y1, x1 - x0, y1 - y0};
    return true;
}

// The same, at the size it was rasterised for: `at` is where it lands on whole pixels. SDL's
// software renderer would draw those two triangles as a scaled copy, which samples other pixels
// when clipped; copied unscaled, it is the same pixel for pixel however it is clipped.
bool UprightPicture(const DrawCommand& cmd, const UIVertex* v, float outH, SDL_Rect& at) {
    SDL_FRect f;
    if (!cmd.exactSize || !UprightQuad(cmd, v, outH, f)) return false;
    // Only a picture drawn about its own size: an icon shown much larger or smaller than its
    // rasterised size is copied scaled.
    if (std::fabs(f.w - static_cast<float>(cmd.textureWidth)) > 1 ||
        std::fabs(f.h - static_cast<float>(cmd.textureHeight)) > 1)
        return false;
    at = {static_cast<int>(std::lround(f.x)), static_cast<int>(std::lround(f.y)), cmd.textureWidth,
          cmd.textureHeight};
    return true;
}

}  // namespace

UIRenderer::UIRenderer(SDL_Renderer* renderer, ImageCache& images, TextRasterizer& text)
    : renderer_(renderer), images_(images), text_(text) {
    // A software renderer drawing into memory keeps its picture; a window's back buffer need not,
    // so a window's picture is kept in a texture when the renderer can draw into one.
    SDL_RendererInfo info{};
    bool known = renderer && SDL_GetRendererInfo(renderer, &info) == 0;
    bool window = renderer && SDL_RenderGetWindow(renderer);
    usesTarget_ = known && window && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    keepsFrame_ = usesTarget_ || (known && !window && (info.flags & SDL_RENDERER_SOFTWARE));
    software_ = known && (info.flags & SDL_RENDERER_SOFTWARE) && (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

UIRenderer::~UIRenderer() {
    Detach();
    if (target_) SDL_DestroyTexture(target_);
    for (auto& [id, e] : pictures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    DropPrescaled(true);
    DropUnderlay();
}

void UIRenderer::DropPrescaled(bool all) {
    std::erase_if(prescaled_, [this, all](Prescaled& p) {
        // A pulse comes back to its sizes within a second or two; a size a picture popping in passed
        // through once is let go sooner.
        if (!all && p.lastUse + (p.frames > 1 ? 240 : 90) >= frame_) return false;
        prescaledPixels_ -= static_cast<long long>(p.w) * p.h;
        SDL_DestroyTexture(p.texture);
        return true;
    });
}

SDL_Texture* UIRenderer::PrescaledTexture(const DrawCommand& cmd, const UIVertex* v, SDL_Rect& at) {
    SDL_FRect f;
    if (!software_ || cmd.picture || !UprightQuad(cmd, v, static_cast<float>(outH_), f)) return nullptr;
    // Where SDL's software renderer puts a float rectangle: each of x, y, w and h truncated.
    at = {static_cast<int>(f.x), static_cast<int>(f.y), std::max(static_cast<int>(f.w), 1),
          std::max(static_cast<int>(f.h), 1)};
    // The texture DrawGeometry would scale: a size step while a tween runs, else the size asked for,
    // which an SVG of other proportions fills one way only (the board's card comes out a pixel
    // short, and was blended scaled over a million pixels whenever a ball moved on it).
    int sw = cmd.exactSize ? cmd.textureWidth : ImageCache::BucketSize(cmd.textureWidth);
    int sh = cmd.exactSize ? cmd.textureHeight : ImageCache::BucketSize(cmd.textureHeight);
    // A tween's sizes are kept tinted: an untinted blend is SDL's fastest, though it rounds a little
    // differently. A picture at rest keeps its tint for the copy, which then blends exactly as the
    // scaled, tinted copy did, pixel for pixel; untinted and unfaded, that copy would be a blend that
    // rounds differently, so it stays a scaled copy.
    bool baked = !cmd.exactSize;
    if (!baked && v[0].r == 255 && v[0].g == 255 && v[0].b == 255 && v[0].a == 255) return nullptr;
    const uint8_t tint[3] = {baked ? v[0].r : uint8_t{255}, baked ? v[0].g : uint8_t{255},
                             baked ? v[0].b : uint8_t{255}};
    for (Prescaled& p : prescaled_)
        if (p.w == at.w && p.h == at.h && p.sourceW == sw && p.sourceH == sh && p.smooth == cmd.smooth &&
            std::equal(tint, tint + 3, p.tint) && p.path == cmd.texturePath) {
            if (p.lastUse != frame_) ++p.frames;
            p.lastUse = frame_;
            return p.texture;
        }
    // Two screens' worth of pictures at most (the sizes of what is drawn scaled grow with the
    // window, and so does this), never under a million pixels: past that, the picture is copied
    // scaled as it comes. At 1080 x 1920 that is the 4M pixels the menu's pulse was measured with.
    const long long kBudget = std::max(2LL * outW_ * outH_, 1LL << 20);
    long long pixels = static_cast<long long>(at.w) * at.h;
    if (prescaledPixels_ + pixels > kBudget) DropPrescaled(false);
    if (prescaledPixels_ + pixels > kBudget) return nullptr;
    SDL_Texture* source = CommandTexture(cmd, sw, sh);
    if (!source) return nullptr;
    // Scaled and tinted by the renderer's own copy, blending nothing: the same source pixels and
    // colours a scaled, tinted copy blends.
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, at.w, at.h);
    if (!t) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &mode);
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    bool drawn = SDL_SetRenderTarget(renderer_, t) == 0;
    if (drawn) {
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source, tint[0], tint[1], tint[2]);
        SDL_SetTextureAlphaMod(source, 255);
        drawn = SDL_RenderCopy(renderer_, source, nullptr, nullptr) == 0;
        SDL_SetTextureBlendMode(source, mode);
        SDL_SetTextureColorMod(source, r, g, b);
        SDL_SetTextureAlphaMod(source, a);
        SDL_RenderFlush(renderer_);
    }
    SDL_SetRenderTarget(renderer_, previous);
    // The target change dropped the clip rectangle of the draw under way.
    if (clipSet_) {
        SDL_Rect clip{clipBox_[0], clipBox_[1], clipBox_[2] - clipBox_[0], clipBox_[3] - clipBox_[1]};
        SDL_RenderSetClipRect(renderer_, &clip);
    }
    if (!drawn) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, mode);  // an opaque picture stays a plain copy
    prescaled_.push_back({std::string(cmd.texturePath), sw, sh, at.w, at.h, cmd.smooth});
    Prescaled& p = prescaled_.back();
    std::copy(tint, tint + 3, p.tint);
    p.texture = t;
    p.lastUse = frame_;
    prescaledPixels_ += pixels;
    return t;
}

SDL_Texture* UIRenderer::PictureTexture(const ExternalPicture& picture) {
    PictureEntry& e = pictures_[picture.id()];
    e.lastUse = frame_;
    if (!picture.pixels()) return nullptr;
    if (!e.texture || e.width != picture.width() || e.height != picture.height()) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        // RGBA bytes in memory are ABGR8888 in SDL's words on a little-endian machine.
        e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                      picture.width(), picture.height());
        e.width = picture.width(), e.height = picture.height();
        e.version = 0;
        if (!e.texture) return nullptr;
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    }
    if (e.version != picture.version()) {
        SDL_UpdateTexture(e.texture, nullptr, picture.pixels(), picture.width() * 4);
        e.version = picture.version();
    }
    return e.texture;
}

SDL_Texture* UIRenderer::CommandTexture(const DrawCommand& cmd, int w, int h) {
    if (cmd.picture) return PictureTexture(*cmd.picture);
    return images_.Texture(renderer_, cmd.texturePath, w, h, cmd.smooth);
}

void UIRenderer::ForgetFrame() {
    DropUnderlay();
    haveFrame_ = false;
    backHolds_ = false;
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
}

bool UIRenderer::ShowKeptFrame() {
    if (!usesTarget_ || !target_ || !haveFrame_) return false;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    shown_.assign(1, SDL_Rect{0, 0, keptW_, keptH_});
    backHolds_ = true;
    return true;
}

void UIRenderer::Attach(Runtime& runtime) {
    Detach();
    runtime_ = &runtime;
    runtime.AddSystem(this);
}

void UIRenderer::Detach() {
    if (runtime_) runtime_->RemoveSystem(this);
    runtime_ = nullptr;
}

void UIRenderer::Render() {
    if (runtime_) Draw(*runtime_);
}

void UIRenderer::Draw(const Runtime& runtime) {
    stats_ = {};
    shown_.clear();
    ++frame_;
    int w = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &outH_);
    outW_ = w;
    CanvasDrawer::Build(runtime, list_);
    stats_.commands = list_.commands.size();
    for (const DrawCommand& c : list_.commands)
        if (c.picture) c.picture->MarkDrawn(runtime.time.frameCount);
    // The usual first command, an opaque background over the whole screen, paints every pixel:
    // clearing first would fill the screen twice (a software renderer's largest cost).
    bool wholeBackground = PaintsWholeOutput(list_, w, outH_);
    Footprint all{0, 0, w, outH_, 0};
    bool partial = keepsFrame_ && !fullRedraw;
    if (partial && usesTarget_ && (!target_ || targetW_ != w || targetH_ != outH_)) {
        if (target_) SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, outH_);
        targetW_ = w, targetH_ = outH_;
        haveFrame_ = false;
        if (target_) {
            SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        } else {
            Debug::LogWarning(std::string("No texture to keep the window's picture in (") + SDL_GetError() +
                              "); every frame is drawn in full.");
            usesTarget_ = keepsFrame_ = partial = false;
        }
    }
    bool toTarget = partial && usesTarget_;
    if (partial) Measure();
    bool full = !partial || !haveFrame_ || keptW_ != w || keptH_ != outH_ || clearColor.r != prevClear_.r ||
                clearColor.g != prevClear_.g || clearColor.b != prevClear_.b || clearColor.a != prevClear_.a;
    if (!full) {
        FindDamage();
        long long area = 0;
        for (const Footprint& d : damage_) area += static_cast<long long>(d.x1 - d.x0) * (d.y1 - d.y0);
        // Past most of the screen, one pass over all of it is cheaper than several over parts.
        full = area * 10 > static_cast<long long>(w) * outH_ * 7;
    }
    // A frame that changes nothing does not touch the renderer at all: with an OpenGL driver, even
    // binding the kept picture and letting it go costs the rasteriser a pass.
    changed_ = full || !damage_.empty();
    useUnder_ = !full && changed_ && UseUnderlay(wholeBackground, w, outH_);
    stats_.underlaid = useUnder_;
    if (toTarget && changed_ && SDL_SetRenderTarget(renderer_, target_) != 0) {
        Debug::LogWarning(std::string("Cannot draw into the kept picture (") + SDL_GetError() +
                          "); every frame is drawn in full.");
        ForgetFrame();
        usesTarget_ = keepsFrame_ = partial = toTarget = false;
        full = true;
    }
    if (full) {
        damage_.assign(1, all);
        stats_.full = true;
    }
    if (changed_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        blendSet_ = false;
        for (const Footprint& d : damage_) {
            DrawRegion(d, wholeBackground, full, useUnder_ ? underCount_ : 0);
            stats_.regions++;
            stats_.pixels += static_cast<long long>(d.x1 - d.x0) * (d.y1 - d.y0);
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    if (toTarget && changed_) {
        // The whole kept picture goes to the back buffer, which holds nothing worth keeping, unless
        // it still holds the last frame: then only the regions redrawn. When nothing changed, the
        // last present still shows it and nothing is copied.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (backBufferKept && backHolds_ && !full) {
            for (const Footprint& d : damage_) {
                SDL_Rect r{d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0};
                SDL_RenderCopy(renderer_, target_, &r, &r);
                shown_.push_back(r);
            }
        } else {
            SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
            shown_.assign(1, SDL_Rect{0, 0, w, outH_});
        }
        backHolds_ = backBufferKept;
    } else if (changed_) {
        // Drawn straight into the output; regions drawn in part when only parts changed.
        for (const Footprint& d : damage_) shown_.push_back(SDL_Rect{d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0});
        backHolds_ = false;
    }
    if (partial) prevPrint_.swap(print_);
    if (frame_ % 30 == 0) DropPrescaled(false);
    // Labels not drawn for a while (destroyed, or hidden) give up their parsed runs.
    if (frame_ % 600 == 0) {
        std::erase_if(parsed_, [this](const auto& kv) { return kv.second.frame + 600 < frame_; });
        std::erase_if(pictures_, [this](auto& kv) {
            if (kv.second.lastUse + 600 >= frame_) return false;
            if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
            return true;
        });
    }
    haveFrame_ = partial;
    keptW_ = w;
    keptH_ = outH_;
    prevClear_ = clearColor;
}

void UIRenderer::DropUnderlay() {
    if (under_) SDL_DestroyTexture(under_);
    under_ = nullptr;
    underCount_ = 0;
    underPrint_.clear();
}

bool UIRenderer::UseUnderlay(bool wholeBackground, int w, int h) {
    if (!software_) return false;
    auto same = [](Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    // Composed only once the same commands have stayed still under a change for a few frames, so
    // that a screen in motion as a whole does not compose a picture a frame.
    if (firstChange_ != underCandidate_) {
        underCandidate_ = firstChange_;
        underCandidateFrames_ = 0;
    }
    bool settled = ++underCandidateFrames_ >= 3 && firstChange_ > 0 && firstChange_ < print_.size();
    bool valid = under_ && underW_ == w && underH_ == h && underBackground_ == wholeBackground &&
                 same(underClear_, clearColor) && underCount_ <= print_.size() &&
                 std::equal(underPrint_.begin(), underPrint_.end(), print_.begin());
    // A valid underlay is composed again deeper once more of the layers have settled (a new game's
    // first frames move what lies just over the backdrop; then only the balls on the card move),
    // at most twice a second: each composition draws all of those layers once.
    if (valid && !(settled && firstChange_ > underCount_ && frame_ >= underFrame_ + 30)) return true;
    if (!settled) return false;
    if (!under_ || underW_ != w || underH_ != h) {
        DropUnderlay();
        under_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!under_) return false;
        SDL_SetTextureBlendMode(under_, SDL_BLENDMODE_NONE);
        underW_ = w, underH_ = h;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, under_) != 0) {
        DropUnderlay();
        return false;
    }
    DrawnPieces* recording = std::exchange(record, nullptr);
    Stats stats = stats_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    blendSet_ = false;
    // Drawn over the whole output as a full redraw draws them, so that a copy of any part of it is
    // what a full redraw has there once these commands are drawn.
    DrawRegion({0, 0, w, h, 0}, wholeBackground, true, 0, firstChange_);
    stats_ = stats;
    record = recording;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, previous);
    underCount_ = firstChange_;
    underFrame_ = frame_;
    underPrint_.assign(print_.begin(), print_.begin() + static_cast<std::ptrdiff_t>(underCount_));
    underBackground_ = wholeBackground;
    underClear_ = clearColor;
    return true;
}

void UIRenderer::DrawRegion(const Footprint& region, bool wholeBackground, bool all, size_t begin,
                            size_t end) {
    region_ = region;
    clipSet_ = false;
    end = std::min(end, list_.commands.size());
    if (begin > 0) {
        // The still layers as they were composed: a plain copy of their pixels.
        SDL_Rect r{region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0};
        SDL_RenderSetClipRect(renderer_, &r);
        SDL_RenderCopy(renderer_, under_, &r, &r);
        stats_.drawCalls++;
        if (record) record->fills.push_back(r);
    } else if (!wholeBackground) {
        SDL_Rect r{region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0};
        SDL_RenderSetClipRect(renderer_, &r);
        SetBlend(false);
        SDL_SetRenderDrawColor(renderer_, Byte(clearColor.r), Byte(clearColor.g), Byte(clearColor.b),
                               Byte(clearColor.a));
        SDL_RenderFillRect(renderer_, &r);
        stats_.cleared = true;
        if (record) record->fills.push_back(r);
    }
    for (size_t i = begin; i < end; ++i) {
        if (!all) {
            const Footprint& f = print_[i];
            if (f.x0 >= region.x1 || f.x1 <= region.x0 || f.y0 >= region.y1 || f.y1 <= region.y0) continue;
        }
        const DrawCommand& cmd = list_.commands[i];
        if (!SetClip(cmd.clip)) continue;
        if (record && i < print_.size()) {
            const Footprint& f = print_[i];
            SDL_Rect box{std::max(f.x0, region.x0), std::max(f.y0, region.y0), 0, 0};
            box.w = std::min(f.x1, region.x1) - box.x;
            box.h = std::min(f.y1, region.y1) - box.y;
            bool opaque = cmd.kind == DrawCommand::Kind::Rect && cmd.color.a == 255;
            if (box.w > 0 && box.h > 0) (opaque ? record->fills : record->pieces).push_back(box);
        }
        switch (cmd.kind) {
            case DrawCommand::Kind::Geometry:
                DrawGeometry(cmd);
                break;
            case DrawCommand::Kind::Rect:
                DrawRect(cmd);
                break;
            case DrawCommand::Kind::Disc:
                DrawDisc(cmd);
                break;
            case DrawCommand::Kind::Text:
                DrawText(cmd);
                break;
        }
    }
}

void UIRenderer::Measure() {
    print_.resize(list_.commands.size());
    whole_.assign(list_.commands.size(), 0);
    int w = 0, h = outH_;
    SDL_GetRendererOutputSize(renderer_, &w, nullptr);
    auto grow = [](Footprint& f, float x0, float y0, float x1, float y1) {
        // A pixel of margin: what a renderer fills from these edges stays inside.
        int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
        int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
        if (f.x0 >= f.x1) {
            f.x0 = ix0, f.y0 = iy0, f.x1 = ix1, f.y1 = iy1;
            return;
        }
        f.x0 = std::min(f.x0, ix0), f.y0 = std::min(f.y0, iy0);
        f.x1 = std::max(f.x1, ix1), f.y1 = std::max(f.y1, iy1);
    };
    float fh = static_cast<float>(h);
    for (size_t i = 0; i < list_.commands.size(); ++i) {
        const DrawCommand& cmd = list_.commands[i];
        Footprint f;
        uint64_t hash = Mix(static_cast<uint64_t>(cmd.kind) + 1, cmd.blend);
        hash = MixRect(hash, cmd.clip);
        switch (cmd.kind) {
            case DrawCommand::Kind::Rect:
            case DrawCommand::Kind::Disc: {
                const Rect& r = cmd.rect;
                grow(f, r.x, fh - (r.y + r.height), r.x + r.width, fh - r.y);
                hash = MixRect(hash, r);
                hash = MixBytes(hash, &cmd.color.r, 4);
                break;
            }
            case DrawCommand::Kind::Geometry: {
                if (cmd.vertexCount == 0) break;
                const UIVertex* v = list_.vertices.data() + cmd.firstVertex;
                float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
                for (uint32_t k = 1; k < cmd.vertexCount; ++k) {
                    x0 = std::min(x0, v[k].x), x1 = std::max(x1, v[k].x);
                    y0 = std::min(y0, v[k].y), y1 = std::max(y1, v[k].y);
                }
                grow(f, x0, fh - y1, x1, fh - y0);
                measuring_ = true;
                whole_[i] = !cmd.texturePath.empty() && !CopiesPicture(cmd, nullptr);
                measuring_ = false;
                if (SDL_Rect at; whole_[i] && PrescaledTexture(cmd, v, at)) whole_[i] = 0;
                // A picture drawn scaled changes its pixels a little once it is drawn from a kept copy.
                hash = Mix(hash, whole_[i]);
                hash = MixBytes(hash, cmd.texturePath.data(), cmd.texturePath.size());
                if (cmd.picture) hash = Mix(hash, cmd.picture->version());
                hash = Mix(Mix(Mix(hash, static_cast<uint64_t>(cmd.textureWidth)),
                               static_cast<uint64_t>(cmd.textureHeight)),
                           static_cast<uint64_t>(cmd.exactSize) | (static_cast<uint64_t>(cmd.smooth) << 1));
                hash = MixBytes(hash, v, sizeof(UIVertex) * cmd.vertexCount);
                hash =
                    MixBytes(hash, list_.indices.data() + cmd.firstIndex, sizeof(uint32_t) * cmd.indexCount);
                break;
            }
            case DrawCommand::Kind::Text: {
                measuring_ = true;
                measure_ = {};
                measureWhole_ = false;
                size_t texts = stats_.texts;
                DrawText(cmd);
                stats_.texts = texts;
                measuring_ = false;
                f = measure_;
                f.hash = 0;
                whole_[i] = measureWhole_;
                const Text& t = *cmd.text;
                hash = Mix(hash, measure_.hash);
                hash = MixBytes(hash, t.text.data(), t.text.size());
                Color c = t.FinalColor(cmd.alpha);
                hash = MixFloat(MixFloat(MixFloat(MixFloat(hash, c.r), c.g), c.b), c.a);
                hash = MixFloat(hash, t.fontSize);
                break;
            }
        }
        // What lies outside the canvas's clip and the screen is never drawn.
        if (f.x0 < f.x1) {
            int cx0 = static_cast<int>(std::floor(cmd.clip.x)),
                cx1 = static_cast<int>(std::ceil(cmd.clip.x + cmd.clip.width));
            int cy0 = h - static_cast<int>(std::ceil(cmd.clip.y + cmd.clip.height));
            int cy1 = h - static_cast<int>(std::floor(cmd.clip.y));
            f.x0 = std::max({f.x0, cx0, 0}), f.x1 = std::min({f.x1, cx1, w});
            f.y0 = std::max({f.y0, cy0, 0}), f.y1 = std::min({f.y1, cy1, h});
            if (f.x0 >= f.x1 || f.y0 >= f.y1) f = {};
        }
        f.hash = hash;
        print_[i] = f;
    }
}

namespace {

long long Area(int x0, int y0, int x1, int y1) { return static_cast<long long>(x1 - x0) * (y1 - y0); }

bool Touch(const auto& a, const auto& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

}  // namespace

void UIRenderer::AddDamage(Footprint box) {
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return;
    box.hash = 0;
    auto unite = [](Footprint& a, const Footprint& b) {
        a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1), 0};
    };
    // Regions that overlap or touch become one, so no pixel is drawn twice.
    for (size_t k = 0; k < damage_.size();) {
        if (Touch(damage_[k], box)) {
            unite(box, damage_[k]);
            damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(k));
            k = 0;
        } else {
            ++k;
        }
    }
    damage_.push_back(box);
    // Past a few regions, each pass over the draw list costs more than the pixels it saves: the
    // two regions whose common box adds the fewest pixels become one (and absorb what that box meets).
    constexpr size_t kMaxRegions = 8;
    if (damage_.size() <= kMaxRegions) return;
    size_t bi = 0, bj = 1;
    long long best = -1;
    for (size_t i = 0; i < damage_.size(); ++i)
        for (size_t j = i + 1; j < damage_.size(); ++j) {
            const Footprint &a = damage_[i], &b = damage_[j];
            long long extra =
                Area(std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)) -
                Area(a.x0, a.y0, a.x1, a.y1) - Area(b.x0, b.y0, b.x1, b.y1);
            if (best < 0 || extra < best) best = extra, bi = i, bj = j;
        }
    Footprint merged = damage_[bi];
    unite(merged, damage_[bj]);
    damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(bj));
    damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(bi));
    AddDamage(merged);
}

void UIRenderer::FindDamage() {
    damage_.clear();
    // The lists match from the front and from the back; in between, where both have the same
    // number of commands, each pair is compared, else every command there counts as changed. A pixel
    // outside all changed commands is then drawn by the same commands in the same order as before.
    size_t n0 = prevPrint_.size(), n1 = print_.size(), p = 0, s = 0;
    while (p < n0 && p < n1 && prevPrint_[p] == print_[p]) ++p;
    firstChange_ = p;
    while (s < n0 - p && s < n1 - p && prevPrint_[n0 - 1 - s] == print_[n1 - 1 - s]) ++s;
    if (n0 == n1) {
        for (size_t i = p; i < n1 - s; ++i) {
            if (prevPrint_[i] == print_[i]) continue;
            AddDamage(prevPrint_[i]);
            AddDamage(print_[i]);
        }
    } else {
        for (size_t i = p; i < n0 - s; ++i) AddDamage(prevPrint_[i]);
        for (size_t i = p; i < n1 - s; ++i) AddDamage(print_[i]);
    }
    // A picture that SDL's software renderer scales lands on other pixels when clipped: the clipped
    // copy works out its own source rectangle. A region that cuts such a command grows to hold all of
    // it, until no region cuts one, so each is drawn whole or not at all, as in a full redraw.
    for (bool grown = !damage_.empty(); grown;) {
        grown = false;
        for (size_t i = 0; i < print_.size(); ++i) {
            if (!whole_[i]) continue;
            const Footprint& f = print_[i];
            if (f.x0 >= f.x1) continue;
            for (size_t k = 0; k < damage_.size(); ++k) {
                const Footprint& d = damage_[k];
                bool inside = d.x0 <= f.x0 && d.y0 <= f.y0 && f.x1 <= d.x1 && f.y1 <= d.y1;
                if (inside || f.x0 >= d.x1 || d.x0 >= f.x1 || f.y0 >= d.y1 || d.y0 >= f.y1) continue;
                Footprint box = d;
                damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(k));
                box = {std::min(box.x0, f.x0), std::min(box.y0, f.y0), std::max(box.x1, f.x1),
                       std::max(box.y1, f.y1), 0};
                AddDamage(box);
                grown = true;
                break;
            }
        }
    }
}

bool UIRenderer::SetClip(const Rect& c) {
    int x0 = static_cast<int>(std::floor(c.x)), x1 = static_cast<int>(std::ceil(c.x + c.width));
    int y0 = static_cast<int>(std::floor(c.y)), y1 = static_cast<int>(std::ceil(c.y + c.height));
    int box[4] = {std::max(x0, region_.x0), std::max(outH_ - y1, region_.y0), std::min(x1, region_.x1),
                  std::min(outH_ - y0, region_.y1)};
    if (box[0] >= box[2] || box[1] >= box[3]) return false;
    if (clipSet_ && std::equal(box, box + 4, clipBox_)) return true;
    std::copy(box, box + 4, clipBox_);
    clipSet_ = true;
    SDL_Rect r{box[0], box[1], box[2] - box[0], box[3] - box[1]};
    SDL_RenderSetClipRect(renderer_, &r);
    return true;
}

void UIRenderer::SetBlend(bool blend) {
    if (blendSet_ && blend == blend_) return;
    blend_ = blend;
    blendSet_ = true;
    SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

void UIRenderer::DrawRect(const DrawCommand& cmd) {
    const Rect& r = cmd.rect;
    SDL_FRect f{r.x, static_cast<float>(outH_) - (r.y + r.height), r.width, r.height};
    SetBlend(cmd.blend);
    SDL_SetRenderDrawColor(renderer_, cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a);
    SDL_RenderFillRectF(renderer_, &f);
    stats_.drawCalls++;
}

// A disc as a software renderer draws it fastest: the solid inside as one filled run per row,
// and the soft edge as points grouped by coverage, each group blended in one call. Tinting a picture
// instead costs a software renderer a modulated blend of every pixel.
struct UIRenderer::CachedDisc {
    static constexpr int kLevels = 16;  // edge coverage steps
    int w = 0, h = 0;
    std::vector<SDL_Rect> rows;        // relative to the top-left corner
    std::vector<SDL_Point> edge;       // grouped by level, from level 1 up
    int levelStart[kLevels + 1] = {};  // edge[levelStart[l - 1], levelStart[l]) has coverage l / kLevels
    uint64_t lastUse = 0;
};

const UIRenderer::CachedDisc* UIRenderer::DiscShape(int w, int h) {
    for (auto& d : discs_) {
        if (d->w == w && d->h == h) {
            d->lastUse = frame_;
            return d.get();
        }
    }
    // A disc growing under a tween passes through a few dozen sizes; beyond that the least recently
    // drawn size makes room.
    constexpr size_t kMaxSizes = 128;
    if (discs_.size() >= kMaxSizes) {
        auto oldest = std::min_element(discs_.begin(), discs_.end(),
                                       [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
        discs_.erase(oldest);
    }
    auto d = std::make_unique<CachedDisc>();
    d->w = w;
    d->h = h;
    d->lastUse = frame_;
    constexpr int L = CachedDisc::kLevels;
    std::vector<SDL_Point> byLevel[L];
    // Coverage by distance from the edge: pixels whose centre lies half a pixel inside are solid and
    // the edge fades over one pixel, as the rim of a drawn disc does.
    float rx = static_cast<float>(w) / 2, ry = static_cast<float>(h) / 2, rmin = std::min(rx, ry);
    for (int y = 0; y < h; ++y) {
        float v = (static_cast<float>(y) + 0.5f - ry) / ry;
        int solidFrom = -1, solidTo = -1;
        for (int x = 0; x < w; ++x) {
            float u = (static_cast<float>(x) + 0.5f - rx) / rx;
            float outside = (std::sqrt(u * u + v * v) - 1) * rmin;
            int level = static_cast<int>(std::lround(std::clamp(0.5f - outside, 0.f, 1.f) * L));
            if (level >= L) {
                if (solidFrom < 0) solidFrom = x;
                solidTo = x;
            } else if (level > 0) {
                byLevel[level].push_back({x, y});
            }
        }
        if (solidFrom >= 0) d->rows.push_back({solidFrom, y, solidTo - solidFrom + 1, 1});
    }
    for (int l = 1; l < L; ++l) {
        d->levelStart[l - 1] = static_cast<int>(d->edge.size());
        d->edge.insert(d->edge.end(), byLevel[l].begin(), byLevel[l].end());
    }
    d->levelStart[L - 1] = d->levelStart[L] = static_cast<int>(d->edge.size());
    discs_.push_back(std::move(d));
    return discs_.back().get();
}

void UIRenderer::DrawDisc(const DrawCommand& cmd) {
    const Rect& r = cmd.rect;
    int w = static_cast<int>(std::lround(r.width)), h = static_cast<int>(std::lround(r.height));
    if (w < 1 || h < 1) return;
    const CachedDisc* d = DiscShape(w, h);
    // Placed on whole pixels around its centre, so every frame covers the same pixels for it.
    float cx = r.x + r.width / 2, cyDown = static_cast<float>(outH_) - (r.y + r.height / 2);
    int x0 = static_cast<int>(std::lround(cx - static_cast<float>(w) / 2));
    int y0 = static_cast<int>(std::lround(cyDown - static_cast<float>(h) / 2));
    const UIVertex& c = cmd.color;
    // Only the rows and edge pixels inside the clip go to SDL: a large disc behind a small redrawn
    // region would otherwise hand it a thousand rows and thousands of points to clip one by one.
    int bx0 = region_.x0 - x0, by0 = region_.y0 - y0, bx1 = region_.x1 - x0, by1 = region_.y1 - y0;
    if (clipSet_)
        bx0 = clipBox_[0] - x0, by0 = clipBox_[1] - y0, bx1 = clipBox_[2] - x0, by1 = clipBox_[3] - y0;
    rects_.clear();
    for (const SDL_Rect& row : d->rows)
        if (row.y >= by0 && row.y < by1 && row.x < bx1 && row.x + row.w > bx0)
            rects_.push_back({static_cast<float>(row.x + x0), static_cast<float>(row.y + y0),
                              static_cast<float>(row.w), 1});
    SetBlend(c.a < 255);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    if (!rects_.empty()) SDL_RenderFillRectsF(renderer_, rects_.data(), static_cast<int>(rects_.size()));
    points_.clear();
    int levelEnd[CachedDisc::kLevels] = {};
    for (int l = 1; l < CachedDisc::kLevels; ++l) {
        for (int k = d->levelStart[l - 1]; k < d->levelStart[l]; ++k) {
            const SDL_Point& p = d->edge[static_cast<size_t>(k)];
            if (p.x >= bx0 && p.x < bx1 && p.y >= by0 && p.y < by1)
                points_.push_back({static_cast<float>(p.x + x0), static_cast<float>(p.y + y0)});
        }
        levelEnd[l] = static_cast<int>(points_.size());
    }
    SetBlend(true);
    constexpr int L = CachedDisc::kLevels;
    for (int l = 1; l < L; ++l) {
        int from = levelEnd[l - 1], to = levelEnd[l];
        if (from == to) continue;
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, static_cast<Uint8>((c.a * l + L / 2) / L));
        SDL_RenderDrawPointsF(renderer_, points_.data() + from, to - from);
    }
    stats_.drawCalls++;
}

void UIRenderer::DrawGeometry(const DrawCommand& cmd) {
    if (cmd.indexCount == 0) return;
    SDL_Texture* texture = nullptr;
    if (!cmd.texturePath.empty()) {
        int w = cmd.exactSize ? cmd.textureWidth : ImageCache::BucketSize(cmd.textureWidth);
        int h = cmd.exactSize ? cmd.textureHeight : ImageCache::BucketSize(cmd.textureHeight);
        texture = CommandTexture(cmd, w, h);
        if (!texture) return;
    } else {
        SetBlend(cmd.blend);  // opaque triangles skip blending, which software renderers do per pixel
    }
    const UIVertex* src = list_.vertices.data() + cmd.firstVertex;
    float h = static_cast<float>(outH_);
    if (CopiesPicture(cmd, texture)) return;
    if (SDL_Rect at; SDL_Texture* scaled = PrescaledTexture(cmd, src, at)) {
        if (cmd.exactSize) SDL_SetTextureColorMod(scaled, src[0].r, src[0].g, src[0].b);
        SDL_SetTextureAlphaMod(scaled, src[0].a);
        Faded faded(scaled, src[0].a);
        SDL_RenderCopy(renderer_, scaled, nullptr, &at);
        stats_.drawCalls++;
        return;
    }
    if (SDL_FRect at; texture && UprightQuad(cmd, src, h, at)) {
        // A picture scaled by a tween (a pulse, a pop): one scaled copy instead of two textured
        // triangles. Such a command is drawn whole wherever a region cuts it (Measure), so a partial
        // redraw samples the same pixels as a full one.
        const UIVertex& c = src[0];
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        Faded faded(texture, c.a);
        SDL_RenderCopyF(renderer_, texture, nullptr, &at);
        stats_.drawCalls++;
        return;
    }
    vertices_.resize(cmd.vertexCount);
    for (uint32_t i = 0; i < cmd.vertexCount; ++i) {
        const UIVertex& v = src[i];
        vertices_[i] = SDL_Vertex{{v.x, h - v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}};
    }
    Triangles(texture, vertices_.data(), static_cast<int>(cmd.vertexCount),
              reinterpret_cast<const int*>(list_.indices.data() + cmd.firstIndex),
              static_cast<int>(cmd.indexCount));
    stats_.triangles += cmd.indexCount / 3;
    stats_.drawCalls++;
}

void UIRenderer::Triangles(SDL_Texture* texture, const SDL_Vertex* v, int n, const int* idx, int count) {
    // SDL's software renderer draws two textured triangles that make a rectangle as one copy of the
    // picture, and gets a quarter turn counter-clockwise wrong (drawn unturned). A turned picture,
    // whose texture runs across the screen's axes, goes triangle by triangle, which it draws as is.
    bool turned = false;
    if (texture && count >= 6) {
        const SDL_Vertex &a = v[idx[0]], &b = v[idx[1]], &c = v[idx[2]];
        // Screen x and y as functions of the texture's u and v: turned when x moves with v.
        float du1 = b.tex_coord.x - a.tex_coord.x, dv1 = b.tex_coord.y - a.tex_coord.y;
        float du2 = c.tex_coord.x - a.tex_coord.x, dv2 = c.tex_coord.y - a.tex_coord.y;
        float det = du1 * dv2 - du2 * dv1;
        if (std::fabs(det) > 1e-12f) {
            float dx1 = b.position.x - a.position.x, dx2 = c.position.x - a.position.x;
            float dxdv = (du1 * dx2 - du2 * dx1) / det;
            float dy1 = b.position.y - a.position.y, dy2 = c.position.y - a.position.y;
            float dydu = (dv2 * dy1 - dv1 * dy2) / det;
            turned = std::fabs(dxdv) > 1e-3f || std::fabs(dydu) > 1e-3f;
        }
    }
    Uint8 alpha = 255;
    for (int i = 0; i < n && texture; ++i) alpha = std::min(alpha, v[i].color.a);
    Faded faded(texture, alpha);
    if (!turned) {
        SDL_RenderGeometry(renderer_, texture, v, n, idx, count);
        return;
    }
    for (int i = 0; i + 2 < count; i += 3) SDL_RenderGeometry(renderer_, texture, v, n, idx + i, 3);
}

bool UIRenderer::CopiesPicture(const DrawCommand& cmd, SDL_Texture* texture) {
    SDL_Rect at;
    if (!UprightPicture(cmd, list_.vertices.data() + cmd.firstVertex, static_cast<float>(outH_), at))
        return false;
    // The texture must be of the size it is copied at (a picture file keeps its own size).
    if (!texture) texture = CommandTexture(cmd, cmd.textureWidth, cmd.textureHeight);
    int tw = 0, th = 0;
    if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 || tw != at.w || th != at.h)
        return false;
    if (measuring_) return true;
    const UIVertex& c = list_.vertices[cmd.firstVertex];
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    Faded faded(texture, c.a);
    SDL_RenderCopy(renderer_, texture, nullptr, &at);
    stats_.drawCalls++;
    return true;
}

void UIRenderer::GrowMeasure(const SDL_Vertex* v) {
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
    }
    int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
    int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
    Footprint& f = measure_;
    if (f.x0 >= f.x1) {
        f.x0 = ix0, f.y0 = iy0, f.x1 = ix1, f.y1 = iy1;
        return;
    }
    f.x0 = std::min(f.x0, ix0), f.y0 = std::min(f.y0, iy0);
    f.x1 = std::max(f.x1, ix1), f.y1 = std::max(f.y1, iy1);
}

void UIRenderer::DrawQuad(SDL_Texture* texture, const Mat2D& m, Rect r, Color color, bool snap) {
    Vec2 corners[4] = {m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y + r.height}),
                       m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y})};
    float h = static_cast<float>(outH_);
    if (snap) {
        // An unrotated label at rest lands on whole pixels, so its glyphs are not resampled.
        Vec2 shift{std::round(corners[0].x) - corners[0].x,
                   std::round(h - corners[0].y) - (h - corners[0].y)};
        for (auto& c : corners) c = {c.x + shift.x, c.y - shift.y};
    }
    SDL_Color col{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
    static const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = SDL_Vertex{{corners[i].x, h - corners[i].y}, col, {uv[i][0], uv[i][1]}};
    if (measuring_) {
        GrowMeasure(v);
        measureWhole_ = measureWhole_ || !(texture && snap && m.a > 0 && m.d > 0);
        measure_.hash = MixBytes(Mix(measure_.hash, reinterpret_cast<uintptr_t>(texture)), v, sizeof v);
        return;
    }
    if (texture && snap && m.a > 0 && m.d > 0) {
        // On whole pixels, unrotated and unscaled: a blit, which a software renderer does row by row,
        // instead of two textured triangles sampled pixel by pixel (a tenth off the busy frame). A
        // scaled blit is not used: clipped to a redrawn region, it samples other source pixels than
        // the same blit drawn whole.
        SDL_Rect dst{static_cast<int>(std::lround(v[0].position.x)),
                     static_cast<int>(std::lround(v[0].position.y)), 0, 0};
        SDL_QueryTexture(texture, nullptr, nullptr, &dst.w, &dst.h);
        SDL_SetTextureColorMod(texture, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(texture, col.a);
        Faded faded(texture, col.a);
        SDL_RenderCopy(renderer_, texture, nullptr, &dst);
        stats_.drawCalls++;
        return;
    }
    if (texture && m.a > 0 && m.d > 0 && m.b == 0 && m.c == 0) {
        // Scaled but upright (a label a tween grows or shrinks): one scaled copy. Measuring marked
        // it to be drawn whole, so a region that cuts it draws it as a full redraw does.
        SDL_FRect dst{v[0].position.x, v[0].position.y, v[2].position.x - v[0].position.x,
                      v[2].position.y - v[0].position.y};
        SDL_SetTextureColorMod(texture, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(texture, col.a);
        Faded faded(texture, col.a);
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        stats_.drawCalls++;
        return;
    }
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    Triangles(texture, v, 4, idx, 6);
    stats_.triangles += 2;
    stats_.drawCalls++;
}

const std::vector<TextRun>& UIRenderer::Runs(const Text& t, Color plain) {
    // Parsed once per label and text: a menu of cost labels would otherwise parse every label at
    // every frame, measured or drawn. A label's address may be reused by a new one, so the text and
    // colour are what decide.
    ParsedText& e = parsed_[&t];
    if (e.frame == 0 || e.text != t.text || e.plain.r != plain.r || e.plain.g != plain.g ||
        e.plain.b != plain.b || e.richText != t.richText) {
        e.text.assign(t.text);
        e.plain = plain;
        e.richText = t.richText;
        e.runs = ParseRichText(t.text, plain, t.richText);
    }
    e.frame = frame_;
    return e.runs;
}

void UIRenderer::DrawText(const DrawCommand& cmd) {
    const Text& t = *cmd.text;
    const Node* node = t.node();
    if (!node) return;
    const Mat2D& m = cmd.matrix;
    float wanted = t.fontSize * m.ScaleY();
    if (wanted < 1) return;
    bool rest = AtRest(m, cmd.canvasScale);
    // A label being scaled by a tween is drawn from a cached size step instead of a new image a frame.
    int px = rest ? static_cast<int>(std::lround(wanted))
                  : ImageCache::BucketSize(static_cast<int>(std::ceil(wanted)));
    if (px < 1) return;
    // Raster pixels per local unit. At rest the image is copied unscaled, one raster pixel to one
    // screen pixel, so the label is laid out, wrapped and measured at the screen's own scale: a
    // size rounded up (24.5 to 25) would otherwise draw wider than the width it was wrapped and
    // measured for, past its rect and the region a partial redraw repaints.
    float k = rest ? wanted / t.fontSize : static_cast<float>(px) / t.fontSize;
    bool snap = rest && std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    Color final = t.FinalColor(cmd.alpha);
    Rect r = node->rect();

    // Reused each frame so that a label already in the cache costs no allocation here.
    TextRequest& req = request_;
    if (t.language.empty())
        req.language.assign("en");
    else
        req.language.assign(t.language);
    req.role = t.fontRole;
    req.family.assign(t.fontFamily);
    req.pixelSize = px;
    req.bold = t.fontStyle == FontStyle::Bold;
    req.lineSpacing = t.lineSpacing;
    req.align = AlignOf(t.alignment);
    int column = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
    auto place = [&](float wl, float hl) {
        float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - wl) / 2 : r.x + r.width - wl;
        float top = row == 0 ? r.y + r.height : row == 1 ? r.center().y + hl / 2 : r.y + hl;
        return Vec2{x, top};
    };

    // The outline's copies go first, from an image of their own colour: the same text at the same
    // size, so it has the label's size and place.
    auto outline = [&](std::string_view text, float alpha) {
        if (t.outlineWidth <= 0 || t.outlineColor.a <= 0) return;
        req.text.assign(text);
        req.color = {t.outlineColor.r, t.outlineColor.g, t.outlineColor.b, 1};
        req.wrapWidth = t.wrap ? std::max(1, static_cast<int>(std::floor(r.width * k))) : 0;
        SDL_Texture* tex = nullptr;
        const RenderedText& img = text_.Upload(renderer_, req, tex);
        if (!tex) return;
        float wl = static_cast<float>(img.width) / k, hl = static_cast<float>(img.height) / k;
        Vec2 at = place(wl, hl);
        const float d = t.outlineWidth, e = d * 0.7071f;
        const Vec2 offsets[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {e, e}, {-e, e}, {e, -e}, {-e, -e}};
        for (Vec2 o : offsets)
            DrawQuad(tex, m, {at.x + o.x, at.y - hl + o.y, wl, hl}, {1, 1, 1, alpha * t.outlineColor.a},
                     snap);
    };

    Color plain{final.r, final.g, final.b, 1};
    if (!t.richText || t.text.find('<') == std::string::npos) {
        // No markup: the whole label is one image.
        outline(t.text, final.a);
        req.text.assign(t.text);
        req.color = plain;
        req.wrapWidth = t.wrap ? std::max(1, static_cast<int>(std::floor(r.width * k))) : 0;
        SDL_Texture* tex = nullptr;
        const RenderedText& img = text_.Upload(renderer_, req, tex);
        int iw = img.width, ih = img.height;
        if (!tex) return;
        stats_.texts++;
        float wl = static_cast<float>(iw) / k, hl = static_cast<float>(ih) / k;
        Vec2 at = place(wl, hl);
        DrawQuad(tex, m, {at.x, at.y - hl, wl, hl}, {1, 1, 1, final.a}, snap);
        return;
    }

    const std::vector<TextRun>& runs = Runs(t, plain);
    if (runs.empty()) return;
    stats_.texts++;

    if (runs.size() == 1 && runs[0].sprite < 0) {
        outline(runs[0].text, final.a * runs[0].color.a);
        req.text.assign(runs[0].text);
        req.color = runs[0].color;
        req.color.a = 1;
        req.wrapWidth = t.wrap ? std::max(1, static_cast<int>(std::floor(r.width * k))) : 0;
        SDL_Texture* tex = nullptr;
        const RenderedText& img = text_.Upload(renderer_, req, tex);
        int iw = img.width, ih = img.height;
        if (!tex) return;
        float wl = static_cast<float>(iw) / k, hl = static_cast<float>(ih) / k;
        Vec2 at = place(wl, hl);
        DrawQuad(tex, m, {at.x, at.y - hl, wl, hl}, {1, 1, 1, final.a * runs[0].color.a}, snap);
        return;
    }

    // Rich text: each run is its own image, laid out on lines that break only at '\n'.
    // The lines keep their vectors from label to label and frame to frame.
    size_t lineCount = 1;
    auto newLine = [this, &lineCount](bool first) -> Line& {
        if (!first) ++lineCount;
        if (lines_.size() < lineCount) lines_.resize(lineCount);
        Line& l = lines_[lineCount - 1];
        l.pieces.clear();
        l.width = l.ascent = l.descent = 0;
        return l;
    };
    newLine(true);
    int spriteSize = px;
    for (const TextRun& run : runs) {
        if (run.sprite >= 0) {
            if (run.sprite >= static_cast<int>(t.sprites.size())) continue;  // no such picture: nothing drawn
            Piece p;
            p.sprite = &t.sprites[static_cast<size_t>(run.sprite)];
            p.width = p.height = spriteSize;
            p.baseline = spriteSize * 85 / 100;  // sits on the baseline, dipping a little below it
            p.alpha = final.a;
            lines_[lineCount - 1].pieces.push_back(p);
            continue;
        }
        size_t start = 0;
        while (start <= run.text.size()) {
            size_t nl = run.text.find('\n', start);
            size_t len = (nl == std::string::npos ? run.text.size() : nl) - start;
            if (len > 0) {
                req.text.assign(run.text, start, len);
                req.color = run.color;
                req.color.a = 1;
                req.wrapWidth = 0;
                SDL_Texture* tex = nullptr;
                const RenderedText& img = text_.Upload(renderer_, req, tex);
                Piece p;
                p.width = img.width;
                p.height = img.height;
                p.baseline = img.baseline;
                p.alpha = final.a * run.color.a;
                p.texture = tex;
                if (p.texture) lines_[lineCount - 1].pieces.push_back(p);
            }
            if (nl == std::string::npos) break;
            newLine(false);
            start = nl + 1;
        }
    }
    int blockW = 0, blockH = 0;
    int emptyAscent = px * 85 / 100, emptyDescent = px - emptyAscent;
    auto lines = std::span(lines_.data(), lineCount);
    for (Line& line : lines) {
        for (const Piece& p : line.pieces) {
            line.width += p.width;
            line.ascent = std::max(line.ascent, p.baseline);
            line.descent = std::max(line.descent, p.height - p.baseline);
        }
        if (line.pieces.empty()) line.ascent = emptyAscent, line.descent = emptyDescent;
        blockW = std::max(blockW, line.width);
        blockH += static_cast<int>(std::lround((line.ascent + line.descent) * t.lineSpacing));
    }
    Vec2 at = place(static_cast<float>(blockW) / k, static_cast<float>(blockH) / k);
    int y = 0;
    for (const Line& line : lines) {
        int x = column == 0 ? 0 : column == 1 ? (blockW - line.width) / 2 : blockW - line.width;
        for (const Piece& p : line.pieces) {
            int top = y + line.ascent - p.baseline;
            Rect local{at.x + static_cast<float>(x) / k, at.y - static_cast<float>(top + p.height) / k,
                       static_cast<float>(p.width) / k, static_cast<float>(p.height) / k};
            if (p.texture) {
                DrawQuad(p.texture, m, local, {1, 1, 1, p.alpha}, snap);
            } else if (p.sprite && measuring_) {
                DrawQuad(nullptr, m, local, {1, 1, 1, p.alpha}, snap);  // measures the sprite's square
            } else if (p.sprite) {
                Color c{1, 1, 1, p.alpha};
                scratchList_.Clear();
                auto shape =
                    p.sprite->kind == Sprite::Kind::Disc ? UIGeometry::Shape::Disc : UIGeometry::Shape::Rect;
                if (p.sprite->kind == Sprite::Kind::File) {
                    SDL_Texture* tex =
                        images_.Texture(renderer_, p.sprite->path, p.width, p.height, p.sprite->smooth);
                    if (tex) DrawQuad(tex, m, local, c, snap);
                } else {
                    UIGeometry::AddShape(scratchList_, m, local, shape, {}, c);
                    SetBlend(true);
                    for (const DrawCommand& sc : scratchList_.commands) {
                        if (sc.kind == DrawCommand::Kind::Disc) {
                            DrawDisc(sc);
                            continue;
                        }
                        if (sc.kind == DrawCommand::Kind::Rect) {
                            DrawRect(sc);
                            continue;
                        }
                        vertices_.resize(sc.vertexCount);
                        float h = static_cast<float>(outH_);
                        for (uint32_t i = 0; i < sc.vertexCount; ++i) {
                            const UIVertex& v = scratchList_.vertices[sc.firstVertex + i];
                            vertices_[i] = SDL_Vertex{{v.x, h - v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}};
                        }
                        SDL_RenderGeometry(
                            renderer_, nullptr, vertices_.data(), static_cast<int>(sc.vertexCount),
                            reinterpret_cast<const int*>(scratchList_.indices.data() + sc.firstIndex),
                            static_cast<int>(sc.indexCount));
                    }
                }
            }
            x += p.width;
        }
        y += static_cast<int>(std::lround((line.ascent + line.descent) * t.lineSpacing));
    }
}

}  // namespace vimo
