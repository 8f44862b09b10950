#include "engine/images/ImageCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/LruCache.h"
#include "engine/images/PictureChecks.h"

namespace vimo {

namespace {

// Whether every pixel of a 32-bit picture with an alpha channel is opaque.
bool Opaque(const SDL_Surface* s) {
    if (!s || s->format->BytesPerPixel != 4 || !s->format->Amask) return false;
    const Uint32 mask = s->format->Amask;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & mask) != mask) return false;
    }
    return true;
}

constexpr size_t kKeepRecent = 16;  // a texture is drawn as soon as it is looked up
constexpr int kPlaceholderSize = 16;

bool EndsWithSvg(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

size_t BytesOf(const SDL_Surface* s) { return s ? static_cast<size_t>(s->h) * s->pitch : 0; }

std::string KindOf(std::filesystem::file_type type) {
    switch (type) {
        case std::filesystem::file_type::not_found:
            return "no such file";
        case std::filesystem::file_type::directory:
            return "a folder, not a file";
        case std::filesystem::file_type::fifo:
            return "a FIFO, not a file";
        default:
            return "not a regular file";
    }
}

// A file that may be opened as a picture: a regular file (a FIFO would block the game for ever) no
// larger than its kind allows. Its size, or nothing with the reason.
std::optional<uintmax_t> CheckedFileSize(const std::filesystem::path& file, bool svg, std::string& why) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (status.type() != std::filesystem::file_type::regular) {
        why = ec && status.type() != std::filesystem::file_type::not_found ? ec.message()
                                                                           : KindOf(status.type());
        return std::nullopt;
    }
    const uintmax_t size = std::filesystem::file_size(file, ec);
    const uintmax_t limit = svg ? kMaxSvgBytes : kMaxRasterBytes;
    if (ec) {
        why = ec.message();
        return std::nullopt;
    }
    if (size > limit) {
        why = std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " a picture may have";
        return std::nullopt;
    }
    return size;
}

// The first bytes of a file, where picture headers and an SVG's root element are.
std::optional<std::string> FileHead(const std::filesystem::path& file) {
    std::string why;
    if (!CheckedFileSize(file, EndsWithSvg(file), why)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

// The size a PNG's header states, as unsigned numbers; nothing for a file of another kind.
std::optional<std::pair<double, double>> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
    if (std::string_view(reinterpret_cast<char*>(h), 8) != "\x89PNG\r\n\x1a\n" ||
        std::string_view(reinterpret_cast<char*>(h) + 12, 4) != "IHDR")
        return std::nullopt;
    auto be32 = [&](int at) {
        return static_cast<double>((uint32_t(h[at]) << 24) | (uint32_t(h[at + 1]) << 16) |
                                   (uint32_t(h[at + 2]) << 8) | h[at + 3]);
    };
    return std::pair<double, double>{be32(16), be32(20)};
}

// The size of an SVG's root element, from the first bytes of the file.
std::optional<std::pair<int, int>> SvgFileSize(const std::filesystem::path& file) {
    auto head = FileHead(file);
    auto size = head ? SvgRootSize(*head) : std::nullopt;
    if (size && size->first < 0) return std::nullopt;  // refused when decoded, with the reason
    return size;
}

// The scale SDL_image rasterises an SVG of natural size w x h at into the box boxW x boxH (a side
// of 0 follows the other), and the size that comes out, worked out in floats as it does, so that
// a smooth picture comes out exactly as large as the sharp one would.
struct Fit {
    float scale;
    int width, height;
};
Fit SvgFit(std::pair<int, int> natural, int boxW, int boxH) {
    float w = static_cast<float>(natural.first), h = static_cast<float>(natural.second);
    float scale = 1.0f;
    if (boxW > 0 && boxH > 0)
        scale = std::min(static_cast<float>(boxW) / w, static_cast<float>(boxH) / h);
    else if (boxW > 0)
        scale = static_cast<float>(boxW) / w;
    else if (boxH > 0)
        scale = static_cast<float>(boxH) / h;
    return {scale, static_cast<int>(std::ceil(w * scale)), static_cast<int>(std::ceil(h * scale))};
}

// How a smooth picture is rasterised: the box to ask for, and the part of the result that is
// scaled up to the drawn size. The half picture must cover half the drawn size (rounded up) in
// both directions, or its last row or column would be partly transparent and, scaled up, leave a
// see-through fringe at the edge of the backdrop; so it is fitted to the direction that needs the
// larger scale, and in the other direction only the rows (or columns) that stand for the drawn
// picture are used, so that its content is not stretched.
struct HalfPlan {
    int boxW, boxH;    // one of them 0: follows the other
    int usedW, usedH;  // the part scaled up to the drawn size
};
HalfPlan PlanHalf(std::pair<int, int> natural, const Fit& sharp) {
    int w = (sharp.width + 1) / 2, h = (sharp.height + 1) / 2;
    float nw = static_cast<float>(natural.first), nh = static_cast<float>(natural.second);
    bool byWidth = static_cast<float>(w) / nw >= static_cast<float>(h) / nh;
    Fit half = SvgFit(natural, byWidth ? w : 0, byWidth ? 0 : h);
    // The drawn size in half pixels, but never past what the picture covers.
    auto used = [&](int drawn, float n) {
        float exact = static_cast<float>(drawn) * half.scale / sharp.scale;
        return std::max(
            1, std::min(static_cast<int>(std::lround(exact)), static_cast<int>(n * half.scale + 0.01f)));
    };
    return {byWidth ? w : 0, byWidth ? 0 : h, byWidth ? w : used(sharp.width, nw),
            byWidth ? used(sharp.height, nh) : h};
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
        bool smooth;  // rasterised at half size and scaled up (an SVG whose size is known)
        bool operator==(const Key&) const = default;
    };
    static size_t HashOf(std::string_view path, int width, int height, bool smooth) {
        return std::hash<std::string_view>()(path) ^ (size_t(width) * 0x9e3779b1u) ^ (size_t(height) << 20) ^
               (size_t(smooth) << 40);
    }
    struct KeyHash {
        size_t operator()(const Key& k) const { return HashOf(k.path, k.width, k.height, k.smooth); }
    };
    // A picture lives either as decoded pixels or, once uploaded, as the renderer's texture: the
    // pixels go when the texture is made, unless someone asked for them with Get().
    struct Entry {
        Key key;
        SDL_Surface* surface = nullptr;
        // Smooth pictures: the half-size rasterisation, kept only until it is scaled up into
        // `surface` or a texture, and the size it is scaled up to.
        SDL_Surface* half = nullptr;
        HalfPlan plan{};
        int drawnW = 0, drawnH = 0;
        bool readable = false;  // false: could not be read, for the reason in `why`
        bool refused = false;   // unreadable because the checks refused it: drawn as nothing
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
        bool smooth;
    };
    struct Asked {
        std::string path;
        int width, height;
        bool smooth;
    };
    struct GivenHash {
        using is_transparent = void;
        size_t operator()(const Given& g) const { return HashOf(g.path, g.width, g.height, g.smooth); }
        size_t operator()(const Asked& k) const { return HashOf(k.path, k.width, k.height, k.smooth); }
    };
    struct GivenEq {
        using is_transparent = void;
        static Given View(const Asked& k) { return {k.path, k.width, k.height, k.smooth}; }
        static Given View(const Given& g) { return g; }
        bool operator()(const auto& a, const auto& b) const {
            Given x = View(a), y = View(b);
            return x.path == y.path && x.width == y.width && x.height == y.height && x.smooth == y.smooth;
        }
    };
    std::unordered_map<Asked, Key, GivenHash, GivenEq> resolved;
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
        if (e.half) SDL_FreeSurface(e.half);
        e.surface = e.half = nullptr;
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
    // Decodes one picture; on failure returns null and the reason, and `refused` says whether the
    // file was there but refused by the checks before decoding (drawn as nothing, not as the
    // placeholder of a missing file).
    SDL_Surface* Decode(const std::filesystem::path& file, int width, int height, std::string& why,
                        bool* refused = nullptr) {
        SDL_Surface* s = DecodeChecked(file, width, height, why);
        if (refused) *refused = !s && checksRefused_;
        return s;
    }
    bool checksRefused_ = false;

    SDL_Surface* DecodeChecked(const std::filesystem::path& file, int width, int height, std::string& why) {
        const bool svg = EndsWithSvg(file);
        checksRefused_ = true;
        if (!CheckedFileSize(file, svg, why)) {
            std::error_code ec;
            checksRefused_ = std::filesystem::exists(file, ec);
            return nullptr;
        }
        if (width > kMaxSide || height > kMaxSide) {
            why = "asked for at " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
            return nullptr;
        }
        SDL_Surface* raw = nullptr;
        if (svg) {
            // Read once, checked, and handed to the reader from memory.
            std::ifstream in(file, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.eof() && in.fail()) {
                why = "cannot read the file";
                return nullptr;
            }
            if (auto size = SvgRootSize(text); size && size->first < 0) {
                why = "its size is past " + std::to_string(kMaxSide) + " pixels a side";
                return nullptr;
            } else if (size) {
                const double scale = SvgFit(*size, std::max(0, width), std::max(0, height)).scale;
                if (!PictureSideFits(scale * size->first, scale * size->second)) {
                    why = "it would be drawn past " + std::to_string(kMaxSide) + " pixels a side";
                    return nullptr;
                }
            }
            if (std::string problem = SvgTextProblem(text); !problem.empty()) {
                why = problem;
                return nullptr;
            }
            SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
            if (!rw) {
                why = SDL_GetError();
                return nullptr;
            }
            checksRefused_ = false;
            raw = IMG_LoadSizedSVG_RW(rw, std::max(0, width), std::max(0, height));
            SDL_RWclose(rw);
        } else {
            if (auto size = PngSize(file); size && !PictureSideFits(size->first, size->second)) {
                why = "its size is past " + std::to_string(kMaxSide) + " pixels a side";
                return nullptr;
            }
            SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
            if (!rw) {
                why = SDL_GetError();
                return nullptr;
            }
            checksRefused_ = false;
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

    Entry& Lookup(std::string_view path, int width, int height, bool smooth, bool logFailure) {
        if (auto it = resolved.find(Given{path, width, height, smooth}); it != resolved.end())
            if (Entry* hit = entries.Find(it->second)) {
                if (!hit->readable && logFailure) Report(it->second.path, hit->why);
                return *hit;
            }
        std::filesystem::path file = Resolve(path);
        bool svg = EndsWithSvg(file);
        // Raster pictures have one size whatever is asked.
        Key key{file.lexically_normal().string(), svg ? std::max(0, width) : 0, svg ? std::max(0, height) : 0,
                false};
        // Smooth needs the size the sharp picture would have, from the file's root element; a file
        // that does not state it in pixels (or a picture asked at its own size) stays sharp.
        std::optional<std::pair<int, int>> natural;
        if (smooth && svg && (key.width > 0 || key.height > 0)) natural = SvgFileSize(file);
        key.smooth = natural.has_value();
        if (resolved.size() >= 4096) resolved.clear();  // sizes of a long tween, paths of old scenes
        resolved.insert_or_assign(Asked{std::string(path), width, height, smooth}, key);
        if (Entry* hit = entries.Find(key)) {
            if (!hit->readable && logFailure) Report(key.path, hit->why);
            return *hit;
        }
        Entry e;
        e.key = key;
        if (key.smooth) {
            Fit sharp = SvgFit(*natural, key.width, key.height);
            e.drawnW = sharp.width, e.drawnH = sharp.height;
            e.plan = PlanHalf(*natural, sharp);
            e.half = Decode(file, e.plan.boxW, e.plan.boxH, e.why, &e.refused);
            e.readable = e.half != nullptr;
            // What is kept is the picture at its drawn size, as a surface or a texture.
            e.bytes = e.readable ? static_cast<size_t>(e.drawnW) * e.drawnH * 4 : 0;
        } else {
            e.surface = Decode(file, key.width, key.height, e.why, &e.refused);
            e.readable = e.surface != nullptr;
            e.bytes = BytesOf(e.surface);
        }
        if (!e.readable && logFailure) Report(key.path, e.why);
        return entries.Insert(std::move(key), std::move(e));
    }

    // The decoded pixels of a readable entry, decoded again if they went into a texture.
    SDL_Surface* SurfaceOf(Entry& e) {
        if (!e.surface && e.readable) {
            if (e.key.smooth) return e.surface = ScaledUp(e);
            std::string why;
            e.surface = Decode(e.key.path, e.key.width, e.key.height, why);
            if (!e.surface) Report(e.key.path, why);  // the file changed under us
        }
        return e.surface;
    }

    // A smooth entry's half-size picture, handed over to the caller (decoded again if it went).
    SDL_Surface* TakeHalf(Entry& e) {
        SDL_Surface* half = std::exchange(e.half, nullptr);
        if (!half) {
            std::string why;
            half = Decode(e.key.path, e.plan.boxW, e.plan.boxH, why);
            if (!half) Report(e.key.path, why);
        }
        return half;
    }

    // The part of a half picture that is scaled up (all of it, but for the overhang).
    static SDL_Rect Used(const Entry& e, const SDL_Surface* half) {
        return {0, 0, std::min(e.plan.usedW, half->w), std::min(e.plan.usedH, half->h)};
    }

    // A smooth entry's picture scaled up to its drawn size, as a surface of its own.
    SDL_Surface* ScaledUp(Entry& e) {
        SDL_Surface* half = TakeHalf(e);
        if (!half) return nullptr;
        SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, e.drawnW, e.drawnH, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect used = Used(e, half);
        if (full && SDL_SoftStretchLinear(half, &used, full, nullptr) != 0) {
            SDL_FreeSurface(full);
            full = nullptr;
        }
        if (!full) Report(e.key.path, std::string("cannot scale up: ") + SDL_GetError());
        if (full) SDL_SetSurfaceBlendMode(full, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(half);
        return full;
    }

    // A smooth entry's texture for a software renderer, scaled up straight into the texture's own
    // pixels, so that no picture of the drawn size exists beside it. Null when the renderer is not
    // a software one or a step fails; the half-size picture is then back in the entry. `opaque`:
    // whether no pixel of it is see-through.
    SDL_Texture* ScaledUpTexture(SDL_Renderer* renderer, Entry& e, bool& opaque) {
        opaque = false;
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE))
            return nullptr;
        // The format SDL_CreateTextureFromSurface would choose for our pictures: theirs when the
        // renderer takes it, else the first 32-bit one with alpha.
        Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
        for (Uint32 i = 0; i < info.num_texture_formats && format != SDL_PIXELFORMAT_RGBA32; ++i) {
            Uint32 f = info.texture_formats[i];
            if (f == SDL_PIXELFORMAT_RGBA32 ||
                (format == SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_FOURCC(f) &&
                 SDL_ISPIXELFORMAT_ALPHA(f) && SDL_BYTESPERPIXEL(f) == 4))
                format = f;
        }
        if (format == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
        SDL_Surface* half = TakeHalf(e);
        if (!half) return nullptr;
        // An opaque backdrop is kept in the format the software renderer draws into, so that copying
        // it is a copy of rows, not a conversion of every pixel. The stretch treats every channel
        // alike, so the pixels come out the same.
        if (Opaque(half))
            for (Uint32 i = 0; i < info.num_texture_formats; ++i)
                if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888) format = SDL_PIXELFORMAT_ARGB8888;
        // The linear stretch works within one format.
        SDL_Surface* source =
            format == half->format->format ? half : SDL_ConvertSurfaceFormat(half, format, 0);
        SDL_Texture* t =
            source ? SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, e.drawnW, e.drawnH)
                   : nullptr;
        void* pixels = nullptr;
        int pitch = 0;
        bool drawn = false;
        if (t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            if (SDL_Surface* into =
                    SDL_CreateRGBSurfaceWithFormatFrom(pixels, e.drawnW, e.drawnH, 32, pitch, format)) {
                SDL_Rect used = Used(e, source);
                drawn = SDL_SoftStretchLinear(source, &used, into, nullptr) == 0;
                opaque = drawn && Opaque(into);
                SDL_FreeSurface(into);
            }
            SDL_UnlockTexture(t);
        }
        if (source && source != half) SDL_FreeSurface(source);
        if (!drawn) {
            if (t) SDL_DestroyTexture(t);
            e.half = half;  // for the fallback, without a second rasterisation
            return nullptr;
        }
        SDL_FreeSurface(half);
        return t;
    }

    // The size written in a picture file, read from its header where that is cheap (PNG, and the
    // root element of an SVG in pixels), or else decoded once and let go.
    std::pair<int, int> NaturalSize(const std::filesystem::path& file) {
        auto head = FileHead(file);
        if (!head) return {0, 0};
        std::string_view bytes = *head;
        if (EndsWithSvg(file)) {
            if (auto size = SvgRootSize(bytes)) return size->first < 0 ? std::pair<int, int>{0, 0} : *size;
        } else if (bytes.size() >= 24 && bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n" &&
                   bytes.substr(12, 4) == "IHDR") {
            auto be32 = [&](size_t at) {
                const auto* u = reinterpret_cast<const unsigned char*>(bytes.data() + at);
                return static_cast<int>((uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) |
                                        (uint32_t(u[2]) << 8) | u[3]);
            };
            int w = be32(16), h = be32(20);
            if (w > 0 && h > 0 && PictureSideFits(w, h)) return {w, h};
            if (w <= 0 || h <= 0 || !PictureSideFits(w, h)) return {0, 0};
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

SDL_Surface* ImageCache::Get(std::string_view path, int width, int height, bool smooth) {
    auto& e = impl_->Lookup(path, width, height, smooth, true);
    e.surfaceWanted = true;
    if (SDL_Surface* s = impl_->SurfaceOf(e)) return s;
    return impl_->fallback == Fallback::Placeholder && !e.refused ? impl_->Placeholder() : nullptr;
}

bool ImageCache::IsAvailable(std::string_view path, int width, int height) {
    return impl_->Lookup(path, width, height, false, false).readable;
}

bool ImageCache::IsPlaceholder(const SDL_Surface* surface) const {
    return surface && surface == impl_->placeholder;
}

std::pair<int, int> ImageCache::NaturalSize(std::string_view path) {
    if (auto it = impl_->natural.find(path); it != impl_->natural.end()) return it->second;
    std::pair<int, int> size = impl_->NaturalSize(impl_->Resolve(path));
    if (size.first <= 0 || size.second <= 0) {
        impl_->Lookup(path, 0, 0, false, true);  // missing or unreadable: logged once, with the reason
        size = {0, 0};
    }
    impl_->natural.emplace(std::string(path), size);
    return size;
}

SDL_Texture* ImageCache::Texture(SDL_Renderer* renderer, std::string_view path, int width, int height,
                                 bool smooth) {
    if (!renderer) return nullptr;
    auto& e = impl_->Lookup(path, width, height, smooth, true);
    auto* textures = &e.textures;
    if (!e.readable) {
        if (impl_->fallback == Fallback::None || e.refused) return nullptr;
        textures = &impl_->placeholderTextures;
    }
    for (auto& [r, t] : *textures)
        if (r == renderer) return t;
    if (e.readable && e.key.smooth && !e.surface)
        if (bool opaque; SDL_Texture* t = impl_->ScaledUpTexture(renderer, e, opaque)) {
            SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            textures->emplace_back(renderer, t);
            return t;
        }
    SDL_Surface* surface = e.readable ? impl_->SurfaceOf(e) : impl_->Placeholder();
    if (!surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    if (!t) {
        Debug::LogError("Images: cannot upload " + impl_->Resolve(path).lexically_normal().string() + ": " +
                        SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, Opaque(surface) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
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
