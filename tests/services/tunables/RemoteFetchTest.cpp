/*
 * Follows the remote tunables from a service's reply to the stored preferences: texts are
 * converted, copied key by key in the order of Tunables(), and the end of the fetch is announced
 * whether or not it succeeded. The conversions and the document parser are tested alone first,
 * then the whole path over a scripted platform, and last the desktop platform over real HTTP. The
 * platform has to be registered before InitFirebase(), which checks the dependencies and starts
 * the one fetch of a run. The scripted fetch then stays pending until FinishFetch(), so a test can
 * look at the state in between.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/services/HttpClient.h"
#include "engine/services/PlayerPrefs.h"
#include "platform/remote_config/DesktopRemoteConfigPlatform.h"
#include "platform/remote_config/FakeRemoteConfigPlatform.h"
#include "services/analytics/FirebaseController.h"
#include "services/tunables/FirebaseRemoteConfigController.h"
#include "services/tunables/RemoteValueConversion.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

using FRCC = FirebaseRemoteConfigController;
using platform::FetchTaskStatus;
using namespace std::chrono_literals;

TEST(RemoteValueConversion, BooleansTakeTheirSpellingsInAnyCase) {
    struct Case {
        const char* text;
        std::optional<bool> expected;  // empty: a failure
    };
    // Empty text is a plain false, not a failure. Nothing is trimmed, so " true" fails, whereas
    // the integers below accept blanks around them.
    const Case cases[] = {
        {"1", true},   {"true", true}, {"TRUE", true}, {"t", true},      {"Yes", true},
        {"y", true},   {"ON", true},   {"0", false},   {"false", false}, {"F", false},
        {"no", false}, {"N", false},   {"Off", false}, {"", false},      {"maybe", {}},
        {" true", {}}, {"2", {}},      {"yes!", {}},   {"tru", {}},      {"-1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        const Converted<bool> v = ConvertRemoteBool(c.text);
        EXPECT_EQ(v.value, c.expected);
        if (!c.expected) {
            EXPECT_EQ(v.error, std::string("ConfigValue '") + c.text + "' is not a boolean value");
        }
    }
}

TEST(RemoteValueConversion, IntegersAreSixtyFourBitsNarrowedToTheLowThirtyTwo) {
    struct Case {
        const char* text;
        std::optional<int32_t> expected;
    };
    // Leaving the 32-bit range is no failure: the text is read as 64 bits and the upper half
    // dropped. -2147483649 has the low bits 0x7FFFFFFF, hence INT32_MAX; the largest 64-bit value
    // has all low bits set, hence -1. Failure starts where 64 bits no longer hold the number, or
    // where anything but one sign, digits and outer blanks appears.
    const Case cases[] = {
        {"150", 150},
        {"  150  ", 150},
        {"\t-7\n", -7},
        {"+42", 42},
        {"4294967396", 100},          // 2^32 + 100
        {"2147483648", INT32_MIN},    // 2^31
        {"-2147483649", INT32_MAX},   // -2^31 - 1
        {"9223372036854775807", -1},  // the largest 64-bit value
        {"-9223372036854775808", 0},  // the smallest
        {"9223372036854775808", {}},  // one past: no 64-bit integer
        {"", {}},
        {"   ", {}},
        {"abc", {}},
        {"12abc", {}},
        {"1 2", {}},
        {"1.5", {}},
        {"0x10", {}},
        {"+", {}},
        {"+-3", {}},
        {"--3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        const Converted<int32_t> v = ConvertRemoteInt(c.text);
        EXPECT_EQ(v.value, c.expected);
        // The error text is filled exactly when there is no value.
        EXPECT_EQ(v.error.empty(), c.expected.has_value());
    }
}

TEST(RemoteConfigDocument, OnlyAnObjectOfTextsIsTaken) {
    EXPECT_EQ(platform::ParseRemoteConfigDocument(R"({"a":"1","b":""})").values->size(), 2u);
    // One wrong entry refuses the whole document: in the body with "a" and "b", the good "a" is
    // not kept either.
    for (const char* body : {"", "<html>busy</html>", "[]", R"("text")", R"({"swap_cost": 75})",
                             R"({"a":"1","b":{"c":"2"}})", R"({"a":"1")", "null"}) {
        SCOPED_TRACE(body);
        const auto doc = platform::ParseRemoteConfigDocument(body);
        EXPECT_FALSE(doc.values);
        EXPECT_FALSE(doc.error.empty());
    }
}

// Every tunable's remote key with a value that converts, each different from its default.
std::map<std::string, std::string, std::less<>> AllChanged() {
    // The transparent comparison lets a tunable's key be looked up without first building a
    // std::string from it.
    std::map<std::string, std::string, std::less<>> v;
    int n = 1000;
    for (const auto& t : FRCC::Tunables()) {
        switch (t.type) {
            case FRCC::TunableType::Bool:
                v[std::string(t.remoteKey)] = "on";  // IsCrossPromoEndScreenEnabled defaults to true
                break;
            case FRCC::TunableType::Int:
                // Each integer gets its own number, 1001, 1002 and so on, so a value copied to the
                // wrong tunable would show.
                v[std::string(t.remoteKey)] = std::to_string(++n);
                break;
            case FRCC::TunableType::Text:
                v[std::string(t.remoteKey)] = "Pixel 9,Galaxy S30";
                break;
        }
    }
    // Has to come after the loop, which gave this key "on" like the other booleans; that equals
    // its default and would change nothing.
    v[FRCC::IsCrossPromoEndScreenEnabledKey] = "off";
    return v;
}

class RemoteFetchTest : public ::testing::Test {
  protected:
    void SetUp() override { world.runtime.SetService<platform::RemoteConfigPlatform>(&remote); }

    // The fetch of a run, as the game data component starts it.
    void StartRun() {
        FirebaseController::InitFirebase();
        // Subscribing after the start misses nothing here, since the scripted fetch cannot end
        // before FinishFetch().
        FRCC::OnRemoteConfigValuesUpdated += [this] { ++updates; };
    }

    World world;
    platform::FakeRemoteConfigPlatform remote;
    int updates = 0;
};

TEST_F(RemoteFetchTest, ACompletedFetchCopiesEveryValueAndAnnouncesOnce) {
    remote.served = AllChanged();
    StartRun();
    EXPECT_TRUE(FirebaseController::IsFirebaseInitialized);
    // InitFirebase() has returned with the fetch still open; the ASSERT guards the FinishFetch()
    // below, which needs one to finish.
    ASSERT_TRUE(remote.fetchPending());
    EXPECT_EQ(remote.lastCacheExpiration, 0);
    EXPECT_EQ(FRCC::ShuffleCost(), 100);  // the game plays on the stored values meanwhile
    remote.FinishFetch(FetchTaskStatus::Completed);

    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(FRCC::IsCrossPromoMainScreenEnabled());
    EXPECT_FALSE(FRCC::IsCrossPromoEndScreenEnabled());
    EXPECT_EQ(FRCC::AndroidNotchDevices(), "Pixel 9,Galaxy S30");
    // A new value this late in the order shows that the copy ran on and did not stop at an earlier
    // key.
    EXPECT_EQ(FRCC::ThresholdOfLevelUp(),
              std::stof(remote.served["ThresholdOfLevelUp"]));  // the last integer
    // The copy reaches the store as well as the value in memory.
    EXPECT_EQ(PlayerPrefs::GetInt("_shuffleCost", 0), std::stoi(remote.served["shuffle_cost"]));
    EXPECT_TRUE(world.log.Contains("Fetching data..."));
    EXPECT_TRUE(world.log.Contains("Fetch completed successfully!"));
    EXPECT_EQ(world.log.Count("FirebaseController.OnRemoteConfigValuesUpdated"), 1);
    EXPECT_EQ(world.log.Count("EXCEPTION : "), 0);
    // A rebuilt scene starts the game data component again: still one fetch in the run.
    FirebaseController::InitFirebase();
    // Neither the dependency check nor the fetch is repeated by the second call.
    EXPECT_EQ(remote.fetches, 1);
    EXPECT_EQ(remote.dependencyChecks, 1);
}

TEST(RemoteFetch, TheFirstValueThatDoesNotConvertStopsTheCopyThere) {
    // Each bad value: the keys before it in the order take their new values, it and every later one
    // keep the old.
    struct Case {
        const char* key;
        const char* value;
        const char* message;
    };
    // The last row fails only because its tunable is an integer: the same empty text would convert
    // to false for a boolean.
    const Case cases[] = {
        {"swap_cost", "abc", "EXCEPTION : ConfigValue 'abc' is not an integer value"},
        {"show_crosspromo_levelend", "maybe", "EXCEPTION : ConfigValue 'maybe' is not a boolean value"},
        {"ThresholdOfLevelUp", "", "EXCEPTION : ConfigValue '' is not an integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        World run;  // a fresh store each time
        platform::FakeRemoteConfigPlatform fake;
        run.runtime.SetService<platform::RemoteConfigPlatform>(&fake);
        fake.served = AllChanged();
        fake.served[c.key] = c.value;
        FirebaseController::InitFirebase();
        fake.FinishFetch(FetchTaskStatus::Completed);

        // Exactly one, since the copy ends at the first failure and later keys are not even tried.
        EXPECT_EQ(run.log.Count("EXCEPTION : "), 1);
        EXPECT_TRUE(run.log.Contains(c.message)) << run.log.Dump();
        EXPECT_EQ(run.log.Count("FirebaseController.OnRemoteConfigValuesUpdated"), 1);
        // The flag drops before the check, so the bad key itself already counts as not copied. For
        // "swap_cost", the keys ahead of it must have an entry, while it and the rest must have
        // none. An entry's presence is enough to tell, because the store began empty and each
        // served value differs from its default.
        bool before = true;
        for (const auto& t : FRCC::Tunables()) {
            if (t.remoteKey == c.key) before = false;
            SCOPED_TRACE(std::string(t.remoteKey));
            EXPECT_EQ(run.prefs().HasKey(std::string(t.preferenceKey)), before);
        }
    }
}

TEST_F(RemoteFetchTest, AFetchThatDoesNotCompleteChangesNothingAndStillAnnounces) {
    // 80 is neither the default 100 nor a served number, so both a reset and a copy would be
    // noticed.
    PlayerPrefs::SetInt("_shuffleCost", 80);
    // The way the task ended decides the first log line; the platform's info about the last fetch
    // decides the second.
    struct Case {
        FetchTaskStatus how;
        platform::ConfigInfo info;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {FetchTaskStatus::Faulted,
         {platform::LastFetchStatus::Failure, platform::FetchFailureReason::Error, ""},
         "Fetch encountered an error.",
         "Fetch failed for unknown reason"},
        {FetchTaskStatus::Faulted,
         {platform::LastFetchStatus::Failure, platform::FetchFailureReason::Throttled,
          "2027-01-01 05:00:00 UTC"},
         "Fetch encountered an error.",
         "Fetch throttled until 2027-01-01 05:00:00 UTC"},
        {FetchTaskStatus::Canceled,
         {platform::LastFetchStatus::Pending, platform::FetchFailureReason::Invalid, ""},
         "Fetch canceled.",
         "Latest Fetch call still pending."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + std::string(" / ") + c.second);
        world.log.Clear();
        updates = 0;
        remote.served = AllChanged();
        // Called directly, because InitFirebase() would start a fetch only once and the loop needs
        // three.
        FRCC::FetchDataAsync();
        // Set before the fetch is finished, as the info is read while its end is handled.
        remote.info = c.info;
        remote.FinishFetch(c.how);
        EXPECT_TRUE(world.log.Contains(c.first));
        EXPECT_TRUE(world.log.Contains(c.second));
        EXPECT_EQ(world.log.Count("FirebaseController.OnRemoteConfigValuesUpdated"), 1);
        EXPECT_EQ(FRCC::ShuffleCost(), 80);
        // The served values are all different, yet they are not even activated, so no later read
        // could pick them up.
        EXPECT_EQ(remote.activations, 0);
    }
}

TEST_F(RemoteFetchTest, WithoutDependenciesTheGameStartsButFetchesNothing) {
    remote.status = platform::DependencyStatus::UnavailableMissing;
    // Holding the answer back makes the state before it visible; otherwise the check could be over
    // when InitFirebase() returns.
    remote.holdDependencyCheck = true;
    int initialized = 0;
    FirebaseController::OnFirebsaeInitialized += [&] { ++initialized; };
    FirebaseController::InitFirebase();
    EXPECT_FALSE(FirebaseController::IsFirebaseInitialized);  // the check has not answered yet
    remote.FinishDependencyCheck();
    // Initialized here means that the check has answered, not that it went well: the game goes on,
    // and only the fetch is left out.
    EXPECT_TRUE(FirebaseController::IsFirebaseInitialized);
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(FirebaseController::_dependencyStatus, platform::DependencyStatus::UnavailableMissing);
    EXPECT_EQ(remote.fetches, 0);
    EXPECT_TRUE(world.log.Contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
}

TEST_F(RemoteFetchTest, AResultEqualToTheStoredValuesWritesNothing) {
    remote.served = AllChanged();
    StartRun();
    remote.FinishFetch(FetchTaskStatus::Completed);
    // The value stays in memory; a write would bring the entry back.
    PlayerPrefs::DeleteKey("_shuffleCost");
    // A second InitFirebase() would not fetch again, so the fetch is started directly.
    FRCC::FetchDataAsync();
    remote.FinishFetch(FetchTaskStatus::Completed);
    // The new value is compared with the one in memory, not with the store, so the deleted entry
    // stays away.
    EXPECT_FALSE(world.prefs().HasKey("_shuffleCost"));
    // The announcement comes for each fetch, even if no value changed.
    EXPECT_EQ(updates, 2);
}

// The local game service serves the built-in values, so trying the game against it changes nothing
// until someone edits its document.
TEST_F(RemoteFetchTest, TheLocalServicesDocumentHoldsEveryTunableAtItsDefault) {
    std::ifstream in(VIMO_SERVICES_CONFIG);
    const nlohmann::json doc = nlohmann::json::parse(in);
    // A value that is no text throws here and fails the test, as does a document that cannot be
    // read or parsed.
    for (const auto& [key, value] : doc.items()) remote.served[key] = value.get<std::string>();
    StartRun();
    remote.FinishFetch(FetchTaskStatus::Completed);
    EXPECT_EQ(world.log.Count("EXCEPTION : "), 0);
    // Equal sizes together with the lookup of every key below rule out both a missing key and a
    // surplus one.
    EXPECT_EQ(remote.served.size(), FRCC::Tunables().size());
    for (const auto& t : FRCC::Tunables()) {
        SCOPED_TRACE(std::string(t.remoteKey));
        EXPECT_TRUE(remote.served.count(t.remoteKey));
        // A value equal to the default is not written, so an entry here means that the document
        // and the built-in default differ.
        EXPECT_FALSE(world.prefs().HasKey(std::string(t.preferenceKey)));
    }
}

// The desktop platform against a real server on this machine.
class DesktopRemoteFetchTest : public ::testing::Test {
  protected:
    struct Answer {
        int status = 200;
        std::string body;
        int delayMs = 0;
    };
    // Guards answer, which the test changes while the server's threads read it.
    std::mutex mutex;
    Answer answer;
    // Declared after the mutex and the answer so that it is destroyed before them; its handler
    // uses both.
    HttpTestServer server;

    void SetUp() override {
        server.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            // Copied under the lock and used outside it, so a delayed reply does not make the next
            // Serve() wait.
            Answer a;
            {
                std::lock_guard lock(mutex);
                a = answer;
            }
            if (a.delayMs) server.SleepUnlessStopping(std::chrono::milliseconds(a.delayMs));
            res.status = a.status;
            // HTTP counts this header in seconds, so it asks for a pause of two minutes.
            if (a.status == 429) res.set_header("Retry-After", "120");
            res.set_content(a.body, "application/json");
        });
        ASSERT_TRUE(server.Start());
    }

    void Serve(int status, std::string body, int delayMs = 0) {
        std::lock_guard lock(mutex);
        answer = {status, std::move(body), delayMs};
    }

    // One run of the app: starts the fetch and steps frames until the announcement (or 5 s).
    void Run(World& run) {
        // The client and the platform live only as long as this call, which is why both are taken
        // out of the runtime again at the end.
        HttpClient http(run.runtime);
        run.runtime.SetService<HttpClient>(&http);
        platform::DesktopRemoteConfigPlatform remote(http, {server.Url("/config"), 0.3});
        run.runtime.SetService<platform::RemoteConfigPlatform>(&remote);
        int updates = 0;
        FirebaseController::InitFirebase();
        // The handler refers to a local counter, so the event must not reach it once Run() has
        // returned.
        FRCC::OnRemoteConfigValuesUpdated += [&] { ++updates; };
        const auto end = std::chrono::steady_clock::now() + 5s;
        // The limit lies well above the longest delay served, 2000 ms. If no announcement comes,
        // the loop still ends and the count of 0 fails the check below.
        while (updates == 0 && std::chrono::steady_clock::now() < end) {
            run.Frames(1);
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_EQ(updates, 1);
        run.runtime.SetService<platform::RemoteConfigPlatform>(nullptr);
        run.runtime.SetService<HttpClient>(nullptr);
    }
};

TEST_F(DesktopRemoteFetchTest, AGoodReplyIsStoredAndABadOneLeavesTheStoredValues) {
    auto served = AllChanged();
    // Trimmed and cut to its low 32 bits, 4294967396 - 2^32 = 100. That is also the default, but
    // the store holds 80, so the entry must be rewritten.
    served["shuffle_cost"] = " 4294967396 ";
    const nlohmann::json good(served);
    {
        World run;
        run.prefs().SetInt("_shuffleCost", 80);
        Serve(200, good.dump());
        Run(run);
        EXPECT_EQ(FRCC::ShuffleCost(), 100) << run.log.Dump();
        EXPECT_EQ(run.prefs().GetInt("_shuffleCost", 0), 100);
        // A key with an ordinary number shows that the copy took the rest of the reply too.
        EXPECT_EQ(FRCC::SwapCost(), std::stoi(served["swap_cost"]));
    }

    struct Case {
        const char* name;
        int status;
        std::string body;
        int delayMs;
        const char* logged;
    };
    // The server error and the timeout carry the good document, so only the status or the 2000 ms
    // delay can be what stops it. In the third row a single number in place of a text refuses the
    // whole reply.
    const Case cases[] = {
        {"server error", 500, good.dump(), 0, "Fetch failed for unknown reason"},
        {"garbage", 200, "<html>busy</html>", 0, "reply refused: the reply is not JSON"},
        {"a value that is no text", 200, R"({"shuffle_cost": 7})", 0, "not a text"},
        {"timeout", 200, good.dump(), 2000, "Fetch encountered an error."},
        {"throttled", 429, "", 0, "Fetch throttled until "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own run, because a run starts its fetch only once.
        World again;
        again.prefs().SetInt("_shuffleCost", 80);
        again.prefs().SetInt("_swapCost", 60);
        Serve(c.status, c.body, c.delayMs);
        Run(again);
        EXPECT_TRUE(again.log.Contains(c.logged)) << again.log.Dump();
        EXPECT_EQ(FRCC::ShuffleCost(), 80);
        EXPECT_EQ(FRCC::SwapCost(), 60);
        // These replies fail before any value is converted, so the copy that logs this line never
        // begins.
        EXPECT_EQ(again.log.Count("EXCEPTION : "), 0);
    }
}

}  // namespace
}  // namespace vimo
