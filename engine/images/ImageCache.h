#pragma once
// Loads the pictures of the game with SDL_image and keeps them: PNG (and the other raster types
// SDL_image reads) at their own size, SVG rasterised at the size it is drawn, one entry per
// (path, size). A missing or broken file logs one line naming it, once, and yields a magenta
// placeholder (or null, if the cache is told so), so a packaging mistake shows on screen without
// stopping the game. A file that is there but refused before decoding (not a regular file, larger
// than a picture may be, a size past 16384 pixels a side, an SVG with numbers its reader cannot take
// or too many elements) is logged once the same way and drawn as nothing.
//
//     ImageCache images(assetsRoot);
//     SDL_Surface* coin = images.Get("icons/coin.svg", 96, 96);   // RGBA32, owned by the cache
//     SDL_Texture* tex  = images.Texture(renderer, "icons/coin.svg", 96, 96);
//
// Sizes: for SVG, width and height are the box the picture must fit; the aspect ratio is kept, so
// one side may come out smaller. 0 for a side means "derive it from the other", both 0 the size
// written in the file. Raster files ignore the size (the renderer scales them). A size animated
// every frame would rasterise every frame: ask with BucketSize(px) and let the renderer scale the
// rest. SDL_image draws no SVG <text> element; icons spell words with paths.
//
// Smooth pictures: a backdrop whose content has no sharp detail (a gradient, faint shapes) may be
// asked for as smooth. An SVG is then rasterised at half the size a sharp rasterisation would have
// (each side rounded up) and scaled up once, linearly, to that size; the surface and texture
// callers get have that size, so drawing them is unchanged. A quarter of the rasterising work, and
// with the software renderer the picture is scaled straight into the texture's pixels, without a
// decoded copy beside it. Smooth and sharp rasterisations of one file are separate entries. Raster
// files, and SVGs whose size the file does not state in pixels, are always sharp.
//
// Pointers stay valid until Clear(), or until the cache evicts the entry when it is over its
// byte budget (least recently used first, never one of the 16 entries used last). Main
// thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace vimo {

class ImageCache {
  public:
    enum class Fallback { Placeholder, None };

    // Relative paths are looked up under assetsRoot; absolute paths are used as they are.
    explicit ImageCache(std::filesystem::path assetsRoot, Fallback fallback = Fallback::Placeholder,
                        size_t byteBudget = 128u << 20);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The picture, converted to SDL_PIXELFORMAT_RGBA32. The placeholder (or null) when it cannot
    // be read.
    SDL_Surface* Get(std::string_view path, int width = 0, int height = 0, bool smooth = false);
    // Whether the file can be read as a picture (loads it, logs nothing).
    bool IsAvailable(std::string_view path, int width = 0, int height = 0);
    bool IsPlaceholder(const SDL_Surface* surface) const;
    // The size written in the file (an SVG's width and height, a PNG's header), read without
    // rasterising or keeping the picture; {0, 0} (and one log line) when it cannot be read.
    std::pair<int, int> NaturalSize(std::string_view path);

    // The picture as a texture of `renderer`, made once. Once uploaded the decoded pixels are let
    // go (a later Get decodes them again), unless Get already asked for them. A picture without a
    // see-through pixel (a theme's backdrop) comes with blending off, which a software renderer
    // copies instead of blending; whoever draws it faded turns blending on for that draw.
    SDL_Texture* Texture(SDL_Renderer* renderer, std::string_view path, int width = 0, int height = 0,
                         bool smooth = false);
    void ForgetRenderer(SDL_Renderer* renderer);

    // Rounds a drawn size up to a step of about 12% (exact below 16 px), so a picture scaled by a
    // tween is rasterised a handful of times rather than once a frame.
    static int BucketSize(int pixels);

    const std::filesystem::path& assetsRoot() const;
    std::filesystem::path Resolve(std::string_view path) const;

    void Clear();
    size_t entryCount() const;
    size_t bytesUsed() const;
    uint64_t loadCount() const;  // decodes since construction (cache hits do not count)

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vimo
