/*
 * Runs each consent test in a fresh world with one frame already played, a fake consent platform
 * built on that world's runtime, and a known set of settings. Tests change the fake's fields, call
 * the managers, and then use Settle to let the queued work finish.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Node.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "platform/consent/FakeConsentPlatform.h"
#include "services/consent/ConsentSettings.h"
#include "services/consent/PeltaGdprManager.h"
#include "services/consent/PeltaGdprUtilities.h"
#include "tests/support/World.h"

namespace vimo::testing {

class ConsentFixture : public ::testing::Test {
  protected:
    World world;
    std::unique_ptr<platform::FakeConsentPlatform> consent;

    void SetUp() override {
        ThreadDispatcher::Init();
        world.Frames(1);
        consent = std::make_unique<platform::FakeConsentPlatform>(world.runtime);
        ConsentSettings s;
        s.geolocationUrl = "http://127.0.0.1:1/";  // replaced by tests that look the region up
        s.geolocationTimeoutSeconds = 1;
        s.termsOfUseUrl = "https://example.test/terms";
        s.privacyPolicyUrl = "https://example.test/privacy";
        s.testDeviceHashedIds = {"0123456789ABCDEF0123456789ABCDEF"};
        ConsentSettings::Set(s);
        PeltaGdprUtilities::ResetForNewRun();
    }
    void TearDown() override {
        // The fake is drained and destroyed here, while the world whose runtime it was given still
        // exists.
        consent->Drain();
        consent.reset();
    }
    // Each round drains the platform before running a frame, and repeats so that follow-up calls
    // also get a turn.
    void Settle(int rounds = 4) {
        for (int i = 0; i < rounds; ++i) {
            consent->Drain();
            world.Frames(1);
        }
    }
};

}  // namespace vimo::testing
