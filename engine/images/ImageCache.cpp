#include "engine/images/ImageCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/LruCache.h"

namespace vimo {

namespace {

constexpr size_t kKeepRecent = 64;
constexpr int kPlaceholderSize = 16;

bool EndsWithSvg(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

size_t BytesOf(const SDL_Surface* s) { return s ? static_cast<size_t>(s->h) * s->pitch : 0; }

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
    struct Entry {
        SDL_Surface* surface = nullptr;  // null: could not be read, for the reason in `why`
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
    SDL_Surface* placeholder = nullptr;
    std::vector<std::pair<SDL_Renderer*, SDL_Texture*>> placeholderTextures;
    uint64_t loads = 0;

    Impl(std::filesystem::path r, Fallback f, size_t b)
        : root(std::move(r)),
          fallback(f),
          entries(
              b, kKeepRecent, [](const Entry& e) { return BytesOf(e.surface); }, [](Entry& e) { Drop(e); }) {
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
                if (!hit->surface && logFailure) Report(it->second.path, hit->why);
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
            if (!hit->surface && logFailure) Report(key.path, hit->why);
            return *hit;
        }
        std::string why;
        Entry e{Decode(file, key.width, key.height, why), why, {}};
        if (!e.surface && logFailure) Report(key.path, why);
        return entries.Insert(std::move(key), std::move(e));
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
    if (e.surface) return e.surface;
    return impl_->fallback == Fallback::Placeholder ? impl_->Placeholder() : nullptr;
}

bool ImageCache::IsAvailable(std::string_view path, int width, int height) {
    return impl_->Lookup(path, width, height, false).surface != nullptr;
}

bool ImageCache::IsPlaceholder(const SDL_Surface* surface) const {
    return surface && surface == impl_->placeholder;
}

SDL_Texture* ImageCache::Texture(SDL_Renderer* renderer, std::string_view path, int width, int height) {
    if (!renderer) return nullptr;
    auto& e = impl_->Lookup(path, width, height, true);
    SDL_Surface* surface = e.surface;
    auto* textures = &e.textures;
    if (!surface) {
        if (impl_->fallback == Fallback::None) return nullptr;
        surface = impl_->Placeholder();
        textures = &impl_->placeholderTextures;
        if (!surface) return nullptr;
    }
    for (auto& [r, t] : *textures)
        if (r == renderer) return t;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    if (!t) {
        Debug::LogError("Images: cannot upload " + impl_->Resolve(path).lexically_normal().string() + ": " +
                        SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    textures->emplace_back(renderer, t);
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
