#include "engine/images/ImageCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/LruCache.h"

namespace vimo {

namespace {

constexpr size_t kKeepRecent = 16;  // a texture is drawn as soon as it is looked up
constexpr int kPlaceholderSize = 16;

bool EndsWithSvg(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

size_t BytesOf(const SDL_Surface* s) { return s ? static_cast<size_t>(s->h) * s->pitch : 0; }

// The quoted value of attribute `name` in the text of one tag; nothing when it is absent.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;  // stroke-width
        size_t eq = tag.find_first_not_of(" \t\r\n", at + name.size());
        if (eq == std::string_view::npos || tag[eq] != '=') continue;
        size_t q = tag.find_first_not_of(" \t\r\n", eq + 1);
        if (q == std::string_view::npos || (tag[q] != '"' && tag[q] != '\'')) return std::nullopt;
        size_t end = tag.find(tag[q], q + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(q + 1, end - q - 1);
    }
    return std::nullopt;
}

// A length in pixels ("1080", "1080px"); nothing for other units, which the decoder converts.
std::optional<double> PixelLength(std::string_view text) {
    std::string value(text);
    char* rest = nullptr;
    double v = std::strtod(value.c_str(), &rest);
    std::string_view unit(rest);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.remove_suffix(1);
    if (rest == value.c_str() || !(v > 0) || (!unit.empty() && unit != "px")) return std::nullopt;
    return v;
}

// The width and height of an SVG's root element, or of its viewBox when they are absent.
std::optional<std::pair<int, int>> SvgRootSize(std::string_view text) {
    size_t open = text.find("<svg");
    if (open == std::string_view::npos) return std::nullopt;
    size_t close = text.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view tag = text.substr(open + 4, close - open - 4);
    auto width = Attribute(tag, "width"), height = Attribute(tag, "height");
    if (width && height) {
        auto w = PixelLength(*width), h = PixelLength(*height);
        if (!w || !h) return std::nullopt;
        return std::pair<int, int>{static_cast<int>(std::ceil(*w)), static_cast<int>(std::ceil(*h))};
    }
    auto box = Attribute(tag, "viewBox");
    if (!box || width || height) return std::nullopt;  // one side given: left to the decoder
    std::string numbers(*box);
    double x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(numbers.c_str(), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &x, &y, &w, &h) != 4 || !(w > 0) ||
        !(h > 0))
        return std::nullopt;
    return std::pair<int, int>{static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))};
}

}  // namespace

struct ImageCache::Impl {
    std::filesystem::path root;
    Fallback fallback;
    size_t budget;
    bool imgReady = false;

    struct Key {
        std::string path;
        int width, height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<std::string>()(k.path) ^ (size_t(k.width) * 0x9e3779b1u) ^
                   (size_t(k.height) << 20);
        }
    };
    // A picture lives either as decoded pixels or, once uploaded, as the renderer's texture: the
    // pixels go when the texture is made, unless someone asked for them with Get().
    struct Entry {
        Key key;
        SDL_Surface* surface = nullptr;
        bool readable = false;  // false: could not be read, for the reason in `why`
        bool surfaceWanted = false;
        size_t bytes = 0;  // the picture's pixels, in whichever form it is kept
        std::string why;
        std::vector<std::pair<SDL_Renderer*, SDL_Texture*>> textures;
    };
    LruCache<Key, Entry, KeyHash> entries;
    // The key each path and size resolved to, as callers give them: the frame's lookups of pictures
    // already loaded then build no path and allocate nothing.
    struct Given {
        std::string_view path;
        int width, height;
    };
    struct GivenHash {
        using is_transparent = void;
        size_t operator()(const Given& g) const {
            return std::hash<std::string_view>()(g.path) ^ (size_t(g.width) * 0x9e3779b1u) ^
                   (size_t(g.height) << 20);
        }
        size_t operator()(const std::pair<std::string, std::pair<int, int>>& k) const {
            return (*this)(Given{k.first, k.second.first, k.second.second});
        }
    };
    struct GivenEq {
        using is_transparent = void;
        using Stored = std::pair<std::string, std::pair<int, int>>;
        static Given View(const Stored& k) { return {k.first, k.second.first, k.second.second}; }
        static Given View(const Given& g) { return g; }
        bool operator()(const auto& a, const auto& b) const {
            Given x = View(a), y = View(b);
            return x.path == y.path && x.width == y.width && x.height == y.height;
        }
    };
    std::unordered_map<std::pair<std::string, std::pair<int, int>>, Key, GivenHash, GivenEq> resolved;
    std::set<std::string> reported;  // paths whose failure is already in the log
    std::map<std::string, std::pair<int, int>, std::less<>> natural;  // NaturalSize, by the path given
    SDL_Surface* placeholder = nullptr;
    std::vector<std::pair<SDL_Renderer*, SDL_Texture*>> placeholderTextures;
    uint64_t loads = 0;

    Impl(std::filesystem::path r, Fallback f, size_t b)
        : root(std::move(r)),
          fallback(f),
          entries(
              b, kKeepRecent, [](const Entry& e) { return e.bytes; }, [](Entry& e) { Drop(e); }) {
        // SVG needs no codec start-up; PNG/JPG load lazily even without IMG_Init, but asking
        // once makes a missing codec visible in the log rather than as a broken picture.
        int want = IMG_INIT_PNG | IMG_INIT_JPG;
        imgReady = (IMG_Init(want) & want) == want;
        if (!imgReady) Debug::LogWarning(std::string("Images: SDL_image codecs missing: ") + IMG_GetError());
    }

    ~Impl() {
        entries.Clear();
        for (auto& [r, t] : placeholderTextures) SDL_DestroyTexture(t);
        if (placeholder) SDL_FreeSurface(placeholder);
    }

    static void Drop(Entry& e) {
        for (auto& [r, t] : e.textures) SDL_DestroyTexture(t);
        e.textures.clear();
        if (e.surface) SDL_FreeSurface(e.surface);
        e.surface = nullptr;
    }

    SDL_Surface* Placeholder() {
        if (!placeholder) {
            placeholder = SDL_CreateRGBSurfaceWithFormat(0, kPlaceholderSize, kPlaceholderSize, 32,
                                                         SDL_PIXELFORMAT_RGBA32);
            if (placeholder)
                SDL_FillRect(placeholder, nullptr, SDL_MapRGBA(placeholder->format, 255, 0, 255, 255));
        }
        return placeholder;
    }

    std::filesystem::path Resolve(std::string_view path) const {
        std::filesystem::path p{std::string(path)};
        return p.is_absolute() || root.empty() ? p : root / p;
    }

    // Decodes one picture; on failure returns null and the reason.
    SDL_Surface* Decode(const std::filesystem::path& file, int width, int height, std::string& why) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            why = "no such file";
            return nullptr;
        }
        SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
        if (!rw) {
            why = SDL_GetError();
            return nullptr;
        }
        SDL_Surface* raw = nullptr;
        if (EndsWithSvg(file)) {
            raw = IMG_LoadSizedSVG_RW(rw, std::max(0, width), std::max(0, height));
            SDL_RWclose(rw);
        } else {
            raw = IMG_Load_RW(rw, 1);
        }
        ++loads;
        if (!raw || raw->w <= 0 || raw->h <= 0) {
            why = raw ? "empty picture" : IMG_GetError();
            if (raw) SDL_FreeSurface(raw);
            return nullptr;
        }
        SDL_Surface* rgba = raw->format->format == SDL_PIXELFORMAT_RGBA32
                                ? raw
                                : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        if (rgba != raw) SDL_FreeSurface(raw);
        if (!rgba)
            why = SDL_GetError();
        else
            SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_BLEND);
        return rgba;
    }

    Entry& Lookup(std::string_view path, int width, int height, bool logFailure) {
        if (auto it = resolved.find(Given{path, width, height}); it != resolved.end())
            if (Entry* hit = entries.Find(it->second)) {
                if (!hit->readable && logFailure) Report(it->second.path, hit->why);
                return *hit;
            }
        std::filesystem::path file = Resolve(path);
        bool svg = EndsWithSvg(file);
        // Raster pictures have one size whatever is asked.
        Key key{file.lexically_normal().string(), svg ? std::max(0, width) : 0,
                svg ? std::max(0, height) : 0};
        if (resolved.size() >= 4096) resolved.clear();  // sizes of a long tween, paths of old scenes
        resolved.insert_or_assign({std::string(path), {width, height}}, key);
        if (Entry* hit = entries.Find(key)) {
            if (!hit->readable && logFailure) Report(key.path, hit->why);
            return *hit;
        }
        Entry e;
        e.key = key;
        e.surface = Decode(file, key.width, key.height, e.why);
        e.readable = e.surface != nullptr;
        e.bytes = BytesOf(e.surface);
        if (!e.readable && logFailure) Report(key.path, e.why);
        return entries.Insert(std::move(key), std::move(e));
    }

    // The decoded pixels of a readable entry, decoded again if they went into a texture.
    SDL_Surface* SurfaceOf(Entry& e) {
        if (!e.surface && e.readable) {
            std::string why;
            e.surface = Decode(e.key.path, e.key.width, e.key.height, why);
            if (!e.surface) Report(e.key.path, why);  // the file changed under us
        }
        return e.surface;
    }

    // The size written in a picture file, read from its header where that is cheap (PNG, and the
    // root element of an SVG in pixels), or else decoded once and let go.
    std::pair<int, int> NaturalSize(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return {0, 0};
        char head[4096];
        in.read(head, sizeof head);
        std::string_view bytes(head, static_cast<size_t>(in.gcount()));
        if (EndsWithSvg(file)) {
            if (auto size = SvgRootSize(bytes)) return *size;
        } else if (bytes.size() >= 24 && bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n" &&
                   bytes.substr(12, 4) == "IHDR") {
            auto be32 = [&](size_t at) {
                const auto* u = reinterpret_cast<const unsigned char*>(bytes.data() + at);
                return static_cast<int>((uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) |
                                        (uint32_t(u[2]) << 8) | u[3]);
            };
            int w = be32(16), h = be32(20);
            if (w > 0 && h > 0) return {w, h};
        }
        std::string why;
        SDL_Surface* s = Decode(file, 0, 0, why);
        if (!s) return {0, 0};
        std::pair<int, int> size{s->w, s->h};
        SDL_FreeSurface(s);
        return size;
    }

    void Report(const std::string& path, const std::string& why) {
        if (reported.insert(path).second)
            Debug::LogError("Images: missing or broken picture " + path + " (" + why + ")");
    }
};

ImageCache::ImageCache(std::filesystem::path assetsRoot, Fallback fallback, size_t byteBudget)
    : impl_(std::make_unique<Impl>(std::move(assetsRoot), fallback, byteBudget)) {}

ImageCache::~ImageCache() = default;

SDL_Surface* ImageCache::Get(std::string_view path, int width, int height) {
    auto& e = impl_->Lookup(path, width, height, true);
    e.surfaceWanted = true;
    if (SDL_Surface* s = impl_->SurfaceOf(e)) return s;
    return impl_->fallback == Fallback::Placeholder ? impl_->Placeholder() : nullptr;
}

bool ImageCache::IsAvailable(std::string_view path, int width, int height) {
    return impl_->Lookup(path, width, height, false).readable;
}

bool ImageCache::IsPlaceholder(const SDL_Surface* surface) const {
    return surface && surface == impl_->placeholder;
}

std::pair<int, int> ImageCache::NaturalSize(std::string_view path) {
    if (auto it = impl_->natural.find(path); it != impl_->natural.end()) return it->second;
    std::pair<int, int> size = impl_->NaturalSize(impl_->Resolve(path));
    if (size.first <= 0 || size.second <= 0) {
        impl_->Lookup(path, 0, 0, true);  // missing or unreadable: logged once, with the reason
        size = {0, 0};
    }
    impl_->natural.emplace(std::string(path), size);
    return size;
}

SDL_Texture* ImageCache::Texture(SDL_Renderer* renderer, std::string_view path, int width, int height) {
    if (!renderer) return nullptr;
    auto& e = impl_->Lookup(path, width, height, true);
    auto* textures = &e.textures;
    if (!e.readable) {
        if (impl_->fallback == Fallback::None) return nullptr;
        textures = &impl_->placeholderTextures;
    }
    for (auto& [r, t] : *textures)
        if (r == renderer) return t;
    SDL_Surface* surface = e.readable ? impl_->SurfaceOf(e) : impl_->Placeholder();
    if (!surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    if (!t) {
        Debug::LogError("Images: cannot upload " + impl_->Resolve(path).lexically_normal().string() + ": " +
                        SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    textures->emplace_back(renderer, t);
    // Uploaded, the picture lives on as the texture: the decoded copy would double its memory.
    if (e.readable && !e.surfaceWanted) {
        SDL_FreeSurface(e.surface);
        e.surface = nullptr;
    }
    return t;
}

void ImageCache::ForgetRenderer(SDL_Renderer* renderer) {
    auto forget = [renderer](std::vector<std::pair<SDL_Renderer*, SDL_Texture*>>& ts) {
        for (auto it = ts.begin(); it != ts.end();) {
            if (it->first == renderer) {
                SDL_DestroyTexture(it->second);
                it = ts.erase(it);
            } else {
                ++it;
            }
        }
    };
    impl_->entries.ForEach([&](Impl::Entry& e) { forget(e.textures); });
    forget(impl_->placeholderTextures);
}

int ImageCache::BucketSize(int pixels) {
    if (pixels <= 16) return std::max(0, pixels);
    // Steps of 2^(1/6), about 12%, rounded up so the picture is never magnified.
    double step = std::ceil(std::log2(static_cast<double>(pixels)) * 6.0 - 1e-9);
    return static_cast<int>(std::ceil(std::exp2(step / 6.0) - 1e-9));
}

const std::filesystem::path& ImageCache::assetsRoot() const { return impl_->root; }
std::filesystem::path ImageCache::Resolve(std::string_view path) const { return impl_->Resolve(path); }

void ImageCache::Clear() { impl_->entries.Clear(); }

size_t ImageCache::entryCount() const { return impl_->entries.size(); }
size_t ImageCache::bytesUsed() const { return impl_->entries.bytes(); }
uint64_t ImageCache::loadCount() const { return impl_->loads; }

}  // namespace vimo
