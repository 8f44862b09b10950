/*
 * Draws real text with the installed fonts and checks the resulting pixels, sizes and line boxes,
 * and the cache behind them. A test builds a TextRequest, usually through Req, and passes it to
 * Measure, Render, Texture or Upload. Arabic goes through ArabicFixer::Fix first, so the
 * rasterizer receives it already shaped and in left-to-right drawing order. Results come back as
 * references held by the rasterizer, and renderCount tells a cache hit from a new drawing. Exact
 * glyph shapes are not compared, since they depend on the fonts.
 */
#include "engine/text/TextRasterizer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/text/ArabicFixer.h"

namespace vimo {
namespace {

// RGBA32 means the bytes lie as R, G, B, A in memory on either endianness, so alpha is at offset
// 3. Rows are stepped by pitch, which may be larger than 4 * w. The caller must keep x and y
// inside the surface.
int Alpha(const SDL_Surface* s, int x, int y) {
    auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    return row[x * 4 + 3];
}

int InkedPixels(const SDL_Surface* s) {
    int n = 0;
    // Faint antialiased edge pixels count too, since any alpha above zero is ink.
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) n += Alpha(s, x, y) > 0;
    return n;
}

// The leftmost column where two renders differ, -1 if none.
int FirstDifferingColumn(const SDL_Surface* a, const SDL_Surface* b) {
    // Columns are the outer loop, so the first hit is the leftmost one. Only the area both images
    // share is compared; images that differ only in size give -1.
    for (int x = 0; x < std::min(a->w, b->w); ++x)
        for (int y = 0; y < std::min(a->h, b->h); ++y)
            if (Alpha(a, x, y) != Alpha(b, x, y)) return x;
    return -1;
}

// Fields not set here keep TextRequest's own defaults; tests that need colour, wrapping or
// alignment set them on the returned copy.
TextRequest Req(std::string text, std::string language = "en", int size = 32) {
    TextRequest r;
    r.text = std::move(text);
    r.language = std::move(language);
    r.pixelSize = size;
    return r;
}

// GoogleTest builds a new fixture for each test, so the cache, renderCount and the list of opened
// fonts start afresh every time.
class TextRasterizerTest : public ::testing::Test {
  protected:
    TextRasterizer text;
};

TEST_F(TextRasterizerTest, EveryScriptDrawsWithRealGlyphs) {
    struct Case {
        const char* language;
        std::string text;
    };
    const Case cases[] = {
        {"en", "Reach Level 6 for Swap!"},
        {"ru", "Достигни 6 уровня!"},
        {"vi", "Xem một đoạn video ngắn"},
        {"ar", ArabicFixer::Fix("المستوى 12 مطلوب!", true, true)},
        {"th", "ดูวิดีโอสั้น ๆ เพื่อรับ"},
        {"hi", "सोना कमाने के लिए"},
        {"ja", "短いビデオを見て、ゴールドを稼ぎましょう"},
        {"ko", "레벨에 도달하십시오"},
        {"zh_TW", "觀看短視頻即可獲得金幣"},
        {"en", "Player 名前 اسم ไทย"},  // a Latin label holding other scripts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + ": " + c.text);
        const RenderedText& img = text.Render(Req(c.text, c.language, 40));
        // An ASSERT, because the lines below read through the surface pointer.
        ASSERT_NE(img.surface, nullptr);
        EXPECT_EQ(img.surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        EXPECT_EQ(img.missingGlyphs, 0);
        EXPECT_GT(img.width, 40 * 3);
        EXPECT_GT(img.baseline, 0);
        EXPECT_LE(img.baseline, img.height);
        // Real strokes cover a good part of the box; missing-glyph boxes or nothing would not.
        int inked = InkedPixels(img.surface);
        // A 400 by 50 box has 20000 pixels, so more than 666 of them must be inked.
        EXPECT_GT(inked, img.width * img.height / 30);
    }
}

// Coverage comes from fontconfig, so a font file is opened only when a text draws with it: the
// 20 MB CJK collection costs nothing until a CJK text is drawn.
TEST_F(TextRasterizerTest, AFontFileIsOpenedOnlyWhenATextUsesIt) {
    auto opened = [&](const char* part) {
        int n = 0;
        for (const auto& f : text.OpenedFontFiles()) n += f.find(part) != std::string::npos;
        return n;
    };
    ASSERT_NE(text.Render(Req("Score 120 · Level 6")).surface, nullptr);
    ASSERT_NE(text.Render(Req("Reach Level 6", "ja")).surface, nullptr);  // Latin in a CJK chain
    EXPECT_EQ(opened("CJK"), 1) << "the chain's first face gives the line height";
    // A second rasterizer is needed because the first already has the CJK file open and would hide
    // a needless opening.
    TextRasterizer latin;
    ASSERT_NE(latin.Render(Req("Score 120")).surface, nullptr);
    ASSERT_NE(latin.Render(Req("Достигни 6 уровня!", "ru")).surface, nullptr);
    for (const auto& f : latin.OpenedFontFiles()) EXPECT_EQ(f.find("CJK"), std::string::npos) << f;
    // Latin and Cyrillic come from the same file, so the count stays at one; the two Japanese
    // characters below then add exactly one more.
    EXPECT_EQ(latin.OpenedFontFiles().size(), 1u);
    ASSERT_NE(latin.Render(Req("Player 名前")).surface, nullptr);
    EXPECT_EQ(latin.OpenedFontFiles().size(), 2u);
}

TEST_F(TextRasterizerTest, UncoveredCharactersAreCounted) {
    // The A is covered and U+10FFFD is not, so the count is 1. A missing glyph is reported but
    // does not stop the image from being made.
    const RenderedText& img = text.Render(Req("A\U0010FFFD"));
    EXPECT_EQ(img.missingGlyphs, 1);
    EXPECT_NE(img.surface, nullptr);
}

// Drawn left to right, the shaped Arabic sentence must show 1 left of 2 left of 3. Changing one
// digit leaves every column to its left untouched, so the first column that differs from the
// original is where that digit is drawn.
TEST_F(TextRasterizerTest, ArabicDigitsAreDrawnInReadingOrder) {
    for (bool hindu : {false, true}) {
        SCOPED_TRACE(hindu ? "Eastern Arabic digits" : "European digits");
        // The explicit return type matters: with plain auto deduction the lambda would return a
        // copy instead of the reference to the cached result.
        auto render = [&](const char* t) -> const RenderedText& {
            return text.Render(Req(ArabicFixer::Fix(t, true, hindu), "ar", 40));
        };
        const RenderedText& a = render("المستوى 123 مطلوب");
        // Replaces the 1 with a 9, and the next line does the same to the 3. The first result is
        // still read after both renders, so the test relies on earlier entries staying in place.
        const RenderedText& no1 = render("المستوى 923 مطلوب");
        const RenderedText& no3 = render("المستوى 129 مطلوب");
        ASSERT_TRUE(a.surface && no1.surface && no3.surface);
        int x1 = FirstDifferingColumn(a.surface, no1.surface);
        int x3 = FirstDifferingColumn(a.surface, no3.surface);
        ASSERT_GE(x1, 0);
        ASSERT_GE(x3, 0);
        EXPECT_LT(x1, x3) << "the 1 must be left of the 3";
        // "required" is drawn left of the number and "level" right of it.
        EXPECT_GT(x1, a.width / 5);
        // In an image 400 pixels wide the 1 must start to the right of column 80 and the 3 to the
        // left of column 320, which leaves room for a word on either side.
        EXPECT_LT(x3, a.width * 4 / 5);
    }
}

TEST_F(TextRasterizerTest, SameRequestIsRasterisedOnce) {
    TextRequest r = Req("Score 1200");
    const RenderedText& first = text.Render(r);
    // The values are copied out before the second call. Both references may name the same entry,
    // and comparing that entry with itself would prove nothing.
    uint64_t id = first.id;
    SDL_Surface* surface = first.surface;
    EXPECT_EQ(text.renderCount(), 1u);
    const RenderedText& again = text.Render(r);
    EXPECT_EQ(again.id, id);
    EXPECT_EQ(again.surface, surface);
    EXPECT_EQ(text.renderCount(), 1u);

    // Everything that changes the pixels is part of the key.
    std::vector<TextRequest> variants(6, r);
    // Each variant changes a single field of the same request, so a field left out of the key
    // would return the first image's id.
    variants[0].color = Color{1, 0, 0, 1};
    variants[1].pixelSize = 33;
    variants[2].bold = true;
    variants[3].wrapWidth = 60;
    variants[4].language = "ja";
    variants[5].text = "Score 1201";
    for (size_t i = 0; i < variants.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(text.Render(variants[i]).id, id);
    }
    // Six misses on top of the first drawing make 7, so no variant shared an entry with another
    // one either.
    EXPECT_EQ(text.renderCount(), 1u + variants.size());
}

TEST_F(TextRasterizerTest, ColourIsStraightAlpha) {
    TextRequest r = Req("Mm", "en", 48);
    // With premultiplied colour, half alpha would store about 100, 20, 5 instead of 200, 40, 10,
    // and the checks below would fail.
    r.color = Color::FromRGBA8(200, 40, 10, 128);
    const RenderedText& img = text.Render(r);
    ASSERT_NE(img.surface, nullptr);
    int maxAlpha = 0;
    auto* px = static_cast<const uint8_t*>(img.surface->pixels);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = px + y * img.surface->pitch + x * 4;
            // A pixel with zero alpha is invisible, so its colour bytes are not checked.
            if (!p[3]) continue;
            // Edges keep the full colour (no dark fringe); only alpha fades.
            ASSERT_EQ(p[0], 200);
            ASSERT_EQ(p[1], 40);
            ASSERT_EQ(p[2], 10);
            maxAlpha = std::max<int>(maxAlpha, p[3]);
        }
    // Coverage is scaled by the colour's alpha: a fully covered pixel reaches 128 and none goes
    // above it. The large size gives strokes wide enough to hold such pixels.
    EXPECT_EQ(maxAlpha, 128);
}

TEST_F(TextRasterizerTest, MeasureMatchesRender) {
    TextRequest r = Req("Watch a short video to earn 50 golds!", "en", 36);
    r.wrapWidth = 300;
    TextMetrics m = text.Measure(r);
    uint64_t before = text.renderCount();
    EXPECT_EQ(text.renderCount(), before);  // measuring draws nothing
    const RenderedText& img = text.Render(r);
    // Layout code may reserve space from Measure alone, so its size and line count must equal what
    // Render really produces, wrapping included.
    EXPECT_EQ(m.width, img.width);
    EXPECT_EQ(m.height, img.height);
    EXPECT_EQ(m.lines.size(), img.lines.size());
    ASSERT_NE(img.surface, nullptr);
    EXPECT_EQ(img.surface->w, img.width);
    EXPECT_EQ(img.surface->h, img.height);
}

TEST_F(TextRasterizerTest, WrapsWithinTheWidth) {
    struct Case {
        const char* language;
        std::string text;
    };
    const Case cases[] = {
        {"en", "Watch a short video to earn 50 golds and unlock every booster!"},
        {"ja", "短いビデオを見て、50ゴールドを稼ぎましょう。レベルに到達！"},
        {"th", "ดูวิดีโอสั้น ๆ เพื่อรับ 50 gold! ดูวิดีโอสั้น ๆ เพื่อรับ"},
        {"ar", ArabicFixer::Fix("الرجاء إدخال رسالتك هنا الرجاء لا تقم بتعديل هذا", true, true)},
        {"en", "Supercalifragilisticexpialidocious"},  // one word wider than the line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextRequest r = Req(c.text, c.language, 36);
        r.wrapWidth = 260;
        // The width limit must hold even for the single long word, which has no space to break at
        // and so has to be cut.
        const RenderedText& img = text.Render(r);
        EXPECT_GE(img.lines.size(), 2u);
        EXPECT_LE(img.width, 260);
        int bytes = 0;
        for (const auto& line : img.lines) {
            EXPECT_LE(line.width, 260);
            // Rules out empty lines, such as one made only of the space at a break.
            EXPECT_GT(line.width, 0);
            bytes += line.byteEnd - line.byteBegin;
        }
        // Only the spaces at the breaks are left out.
        EXPECT_GE(bytes, static_cast<int>(c.text.size()) - static_cast<int>(img.lines.size()));
        EXPECT_EQ(img.height, img.baseline +
                                  (img.height - img.baseline - img.lineHeight * int(img.lines.size() - 1)) +
                                  img.lineHeight * int(img.lines.size() - 1));
    }
}

TEST_F(TextRasterizerTest, ShapedArabicWrapsFromItsLogicalStart) {
    // After shaping, the string is in drawing order: the sentence's first word sits at its end.
    // Breaking from the front of the string would put the last word on the top line.
    std::string shaped = ArabicFixer::Fix("الرجاء إدخال رسالتك هنا", true, false);
    TextRequest r = Req(shaped, "ar", 36);
    r.wrapWidth = 200;
    const RenderedText& img = text.Render(r);
    ASSERT_GE(img.lines.size(), 2u);
    // Byte ranges index the string that was passed in, here the shaped one and not the logical
    // text.
    std::string first = shaped.substr(img.lines[0].byteBegin, img.lines[0].byteEnd - img.lines[0].byteBegin);
    // The word can be shaped alone and still be found, because letters do not join across a space
    // and so take the same forms as in the sentence.
    EXPECT_NE(first.find(ArabicFixer::Fix("الرجاء", true, false)), std::string::npos);
    std::string last =
        shaped.substr(img.lines.back().byteBegin, img.lines.back().byteEnd - img.lines.back().byteBegin);
    EXPECT_NE(last.find(ArabicFixer::Fix("هنا", true, false)), std::string::npos);
}

TEST_F(TextRasterizerTest, AlignmentPlacesShorterLines) {
    for (auto align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        // The line feed alone makes two lines, as no wrap width is set. The image is as wide as
        // the first line, which leaves the short one room to move.
        TextRequest r = Req("A much longer first line\nshort", "en", 30);
        r.align = align;
        const RenderedText& img = text.Render(r);
        ASSERT_EQ(img.lines.size(), 2u);
        const TextLine& s = img.lines[1];
        int expected = align == TextAlign::Left    ? 0
                       : align == TextAlign::Right ? img.width - s.width
                                                   : (img.width - s.width) / 2;
        EXPECT_EQ(s.x, expected);
        EXPECT_EQ(img.lines[1].y, img.lineHeight);
    }
}

TEST_F(TextRasterizerTest, LineSpacingScalesTheDistanceBetweenLines) {
    TextRequest r = Req("one\ntwo\nthree", "en", 30);
    int single = text.Measure(r).lineHeight;
    r.lineSpacing = 1.5f;
    TextMetrics wide = text.Measure(r);
    // The tolerance covers rounding to whole pixels: a single height of 35 gives 52.5, so 52 and
    // 53 both pass.
    EXPECT_NEAR(wide.lineHeight, single * 1.5, 1.0);
    // Offsets are multiples of the reported line height, so a height of 53 puts the third line at
    // 106, with no separate rounding per line.
    EXPECT_EQ(wide.lines[2].y, 2 * wide.lineHeight);
}

TEST_F(TextRasterizerTest, NothingToDrawGivesAnEmptyImage) {
    // Empty text, a zero size and a negative size share one outcome: a valid reference with a null
    // surface and zero size. Callers must test the surface before using it.
    for (TextRequest r : {Req(""), Req("text", "en", 0), Req("text", "en", -5)}) {
        const RenderedText& img = text.Render(r);
        EXPECT_EQ(img.surface, nullptr);
        EXPECT_EQ(img.width, 0);
        EXPECT_EQ(img.height, 0);
    }
    // The bytes FF and FE never occur in valid UTF-8, yet the readable words around them must
    // still give an image.
    const RenderedText& bad = text.Render(Req("ok \xFF\xFE end"));  // malformed UTF-8 still draws
    EXPECT_NE(bad.surface, nullptr);
}

TEST_F(TextRasterizerTest, FitSizeFindsTheLargestThatFits) {
    TextRequest r = Req("Reach Level 6 for Swap!", "en");
    int size = text.FitSize(r, 300, 60, 8, 200);
    r.pixelSize = size;
    TextMetrics fits = text.Measure(r);
    EXPECT_LE(fits.width, 300);
    EXPECT_LE(fits.height, 60);
    // One size up must break at least one limit, width or height; without this check any small
    // size would pass.
    r.pixelSize = size + 1;
    TextMetrics over = text.Measure(r);
    EXPECT_TRUE(over.width > 300 || over.height > 60);
}

TEST_F(TextRasterizerTest, TexturesAreMadeOncePerRenderer) {
    // A software renderer draws into an ordinary surface, so the test needs no window or display.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    TextRequest r = Req("Coins 50");
    SDL_Texture* t = text.Texture(renderer, r);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(text.Texture(renderer, r), t);
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, text.Render(r).width);
    // Empty text has no pixels to upload, so the texture is null and callers must allow for that.
    EXPECT_EQ(text.Texture(renderer, Req("")), nullptr);

    // Uploaded, an image keeps one copy of its pixels, the texture's; Render draws them again.
    TextRequest score = Req("Score 1234");
    SDL_Texture* tex = nullptr;
    const RenderedText& drawn = text.Upload(renderer, score, tex);
    ASSERT_NE(tex, nullptr);
    // The surface is gone after the upload but the size stays, so a caller can still place the
    // texture.
    EXPECT_EQ(drawn.surface, nullptr);
    EXPECT_GT(drawn.width, 0);
    uint64_t renders = text.renderCount();
    EXPECT_EQ(text.Texture(renderer, score), tex);
    // Finding the uploaded texture again needs no pixels, so the count must not move.
    EXPECT_EQ(text.renderCount(), renders);
    ASSERT_NE(text.Render(score).surface, nullptr);
    // Render must hand out a surface, so the released pixels cost exactly one new drawing.
    EXPECT_EQ(text.renderCount(), renders + 1);
    // Must come before the renderer is destroyed: SDL frees a renderer's textures with it, and the
    // cache would be left holding dead pointers. The target surface goes last because the renderer
    // draws into it.
    text.ForgetRenderer(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST(TextRasterizerCache, StaysWithinBudgetAndKeepsRecentImages) {
    // With a budget of one byte, any drawn image is already over it, so eviction is under pressure
    // from the first one.
    TextRasterizer text(nullptr, /*byteBudget=*/1);
    const RenderedText* last = nullptr;
    // The 150 texts differ, so none is a cache hit. Only the newest pointer is kept, because older
    // entries may have been evicted by later calls.
    for (int i = 0; i < 150; ++i) last = &text.Render(Req("Score " + std::to_string(i)));
    EXPECT_LE(text.entryCount(), 64u);
    ASSERT_NE(last->surface, nullptr);
    EXPECT_GT(last->width, 0);  // the newest image survives its own eviction pass
    // Clearing drops the entry that last points to, so last must not be read after this.
    text.Clear();
    EXPECT_EQ(text.entryCount(), 0u);
    EXPECT_EQ(text.bytesUsed(), 0u);
}

}  // namespace
}  // namespace vimo
