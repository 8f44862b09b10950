// The economy's panels drawn offscreen in English, Arabic, Japanese and the long pseudo language.
// Set VIMO_SHOTS to a folder to keep the pictures.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "game/board/LevelManager.h"
#include "game/economy/DailyGiftController.h"
#include "game/economy/EconomyPanels.h"
#include "game/economy/RateController.h"
#include "game/economy/ShopSceneBuilder.h"
#include "game/scenes/BoardSceneBuilder.h"
#include "game/scenes/EconomySceneBuilder.h"
#include "game/shell/ThemeManager.h"
#include "game/shell/ThemePanelBuilder.h"
#include "tests/game/PanelShots.h"

namespace vimo {
namespace {

using namespace vimo::testing;

// Each language gets a fresh offscreen frame and world, so nothing carries over from one to the
// next. The panel is drawn twice, before a gift is picked and after it has opened; only the second
// state is measured for labels that don't fit.
TEST(EconomyPanelsShot, DailyGiftInFourLanguages) {
    for (const char* lang : kShotLanguages) {
        SCOPED_TRACE(lang);
        OffscreenFrame f(540, 960);
        auto* loc = f.world.runtime.CreateNode("Loc")->AddComponent<LocalizationController>();
        DailyGiftController* gift = EconomyPanels::BuildDailyGift(f.world.runtime, f.canvas);
        // Only the panel is of interest here: no check, no web request.
        gift->setEnabled(false);
        f.world.Frames(1);
        UseLanguage(loc, lang);
        gift->CollectButton->localScale = {0, 0, 0};
        gift->DoubleCollectButton->localScale = {0, 0, 0};
        gift->animateButtons();
        gift->OpenDailyGiftPanel();
        f.world.Step(0.6f);
        SaveShot(f, std::string("dailygift_pick_") + lang);
        gift->SelectDailyGift(1);
        f.world.Step(4.5f);
        // Switched on at full size by hand, so that the picture and the fit check below include
        // this button whatever state the opening left it in.
        gift->DoubleCollectButton->SetActive(true);
        gift->DoubleCollectButton->localScale = {1, 1, 1};
        SaveShot(f, std::string("dailygift_open_") + lang);
        ExpectLabelsFit(f, gift->DailyGiftPanel);
    }
}

TEST(EconomyPanelsShot, RatePanelInFourLanguages) {
    for (const char* lang : kShotLanguages) {
        SCOPED_TRACE(lang);
        OffscreenFrame f(540, 960);
        auto* loc = f.world.runtime.CreateNode("Loc")->AddComponent<LocalizationController>();
        RateController* rate = EconomyPanels::BuildRate(f.world.runtime, f.canvas);
        f.world.Frames(1);
        UseLanguage(loc, lang);
        rate->OpenRatePanel();
        // Four of the five stars, so that the picture holds both the chosen and the unchosen
        // colour.
        rate->ClickStarButton(4);
        // The note goes away by itself (RateTest finds it gone after 3 s), so the picture has to
        // be taken soon after this call.
        rate->ShowNote("share_copied");
        f.world.Step(0.6f);
        SaveShot(f, std::string("rate_") + lang);
        ExpectLabelsFit(f, rate->RatePanel);
        ExpectLabelsFit(f, rate->NoteText->node());
    }
}

TEST(EconomyPanelsShot, WatchPanelInFourLanguages) {
    for (const char* lang : kShotLanguages) {
        SCOPED_TRACE(lang);
        OffscreenFrame f(540, 960);
        auto* loc = f.world.runtime.CreateNode("Loc")->AddComponent<LocalizationController>();
        Node* panel = ShopSceneBuilder::BuildWatchPanel(f.world.runtime, f.canvas, nullptr, nullptr);
        f.world.Frames(1);
        UseLanguage(loc, lang);
        panel->SetActive(true);
        panel->Find("BG")->anchoredPosition = {0, 0};
        SaveShot(f, std::string("watch_") + lang);
        ExpectLabelsFit(f, panel);
    }
}

// The daily gift (offered and opened) and the level-finished panel over the whole main scene, in
// a theme: `shot` is called at each picture with its name and the panel then open.
void GiftAndLevelUp(OffscreenFrame& f, int theme,
                    const std::function<void(const std::string&, Node*)>& shot) {
    BoardSceneBuilder::BuildPersistent(f.world.runtime);
    ThemeManager* themes = ThemePanelBuilder::Build(f.world.runtime, f.canvas);
    BoardSceneBuilder::BuildMain(f.world.runtime, f.canvas->GetComponent<Canvas>(), {}, themes);
    EconomySceneBuilder::Build(f.world.runtime, f.canvas, themes);
    auto* gift = f.world.runtime.FindObjectOfType<DailyGiftController>(true);
    gift->setEnabled(false);  // no day check, no web request
    f.world.Step(3);
    ASSERT_GE(themes->themes.size(), 4u);
    themes->ChangeTheme(theme);
    const std::string suffix = "_theme" + std::to_string(theme);

    // As the day check leaves the panel before it opens.
    gift->CollectButton->localScale = {0, 0, 0};
    gift->DoubleCollectButton->localScale = {0, 0, 0};
    gift->CongText->color.a = 0.01f;
    gift->animateButtons();
    gift->OpenDailyGiftPanel();
    f.world.Step(0.6f);
    shot("dailygift" + suffix, nullptr);
    gift->SelectDailyGift(1);
    f.world.Step(4.5f);
    gift->DoubleCollectButton->SetActive(true);
    gift->DoubleCollectButton->localScale = {1, 1, 1};
    shot("dailygift_open" + suffix, gift->DailyGiftPanel);
    gift->CloseDailyGiftPanel();
    f.world.Step(0.6f);

    LevelManager& levels = *LevelManager::instance.get();
    levels.OpenLevelFinisPopUp();
    f.world.Step(0.6f);
    shot("levelup" + suffix, levels.LevelFinishMenu);
}

// The default theme and a later one, for a look at what the themes colour on the panels: the
// headers, the doubled gift's button and the level's ball.
TEST(EconomyPanelsShot, DailyGiftAndLevelUpInTwoThemes) {
    for (int theme : {0, 3}) {
        SCOPED_TRACE(theme);
        OffscreenFrame f(540, 960);
        GiftAndLevelUp(f, theme, [&f](const std::string& name, Node* panel) {
            SaveShot(f, name);
            if (panel) ExpectLabelsFit(f, panel);
        });
    }
}

// A picture saved after frames that redrew only what changed is the picture a full redraw saves:
// drawn into memory, in a window whose picture is kept in a texture, and in a window whose back
// buffer keeps what was copied to it (the screenshot reads the back buffer, as the app does).
TEST(EconomyPanelsShot, ASavedPictureEqualsAFullRedraw) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("vimo_saved_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Setup {
        const char* what;
        bool window, keptBackBuffer;
        int theme;
    };
    const Setup setups[] = {{"offscreen", false, false, 0},
                            {"offscreen", false, false, 3},
                            {"window", true, false, 3},
                            {"window keeping its back buffer", true, true, 3}};
    for (const Setup& s : setups) {
        SCOPED_TRACE(std::string(s.what) + ", theme " + std::to_string(s.theme));
        std::vector<std::string> names;
        for (bool full : {false, true}) {
            OffscreenFrame f(540, 960, Color::FromRGBA8(20, 30, 40), s.window, s.keptBackBuffer);
            f.renderer->fullRedraw = full;
            names.clear();
            GiftAndLevelUp(f, s.theme, [&](const std::string& name, Node*) {
                f.world.Frames(1);
                // A window's frame that changed nothing left the back buffer as the driver did.
                if (s.window && !f.renderer->frameChanged()) f.renderer->ShowKeptFrame();
                ASSERT_TRUE(f.display->SaveScreenshot(dir / (name + (full ? "_full.png" : "_part.png"))));
                names.push_back(name);
            });
        }
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            SurfacePtr part(IMG_Load((dir / (name + "_part.png")).string().c_str()), SDL_FreeSurface);
            SurfacePtr full(IMG_Load((dir / (name + "_full.png")).string().c_str()), SDL_FreeSurface);
            ASSERT_TRUE(part && full);
            SurfacePtr a(SDL_ConvertSurfaceFormat(part.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
            SurfacePtr b(SDL_ConvertSurfaceFormat(full.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
            ASSERT_TRUE(a && b && a->w == b->w && a->h == b->h);
            int differ = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < a->h; ++y)
                for (int x = 0; x < a->w; ++x)
                    if (!(PixelAt(a.get(), x, y) == PixelAt(b.get(), x, y)) && differ++ == 0)
                        firstX = x, firstY = y;
            EXPECT_EQ(differ, 0) << "first at " << firstX << ", " << firstY
                                 << " (y up): " << PixelAt(a.get(), firstX, firstY) << " drawn in parts, "
                                 << PixelAt(b.get(), firstX, firstY) << " in full";
        }
    }
    std::filesystem::remove_all(dir);
}
}  // namespace
}  // namespace vimo
