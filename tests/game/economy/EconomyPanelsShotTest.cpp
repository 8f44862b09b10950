// The economy's panels drawn offscreen in English, Arabic, Japanese and the long pseudo language.
// Set VIMO_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "game/board/LevelManager.h"
#include "game/economy/DailyGiftController.h"
#include "game/economy/EconomyPanels.h"
#include "game/economy/EconomySceneBuilder.h"
#include "game/economy/RateController.h"
#include "game/economy/ShopSceneBuilder.h"
#include "game/scenes/BoardSceneBuilder.h"
#include "game/shell/ThemeManager.h"
#include "game/shell/ThemePanelBuilder.h"
#include "tests/game/PanelShots.h"

namespace vimo {
namespace {

using namespace vimo::testing;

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
        rate->ClickStarButton(4);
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
// the default theme and in a later one, for a look at what the themes colour on them: the
// headers, the doubled gift's button and the level's ball.
TEST(EconomyPanelsShot, DailyGiftAndLevelUpInTwoThemes) {
    for (int theme : {0, 3}) {
        SCOPED_TRACE(theme);
        OffscreenFrame f(540, 960);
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
        SaveShot(f, "dailygift" + suffix);
        gift->SelectDailyGift(1);
        f.world.Step(4.5f);
        gift->DoubleCollectButton->SetActive(true);
        gift->DoubleCollectButton->localScale = {1, 1, 1};
        SaveShot(f, "dailygift_open" + suffix);
        ExpectLabelsFit(f, gift->DailyGiftPanel);
        gift->CloseDailyGiftPanel();
        f.world.Step(0.6f);

        LevelManager& levels = *LevelManager::instance.get();
        levels.OpenLevelFinisPopUp();
        f.world.Step(0.6f);
        SaveShot(f, "levelup" + suffix);
        ExpectLabelsFit(f, levels.LevelFinishMenu);
    }
}
}  // namespace
}  // namespace vimo
