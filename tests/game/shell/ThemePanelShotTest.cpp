// The theme panel drawn offscreen in four languages, and the theme buttons showing each theme's
// own preview colours. Set VIMO_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/shell/ThemeButton.h"
#include "game/shell/ThemeManager.h"
#include "game/shell/ThemePanelBuilder.h"
#include "tests/game/PanelShots.h"

namespace vimo {
namespace {

using namespace vimo::testing;

TEST(ThemePanelShot, EveryThemeInFourLanguages) {
    for (const char* lang : kShotLanguages) {
        SCOPED_TRACE(lang);
        OffscreenFrame f(540, 960);
        auto* loc = f.world.runtime.CreateNode("Loc")->AddComponent<LocalizationController>();
        ThemeManager* themes = ThemePanelBuilder::Build(f.world.runtime, f.canvas);
        f.world.Frames(1);
        UseLanguage(loc, lang);
        themes->OpenThemePanel();
        f.world.Step(0.6f);
        SaveShot(f, std::string("themes_") + lang);
        ExpectLabelsFit(f, themes->ThemePanel);
        ASSERT_EQ(themes->themeButtons.size(), themes->themes.size());
        for (ThemeButton* b : themes->themeButtons)
            EXPECT_EQ(b->Ball_4->color, themes->themes[b->Index].Ball_4);
    }
}

}  // namespace
}  // namespace vimo
