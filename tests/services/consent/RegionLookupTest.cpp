#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/services/PlayerPrefs.h"
#include "tests/services/consent/ConsentFixture.h"
#include "tests/support/HttpTestServer.h"

namespace vimo::testing {
namespace {

class RegionLookupTest : public ConsentFixture {
  protected:
    // What the server answers; written by the test, read by the server's thread. Declared before
    // the server, which stops (and waits for a slow handler) before these go.
    struct Answer {
        int status = 200;
        std::string reply;
        int delayMs = 0;
    };
    std::mutex answerMutex;
    Answer answer;
    // While set, the server holds every request until the test lets go (or the server stops).
    std::atomic<bool> holding{false};
    HttpTestServer server;

    // The whole answer is replaced under the lock, so a handler never sees the status of one
    // script with the body of another.
    void Script(int status, std::string reply, int delayMs = 0) {
        std::lock_guard lock(answerMutex);
        answer = {status, std::move(reply), delayMs};
    }

    void SetUp() override {
        ConsentFixture::SetUp();
        server.Get("/", [this](const httplib::Request&, httplib::Response& res) {
            Answer a;
            {
                std::lock_guard lock(answerMutex);
                a = answer;
            }
            while (holding) server.SleepUnlessStopping(std::chrono::milliseconds(5));
            if (a.delayMs) server.SleepUnlessStopping(std::chrono::milliseconds(a.delayMs));
            res.status = a.status;
            res.set_content(a.reply, "application/json");
        });
        ASSERT_TRUE(server.Start());
        auto s = ConsentSettings::Current();
        s.geolocationUrl = server.Url("/");
        s.geolocationTimeoutSeconds = 0.5;
        ConsentSettings::Set(s);
    }
    void TearDown() override {
        holding = false;
        ConsentFixture::TearDown();
    }

    // The region as a caller learns it: at once when known, else after frames.
    std::optional<bool> Region(bool* atOnce = nullptr) {
        std::optional<bool> got;
        PeltaGdprUtilities::IsCustomGdprRegion([&](bool custom) { got = custom; });
        if (atOnce) *atOnce = got.has_value();
        FramesUntil([&] { return got.has_value(); });
        return got;
    }
    std::optional<PeltaGdprType> Type() {
        std::optional<PeltaGdprType> got;
        PeltaGdprManager::GdprType([&](PeltaGdprType t) { got = t; });
        FramesUntil([&] { return got.has_value(); });
        return got;
    }
};

TEST_F(RegionLookupTest, EachReplyIsStoredOrLoggedAsItDeserves) {
    struct Case {
        const char* name;
        int status;
        std::string reply;
        int delayMs;
        bool custom;
        int stored;  // -1: nothing stored
    };
    const Case cases[] = {
        {"California", 200, R"({"ip":"1.2.3.4","country":"US","region":"California","city":"Fresno"})", 0,
         true, 1},
        {"Virginia", 200, R"({"country":"US","region":"Virginia"})", 0, true, 1},
        {"another state", 200, R"({"country":"US","region":"Texas"})", 0, false, 0},
        {"another country", 200, R"({"country":"CA","region":"California"})", 0, false, 0},
        {"case matters", 200, R"({"country":"us","region":"california"})", 0, false, 0},
        {"members of the wrong type", 200, R"({"country":5,"region":null})", 0, false, 0},
        {"garbage", 200, "<html>busy</html>", 0, false, -1},
        {"a JSON list", 200, R"(["US","California"])", 0, false, -1},
        {"server error", 500, R"({"country":"US","region":"California"})", 0, false, -1},
        {"timeout", 200, R"({"country":"US","region":"California"})", 3000, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteKey(PeltaGdprUtilities::IsCustomGdprRegionKey);
        PeltaGdprUtilities::ResetForNewRun();
        world.log.Clear();
        Script(c.status, c.reply, c.delayMs);
        const int before = server.requestCount();
        bool atOnce = true;
        EXPECT_EQ(Region(&atOnce), c.custom);
        EXPECT_FALSE(atOnce) << "the reply comes in a later frame";
        // (the server counts a request once it has answered, which a timed-out one has not yet)
        const int asked = server.requestCount();
        if (!c.delayMs) {
            EXPECT_EQ(asked, before + 1);
        }
        EXPECT_EQ(PlayerPrefs::GetInt(PeltaGdprUtilities::IsCustomGdprRegionKey, -1), c.stored);
        EXPECT_EQ(world.log.Contains("Exception : "), c.stored == -1);
        // Held for the rest of the run either way: no second request.
        EXPECT_EQ(Region(&atOnce), c.custom);
        EXPECT_TRUE(atOnce);
        EXPECT_EQ(server.requestCount(), asked);
    }
}

TEST_F(RegionLookupTest, AStoredResultIsNeverAskedForAgainAndAFailureIsAskedForNextRun) {
    Script(200, R"({"country":"US","region":"California"})");
    consent->status = platform::ConsentStatus::NotRequired;
    EXPECT_EQ(Type(), PeltaGdprType::Custom);
    PeltaGdprUtilities::ResetForNewRun();  // the next run
    EXPECT_EQ(Type(), PeltaGdprType::Custom);
    EXPECT_EQ(server.requestCount(), 1);

    consent->status = platform::ConsentStatus::Obtained;
    PlayerPrefs::DeleteKey(PeltaGdprUtilities::IsCustomGdprRegionKey);
    PeltaGdprUtilities::ResetForNewRun();
    EXPECT_EQ(Type(), PeltaGdprType::Default);
    EXPECT_EQ(server.requestCount(), 1) << "with consent obtained the region is not looked up";

    Script(500, R"({"country":"US","region":"California"})");
    consent->status = platform::ConsentStatus::NotRequired;
    EXPECT_EQ(Type(), PeltaGdprType::None);
    PeltaGdprUtilities::ResetForNewRun();
    Script(200, R"({"country":"US","region":"California"})");
    EXPECT_EQ(Type(), PeltaGdprType::Custom) << "a failed lookup is tried again next run";
    EXPECT_EQ(server.requestCount(), 3);
}

}  // namespace
}  // namespace vimo::testing

namespace vimo::testing {
namespace {

// A service that does not answer holds no frame: the callers are answered when the reply comes,
// and all of them share the one request.
TEST_F(RegionLookupTest, AServerThatDoesNotAnswerHoldsNoFrameAndCallersShareOneRequest) {
    auto s = ConsentSettings::Current();
    s.geolocationTimeoutSeconds = 30;  // the reply, not the time limit, ends this lookup
    ConsentSettings::Set(s);
    Script(200, R"({"country":"US","region":"Virginia"})");
    holding = true;
    std::vector<bool> got;
    PeltaGdprUtilities::IsCustomGdprRegion([&](bool c) { got.push_back(c); });
    consent->status = platform::ConsentStatus::NotRequired;
    std::optional<PeltaGdprType> type;
    PeltaGdprManager::GdprType([&](PeltaGdprType t) { type = t; });
    EXPECT_TRUE(got.empty()) << "the call returns before the service has answered";
    world.Frames(30);
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(type.has_value());
    EXPECT_EQ(PlayerPrefs::GetInt(PeltaGdprUtilities::IsCustomGdprRegionKey, -1), -1);

    holding = false;
    ASSERT_TRUE(FramesUntil([&] { return type.has_value(); }));
    EXPECT_EQ(got, std::vector<bool>{true});
    EXPECT_EQ(type, PeltaGdprType::Custom);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PeltaGdprUtilities::IsCustomGdprRegionKey, -1), 1);
}

}  // namespace
}  // namespace vimo::testing
