#pragma once
// The main scene with the economy's panels and the ad facade on both fake SDKs: a rewarded ad is
// ready once the facade has started, and each test scripts how the next video ends.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "game/economy/AdsController.h"
#include "game/economy/ShopController.h"
#include "game/scenes/EconomySceneBuilder.h"
#include "libs/ads/AdManager.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "platform/ads_admob/FakeMobileAds.h"
#include "platform/ads_max/FakeMaxSdk.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/libs/ads/AdsFixture.h"

namespace vimo {

class EconomyFixture : public BoardFixture {
  protected:
    std::unique_ptr<platform::FakeMaxSdk> max;
    std::unique_ptr<platform::FakeMobileAds> mob;
    // The facade keeps referring to its settings: they live as long as the test.
    AdManagerSettings adSettings = testing::TestAdSettings();

    void SetUp() override {
        ThreadDispatcher::Init();
        // As the app builds it: the economy joins the scene before anything wakes.
        BoardSceneBuilder::BuildPersistent(world.runtime);
        BoardSceneBuilder::BuildMain(world.runtime, world.canvas());
        EconomySceneBuilder::Build(world.runtime, world.canvas()->node());
        // The main menu's entrance has played when the first test step comes.
        world.Step(3);
        max = std::make_unique<platform::FakeMaxSdk>(world.runtime);
        mob = std::make_unique<platform::FakeMobileAds>(world.runtime);
    }
    void TearDown() override {
        mob->Drain();
        mob.reset();
        max.reset();
    }

    // Starts the facade; both networks fill, so a rewarded ad is ready after a few frames.
    void StartAds() {
        AdManager::Instance().Init(adSettings, AdManager::BannerPosition::BottomCenter, Color{1, 1, 1, 1}, {},
                                   {}, {}, {}, {}, {}, false);
        Settle();
    }
    // Nothing fills any more: once the loaded ads are used, none is ready.
    void StopFilling() {
        max->Script("max-r").defaultLoad = platform::LoadOutcome::NoFill;
        mob->Script("mob-r").defaultLoad = platform::LoadOutcome::NoFill;
        mob->Script("mob-r2").defaultLoad = platform::LoadOutcome::NoFill;
    }
    void Settle(int rounds = 6) {
        for (int i = 0; i < rounds; ++i) {
            mob->Drain();
            world.Frames(1);
        }
    }

    ShopController& shop() { return *ShopController::instance.get(); }
    AdsController& ads() { return *AdsController::instance.get(); }
};

}  // namespace vimo
