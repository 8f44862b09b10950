#include "engine/images/ImageCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"

namespace vimo {
namespace {

// The environment variable wins over the built-in path, so one binary can run against another
// assets folder. A variable set to an empty string still counts as set and gives an empty path.
std::filesystem::path Assets() {
    const char* env = std::getenv("VIMO_ASSETS");
    return env ? env : VIMO_SOURCE_ASSETS_DIR;
}

// Reads four bytes straight from memory, so the surface must be SDL_PIXELFORMAT_RGBA32, whose
// bytes lie in R, G, B, A order on either endianness. The row offset uses pitch because rows may
// be padded: with a pitch of 96, pixel (2, 1) starts at byte 96 + 8 = 104. Coordinates are not
// checked.
SDL_Color Pixel(const SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

class ImageCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Unique per process: other build trees may run this same test at the same moment.
        temp = std::filesystem::temp_directory_path() /
               ("vimo_images_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(temp);
    }
    void TearDown() override { std::filesystem::remove_all(temp); }
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file, so a cache can read it as soon as Write returns. A literal argument ends at its first
    // zero byte, because it is converted to std::string.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(temp / name, std::ios::binary) << bytes;
    }
    std::filesystem::path temp;
    LogCapture log;
};

TEST_F(ImageCacheTest, SvgIconIsRasterisedAtTheSizeDrawn) {
    ImageCache images(Assets());
    SDL_Surface* small = images.Get("icons/coin.svg", 24, 24);
    SDL_Surface* large = images.Get("icons/coin.svg", 192, 192);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_FALSE(images.IsPlaceholder(small));
    // The size asked for is part of what identifies an SVG's entry, so two sizes give two surfaces
    // and, below, two loads.
    EXPECT_NE(small, large);
    EXPECT_EQ(small->w, 24);
    EXPECT_EQ(small->h, 24);
    EXPECT_EQ(large->w, 192);
    EXPECT_EQ(large->h, 192);
    for (SDL_Surface* s : {small, large}) {
        EXPECT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        SDL_Color centre = Pixel(s, s->w / 2, s->h / 2), corner = Pixel(s, 0, 0);
        EXPECT_EQ(centre.a, 255);  // the coin's face
        EXPECT_EQ(corner.a, 0);    // outside the circle
        EXPECT_GT(centre.r, 150);  // gold, not the magenta placeholder
        EXPECT_LT(centre.b, 100);
    }
    // Asked again, both come from the cache.
    EXPECT_EQ(images.loadCount(), 2u);
    EXPECT_EQ(images.Get("icons/coin.svg", 24, 24), small);
    EXPECT_EQ(images.Get("icons/coin.svg", 192, 192), large);
    EXPECT_EQ(images.loadCount(), 2u);
    EXPECT_EQ(log.Count("Images"), 0);
}

TEST_F(ImageCacheTest, SvgKeepsItsAspectInsideTheBox) {
    ImageCache images(Assets());
    struct Case {
        int w, h, outW, outH;
    };
    // The expected sizes follow a square picture. 100x50 is limited by its height and gives 50x50;
    // a zero side is left open, so 64x0 gives 64x64 and 0x40 gives 40x40; with both sides zero the
    // result is 64x64.
    for (Case c : {Case{100, 50, 50, 50}, Case{64, 0, 64, 64}, Case{0, 40, 40, 40}, Case{0, 0, 64, 64}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_Surface* s = images.Get("icons/star.svg", c.w, c.h);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, c.outW);
        EXPECT_EQ(s->h, c.outH);
    }
}

TEST_F(ImageCacheTest, EveryShippedIconLoads) {
    ImageCache images(Assets());
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Assets() / "icons")) {
        if (entry.path().extension() != ".svg") continue;
        SCOPED_TRACE(entry.path().string());
        ++count;
        // The iterator yields paths that already begin with the assets folder, so the cache is
        // given such a path here and not a name relative to its root.
        EXPECT_TRUE(images.IsAvailable(entry.path().string(), 48, 48));
    }
    // Without this the test would pass on a folder with no .svg file, where the loop checks
    // nothing.
    EXPECT_GE(count, 3);
}

TEST_F(ImageCacheTest, MissingOrBrokenPictureLogsOnceAndShowsThePlaceholder) {
    Write("broken.svg", "<svg this is not");
    // Begins with the complete eight-byte PNG signature, so a look at the signature alone would
    // accept it; the failure has to come from reading what follows.
    Write("broken.png", "\x89PNG\r\n\x1a\nnot really a png");
    ImageCache images(temp);
    for (const char* name : {"icons/nothing-here.svg", "broken.svg", "broken.png", "nothing.png"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so the counts below cover just the three requests for that one
        // picture.
        log.Clear();
        SDL_Surface* a = images.Get(name, 32, 32);
        // Another size of a picture that already failed: it must give the same placeholder surface
        // and no second log entry, so a failure is remembered for the file and not for the size.
        SDL_Surface* b = images.Get(name, 64, 64);
        SDL_Surface* c = images.Get(name, 32, 32);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(images.IsPlaceholder(a));
        EXPECT_EQ(a, b);
        EXPECT_EQ(a, c);
        EXPECT_EQ(Pixel(a, 0, 0).r, 255);
        EXPECT_EQ(Pixel(a, 0, 0).g, 0);
        EXPECT_EQ(log.Count("Images"), 1) << log.Dump();
        EXPECT_EQ(log.Count(std::filesystem::path(name).filename().string()), 1);
    }
}

// Files built to break a decoder, in the place of a theme picture: each is refused before any
// decoder sees it (no crash, no stall, no allocation of its stated size), logged once with the
// reason, and drawn as nothing rather than as the placeholder of a missing file.
TEST_F(ImageCacheTest, AHostilePictureIsRefusedBeforeDecodingAndDrawnAsNothing) {
    auto svg = [](const std::string& root, const std::string& body = "<rect width=\"1\" height=\"1\"/>") {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">" + body + "</svg>";
    };
    std::string manyPaths;
    for (int i = 0; i < 25000; ++i) manyPaths += "<path d=\"M0 0h1\"/>";
    // A PNG header stating 100000 x 100000 pixels (its CRC is not checked before the size).
    static const char kHugePng[] =
        "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x06\0\0\0\0\0\0\0";
    const std::string png(kHugePng, sizeof kHugePng - 1);
    struct Case {
        const char* name;
        std::string bytes;  // empty: made below
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"gradient.svg",
         svg("width=\"10\" height=\"10\"",
             "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1e39\"><stop offset=\"0\" "
             "stop-color=\"#1e9fff\"/></linearGradient></defs><rect width=\"10\" height=\"10\" "
             "fill=\"url(#g)\"/>"),
         "1e39"},
        // The SVG reader applies a stop's paint to the shapes after it, and one that names its own
        // gradient makes it read out of bounds; a quote left open hides markup in an attribute.
        {"self-paint.svg",
         svg("width=\"10\" height=\"10\"",
             "<linearGradient id=\"g\"><stop stroke=\"url(#g)\"/></linearGradient><circle r=\"2\"/>"
             "<circle r=\"8\"/>"),
         "a fill or stroke on <stop>"},
        // The reader paints a gradient of one stop by reading past the colours it made, and adds
        // a stop to the gradient begun last even after that one was closed.
        {"one-stop.svg",
         svg("width=\"10\" height=\"10\"",
             "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#fff\"/></linearGradient>"
             "<rect width=\"10\" height=\"10\" fill=\"url(#g)\"/>"),
         "a gradient of a single stop"},
        {"stray-stop.svg",
         svg("width=\"10\" height=\"10\"",
             "<linearGradient id=\"g\"/><stop offset=\"0\"/><rect width=\"10\" height=\"10\" "
             "fill=\"url(#g)\"/>"),
         "a gradient of a single stop"},
        {"swallowed-stop.svg",
         svg("width=\"10\" height=\"10\"",
             "<linearGradient id=\"g\" y2=\"1\"\n<stop offset=\"0\"/><stop offset=\"1\"/></linearGradient>"
             "<rect width=\"10\" height=\"10\" fill=\"url(#g)\"/>"),
         "a gradient of a single stop"},
        {"stop-after-nul.svg",
         svg("width=\"10\" height=\"10\"",
             std::string("<linearGradient id=\"g\"><stop offset=\"0\"/><desc>\0</desc><stop offset=\"1\"/>"
                         "</linearGradient><rect width=\"10\" height=\"10\" fill=\"url(#g)\"/>",
                         135)),
         "a gradient of a single stop"},
        {"open-quote.svg",
         svg("width=\"10\" height=\"10\"",
             "<linearGradient id=\"g><stop offset=\"0\"/><rect fill=\"url(#g)\"/>"),
         "quote left open"},
        {"tall.svg", svg("width=\"1\" height=\"200000000\""), "16384"},
        {"wide.svg", svg("width=\"2147483648\" height=\"1\""), "16384"},
        {"box.svg", svg("viewBox=\"0 0 1e12 1\""), "16384"},
        {"units.svg", svg("width=\"10in\" height=\"300000cm\""), "16384"},
        {"one-side.svg", svg("width=\"1e9\""), "16384"},
        {"paths.svg", svg("width=\"10\" height=\"10\"", manyPaths), "elements"},
        {"huge.svg", svg("width=\"10\" height=\"10\"", "<!--" + std::string(2u << 20, ' ') + "-->"), "bytes"},
        {"huge.png", png, "16384"},
        {"fifo.svg", "", "FIFO"},
        {"fifo.png", "", "FIFO"},
        {"folder.svg", "", "folder"},
    };
    for (const auto& c : cases) {
        if (std::string_view(c.name).starts_with("fifo"))
            ASSERT_EQ(mkfifo((temp / c.name).c_str(), 0600), 0);
        else if (std::string_view(c.name).starts_with("folder"))
            std::filesystem::create_directory(temp / c.name);
        else
            Write(c.name, c.bytes);
    }
    ImageCache images(temp);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        const auto natural = images.NaturalSize(c.name);  // a header may be fine where the rest is not
        EXPECT_TRUE(natural.first <= 16384 && natural.second <= 16384);
        EXPECT_EQ(images.Get(c.name, 64, 64), nullptr);
        EXPECT_EQ(images.Get(c.name, 64, 64, true), nullptr);
        EXPECT_EQ(log.Count(c.name, spdlog::level::err), 1) << log.Dump();
        EXPECT_EQ(log.Count(c.reason), 1) << log.Dump();
    }
    // The same drawing with numbers in its range, a colour and a name that merely look like large
    // numbers, loads.
    Write("fine.svg", svg("width=\"10\" height=\"10\"",
                          "<!-- the player's own colours --><linearGradient id=\"a1e99\" y2=\"1\"><stop "
                          "stop-color=\"#1e9fff\" style=\"stop-opacity:1\"/><stop offset=\"1\" "
                          "stop-color=\"#1e9fff\"/></linearGradient>"
                          "<rect width=\"10\" height=\"10\" fill=\"url(#a1e99)\"/>"));
    SDL_Surface* fine = images.Get("fine.svg", 20, 20);
    ASSERT_NE(fine, nullptr);
    EXPECT_FALSE(images.IsPlaceholder(fine));
    EXPECT_EQ(fine->w, 20);
}

TEST_F(ImageCacheTest, WithoutFallbackAMissingPictureIsNull) {
    ImageCache images(temp, ImageCache::Fallback::None);
    EXPECT_EQ(images.Get("gone.png"), nullptr);
    EXPECT_FALSE(images.IsAvailable("gone.png"));
    // Get and IsAvailable both asked for the file, yet one entry is expected: the second call
    // finds the failure remembered. A null result is reported as much as a placeholder is.
    EXPECT_EQ(log.Count("gone.png"), 1);
}

TEST_F(ImageCacheTest, PngIsReadAsRgbaAtItsOwnSize) {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_RGBA32);
    // SDL_FillRect stores the colour without blending, so the alpha of 40 lands in the file as it
    // is. A low alpha also shows whether colours come back unmultiplied: premultiplied, 10, 20, 30
    // would read as about 2, 3, 5.
    SDL_FillRect(src, nullptr, SDL_MapRGBA(src->format, 10, 20, 30, 40));
    // The last column of the last row in a 5x3 picture, so a wrong pitch or swapped axes would
    // miss it.
    SDL_Rect one{4, 2, 1, 1};
    SDL_FillRect(src, &one, SDL_MapRGBA(src->format, 250, 128, 0, 255));
    ASSERT_EQ(IMG_SavePNG(src, (temp / "tile.png").string().c_str()), 0);
    SDL_FreeSurface(src);

    ImageCache images(temp);
    SDL_Surface* s = images.Get("tile.png", 100, 100);  // raster pictures ignore the size
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 5);
    EXPECT_EQ(s->h, 3);
    EXPECT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    SDL_Color p = Pixel(s, 0, 0), q = Pixel(s, 4, 2);
    EXPECT_EQ((std::array<int, 4>{p.r, p.g, p.b, p.a}), (std::array<int, 4>{10, 20, 30, 40}));
    EXPECT_EQ((std::array<int, 4>{q.r, q.g, q.b, q.a}), (std::array<int, 4>{250, 128, 0, 255}));
    // Neither the different size nor the different spelling of the path makes a new entry; both
    // lead to the surface loaded first.
    EXPECT_EQ(images.Get((temp / "tile.png").string(), 7, 7), s);  // absolute path, same entry
}

TEST_F(ImageCacheTest, TexturesAreMadeOncePerRenderer) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    {
        ImageCache images(Assets());
        SDL_Texture* t = images.Texture(renderer, "icons/gear.svg", 48, 48);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(images.Texture(renderer, "icons/gear.svg", 48, 48), t);
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, 48);
        EXPECT_NE(images.Texture(renderer, "icons/missing.svg", 48, 48), nullptr);  // the placeholder
        // SDL_DestroyRenderer frees the renderer's textures as well, so the cache has to let go of
        // them first. The enclosing block also ends the cache's life before the renderer's.
        images.ForgetRenderer(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST_F(ImageCacheTest, NaturalSizeReadsTheFileHeaderWithoutRasterising) {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 7, 3, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(src, (temp / "tile.png").string().c_str()), 0);
    SDL_FreeSurface(src);
    // Completes the svg tags opened below: its first character closes the tag after the attributes
    // that each file adds.
    const char* rect = R"(><rect width="10" height="10" fill="red"/></svg>)";
    // stroke-width stands before width, and the two sizes use different quotes and one has a unit.
    // A reader that matched part of an attribute name would find 3 here, not 300.
    Write("px.svg",
          std::string(
              R"(<svg xmlns="http://www.w3.org/2000/svg" stroke-width="3" width="300px" height='200')") +
              rect);
    // With no width or height the size comes from the third and fourth viewBox numbers, 40 and 30,
    // here separated by a comma while the others are separated by spaces.
    Write("box.svg", std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40,30")") + rect);
    // At CSS's 96 pixels per inch, 10 mm is 10 / 25.4 * 96 = 37.8 px, which is expected as 38
    // below.
    Write("mm.svg",
          std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm")") + rect);
    Write("broken.svg", "<svg this is not");
    struct Case {
        const char* path;
        int w, h;
        bool decodes;  // the header did not say: the decoder measured it (and let it go)
    };
    ImageCache images(temp);
    // Kept in a variable because Case stores a bare pointer: the path must outlive the loop that
    // reads it through c_str().
    std::filesystem::path theme = Assets() / "themes/ocean.svg";
    for (Case c :
         {Case{theme.c_str(), 1080, 2340, false}, Case{"tile.png", 7, 3, false},
          Case{"px.svg", 300, 200, false}, Case{"box.svg", 40, 30, false}, Case{"mm.svg", 38, 38, true},
          Case{"broken.svg", 0, 0, true}, Case{"gone.svg", 0, 0, false}}) {
        SCOPED_TRACE(c.path);
        log.Clear();
        // The cache is shared by all cases, so the load count is compared as a difference from
        // here.
        uint64_t loads = images.loadCount();
        EXPECT_EQ(images.NaturalSize(c.path), std::make_pair(c.w, c.h));
        EXPECT_EQ(images.NaturalSize(c.path), std::make_pair(c.w, c.h));  // remembered
        // Covers both calls above. px.svg adds no load, mm.svg adds one and its second answer
        // comes from memory, broken.svg adds two, and gone.svg adds none because there is no file
        // to decode.
        EXPECT_EQ(images.loadCount() - loads, c.decodes ? (c.w ? 1u : 2u) : 0u);
        EXPECT_EQ(log.Count("Images"), c.w ? 0 : 1);
    }
    EXPECT_LT(images.bytesUsed(), 1000u);  // nothing of the 10 MB background is kept
}

TEST_F(ImageCacheTest, AnUploadedPictureKeepsOnlyItsTexture) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    {
        ImageCache images(Assets());
        ASSERT_NE(images.Texture(renderer, "icons/gear.svg", 48, 48), nullptr);
        // 48 * 48 * 4 = 9216 bytes; a surface kept beside the texture would double it.
        EXPECT_EQ(images.bytesUsed(), 48u * 48u * 4u);  // one copy, the texture
        // The pixels are decoded again when asked for, and then kept beside a new renderer's texture.
        SDL_Surface* pixels = images.Get("icons/gear.svg", 48, 48);
        ASSERT_NE(pixels, nullptr);
        // One load made the texture and a second brought back the pixels, which had been dropped
        // after the upload.
        EXPECT_EQ(images.loadCount(), 2u);
        images.ForgetRenderer(renderer);
        ASSERT_NE(images.Texture(renderer, "icons/gear.svg", 48, 48), nullptr);
        EXPECT_EQ(images.Get("icons/gear.svg", 48, 48), pixels);
        // The new texture was made from the pixels still held, so it cost no third load.
        EXPECT_EQ(images.loadCount(), 2u);
        images.ForgetRenderer(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// The largest difference of one channel between two RGBA32 pictures of one size, leaving out
// `border` pixels along each edge.
int MaxDifference(const SDL_Surface* a, const SDL_Surface* b, int border = 0) {
    // Walks the coordinates of a and reads b at the same ones, so b must be at least as large.
    // With a border of 1, a picture 200 wide is compared from x = 1 to x = 198. If the border
    // leaves nothing, the result is 0.
    int most = 0;
    for (int y = border; y < a->h - border; ++y)
        for (int x = border; x < a->w - border; ++x) {
            SDL_Color p = Pixel(a, x, y), q = Pixel(b, x, y);
            // The channels are bytes that are promoted to int before the subtraction, so a
            // negative difference does not wrap around and abs gives its true size.
            most = std::max(
                {most, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
        }
    return most;
}

// One see-through pixel is enough to bring the result below 255. A picture without pixels gives
// 255.
int LeastOpacity(const SDL_Surface* s) {
    int least = 255;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) least = std::min<int>(least, Pixel(s, x, y).a);
    return least;
}

// A backdrop like the themes': a vertical gradient and a faint circle.
std::string Backdrop(int w, int h, const char* top, const char* bottom) {
    std::string size = "width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
    // The raw strings need a delimiter of their own, because the text contains a closing bracket
    // followed by a quote, in url(#g), which would end a plain raw string there.
    return R"svg(<svg xmlns="http://www.w3.org/2000/svg" )svg" + size +
           R"svg(><defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="100%"><stop offset="0" stop-color=")svg" +
           top + R"svg("/><stop offset="1" stop-color=")svg" + bottom +
           R"svg("/></linearGradient></defs><rect )svg" + size +
           R"svg( fill="url(#g)"/><circle cx="60" cy="100" r="50" fill="#48C6EF" fill-opacity="0.08"/></svg>)svg";
}

TEST_F(ImageCacheTest, ASmoothPictureIsRasterisedAtHalfSizeAndScaledUpToTheSharpSize) {
    Write("backdrop.svg", Backdrop(200, 400, "#203040", "#E0C0A0"));
    // Two caches over one folder: sharp supplies the reference pictures, so its loads and bytes
    // stay out of the counters read from images.
    ImageCache sharp(temp), images(temp);
    struct Case {
        int w, h;
    };
    // The picture is twice as high as wide, so these boxes come to 200x400, 101x202, 75x150 and
    // 77x154. Odd sides matter because half of them is not a whole number.
    for (Case c : {Case{200, 400}, Case{101, 203}, Case{0, 150}, Case{77, 0}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_Surface* want = sharp.Get("backdrop.svg", c.w, c.h);
        uint64_t loads = images.loadCount();
        size_t bytes = images.bytesUsed();
        SDL_Surface* got = images.Get("backdrop.svg", c.w, c.h, true);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(images.Get("backdrop.svg", c.w, c.h, true), got);
        EXPECT_EQ(images.loadCount() - loads, 1u);
        ASSERT_EQ(got->w, want->w);
        ASSERT_EQ(got->h, want->h);
        // Counts the full-size result alone: for 200x400 that is 320000 bytes, and a half-size
        // picture kept as well would add 80000.
        EXPECT_EQ(images.bytesUsed() - bytes, static_cast<size_t>(got->w) * got->h * 4);
        EXPECT_EQ(got->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        // Close inside (the faint circle's rim blurs by a few levels); no see-through fringe at the
        // edges, where a sharp picture of a fractional size is partly transparent.
        EXPECT_LE(MaxDifference(got, want, 1), 8);
        EXPECT_EQ(LeastOpacity(got), 255);
    }
    // It really is drawn from half the pixels: rows one pixel high blur into grey.
    std::string rows = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)svg";
    // The rects fill the even rows with opaque black and leave the odd ones empty, so alpha
    // alternates between 255 and 0 in the sharp picture. At half height each pair of rows shares
    // one pixel, and scaling up cannot bring the stripes back.
    for (int y = 0; y < 64; y += 2)
        rows += "<rect y=\"" + std::to_string(y) + "\" width=\"64\" height=\"1\"/>";
    Write("rows.svg", rows + "</svg>");
    SDL_Surface* crisp = sharp.Get("rows.svg", 64, 64);
    SDL_Surface* soft = images.Get("rows.svg", 64, 64, true);
    ASSERT_EQ(soft->h, 64);
    // Row 30 is filled and row 31 is empty. Alpha is compared because that is where black stripes
    // on a clear ground show.
    EXPECT_GT(std::abs(Pixel(crisp, 30, 30).a - Pixel(crisp, 30, 31).a), 200);
    EXPECT_LT(std::abs(Pixel(soft, 30, 30).a - Pixel(soft, 30, 31).a), 40);
    // Content stays where the sharp picture has it, at an odd size too (a 601 px wide screen): the
    // edge of a band near the bottom lands on the same row.
    Write(
        "band.svg",
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="2340">)svg"
        R"svg(<rect width="1080" height="2340" fill="#fff"/><rect y="2200" width="1080" height="140"/></svg>)svg");
    // Goes down the middle column until red drops to 127 or less, halfway between the white ground
    // and the black band, so a blurred edge still gives one row. Without a dark row it returns the
    // height.
    auto edge = [](SDL_Surface* s) {
        int y = 0;
        while (y < s->h && Pixel(s, s->w / 2, y).r > 127) ++y;
        return y;
    };
    // At this size the band begins near row 2200 * 1302 / 2340 = 1224.
    SDL_Surface* band = images.Get("band.svg", 601, 1302, true);
    ASSERT_EQ(band->h, 1302);
    EXPECT_NEAR(edge(band), edge(sharp.Get("band.svg", 601, 1302)), 1);
    EXPECT_EQ(log.Count("Images"), 0);
}

TEST_F(ImageCacheTest, ASmoothTextureIsScaledUpStraightIntoTheSoftwareRenderersPixels) {
    Write("backdrop.svg", Backdrop(100, 300, "#E6F7FB", "#3A8DDE"));
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 100, 300, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    {
        ImageCache sharp(temp), images(temp);
        SDL_Texture* t = images.Texture(renderer, "backdrop.svg", 100, 300, true);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(images.Texture(renderer, "backdrop.svg", 100, 300, true), t);
        EXPECT_EQ(images.loadCount(), 1u);
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, 100);
        EXPECT_EQ(h, 300);
        EXPECT_EQ(images.bytesUsed(), 100u * 300u * 4u);  // the texture, and no picture beside it
        ASSERT_EQ(SDL_RenderCopy(renderer, t, nullptr, nullptr), 0);
        // SDL may queue drawing commands, so they must be carried out before the target's pixels
        // are read directly.
        SDL_RenderFlush(renderer);
        EXPECT_LE(MaxDifference(target, sharp.Get("backdrop.svg", 100, 300)), 8);
        // Asked for its pixels, it is rasterised again and scaled up the same way.
        SDL_Surface* pixels = images.Get("backdrop.svg", 100, 300, true);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(images.loadCount(), 2u);
        // No tolerance here, unlike the comparison with the sharp picture: the texture and the
        // surface are both scaled up from half size and must agree to the last bit.
        EXPECT_EQ(MaxDifference(pixels, target), 0);
        // The sharp picture of the same file is an entry of its own.
        EXPECT_NE(images.Texture(renderer, "backdrop.svg", 100, 300), t);
        images.ForgetRenderer(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// A picture whose size changes from frame to frame would need an entry for every pixel size.
// Rounding up to a bucket bounds their number, and this checks the limits of that rounding for
// each size from 1 to 1024.
TEST(ImageCacheBuckets, FewSizesForAnAnimatedPicture) {
    int previous = 0, distinct = 0;
    for (int px = 1; px <= 1024; ++px) {
        int b = ImageCache::BucketSize(px);
        ASSERT_GE(b, px);
        // Never smaller than asked and at most an eighth plus one larger: for 100 px the bucket
        // must lie between 100 and 113.
        ASSERT_LE(b, px + px / 8 + 1);
        ASSERT_GE(b, previous);
        // The buckets do not decrease, as the line above requires, so counting the changes counts
        // the distinct values. The starting 0 makes the first bucket count too.
        distinct += b != previous;
        previous = b;
    }
    EXPECT_LT(distinct, 16 + 60);  // exact up to 16, then steps of ~12%
    EXPECT_EQ(ImageCache::BucketSize(0), 0);
}

}  // namespace
}  // namespace vimo
