#pragma once
// The main scene with the shop's panels and the ad facade on both fake SDKs: a rewarded ad is
// ready once the facade has started, and each test scripts how the next video ends.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Node.h"
#include "game/economy/AdsController.h"
#include "game/economy/ShopController.h"
#include "game/economy/ShopSceneBuilder.h"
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

    void SetUp() override {
        ThreadDispatcher::Init();
        Build();
        ShopSceneBuilder::BuildShopContent(world.runtime, &shop());
        ShopSceneBuilder::BuildWatchPanel(world.runtime, world.canvas()->node(), &shop());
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
        AdManager::Instance().Init(testing::TestAdSettings(), AdManager::BannerPosition::BottomCenter,
                                   Color{1, 1, 1, 1}, {}, {}, {}, {}, {}, {}, false);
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
