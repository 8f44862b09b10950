// The social SDK's start as the ad manager's start-up asks for it: started once, activation
// reported only when it is up, the event raised whatever the outcome.
#include "services/analytics/FacebookController.h"

#include <gtest/gtest.h>

#include "platform/social/FakeSocialPlatform.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

TEST(FacebookController, StartsTheSdkOnceAndReportsActivationOnlyWhenItIsUp) {
    struct Case {
        const char* name;
        bool alreadyUp, succeeds;
        int starts, activations;
        bool errorLogged;
    };
    // Rows differ in whether the SDK is up beforehand and whether its start succeeds. The third
    // expects 0 starts but 1 activation: an SDK that is already up is not started again, yet its
    // activation is still reported.
    const Case cases[] = {
        {"not started, starts", false, true, 1, 1, false},
        {"not started, fails", false, false, 1, 0, true},
        {"started already", true, true, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        platform::FakeSocialPlatform social;
        social.initialized = c.alreadyUp;
        social.startSucceeds = c.succeeds;
        social.completeAtOnce = false;  // the start ends later, as on the phone
        world.runtime.SetService<platform::SocialPlatform>(&social);
        int raised = 0;
        int id = FacebookController::OnFacebookInitialized.AddListener([&] { ++raised; });
        FacebookController::InitializeFacebookSdk();
        // With the SDK already up there is no start to wait for, so the event has come before the
        // call returns. The other two rows still read 0 here and reach 1 only through Complete().
        EXPECT_EQ(raised, c.alreadyUp ? 1 : 0) << "raised only once the start is over";
        if (!c.alreadyUp) social.Complete();
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(social.starts, c.starts);
        EXPECT_EQ(social.activations, c.activations);
        EXPECT_EQ(world.log.Contains("Failed to Initialize the Facebook SDK"), c.errorLogged);
        if (social.hideUnity) {
            social.hideUnity(false);
            social.hideUnity(true);
            EXPECT_TRUE(world.log.Contains("Game paused"));
            EXPECT_TRUE(world.log.Contains("Game resumed"));
        }
        // The event belongs to the class and not to this row, while the listener writes to the
        // row's own counter. Left subscribed, it would refer to a dead variable when the next row
        // raises the event.
        FacebookController::OnFacebookInitialized.RemoveListener(id);
        world.runtime.SetService<platform::SocialPlatform>(nullptr);
    }
}

// No platform is registered and no frame is run, so the event has to be raised within the call
// itself.
TEST(FacebookController, WithoutASocialPlatformTheEventStillComes) {
    World world;
    int raised = 0;
    int id = FacebookController::OnFacebookInitialized.AddListener([&] { ++raised; });
    FacebookController::InitializeFacebookSdk();
    EXPECT_EQ(raised, 1);
    FacebookController::OnFacebookInitialized.RemoveListener(id);
}

}  // namespace
}  // namespace vimo
