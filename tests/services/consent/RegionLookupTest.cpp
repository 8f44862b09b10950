/*
 * Checks how a region reply from a local HTTP server becomes a stored flag, and how that flag
 * decides the GDPR type. A test scripts the next answer, resets the in-memory state to imitate a
 * new run, and then asks for the region or the type. The server's request count shows whether a
 * lookup really went out. The answer is shared between the test's thread and the server's, so both
 * sides take the mutex.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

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
    HttpTestServer server;

    // The whole answer is replaced under the lock, so a handler never sees the status of one
    // script with the body of another.
    void Script(int status, std::string reply, int delayMs = 0) {
        std::lock_guard lock(answerMutex);
        answer = {status, std::move(reply), delayMs};
    }

    // The base setup must come first because it installs the settings that are copied and changed
    // below. The server must be running before its URL is taken, as the port is chosen when it
    // starts.
    void SetUp() override {
        ConsentFixture::SetUp();
        server.Get("/", [this](const httplib::Request&, httplib::Response& res) {
            // The answer is copied and the lock released before any delay, so a slow reply does
            // not block the next call to Script.
            Answer a;
            {
                std::lock_guard lock(answerMutex);
                a = answer;
            }
            if (a.delayMs) server.SleepUnlessStopping(std::chrono::milliseconds(a.delayMs));
            res.status = a.status;
            res.set_content(a.reply, "application/json");
        });
        ASSERT_TRUE(server.Start());
        auto s = ConsentSettings::Current();
        s.geolocationUrl = server.Url("/");
        // Half a second is far below the 3000 ms delay of the timeout row, and keeps that row
        // short.
        s.geolocationTimeoutSeconds = 0.5;
        ConsentSettings::Set(s);
    }
};

// A usable reply stores 1 or 0, while a failed lookup stores nothing and logs an exception.
// Members of the wrong type still count as a reply from elsewhere and store 0, but a JSON list at
// the top level is a failure. The timeout row comes last, so its late answer cannot disturb the
// request count of another row.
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
        // Both the stored flag and the one in memory must go, since either would answer the call
        // without a request.
        PlayerPrefs::DeleteKey(PeltaGdprUtilities::IsCustomGdprRegionKey);
        PeltaGdprUtilities::ResetForNewRun();
        world.log.Clear();
        Script(c.status, c.reply, c.delayMs);
        const int before = server.requestCount();
        EXPECT_EQ(PeltaGdprUtilities::IsCustomGdprRegion(), c.custom);
        // (the server counts a request once it has answered, which a timed-out one has not yet)
        const int asked = server.requestCount();
        if (!c.delayMs) {
            EXPECT_EQ(asked, before + 1);
        }
        EXPECT_EQ(PlayerPrefs::GetInt(PeltaGdprUtilities::IsCustomGdprRegionKey, -1), c.stored);
        // The log was cleared for this row, so a match belongs to this lookup. The text must
        // appear exactly when nothing was stored.
        EXPECT_EQ(world.log.Contains("Exception : "), c.stored == -1);
        // Held for the rest of the run either way: no second request.
        EXPECT_EQ(PeltaGdprUtilities::IsCustomGdprRegion(), c.custom);
        EXPECT_EQ(server.requestCount(), asked);
    }
}

// The request count follows the runs: the first lookup makes it 1, a stored result and an obtained
// consent leave it there, the failed lookup makes it 2, and the retry makes it 3.
TEST_F(RegionLookupTest, AStoredResultIsNeverAskedForAgainAndAFailureIsAskedForNextRun) {
    Script(200, R"({"country":"US","region":"California"})");
    consent->status = platform::ConsentStatus::NotRequired;
    EXPECT_EQ(PeltaGdprManager::GdprType(), PeltaGdprType::Custom);
    // Only the memory is cleared here. The stored flag stays, which is why the next call needs no
    // request.
    PeltaGdprUtilities::ResetForNewRun();  // the next run
    EXPECT_EQ(PeltaGdprManager::GdprType(), PeltaGdprType::Custom);
    EXPECT_EQ(server.requestCount(), 1);

    consent->status = platform::ConsentStatus::Obtained;
    PlayerPrefs::DeleteKey(PeltaGdprUtilities::IsCustomGdprRegionKey);
    PeltaGdprUtilities::ResetForNewRun();
    EXPECT_EQ(PeltaGdprManager::GdprType(), PeltaGdprType::Default);
    EXPECT_EQ(server.requestCount(), 1) << "with consent obtained the region is not looked up";

    // The body names a matching region, so the None below shows that the status decides before the
    // content does. The key was deleted above and has not been stored since, so this call has to
    // ask the server.
    Script(500, R"({"country":"US","region":"California"})");
    consent->status = platform::ConsentStatus::NotRequired;
    EXPECT_EQ(PeltaGdprManager::GdprType(), PeltaGdprType::None);
    PeltaGdprUtilities::ResetForNewRun();
    Script(200, R"({"country":"US","region":"California"})");
    EXPECT_EQ(PeltaGdprManager::GdprType(), PeltaGdprType::Custom)
        << "a failed lookup is tried again next run";
    EXPECT_EQ(server.requestCount(), 3);
}

}  // namespace
}  // namespace vimo::testing
