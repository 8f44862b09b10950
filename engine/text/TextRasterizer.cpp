#include "engine/text/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <fribidi.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/LruCache.h"
#include "engine/text/LineBreaking.h"
#include "engine/text/Utf8.h"

namespace vimo {

namespace {

constexpr int kMaxPixelSize = 1024;
// Images (and layouts) never evicted, however full the cache is: a rich label holds one per run.
constexpr size_t kKeepRecent = 64;
constexpr size_t kMaxLayouts = 1024;

// ---- characters

bool IsMark(char32_t c) { return IsCombiningMark(c); }
bool IsSpace(char32_t c) { return IsBreakSpace(c); }

bool IsArabicOrHebrew(char32_t c) {
    auto t = fribidi_get_bidi_type(c);
    return t == FRIBIDI_TYPE_AL || t == FRIBIDI_TYPE_RTL;
}

// Scripts HarfBuzz cannot be left to guess (SDL_ttf tells it "unknown" otherwise).
const char* ScriptOf(char32_t c) {
    if (c >= 0x0E00 && c <= 0x0E7F) return "Thai";
    if ((c >= 0x0900 && c <= 0x097F) || (c >= 0xA8E0 && c <= 0xA8FF)) return "Deva";
    return nullptr;
}

bool IsCommon(char32_t c) {
    if (IsSpace(c)) return true;
    auto t = fribidi_get_bidi_type(c);
    return t == FRIBIDI_TYPE_EN || t == FRIBIDI_TYPE_ES || t == FRIBIDI_TYPE_ET || t == FRIBIDI_TYPE_CS ||
           t == FRIBIDI_TYPE_ON || t == FRIBIDI_TYPE_WS;
}

// ---- font files

// A file mapped read-only into memory; empty when it cannot be opened or is larger than SDL's
// memory streams take.
class MappedFile {
  public:
    explicit MappedFile(const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < std::numeric_limits<int>::max()) {
            void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = static_cast<const uint8_t*>(p);
                size_ = static_cast<size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_) munmap(const_cast<uint8_t*>(data_), size_);
    }
    MappedFile(MappedFile&& o) noexcept
        : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)) {}
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    MappedFile& operator=(MappedFile&&) = delete;
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// ---- keys

struct Key {
    std::string text, language, family;
    int role, size, wrap, align, direction;
    bool bold, italic;
    float spacing;
    uint32_t color;  // RGBA8; 0 in layout keys
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& k) const {
        size_t h = std::hash<std::string>()(k.text);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        mix(std::hash<std::string>()(k.language));
        mix(std::hash<std::string>()(k.family));
        mix(size_t(k.role) | size_t(k.size) << 8 | size_t(k.align) << 24 | size_t(k.direction) << 28);
        mix(size_t(k.wrap) | size_t(k.bold) << 32 | size_t(k.italic) << 33);
        mix(std::hash<float>()(k.spacing));
        mix(k.color);
        return h;
    }
};

// x / 255 rounded, exact for x in [0, 255 * 255].
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

uint8_t To8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

uint32_t PackColor(Color c) {
    return uint32_t(To8(c.r)) << 24 | uint32_t(To8(c.g)) << 16 | uint32_t(To8(c.b)) << 8 | To8(c.a);
}

Key MakeKey(const TextRequest& r, bool withColor) {
    return Key{r.text,
               r.language,
               r.family,
               static_cast<int>(r.role),
               std::clamp(r.pixelSize, 0, kMaxPixelSize),
               std::max(0, r.wrapWidth),
               static_cast<int>(r.align),
               static_cast<int>(r.direction),
               r.bold,
               r.italic,
               r.lineSpacing,
               withColor ? PackColor(r.color) : 0u};
}

// ---- layout

struct Run {
    int begin, end;  // code point indices
    int face;
    const char* script;
};

struct Line {
    int begin, end;  // code point indices, trailing/leading spaces trimmed
    int width;
    std::vector<Run> runs;
};

struct Layout {
    TextMetrics metrics;
    std::vector<const FontFace*> faces;  // interned by the rasterizer: a layout is kept per request
    std::vector<Line> lines;
    std::vector<char32_t> cps;
    int ascent = 0;
    bool valid = false;
};

}  // namespace

struct TextRasterizer::Impl {
    FontLibrary* fonts;
    bool ttfReady = false;
    bool ttfFailedLogged = false;
    std::set<std::string> failedFiles;

    // One SDL_ttf font per face and style, set to the size asked each time: a font per size would
    // hold its own FreeType face and HarfBuzz tables (the game asks for dozens of sizes), while the
    // images drawn are cached anyway. A font from Font() is good until the next Font() call.
    struct FontKey {
        std::string file;
        int index, style;
        bool operator<(const FontKey& o) const {
            return std::tie(file, index, style) < std::tie(o.file, o.index, o.style);
        }
    };
    struct OpenFont {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    std::map<FontKey, OpenFont> open;
    std::deque<FontFace> interned;  // stable addresses
    // Font files mapped into memory (not copied: the CJK collection alone is 20 MB), each the
    // first time a text draws with it. FreeType then reads glyphs without a seek and a read each,
    // and only the pages it touches are loaded. The destructor closes the fonts before unmapping.
    std::map<std::string, MappedFile> files;
    std::map<std::pair<std::string, int>, std::unordered_map<char32_t, bool>> coverage;

    // An image lives as pixels until it is uploaded, then as the renderer's texture alone, unless
    // Render asked for the pixels.
    struct Entry {
        RenderedText image;
        std::vector<std::pair<SDL_Renderer*, SDL_Texture*>> textures;
        size_t bytes = 0;
        bool surfaceWanted = false;
    };
    LruCache<Key, Entry, KeyHash> entries;
    // The least recently used go first, a few at a time, rather than all at once when full (balls
    // scaled by a tween lay their labels out at a new size each frame for a while).
    LruCache<Key, Layout, KeyHash> layouts{
        kMaxLayouts, kKeepRecent, [](const Layout&) { return size_t{1}; }, {}};
    uint64_t nextId = 1;
    uint64_t renders = 0;
    RenderedText empty;

    Impl(FontLibrary* f, size_t b)
        : fonts(f),
          entries(
              b, kKeepRecent, [](const Entry& e) { return e.bytes; }, [](Entry& e) { Free(e); }) {
        if (TTF_Init() == 0) {
            ttfReady = true;
        } else {
            Debug::LogError(std::string("Text: SDL_ttf could not start: ") + TTF_GetError());
        }
    }

    ~Impl() {
        entries.Clear();
        for (auto& [k, f] : open)
            if (f.font) TTF_CloseFont(f.font);
        if (ttfReady) TTF_Quit();
    }

    static void Free(Entry& e) {
        for (auto& [r, t] : e.textures) SDL_DestroyTexture(t);
        e.textures.clear();
        if (e.image.surface) SDL_FreeSurface(e.image.surface);
        e.image.surface = nullptr;
    }

    TTF_Font* Font(const FontFace& face, int size, bool bold, bool italic) {
        if (!ttfReady) return nullptr;
        int style = (bold && !face.bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
        FontKey key{face.file, face.index, style};
        if (auto it = open.find(key); it != open.end()) {
            OpenFont& o = it->second;
            if (o.font && o.size != size && TTF_SetFontSize(o.font, size) == 0) o.size = size;
            return o.font;
        }
        TTF_Font* f = nullptr;
        if (const MappedFile* data = FileData(face.file)) {
            SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
            f = rw ? TTF_OpenFontIndexRW(rw, 1, size, face.index) : nullptr;
        }
        if (!f) {
            if (failedFiles.insert(face.file).second)
                Debug::LogError("Text: cannot open font " + face.file + ": " + TTF_GetError());
        } else {
            TTF_SetFontStyle(f, style);
            TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
            // Our Arabic arrives in visual order already; HarfBuzz must not turn it round again.
            TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
        }
        open[key] = {f, size};
        return f;
    }

    const MappedFile* FileData(const std::string& file) {
        auto it = files.find(file);
        if (it == files.end()) it = files.emplace(file, MappedFile(file)).first;
        return it->second.size() > 0 ? &it->second : nullptr;
    }

    // fontconfig knows the coverage of the faces it found; only a face it does not know is
    // opened to ask FreeType.
    bool Covers(const FontFace& face, char32_t c) {
        if (auto known = fonts->Covers(face, c)) return *known;
        auto& map = coverage[{face.file, face.index}];
        if (auto it = map.find(c); it != map.end()) return it->second;
        TTF_Font* f = Font(face, 16, false, false);
        bool has = f && TTF_GlyphIsProvided32(f, c);
        map[c] = has;
        return has;
    }

    std::vector<const FontFace*> ChainOf(const TextRequest& r) {
        std::vector<const FontFace*> faces;
        if (!r.family.empty())
            if (auto f = fonts->FindFamily(r.family, r.bold)) faces.push_back(Intern(*f));
        for (const auto& f : fonts->ChainFor(r.language, r.role, r.bold).faces)
            if (const FontFace* i = Intern(f); std::find(faces.begin(), faces.end(), i) == faces.end())
                faces.push_back(i);
        return faces;
    }

    // One copy of each face the layouts name (a chain's faces hold three strings each).
    const FontFace* Intern(const FontFace& face) {
        for (const FontFace& known : interned)
            if (known == face) return &known;
        return &interned.emplace_back(face);
    }

    int FaceFor(Layout& L, char32_t c, int prefer) {
        if (prefer >= 0 && Covers(*L.faces[prefer], c)) return prefer;
        for (size_t i = 0; i < L.faces.size(); ++i)
            if (Covers(*L.faces[i], c)) return static_cast<int>(i);
        if (auto f = fonts->FaceFor(c); f && Covers(*f, c)) {
            const FontFace* face = Intern(*f);
            auto it = std::find(L.faces.begin(), L.faces.end(), face);
            if (it != L.faces.end()) return static_cast<int>(it - L.faces.begin());
            L.faces.push_back(face);
            return static_cast<int>(L.faces.size() - 1);
        }
        // Nothing has it: the current face draws its missing-glyph box. Spaces and joiners that
        // no face maps draw nothing anyway and do not count.
        if (!IsSpace(c) && !IsMark(c) && c >= 0x20) ++L.metrics.missingGlyphs;
        return prefer >= 0 ? prefer : 0;
    }

    int TextWidth(const Layout& L, const TextRequest& r, int face, const char* script, const std::string& s) {
        TTF_Font* f = Font(*L.faces[face], r.pixelSize, r.bold, r.italic);
        if (!f || s.empty()) return 0;
        TTF_SetFontScriptName(f, script ? script : "Zzzz");
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    // The runs of [b, e): a new run wherever the face or the script changes.
    std::vector<Run> RunsOf(const Layout& L, const std::vector<int>& faceOf,
                            const std::vector<const char*>& scriptOf, int b, int e) {
        std::vector<Run> runs;
        for (int i = b; i < e; ++i) {
            if (!runs.empty() && runs.back().face == faceOf[i] && runs.back().script == scriptOf[i]) {
                runs.back().end = i + 1;
            } else {
                runs.push_back({i, i + 1, faceOf[i], scriptOf[i]});
            }
        }
        (void)L;
        return runs;
    }

    int WidthOf(const Layout& L, const TextRequest& r, const std::vector<Run>& runs) {
        int w = 0;
        for (const auto& run : runs)
            w += TextWidth(L, r, run.face, run.script, utf8::Encode(&L.cps[run.begin], &L.cps[0] + run.end));
        return w;
    }

    Layout Build(const TextRequest& r) {
        Layout L;
        L.faces = ChainOf(r);
        if (L.faces.empty() || !ttfReady || r.pixelSize <= 0 || r.text.empty()) return L;
        auto decoded = utf8::Decode(r.text);
        L.cps = decoded.codepoints;
        const int n = static_cast<int>(L.cps.size());

        // Faces and scripts per code point. Marks stay with their base; spaces, digits and
        // punctuation stay with the run they are in when its face has them.
        std::vector<int> faceOf(n, 0);
        std::vector<const char*> scriptOf(n, nullptr);
        int prev = -1;
        const char* prevScript = nullptr;
        for (int i = 0; i < n; ++i) {
            char32_t c = L.cps[i];
            if (c == '\n') {
                faceOf[i] = prev < 0 ? 0 : prev;
                prev = -1;
                prevScript = nullptr;
                continue;
            }
            bool follows = IsMark(c) || IsCommon(c);
            faceOf[i] = FaceFor(L, c, follows ? prev : -1);
            const char* s = ScriptOf(c);
            scriptOf[i] = s ? s : (follows ? prevScript : nullptr);
            prev = faceOf[i];
            prevScript = scriptOf[i];
        }
        // Leading common characters take the script of what follows them.
        for (int i = n - 2; i >= 0; --i)
            if (!scriptOf[i] && IsCommon(L.cps[i]) && scriptOf[i + 1] && L.cps[i] != '\n' &&
                (i == 0 || !scriptOf[i - 1]))
                scriptOf[i] = scriptOf[i + 1];

        auto measure = [&](int b, int e) { return WidthOf(L, r, RunsOf(L, faceOf, scriptOf, b, e)); };
        const int wrap = r.wrapWidth;
        int paraBegin = 0;
        while (paraBegin <= n) {
            int paraEnd = paraBegin;
            while (paraEnd < n && L.cps[paraEnd] != '\n') ++paraEnd;
            bool rtl = r.direction == TextDirection::RightToLeftVisual;
            if (r.direction == TextDirection::Auto)
                for (int i = paraBegin; i < paraEnd && !rtl; ++i) rtl = IsArabicOrHebrew(L.cps[i]);

            std::vector<LineSpan> spans;
            if (wrap <= 0 || paraEnd == paraBegin)
                spans.push_back({paraBegin, paraEnd});
            else
                spans = BreakParagraph(L.cps, paraBegin, paraEnd, wrap, rtl, measure);
            for (auto [b, e] : spans) {
                Line line{b, e, 0, RunsOf(L, faceOf, scriptOf, b, e)};
                line.width = WidthOf(L, r, line.runs);
                L.lines.push_back(std::move(line));
            }
            paraBegin = paraEnd + 1;
        }

        // One line height for the whole text, from every face it uses (and the first, so an
        // all-digit label is as tall as a lettered one).
        std::set<int> used = {0};
        for (const auto& line : L.lines)
            for (const auto& run : line.runs) used.insert(run.face);
        int ascent = 0, descent = 0, skip = 0;
        for (int f : used) {
            TTF_Font* font = Font(*L.faces[f], r.pixelSize, r.bold, r.italic);
            if (!font) continue;
            ascent = std::max(ascent, TTF_FontAscent(font));
            // SDL_ttf draws TTF_FontHeight rows, which can be one more than ascent + descent.
            descent =
                std::max({descent, -TTF_FontDescent(font), TTF_FontHeight(font) - TTF_FontAscent(font)});
            skip = std::max(skip, TTF_FontLineSkip(font));
        }
        int lineHeight = std::max(1, static_cast<int>(std::lround(skip * std::max(0.f, r.lineSpacing))));
        int widest = 0;
        for (const auto& line : L.lines) widest = std::max(widest, line.width);
        auto& m = L.metrics;
        m.width = widest;
        m.lineHeight = lineHeight;
        m.baseline = ascent;
        m.height = L.lines.empty() ? 0 : ascent + descent + lineHeight * static_cast<int>(L.lines.size() - 1);
        L.ascent = ascent;
        for (size_t i = 0; i < L.lines.size(); ++i) {
            const auto& line = L.lines[i];
            TextLine tl;
            tl.width = line.width;
            tl.y = lineHeight * static_cast<int>(i);
            tl.x = r.align == TextAlign::Left    ? 0
                   : r.align == TextAlign::Right ? widest - line.width
                                                 : (widest - line.width) / 2;
            tl.byteBegin = decoded.offsets[line.begin];
            tl.byteEnd = decoded.offsets[line.end];
            m.lines.push_back(tl);
        }
        if (widest == 0) m.height = 0;
        L.valid = true;
        return L;
    }

    const Layout& LayoutFor(const TextRequest& r) {
        Key key = MakeKey(r, false);
        if (Layout* hit = layouts.Find(key)) return *hit;
        TextRequest clamped = r;
        clamped.pixelSize = key.size;
        return layouts.Insert(std::move(key), Build(clamped));
    }

    // Most labels are one line in one face: SDL_ttf's own image is then the whole picture, already
    // in the request's colour, and only needs converting to RGBA32.
    SDL_Surface* DrawSingleRun(const Layout& L, const TextRequest& r) {
        const auto& m = L.metrics;
        if (L.lines.size() != 1 || L.lines[0].runs.size() != 1) return nullptr;
        const Run& run = L.lines[0].runs[0];
        TTF_Font* f = Font(*L.faces[run.face], r.pixelSize, r.bold, r.italic);
        if (!f || TTF_FontAscent(f) != L.ascent) return nullptr;
        TTF_SetFontScriptName(f, run.script ? run.script : "Zzzz");
        std::string text = utf8::Encode(&L.cps[run.begin], &L.cps[0] + run.end);
        const SDL_Color color{To8(r.color.r), To8(r.color.g), To8(r.color.b), To8(r.color.a)};
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, text.c_str(), color);
        if (!glyphs) return nullptr;
        SDL_Surface* out = nullptr;
        if (glyphs->w == m.width && glyphs->h == m.height)
            out = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        return out;
    }

    SDL_Surface* Draw(const Layout& L, const TextRequest& r) {
        const auto& m = L.metrics;
        if (m.width <= 0 || m.height <= 0) return nullptr;
        if (SDL_Surface* direct = DrawSingleRun(L, r)) return direct;
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, m.width, m.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!out) {
            Debug::LogError(std::string("Text: cannot make a surface: ") + SDL_GetError());
            return nullptr;
        }
        // Coverage first; the colour is applied once at the end, so overlapping runs blend cleanly.
        std::vector<uint8_t> cover(static_cast<size_t>(m.width) * m.height, 0);
        const SDL_Color white{255, 255, 255, 255};
        for (size_t li = 0; li < L.lines.size(); ++li) {
            const auto& line = L.lines[li];
            int x = m.lines[li].x;
            for (const auto& run : line.runs) {
                TTF_Font* f = Font(*L.faces[run.face], r.pixelSize, r.bold, r.italic);
                if (!f) continue;
                TTF_SetFontScriptName(f, run.script ? run.script : "Zzzz");
                std::string s = utf8::Encode(&L.cps[run.begin], &L.cps[0] + run.end);
                int w = 0, h = 0;
                if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0 || w <= 0) continue;
                SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, s.c_str(), white);
                if (!glyphs) continue;
                SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                                        ? glyphs
                                        : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
                if (argb) {
                    int top = m.lines[li].y + L.ascent - TTF_FontAscent(f);
                    int y0 = std::max(0, -top), y1 = std::min(argb->h, m.height - top);
                    int x0 = std::max(0, -x), x1 = std::min(argb->w, m.width - x);
                    SDL_LockSurface(argb);
                    for (int gy = y0; gy < y1; ++gy) {
                        auto* row =
                            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                              static_cast<size_t>(gy) * argb->pitch);
                        uint8_t* __restrict dst = &cover[static_cast<size_t>(top + gy) * m.width + x];
                        for (int gx = x0; gx < x1; ++gx) {
                            unsigned a = row[gx] >> 24;
                            dst[gx] = static_cast<uint8_t>(a + Div255(dst[gx] * (255 - a)));
                        }
                    }
                    SDL_UnlockSurface(argb);
                    if (argb != glyphs) SDL_FreeSurface(argb);
                }
                SDL_FreeSurface(glyphs);
                x += w;
            }
        }
        // RGBA32 is R, G, B, A in memory. Uninked pixels get the colour too, with alpha 0, so a
        // scaled texture filters towards the text colour rather than towards black.
        const uint8_t rgba[4] = {To8(r.color.r), To8(r.color.g), To8(r.color.b), 0};
        uint32_t base = 0;
        std::memcpy(&base, rgba, 4);
        const unsigned ca = To8(r.color.a);
        const int alphaShift = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 24 : 0;
        SDL_LockSurface(out);
        for (int y = 0; y < m.height; ++y) {
            auto* __restrict px = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                                              static_cast<size_t>(y) * out->pitch);
            const uint8_t* __restrict c = &cover[static_cast<size_t>(y) * m.width];
            for (int x = 0; x < m.width; ++x) px[x] = base | Div255(c[x] * ca) << alphaShift;
        }
        SDL_UnlockSurface(out);
        return out;
    }

    Entry& EntryFor(const TextRequest& r) {
        Key key = MakeKey(r, true);
        if (Entry* hit = entries.Find(key)) return *hit;
        const Layout& L = LayoutFor(r);
        Entry e;
        static_cast<TextMetrics&>(e.image) = L.metrics;
        DrawInto(e, r, key.size);
        if (e.image.surface) e.bytes = static_cast<size_t>(e.image.surface->h) * e.image.surface->pitch;
        e.image.id = nextId++;
        return entries.Insert(std::move(key), std::move(e));
    }

    void DrawInto(Entry& e, const TextRequest& r, int clampedSize) {
        const Layout& L = LayoutFor(r);
        if (!L.valid) return;
        TextRequest clamped = r;
        clamped.pixelSize = clampedSize;
        e.image.surface = Draw(L, clamped);
        ++renders;
    }
};

TextRasterizer::TextRasterizer(FontLibrary* fonts, size_t byteBudget)
    : impl_(std::make_unique<Impl>(fonts ? fonts : &FontLibrary::Shared(), byteBudget)) {}

TextRasterizer::~TextRasterizer() = default;

TextRasterizer& TextRasterizer::Shared() {
    static TextRasterizer rasterizer;
    return rasterizer;
}

const RenderedText& TextRasterizer::Render(const TextRequest& request) {
    auto& e = impl_->EntryFor(request);
    e.surfaceWanted = true;
    if (!e.image.surface && e.bytes > 0) impl_->DrawInto(e, request, MakeKey(request, true).size);
    return e.image;
}

TextMetrics TextRasterizer::Measure(const TextRequest& request) { return impl_->LayoutFor(request).metrics; }

const RenderedText& TextRasterizer::Upload(SDL_Renderer* renderer, const TextRequest& request,
                                           SDL_Texture*& texture) {
    auto& e = impl_->EntryFor(request);
    texture = nullptr;
    if (!renderer || e.bytes == 0) return e.image;
    for (auto& [r, t] : e.textures)
        if (r == renderer) {
            texture = t;
            return e.image;
        }
    if (!e.image.surface) impl_->DrawInto(e, request, MakeKey(request, true).size);
    if (!e.image.surface) return e.image;
    texture = SDL_CreateTextureFromSurface(renderer, e.image.surface);
    if (!texture) {
        Debug::LogError(std::string("Text: cannot upload a text image: ") + SDL_GetError());
        return e.image;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    e.textures.emplace_back(renderer, texture);
    // Uploaded, the image lives on as the texture: its pixels would double the memory it takes.
    if (!e.surfaceWanted) {
        SDL_FreeSurface(e.image.surface);
        e.image.surface = nullptr;
    }
    return e.image;
}

SDL_Texture* TextRasterizer::Texture(SDL_Renderer* renderer, const TextRequest& request) {
    SDL_Texture* texture = nullptr;
    Upload(renderer, request, texture);
    return texture;
}

void TextRasterizer::ForgetRenderer(SDL_Renderer* renderer) {
    impl_->entries.ForEach([renderer](Impl::Entry& e) {
        auto& ts = e.textures;
        for (auto it = ts.begin(); it != ts.end();) {
            if (it->first == renderer) {
                SDL_DestroyTexture(it->second);
                it = ts.erase(it);
            } else {
                ++it;
            }
        }
    });
}

int TextRasterizer::FitSize(TextRequest request, int maxWidth, int maxHeight, int minSize, int maxSize) {
    int lo = std::max(1, minSize), hi = std::max(lo, maxSize), best = lo;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        request.pixelSize = mid;
        TextMetrics m = Measure(request);
        if (m.width <= maxWidth && m.height <= maxHeight) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

void TextRasterizer::Clear() {
    impl_->entries.Clear();
    impl_->layouts.Clear();
}

size_t TextRasterizer::entryCount() const { return impl_->entries.size(); }
std::vector<std::string> TextRasterizer::OpenedFontFiles() const {
    std::vector<std::string> out;
    for (const auto& [file, mapped] : impl_->files) out.push_back(file);
    return out;
}
size_t TextRasterizer::bytesUsed() const { return impl_->entries.bytes(); }
uint64_t TextRasterizer::renderCount() const { return impl_->renders; }

}  // namespace vimo
