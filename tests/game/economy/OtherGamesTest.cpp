// The other-games page behind the settings panel's button: one link and one event per game, and
// Back takes the page away before the settings.
#include "game/economy/EconomySettings.h"
#include "game/economy/OtherGamesPanel.h"
#include "game/shell/SettingsController.h"
#include "tests/game/economy/EconomyFixture.h"

namespace vimo {
namespace {

class OtherGamesTest : public EconomyFixture {
  protected:
    void SetUp() override {
        EconomySettings s = EconomySettings::Current();
        s.otherGames = {{"tilegarden", "Tile Garden", "https://promo.test/tile", "#3FA34D"},
                        {"starcourier", "Star Courier", "https://promo.test/star", "#3D5AFE"}};
        EconomySettings::Set(s);
        EconomyFixture::SetUp();
    }
    Node* Page() { return world.runtime.FindDeep("OtherGamesPanel"); }
};

TEST_F(OtherGamesTest, EachGameOpensItsLinkAndCountsOnce) {
    SettingsController::instance->OpenSettingsPanel();
    world.Step(0.5f);
    world.Tap("OtherGamesButton");
    world.Frames(2);
    ASSERT_TRUE(Page()->activeInHierarchy());
    struct Case {
        const char* button;
        const char* link;
        const char* event;
    };
    for (Case c :
         {Case{"OtherGame_tilegarden", "https://promo.test/tile", "c_try_our_other_games_tilegarden"},
          Case{"OtherGame_starcourier", "https://promo.test/star", "c_try_our_other_games_starcourier"}}) {
        SCOPED_TRACE(c.button);
        world.urls.Clear();
        FirebaseController::ClearRecordedEvents();
        world.Tap(c.button);
        EXPECT_EQ(world.urls.opened(), std::vector<std::string>{c.link});
        EXPECT_EQ(FirebaseController::RecordedEvents().size(), 1u);
        EXPECT_EQ(FirebaseController::CountOf(c.event), 1);
    }
    // Shown twice is still shown once; Back hides the page, the next Back the settings.
    Page()->GetComponent<OtherGamesPanel>()->EnablePage(true);
    EXPECT_TRUE(Page()->activeSelf());
    world.Back();
    world.Frames(1);
    EXPECT_FALSE(Page()->activeSelf());
    EXPECT_EQ(ui().ActiveScreen, Screens::SettingsPanel);
    world.Back();
    world.Step(0.6f);
    EXPECT_EQ(ui().ActiveScreen, Screens::WelcomeScreen);
    EXPECT_FALSE(SettingsController::instance->SettingsPanel->activeSelf());
    // The page's own back button hides it too.
    SettingsController::instance->OpenSettingsPanel();
    world.Step(0.5f);
    world.Tap("OtherGamesButton");
    world.Tap("OtherGamesBackButton");
    EXPECT_FALSE(Page()->activeSelf());
    EXPECT_EQ(ui().ActiveScreen, Screens::SettingsPanel);
}

}  // namespace
}  // namespace vimo
