// Each script the game ships is drawn offscreen from its table through the label's own font
// settings, and the image must hold real glyphs: no missing-glyph boxes, no blank image.
#include <SDL.h>

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "engine/services/PlayerPrefs.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/Text.h"
#include "game/common/LocalizationController.h"
#include "game/common/LocalizedText.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

struct Shot {
    int width = 0, height = 0, missing = 0;
    long inked = 0;  // pixels with visible alpha
    size_t hash = 0;
};

// What the UI renderer asks of the rasterizer for a label at rest.
Shot Draw(TextRasterizer& text, const Text& label, const std::string& name) {
    TextRequest req;
    req.text = label.text;
    req.language = label.language.empty() ? "en" : label.language;
    req.role = label.fontRole;
    req.family = label.fontFamily;
    req.pixelSize = 48;
    const RenderedText& img = text.Render(req);
    Shot s{img.width, img.height, img.missingGlyphs};
    if (!img.surface) return s;
    std::string pixels;
    for (int y = 0; y < img.surface->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(img.surface->pixels) + y * img.surface->pitch;
        for (int x = 0; x < img.surface->w; ++x) {
            if (row[x * 4 + 3] > 64) ++s.inked;
            pixels.push_back(static_cast<char>(row[x * 4 + 3]));
        }
    }
    s.hash = std::hash<std::string>{}(pixels);
    // Set VIMO_SHOTS to a folder to look at the images.
    if (const char* dir = std::getenv("VIMO_SHOTS"); dir && *dir)
        SDL_SaveBMP(img.surface, (std::string(dir) + "/loc_" + name + ".bmp").c_str());
    return s;
}

TEST(LocalizationScreenshot, EveryScriptDrawsRealGlyphs) {
    World world;
    PlayerPrefs::SetString("language", "en");
    auto* loc = world.runtime.CreateNode("Loc")->AddComponent<LocalizationController>();
    auto* n = world.runtime.CreateNode("Header");
    auto* label = n->AddComponent<Text>();
    auto* tag = n->AddComponent<LocalizedText>();
    tag->key = "game_over";
    tag->Texttag = "title";
    auto* bodyNode = world.runtime.CreateNode("Body");
    auto* body = bodyNode->AddComponent<Text>();
    bodyNode->AddComponent<LocalizedText>()->key = "booster_return";
    world.Frames(1);

    TextRasterizer text;
    // Characters no face has draw as boxes; a real label must not look like this.
    Text tofu;
    tofu.text = "\xF3\xB0\x80\x80\xF3\xB0\x80\x81\xF3\xB0\x80\x82";  // private-use plane code points
    Shot box = Draw(text, tofu, "tofu");
    ASSERT_GT(box.missing, 0);

    // Latin, Cyrillic, Arabic, Thai, Devanagari and the four CJK tables.
    for (const char* id : {"en", "vi", "ru", "ar", "th", "hi", "ja", "ko", "zh_CN", "zh_TW"}) {
        SCOPED_TRACE(id);
        loc->language = id;
        loc->LoadLocalizationData();
        loc->RefreshAllLabels();
        for (const Text* l : {label, body}) {
            Shot s = Draw(text, *l, std::string(id) + (l == label ? "_title" : "_body"));
            EXPECT_EQ(s.missing, 0) << l->text;
            EXPECT_GT(s.width, 40) << l->text;
            EXPECT_GT(s.inked, s.width * 2) << "nearly blank: " << l->text;
            EXPECT_NE(s.hash, box.hash);
        }
    }
}

// Beyond one label per script: no text of any table holds a character the fonts lack.
TEST(LocalizationScreenshot, EveryTableTextHasItsGlyphs) {
    TextRasterizer text;
    LocalizationController loc;
    for (const auto& lang : LocalizationController::Languages()) {
        SCOPED_TRACE(lang.id);
        TextRequest name;
        name.text = LocalizationController::ShownForDisplay(lang);  // each name in its own script
        EXPECT_EQ(text.Measure(name).missingGlyphs, 0) << lang.shown;
        loc.language = lang.id;
        loc.LoadLocalizationData();
        for (const auto& [key, value] : loc.localizedText) {
            TextRequest req;
            req.text = value;
            req.language = lang.id;
            req.pixelSize = 16;
            EXPECT_EQ(text.Measure(req).missingGlyphs, 0) << key << ": " << value;
        }
    }
}

// The three title faces are real installed families, not fontconfig's nearest substitute.
TEST(LocalizationScreenshot, TitleFontsAreInstalled) {
    LocalizationController loc;
    for (const std::string* family : {&loc.konTiki, &loc.RobotoRegular, &loc.thaifont}) {
        SCOPED_TRACE(*family);
        auto face = FontLibrary::Shared().FindFamily(*family);
        ASSERT_TRUE(face.has_value());
        EXPECT_FALSE(face->file.empty());
    }
}

}  // namespace
}  // namespace vimo
