#pragma once
// Turns a UTF-8 string into an RGBA image with SDL_ttf, through the font chain of the label's
// language, and keeps every image until it is no longer asked for. The UI's Text component fills a
// TextRequest from its fields and draws the result each frame; the same request costs one hash
// lookup after the first time.
//
//     TextRasterizer& text = TextRasterizer::Shared();
//     TextRequest req{.text = "Score 120", .language = "en", .pixelSize = 48,
//                     .color = Color::white(), .wrapWidth = 600, .align = TextAlign::Center};
//     const RenderedText& img = text.Render(req);       // img.surface: RGBA32, owned by the cache
//     SDL_Texture* tex = text.Texture(renderer, req);   // the same image uploaded once per renderer
//     const RenderedText& drawn = text.Upload(renderer, req, tex);  // both at once, pixels let go
//     TextMetrics m = text.Measure(req);                // the size without drawing
//
// Layout: the text is split at '\n' and, when wrapWidth > 0, at spaces, between CJK characters
// and, when a word alone is too wide, between clusters (never before a combining mark). Each line
// is cut into runs by the first chain face that covers a character; runs are shaped by HarfBuzz
// inside SDL_ttf with the script set per run (Thai and Devanagari need it) and the direction held
// to left-to-right. Text with Arabic is expected in the display form of ArabicFixer::Fix (visual
// order); such a paragraph wraps from its right end, so its first logical words stay on the first
// line. The image is as tight as the widest line; `align` places the shorter lines within it.
//
// Results live in the cache until it is over its budget, then the least recently used go first;
// a reference stays valid at least until the next Render/Texture call that adds a new entry, so
// take what you need in the frame you ask. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/text/FontLibrary.h"

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace vimo {

enum class TextAlign { Left, Center, Right };
enum class TextDirection {
    Auto,  // right-to-left visual when the paragraph holds Arabic or Hebrew
    LeftToRight,
    RightToLeftVisual  // already in visual order (ArabicFixer output): wrap from the right end
};

struct TextRequest {
    std::string text;
    std::string language = "en";  // picks the font chain (FontLibrary::ChainFor)
    FontRole role = FontRole::Body;
    std::string family;  // optional: a family tried before the chain ("Roboto")
    int pixelSize = 32;  // the em size in pixels
    Color color = Color::white();
    bool bold = false;
    bool italic = false;      // synthetic slant when the face has none
    int wrapWidth = 0;        // pixels; 0 = one line per '\n'
    float lineSpacing = 1.f;  // multiple of the font's line height
    TextAlign align = TextAlign::Left;
    TextDirection direction = TextDirection::Auto;
};

struct TextLine {
    int x = 0, y = 0;  // top-left of the line inside the image
    int width = 0;
    int byteBegin = 0;  // the part of request.text drawn on this line
    int byteEnd = 0;
};

struct TextMetrics {
    int width = 0, height = 0;  // 0 x 0 for empty text
    int baseline = 0;           // from the top of the image to the first line's baseline
    int lineHeight = 0;         // distance between two baselines, lineSpacing applied
    int missingGlyphs = 0;      // code points no installed face covers (drawn as boxes)
    std::vector<TextLine> lines;
};

struct RenderedText : TextMetrics {
    SDL_Surface* surface = nullptr;  // SDL_PIXELFORMAT_RGBA32, straight alpha; null for empty text
    uint64_t id = 0;                 // unique per image (a new image never reuses an id)
};

class TextRasterizer {
  public:
    // fonts defaults to FontLibrary::Shared(). byteBudget bounds the pixels kept (4 bytes each).
    explicit TextRasterizer(FontLibrary* fonts = nullptr, size_t byteBudget = 64u << 20);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    static TextRasterizer& Shared();

    const RenderedText& Render(const TextRequest& request);
    TextMetrics Measure(const TextRequest& request);
    // Render's image as a texture of `renderer`, created on first use and kept with the image.
    SDL_Texture* Texture(SDL_Renderer* renderer, const TextRequest& request);
    // The same texture (null for empty text) and the image's metrics in one look-up. Once uploaded
    // the image's pixels are let go (surface null) unless Render asked for them; Render draws them
    // again when it is asked later.
    const RenderedText& Upload(SDL_Renderer* renderer, const TextRequest& request, SDL_Texture*& texture);
    // Destroys every texture made for `renderer`; call before destroying the renderer.
    void ForgetRenderer(SDL_Renderer* renderer);

    // The largest size in [minSize, maxSize] whose text fits in maxWidth x maxHeight (a label's
    // best fit); minSize when none fits.
    int FitSize(TextRequest request, int maxWidth, int maxHeight, int minSize, int maxSize);

    void Clear();
    size_t entryCount() const;
    // The font files opened so far (each when a text first drew or measured with it).
    std::vector<std::string> OpenedFontFiles() const;
    size_t bytesUsed() const;
    // Rasterisations since construction (a cache hit does not count): lets a test see the cache work.
    uint64_t renderCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vimo
