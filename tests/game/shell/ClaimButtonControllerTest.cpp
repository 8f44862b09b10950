// The claim button of the end-of-game offer asks the shop for the offered booster's video once.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/economy/ShopController.h"
#include "game/shell/ClaimButtonController.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

// Taps a hand-wired claim button in a small world and checks both the number of clicks that get
// through and the video source left on the shop.
TEST(ClaimButtonController, AClaimAsksForTheOfferedBoostersVideoOnceUntilTheNextOffer) {
    struct Case {
        int boosterId;
        RewardedVideoSource source;
    };
    for (Case c :
         {Case{0, RewardedVideoSource::PauseMenuSwap}, Case{1, RewardedVideoSource::PauseMenuDelete}}) {
        SCOPED_TRACE(c.boosterId);
        // A new world for each booster, so neither the switched-off button nor the source set by
        // booster 0 carries over to booster 1.
        World world;
        auto* shop = world.runtime.CreateNode("ShopController")->AddComponent<ShopController>();
        Node* n = world.runtime.CreateNode("ClaimButton", world.canvas()->node());
        n->sizeDelta = {300, 120};
        n->AddComponent<Image>();
        auto* button = n->AddComponent<Button>();
        auto* claim = n->AddComponent<ClaimButtonController>();
        claim->button = button;
        claim->shop = shop;
        claim->boosterId = c.boosterId;
        Ref<ClaimButtonController> ref(claim);
        int asked = 0;
        // Counts before forwarding to OnClick, so the count stays at 1 only if the button itself
        // swallows the second tap; an early return inside OnClick would still make it 2.
        button->onClick.AddListener([ref, &asked] {
            ++asked;
            if (ref) ref->OnClick();
        });
        world.Frames(1);

        world.Tap(n);
        world.Tap(n);  // the button is off until the panel shows the next offer
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(shop->rewardedVideoSource, c.source);
        // Stands in for the panel's next offer: without it the third tap would be swallowed too.
        claim->EnableButton();
        world.Tap(n);
        EXPECT_EQ(asked, 2);
    }
}

}  // namespace
}  // namespace vimo
