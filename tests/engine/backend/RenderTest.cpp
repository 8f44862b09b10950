#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <fstream>

#include "engine/text/ArabicFixer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILineRenderer.h"
#include "tests/engine/backend/OffscreenFrame.h"

using namespace vimo;
using namespace vimo::testing;

namespace {

// Must equal OffscreenFrame's default background, since InkedPixels and many checks compare
// against it; a frame built with another background can't use them.
const Rgba kBackground{20, 30, 40, 255};

// Pixels inside the node's screen rect that differ from the background.
int InkedPixels(const SDL_Surface* s, const Node* n) {
    Vec2 c[4];
    n->GetWorldCorners(c);
    // Corner 0 is taken as the lower left and corner 2 as the upper right, so this suits unrotated
    // nodes. Clamping keeps PixelAt inside the surface; a rect wholly outside gives an empty range
    // and a count of 0.
    int x0 = std::max(0, static_cast<int>(c[0].x)), x1 = std::min(s->w - 1, static_cast<int>(c[2].x));
    int y0 = std::max(0, static_cast<int>(c[0].y)), y1 = std::min(s->h - 1, static_cast<int>(c[2].y));
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) count += !PixelAt(s, x, y).Near(kBackground, 8);
    return count;
}

// The leftmost screen column where two frames differ, -1 when none.
int FirstDifferingColumn(const SDL_Surface* a, const SDL_Surface* b) {
    // Columns are the outer loop, so the first mismatch found is the leftmost one. The match is
    // exact, alpha included, and b must be at least as large as a.
    for (int x = 0; x < a->w; ++x)
        for (int y = 0; y < a->h; ++y)
            if (!(PixelAt(a, x, y) == PixelAt(b, x, y))) return x;
    return -1;
}

}  // namespace

TEST(Render, DiscShowsItsColourAtTheCentreAndNotBeyondItsEdge) {
    OffscreenFrame f(540, 960);  // canvas scale 0.5
    Node* ball = f.Add("Ball", {0, 0}, {300, 300});
    auto* disc = ball->AddComponent<Image>();
    disc->sprite = Sprite::Disc();
    disc->color = Color::FromRGBA8(230, 80, 60);
    auto shot = f.Shot();
    EXPECT_EQ(PixelAt(shot.get(), 270, 480), (Rgba{230, 80, 60, 255}));
    EXPECT_EQ(PixelAt(shot.get(), 270 + 70, 480), (Rgba{230, 80, 60, 255}));  // inside the 75 px radius
    // The disc is 300 units, or 150 px, wide. This point is about 99 px from the centre, beyond
    // the 75 px radius yet within the square rect, so a sprite drawn as a plain square fails here.
    EXPECT_EQ(PixelAt(shot.get(), 270 + 70, 480 + 70), kBackground);          // the rect's corner, outside
    EXPECT_EQ(PixelAt(shot.get(), 270 + 80, 480), kBackground);
}

TEST(Render, PolylineCoversThePixelsBetweenItsPoints) {
    OffscreenFrame f(540, 960);
    Node* line = f.Add("Line", {0, 0}, {0, 0});
    auto* lr = line->AddComponent<UILineRenderer>();
    lr->color = Color::FromRGBA8(250, 250, 60);
    lr->lineThickness = 40;                                // 20 px on screen
    // On screen the points are (70, 380), (470, 380) and (470, 680), and the line reaches 10 px to
    // each side of them.
    lr->points = {{-400, -200}, {400, -200}, {400, 400}};  // canvas units (the line's parent is the canvas)
    auto shot = f.Shot();
    const Rgba yellow{250, 250, 60, 255};
    for (int x : {80, 270, 460})
        EXPECT_EQ(PixelAt(shot.get(), x, 380), yellow) << "x " << x;  // along the first leg
    for (int y : {400, 600, 660})
        EXPECT_EQ(PixelAt(shot.get(), 470, y), yellow) << "y " << y;  // the second leg
    // Lies 6 px right of and 6 px below the joint, about 8.5 px away: within a round join of
    // radius 10, but outside both legs if they simply ended there.
    EXPECT_EQ(PixelAt(shot.get(), 476, 374), yellow);                 // the round outer corner
    // This and the next probe are 15 px above and below the first leg, which catches a line drawn
    // too thick. The third lies between the legs and catches a filled shape.
    EXPECT_EQ(PixelAt(shot.get(), 270, 395), kBackground);
    EXPECT_EQ(PixelAt(shot.get(), 270, 365), kBackground);
    EXPECT_EQ(PixelAt(shot.get(), 300, 600), kBackground);
}

// A flat line ends square at its last point; a rounded one ends in a half disc there, and its
// slanted leg fades out over a pixel on either side instead of ending in a hard step.
TEST(Render, ARoundedLineHasRoundEndsAndSoftSlantedEdges) {
    struct Case {
        const char* name;
        bool rounded;
    };
    for (const Case& k : {Case{"flat", false}, Case{"rounded", true}}) {
        SCOPED_TRACE(k.name);
        OffscreenFrame f(540, 960);
        Node* line = f.Add("Line", {0, 0}, {0, 0});
        auto* lr = line->AddComponent<UILineRenderer>();
        lr->color = Color::FromRGBA8(250, 250, 60);
        lr->lineThickness = 40;  // 20 px
        lr->rounded = k.rounded;
        lr->points = {{-400, -200}, {200, -200}, {-200, 400}};
        auto shot = f.Shot();
        const Rgba yellow{250, 250, 60, 255};
        EXPECT_EQ(PixelAt(shot.get(), 200, 380), yellow);  // on the level leg
        // 7 px past the first point, on the line's axis: inside a 10 px half disc, beyond a square end.
        EXPECT_EQ(PixelAt(shot.get(), 63, 380) == yellow, k.rounded);
        // 7 px past it and 8 px aside: outside either.
        EXPECT_EQ(PixelAt(shot.get(), 63, 388), kBackground);
        // Across the slanted leg, row by row: pixels between the two colours show a soft edge.
        int soft = 0;
        for (int y = 450; y < 560; y += 10)
            for (int x = 100; x < 400; ++x) {
                Rgba c = PixelAt(shot.get(), x, y);
                soft += !c.Near(yellow, 8) && !c.Near(kBackground, 8);
            }
        if (k.rounded)
            EXPECT_GE(soft, 11);  // a pixel a row at least
        else
            EXPECT_EQ(soft, 0);
    }
}

// What a mask's subtree draws stops at the mask's rectangle; what comes after the mask draws as
// before; a mask inside a mask shows only where both let it.
TEST(Render, AMaskCutsItsSubtreeToItsRectangle) {
    OffscreenFrame f(540, 960);  // canvas scale 0.5: the canvas centre is (270, 480)
    Node* mask = f.Add("Board", {0, 0}, {200, 200});
    mask->AddComponent<RectMask2D>();
    Node* ball = f.Add("Ball", {0, 0}, {400, 400}, mask);
    auto* disc = ball->AddComponent<Image>();
    disc->sprite = Sprite::Disc();
    disc->color = Color::FromRGBA8(230, 80, 60);
    Node* after = f.Add("After", {150, 0}, {40, 40});
    after->AddComponent<Image>()->color = Color::FromRGBA8(60, 200, 90);
    const Rgba red{230, 80, 60, 255}, green{60, 200, 90, 255};
    auto shot = f.Shot();
    EXPECT_EQ(PixelAt(shot.get(), 270, 480), red);
    EXPECT_EQ(PixelAt(shot.get(), 270 + 45, 480 + 45), red);     // just inside the mask's corner
    EXPECT_EQ(PixelAt(shot.get(), 270 - 60, 480), kBackground);  // the disc goes on; the mask does not
    EXPECT_EQ(PixelAt(shot.get(), 270, 480 + 60), kBackground);
    EXPECT_EQ(PixelAt(shot.get(), 270 + 75, 480), green);  // the sibling after the mask is not cut

    Node* inner = f.Add("Inner", {100, 100}, {200, 200}, mask);  // overlaps the outer one's upper right
    inner->AddComponent<RectMask2D>();
    ball->SetParent(inner, true);
    shot = f.Shot();
    EXPECT_EQ(PixelAt(shot.get(), 270 + 25, 480 + 25), red);          // in both
    EXPECT_EQ(PixelAt(shot.get(), 270 - 25, 480 - 25), kBackground);  // in the outer one only
    EXPECT_EQ(PixelAt(shot.get(), 270 + 70, 480 + 25), kBackground);  // in the inner one only
    mask->GetComponent<RectMask2D>()->setEnabled(false);
    inner->GetComponent<RectMask2D>()->setEnabled(false);
    shot = f.Shot();
    EXPECT_EQ(PixelAt(shot.get(), 270 - 60, 480), red);
}

// An outlined label shows a rim of the outline's colour around its glyphs and the glyphs
// themselves on top of it: over a background of the outline's colour it is the plain label.
TEST(Render, AnOutlinedLabelHasARimAndItsGlyphsOnTop) {
    auto shotOf = [](Color background, float outline) {
        OffscreenFrame f(540, 960, background);
        Node* n = f.Add("Celebration", {0, 0}, {800, 200});
        auto* t = n->AddComponent<Text>();
        t->text = "Great!";
        t->fontSize = 120;
        t->fontStyle = FontStyle::Bold;
        t->color = Color::white();
        t->outlineColor = Color::black();
        t->outlineWidth = outline;
        return f.Shot();
    };
    auto dark = [](const SurfacePtr& s) {
        int n = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) n += PixelAt(s.get(), x, y).Near({0, 0, 0, 255}, 60);
        return n;
    };
    EXPECT_EQ(dark(shotOf(Color::white(), 0)), 0);
    EXPECT_GT(dark(shotOf(Color::white(), 6)), 1000);
    auto plain = shotOf(Color::black(), 0), outlined = shotOf(Color::black(), 6);
    int changed = 0;  // in colour: the alpha the blending leaves in the picture is not shown
    for (int y = 0; y < plain->h; ++y)
        for (int x = 0; x < plain->w; ++x)
            changed += !PixelAt(plain.get(), x, y).Near(PixelAt(outlined.get(), x, y), 0);
    EXPECT_EQ(changed, 0);
}

TEST(Render, RadialFillAtAQuarterCoversOneQuadrant) {
    OffscreenFrame f(540, 960);
    Node* watch = f.Add("Fill", {0, 0}, {400, 400});
    auto* img = watch->AddComponent<Image>();
    img->sprite = Sprite::Disc();
    img->color = Color::FromRGBA8(60, 200, 90);
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->setFillOrigin(Image::Origin360::Top);
    img->fillAmount = 0.25f;
    auto shot = f.Shot();
    const Rgba green{60, 200, 90, 255};
    // The disc's radius is 100 px and a diagonal offset of 50 is about 71 px from the centre, so
    // all four probes would be green on a full disc. Only the fill decides which are.
    const int cx = 270, cy = 480, d = 50;
    EXPECT_EQ(PixelAt(shot.get(), cx + d, cy + d), green);  // upper right: swept clockwise from the top
    EXPECT_EQ(PixelAt(shot.get(), cx - d, cy + d), kBackground);
    EXPECT_EQ(PixelAt(shot.get(), cx - d, cy - d), kBackground);
    EXPECT_EQ(PixelAt(shot.get(), cx + d, cy - d), kBackground);
    // Three quarters clockwise from the top take in the upper right, lower right and lower left,
    // leaving the upper left empty.
    img->fillAmount = 0.75f;
    shot = f.Shot();
    EXPECT_EQ(PixelAt(shot.get(), cx - d, cy - d), green);
    EXPECT_EQ(PixelAt(shot.get(), cx - d, cy + d), kBackground);
}

TEST(Render, ACountdownRingIsSmoothAtEverySize) {
    // All around the swept part of the ring, each of its two edges has pixels drawn part-way between
    // the ring and the background, and the cut ends fade over a pixel too; nothing is drawn outside
    // the ring or in the part not yet swept. A ring drawn as a hard-edged polygon (or as a wedge of
    // a disc) has no such pixels.
    const Rgba ink{250, 200, 60, 255};
    auto partial = [&](const Rgba& c) { return c.r > kBackground.r + 20 && c.r < ink.r - 20; };
    for (float diameter : {40.f, 120.f, 640.f}) {  // canvas units; the canvas is drawn at half size
        SCOPED_TRACE("diameter " + std::to_string(diameter));
        OffscreenFrame f(540, 960);
        Node* n = f.Add("Ring", {0, 0}, {diameter, diameter});
        auto* ring = n->AddComponent<Image>();
        ring->sprite = Sprite::Ring(0.25f);
        ring->color = Color::FromRGBA8(250, 200, 60);
        ring->type = Image::Type::Filled;
        ring->fillMethod = Image::FillMethod::Radial360;
        ring->setFillOrigin(Image::Origin360::Top);
        ring->fillAmount = 0.7f;  // clockwise from twelve o'clock to about half past eight
        auto shot = f.Shot();
        const double cx = 270, cy = 480, outer = diameter / 4, inner = outer * 0.75;
        // Per 10 degrees of the sweep (clockwise from twelve o'clock): solid, soft outside, soft inside.
        struct Bucket {
            bool solid = false, softOuter = false, softInner = false;
        };
        Bucket buckets[36];
        for (int y = static_cast<int>(cy - outer) - 3; y <= static_cast<int>(cy + outer) + 3; ++y)
            for (int x = static_cast<int>(cx - outer) - 3; x <= static_cast<int>(cx + outer) + 3; ++x) {
                // SDL's software renderer samples a pixel at its corner on the right (and, in y down,
                // its lower one: its upper one here).
                const double px = x + 1 - cx, py = y - cy, d = std::hypot(px, py);
                const double along = std::fmod(std::atan2(px, py) * 180 / 3.14159265358979 + 360, 360);
                const Rgba c = PixelAt(shot.get(), x, y);
                Bucket& b = buckets[static_cast<int>(along / 10) % 36];
                b.solid |= c.Near(ink, 3);
                if (std::fabs(d - outer) < 0.75) b.softOuter |= partial(c);
                if (std::fabs(d - inner) < 0.75) b.softInner |= partial(c);
                if (d > outer + 1.5 || d < inner - 1.5 || (along > 256 && along < 350)) {
                    EXPECT_TRUE(c.Near(kBackground, 3)) << x << "," << y << " " << c;
                }
            }
        // 10 to 240 degrees, clear of both cut ends. SDL's software renderer now and then lands a
        // pixel of a one-pixel fade on a whole step, so a few stretches may be hard; a ring without
        // the fade has no soft pixel anywhere.
        int softOuter = 0, softInner = 0;
        for (int k = 1; k < 24; ++k) {
            SCOPED_TRACE("at " + std::to_string(10 * k) + " degrees");
            EXPECT_TRUE(buckets[k].solid);
            softOuter += buckets[k].softOuter;
            softInner += buckets[k].softInner;
        }
        EXPECT_GE(softOuter, 20);
        EXPECT_GE(softInner, 20);
        // The start of the sweep is the vertical line up from the centre: the column just left of it
        // is soft across the band, the column right of it solid.
        for (int y = static_cast<int>(cy + inner + 1.5); y < cy + outer - 1.5; ++y) {
            EXPECT_TRUE(partial(PixelAt(shot.get(), 269, y))) << y;
            EXPECT_TRUE(PixelAt(shot.get(), 270, y).Near(ink, 3)) << y;
        }
    }
}

TEST(Render, SvgIconIsRasterisedAtTheSizeItIsDrawn) {
    auto dir = std::filesystem::temp_directory_path() / "vimo-render-test";
    std::filesystem::create_directories(dir);
    auto file = dir / "target.svg";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything loads it.
    std::ofstream(file)
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
        << R"(<rect width="64" height="64" fill="#0000ff"/><circle cx="32" cy="32" r="16" fill="#ff0000"/></svg>)";
    OffscreenFrame f(540, 960);
    for (float size : {100.f, 600.f}) {
        SCOPED_TRACE("drawn " + std::to_string(static_cast<int>(size / 2)) + " px wide");
        Node* icon = f.Add("Icon", {0, 0}, {size, size});
        icon->AddComponent<Image>()->sprite = Sprite::File(file.string());
        auto shot = f.Shot();
        // The circle's radius is a quarter of the icon's width. At 50 px wide it is 12.5 px, and
        // the probes fall 6 px (red), 18 px (blue) and 28 px (background) from the centre.
        int px = static_cast<int>(size / 2);  // on screen
        EXPECT_TRUE(PixelAt(shot.get(), 270, 480).Near({255, 0, 0, 255}, 4));
        EXPECT_TRUE(PixelAt(shot.get(), 270 + px / 8, 480).Near({255, 0, 0, 255}, 4));  // inside the circle
        EXPECT_TRUE(PixelAt(shot.get(), 270 + px * 3 / 8, 480).Near({0, 0, 255, 255}, 4));  // outside it
        EXPECT_TRUE(PixelAt(shot.get(), 270 + px / 2 + 3, 480).Near(kBackground, 0));       // past the icon
        // Removes the icon so that the next size is drawn alone. The frame and its image cache
        // stay, which lets loadCount add up over both sizes.
        f.world.runtime.DestroyImmediate(icon);
    }
    EXPECT_EQ(f.images.loadCount(), 2u);  // one rasterisation per size
    std::filesystem::remove_all(dir);
}

// A 64 x 64 picture whose top half is red and bottom half blue, written into `dir`: which way it
// was scaled, flipped or turned shows in where the colours land.
namespace {
const Rgba kHalvesTop{255, 0, 0, 255}, kHalvesBottom{0, 0, 255, 255};
std::filesystem::path WriteHalves(const std::filesystem::path& dir) {
    auto file = dir / "halves.svg";
    std::ofstream(file)
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
        << R"(<rect width="64" height="32" fill="#ff0000"/><rect y="32" width="64" height="32" fill="#0000ff"/></svg>)";
    return file;
}
}  // namespace

// A picture a tween scales (a pulse, a pop), flipped or not, is copied scaled, not drawn as two
// textured triangles, and still covers exactly its scaled rectangle with its own colours.
TEST(Render, AScaledPictureIsOneScaledCopy) {
    auto dir = std::filesystem::temp_directory_path() / "vimo-render-scaled";
    std::filesystem::create_directories(dir);
    auto file = WriteHalves(dir);
    const Rgba red = kHalvesTop, blue = kHalvesBottom;
    struct Case {
        float scaleX, scaleY;
        size_t triangles;
        Rgba top;
    };
    // 200 reference units are 100 pixels; scaled by 1.37 the picture is 137 pixels high.
    for (const Case& c :
         {Case{1.37f, 1.37f, 0, red}, Case{0.61f, 0.61f, 0, red}, Case{1.37f, -1.37f, 2, blue}}) {
        SCOPED_TRACE(std::to_string(c.scaleX) + " x " + std::to_string(c.scaleY));
        OffscreenFrame f(540, 960);
        Node* icon = f.Add("Icon", {0, 0}, {200, 200});
        icon->AddComponent<Image>()->sprite = Sprite::File(file.string());
        icon->localScale = {c.scaleX, c.scaleY, 1};
        auto shot = f.Shot();
        EXPECT_EQ(f.renderer->stats().triangles, c.triangles);  // a flip is left to the triangles
        int half = static_cast<int>(50 * std::fabs(c.scaleY));
        EXPECT_TRUE(PixelAt(shot.get(), 270, 480 + half - 3).Near(c.top, 4))
            << PixelAt(shot.get(), 270, 480 + half - 3);
        EXPECT_FALSE(PixelAt(shot.get(), 270, 480 + half + 3).Near(c.top, 40)) << "past its top edge";
    }
    std::filesystem::remove_all(dir);
}

// A picture turned a quarter either way: counter-clockwise for positive angles, so its top edge
// ends up on the left at +90 and on the right at -90 (whichever way the renderer draws it).
TEST(Render, ARotatedPictureTurnsTheWayItsAngleSays) {
    auto dir = std::filesystem::temp_directory_path() / "vimo-render-rotate";
    std::filesystem::create_directories(dir);
    auto file = WriteHalves(dir);
    const Rgba red = kHalvesTop, blue = kHalvesBottom;
    struct Case {
        float degrees;
        Rgba left, right, top;
    };
    for (const Case& c : {Case{90, red, blue, {}}, Case{-90, blue, red, {}}, Case{0, {}, {}, red}}) {
        SCOPED_TRACE(c.degrees);
        OffscreenFrame f(540, 960);
        Node* icon = f.Add("Icon", {0, 0}, {200, 200});  // 100 px on screen, centred at (270, 480)
        icon->AddComponent<Image>()->sprite = Sprite::File(file.string());
        icon->localRotationZ = c.degrees;
        auto shot = f.Shot();
        if (c.degrees != 0) {
            EXPECT_TRUE(PixelAt(shot.get(), 270 - 30, 480).Near(c.left, 4)) << PixelAt(shot.get(), 240, 480);
            EXPECT_TRUE(PixelAt(shot.get(), 270 + 30, 480).Near(c.right, 4)) << PixelAt(shot.get(), 300, 480);
        } else {
            EXPECT_TRUE(PixelAt(shot.get(), 270, 480 + 30).Near(c.top, 4)) << PixelAt(shot.get(), 270, 510);
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(Render, EveryScriptDrawsGlyphsThroughTheTree) {
    OffscreenFrame f(1080, 1920);
    struct Line {
        const char* language;
        std::string text;
    };
    const Line lines[] = {
        {"en", "Reach level 6 for Swap!"},
        {"ar", ArabicFixer::Fix("المستوى 12 مطلوب!", true, true)},
        {"th", "ดูวิดีโอสั้น ๆ เพื่อรับ"},
        {"ja", "短いビデオを見てゴールドを稼ぐ"},
    };
    std::vector<Node*> nodes;
    for (size_t i = 0; i < std::size(lines); ++i) {
        // Rows are 300 units apart and 160 high, so the rects don't overlap and each count holds
        // one script's ink only.
        Node* n = f.Add(lines[i].language, {0, 600.f - 300.f * static_cast<float>(i)}, {1000, 160});
        auto* t = n->AddComponent<Text>();
        t->text = lines[i].text;
        t->language = lines[i].language;
        t->fontSize = 64;
        t->color = Color::white();
        nodes.push_back(n);
    }
    auto shot = f.Shot();
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(lines[i].language);
        int inked = InkedPixels(shot.get(), nodes[i]);
        // The rect covers 160000 pixels, so the ink must lie between 2666 and 80000. The upper
        // limit rejects a solid block.
        EXPECT_GT(inked, 1000 * 160 / 60);  // real strokes, not an empty box
        EXPECT_LT(inked, 1000 * 160 / 2);
    }
    EXPECT_EQ(f.renderer->stats().texts, 4u);
}

// Drawn left to right, "level 123 required" must show the 1 left of the 3: changing one digit
// changes nothing to the left of where that digit is drawn.
TEST(Render, ArabicDigitsKeepTheirReadingOrderInALabel) {
    auto shotOf = [](const char* text) {
        OffscreenFrame f(1080, 600);
        Node* n = f.Add("Label", {0, 0}, {1000, 200});
        auto* t = n->AddComponent<Text>();
        t->text = ArabicFixer::Fix(text, true, false);
        t->language = "ar";
        t->fontSize = 80;
        return f.Shot();
    };
    // The second text changes the leading 1 and the third the final 3, so x1 marks where the 1 is
    // drawn and x3 where the 3 is.
    auto base = shotOf("المستوى 123 مطلوب");
    auto no1 = shotOf("المستوى 923 مطلوب");
    auto no3 = shotOf("المستوى 129 مطلوب");
    int x1 = FirstDifferingColumn(base.get(), no1.get());
    int x3 = FirstDifferingColumn(base.get(), no3.get());
    // A result of -1 means the changed digit made no visible difference; without these checks, -1
    // for x1 would pass the comparison below.
    ASSERT_GE(x1, 0);
    ASSERT_GE(x3, 0);
    EXPECT_LT(x1, x3);
}

TEST(Render, RichTextColoursRunsAndPlacesTheCoinAfterTheNumber) {
    OffscreenFrame f(1080, 1920);
    Node* n = f.Add("Cost", {0, 0}, {800, 150});
    auto* t = n->AddComponent<Text>();
    t->text = "<color=#FF0000>75</color> <sprite=0>";
    t->fontSize = 100;
    t->alignment = TextAnchor::MiddleLeft;
    t->sprites = {Sprite::Disc()};
    auto shot = f.Shot();
    // Walk the middle row from the left: red digits first, then the white coin disc.
    int firstRed = -1, firstWhite = -1;
    for (int x = 0; x < 1080; ++x) {
        Rgba c = PixelAt(shot.get(), x, 960);
        if (firstRed < 0 && c.r > 200 && c.g < 60) firstRed = x;
        if (firstWhite < 0 && c.Near({255, 255, 255, 255}, 3)) firstWhite = x;
    }
    ASSERT_GE(firstRed, 0);
    ASSERT_GE(firstWhite, 0);
    EXPECT_LT(firstRed, firstWhite);
    EXPECT_TRUE(PixelAt(shot.get(), firstWhite + 40, 960).Near({255, 255, 255, 255}, 3));  // a solid coin
}

TEST(Render, GroupAlphaFadesTheSubtreeAndBarsFrameALandscapeWindow) {
    OffscreenFrame f(1920, 1080, Color::white());  // canvas 607.5 px wide, bars of 656.25 px
    Node* group = f.Add("Panel", {0, 0}, {1080, 1440});
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Node* dot = f.Add("Dot", {0, 0}, {400, 400}, group);
    auto* img = dot->AddComponent<Image>();
    img->color = Color::black();
    Node* wide = f.Add("Wide", {0, -600}, {4000, 100});  // wider than the canvas: clipped at the bars
    wide->AddComponent<Image>()->color = Color::black();
    auto shot = f.Shot();
    EXPECT_TRUE(PixelAt(shot.get(), 960, 540).Near({127, 127, 127, 255}, 2)) << PixelAt(shot.get(), 960, 540);
    EXPECT_EQ(PixelAt(shot.get(), 100, 540), (Rgba{0, 0, 0, 255}));        // bar
    EXPECT_EQ(PixelAt(shot.get(), 700, 540), (Rgba{255, 255, 255, 255}));  // canvas background
    int lineY = 540 - static_cast<int>(600 * 0.5625f);
    EXPECT_EQ(PixelAt(shot.get(), 700, lineY), (Rgba{0, 0, 0, 255}));
    f.renderer->clearColor = Color::FromRGBA8(90, 0, 0);
    shot = f.Shot();
    EXPECT_EQ(PixelAt(shot.get(), 100, lineY), (Rgba{90, 0, 0, 255}));  // the wide bar stops at the canvas
    EXPECT_TRUE(f.renderer->stats().cleared);                           // the bars need the clear
}

// An opaque background over the whole screen replaces the clear, with the same pixels: a clear
// colour that would show anywhere the background left a gap never does.
TEST(Render, AFullScreenBackgroundReplacesTheClear) {
    // 541 gives a height of 961 after integer division, not quite 16:9, so rounding of the scaled
    // background could leave a gap at an edge.
    for (int w : {540, 541, 1080}) {
        SCOPED_TRACE(w);
        OffscreenFrame f(w, w * 16 / 9, Color::FromRGBA8(20, 30, 40));
        f.renderer->clearColor = Color::FromRGBA8(255, 0, 255);
        auto shot = f.Shot();
        EXPECT_FALSE(f.renderer->stats().cleared);
        for (int y = 0; y < shot->h; ++y)
            for (int x = 0; x < shot->w; ++x)
                ASSERT_EQ(PixelAt(shot.get(), x, y), (Rgba{20, 30, 40, 255})) << x << "," << y;
        // Child 0 is the background, the first node OffscreenFrame puts on the canvas.
        f.canvas->GetChild(0)->GetComponent<Image>()->color.a = 0.5f;  // see-through: cleared first
        shot = f.Shot();
        EXPECT_TRUE(f.renderer->stats().cleared);
    }
}

TEST(Render, SameSceneSamePixelsAndTheScreenshotIsAPng) {
    auto draw = [] {
        OffscreenFrame f(540, 960);
        for (int i = 0; i < 8; ++i) {
            // Balls are 140 units wide but 80 apart, so neighbours can overlap and a change in
            // drawing order would alter the pixels.
            Node* n = f.Add("Ball", {-300.f + 80.f * i, 100.f * static_cast<float>(i % 3)}, {140, 140});
            auto* img = n->AddComponent<Image>();
            img->sprite = Sprite::Disc();
            img->color = Color::FromRGBA8(static_cast<uint8_t>(30 * i), 120, 200);
            Node* label = f.Add("Label", {0, 0}, {140, 140}, n);
            label->AddComponent<Text>()->text = std::to_string(2 << i);
        }
        auto shot = f.Shot();
        // The world's own data directory holds the file, so it is loaded again while the frame is
        // still alive.
        auto file = f.world.dataDir / "frame.png";
        EXPECT_TRUE(f.display->SaveScreenshot(file));
        SurfacePtr loaded(IMG_Load(file.string().c_str()), SDL_FreeSurface);
        EXPECT_TRUE(loaded && loaded->w == 540 && loaded->h == 960);
        return shot;
    };
    auto a = draw();
    auto b = draw();
    // Equal byte sizes must be established first, because the comparison below reads a's length
    // from both buffers.
    ASSERT_EQ(a->pitch * a->h, b->pitch * b->h);
    EXPECT_EQ(std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch * a->h)), 0);
}
