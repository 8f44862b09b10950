#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/Node.h"
#include "engine/services/HttpClient.h"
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
    std::unique_ptr<HttpClient> http;  // the runtime's web client, as the program gives it one

    void SetUp() override {
        ThreadDispatcher::Init();
        world.Frames(1);
        consent = std::make_unique<platform::FakeConsentPlatform>(world.runtime);
        http = std::make_unique<HttpClient>(world.runtime);
        world.runtime.SetService<HttpClient>(http.get());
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
        PeltaGdprUtilities::ResetForNewRun();
        world.runtime.SetService<HttpClient>(nullptr);
        http.reset();
        consent->Drain();
        consent.reset();
    }
    // Runs frames until `done` holds or `seconds` of real time have passed (web replies arrive in
    // real time, frames do not wait for them).
    template <class Pred>
    bool FramesUntil(Pred done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            world.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void Settle(int rounds = 4) {
        for (int i = 0; i < rounds; ++i) {
            consent->Drain();
            world.Frames(1);
        }
    }
};

}  // namespace vimo::testing
