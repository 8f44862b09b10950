#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "engine/services/HttpClient.h"
#include "platform/analytics/DesktopEventLog.h"
#include "platform/analytics/EventQueue.h"
#include "tests/support/World.h"
#include "tools/vimo-services/LocalService.h"

extern char** environ;

namespace vimo::platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Steps frames (with a short real sleep for the web client) until `done` or `limit` of real time.
bool StepUntil(World& world, const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        world.Frames(1);
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

std::set<int64_t> Numbers(const nlohmann::json& events) {
    std::set<int64_t> n;
    for (const auto& e : events) n.insert(e["parameters"]["n"].get<int64_t>());
    return n;
}

tools::LocalService::Options AnyPort() {
    tools::LocalService::Options o;
    o.port = 0;
    return o;
}

TEST(EventQueue, KeepsRowsInOrderAcrossReopeningAndRemovesOnlyWhatItIsTold) {
    World world;
    const fs::path file = world.dataDir / DesktopEventLog::kFileName;
    std::string id;
    {
        auto q = EventQueue::Open(file);
        ASSERT_TRUE(q);
        id = q->installationId();
        EXPECT_EQ(id.size(), 32u);
        for (const char* body : {R"({"a":1})", R"({"a":2})", R"({"a":3})"}) EXPECT_TRUE(q->Append(body));
        const auto rows = q->Oldest(2);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_TRUE(q->Remove({rows[0].id}));
    }
    auto q = EventQueue::Open(file);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->installationId(), id);
    const auto rows = q->Oldest(10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].body, R"({"a":2})");
    EXPECT_EQ(rows[1].body, R"({"a":3})");
    // A removed id is never handed out again.
    EXPECT_TRUE(q->Append(R"({"a":4})"));
    EXPECT_GT(q->Oldest(10).back().id, rows[1].id);
}

TEST(EventQueue, AFileThatIsNoQueueIsSetAsideAndANewOneStarted) {
    World world;
    const fs::path file = world.dataDir / "analytics.sqlite";
    std::ofstream(file) << "this is not a database, but it is long enough to look like one's header...";
    auto q = EventQueue::Open(file);
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->Append("{}"));
    EXPECT_EQ(q->Count(), 1);
    EXPECT_TRUE(fs::exists(world.dataDir / "analytics.sqlite.broken"));
}

TEST(EventUploader, BacksOffTwoToSixtyFourSeconds) {
    const double expected[] = {2, 2, 4, 8, 16, 32, 64, 64, 64};
    for (int n = 0; n < 9; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(EventUploader::BackoffSeconds(n), expected[n]);
    }
}

TEST(EventUploader, RetriesAFailingServerWithBackOffAndDeletesOnlyWhatWasAcknowledged) {
    tools::LocalService service(AnyPort());
    ASSERT_TRUE(service.Start());
    service.FailNextUploads(3);
    World world;
    HttpClient http(world.runtime);
    EventUploader::Options o{service.Url("/events"), 50, 1, 5};
    DesktopEventLog log(world.runtime, http, world.dataDir / DesktopEventLog::kFileName, o);
    DesktopAnalyticsPlatform analytics(log);
    for (int n = 0; n < 7; ++n) analytics.LogEvent("e", {{"n", int64_t{n}}});

    // The game's clock at each attempt the server saw.
    std::vector<double> attempts;
    ASSERT_TRUE(StepUntil(world, [&] {
        while (static_cast<int>(attempts.size()) < service.uploadCount())
            attempts.push_back(world.runtime.time.unscaledTime);
        return log.queue()->Count() == 0;
    }));
    const auto uploads = service.uploads();
    ASSERT_EQ(uploads.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(uploads[i].status, 503);
        EXPECT_EQ(uploads[i].ids.size(), 0u);  // refused before it was read
    }
    EXPECT_EQ(uploads[3].status, 200);
    ASSERT_EQ(attempts.size(), 4u);
    // Waits of 2, 4 and 8 s of the game's clock between the attempts (a few frames of slack for
    // the server's answer).
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(attempts[i + 1] - attempts[i], EventUploader::BackoffSeconds(i + 1), 0.4);
    }
    EXPECT_EQ(Numbers(service.events()), (std::set<int64_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(log.uploader()->failuresInARow(), 0);
}

TEST(EventUploader, EventsLeftByAnEarlierRunGoOutAtTheStartOfTheNext) {
    tools::LocalService service(AnyPort());
    ASSERT_TRUE(service.Start());
    World world;
    const fs::path file = world.dataDir / DesktopEventLog::kFileName;
    {
        // No server address: kept, not sent.
        HttpClient http(world.runtime);
        DesktopEventLog log(world.runtime, http, file, {});
        DesktopAnalyticsPlatform analytics(log);
        for (int n = 0; n < 120; ++n) analytics.LogEvent("e", {{"n", int64_t{n}}});
        world.Frames(5);
    }
    HttpClient http(world.runtime);
    DesktopEventLog log(world.runtime, http, file, {service.Url("/events"), 50, 30, 5});
    ASSERT_TRUE(StepUntil(world, [&] { return log.queue()->Count() == 0; }));
    // Full batches go one after another without waiting for the flush time.
    EXPECT_EQ(service.uploadCount(), 3);
    EXPECT_EQ(Numbers(service.events()).size(), 120u);
}

TEST(EventUploader, AKilledBurstLosesNothingQueuedAndResendsNothingButItsLastAcknowledgedBatch) {
    tools::LocalService service(AnyPort());
    ASSERT_TRUE(service.Start());
    World world;
    const fs::path file = world.dataDir / DesktopEventLog::kFileName;

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string url = service.Url("/events");
    std::string fileArg = file.string();
    char* argv[] = {const_cast<char*>(ANALYTICS_BURST_CHILD), fileArg.data(), const_cast<char*>(url.c_str()),
                    nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, ANALYTICS_BURST_CHILD, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    // Read its reports until it has queued a good many and uploaded some, then kill it mid-burst.
    FILE* reports = fdopen(out[0], "r");
    int lastQueued = -1;
    char line[64];
    const auto end = std::chrono::steady_clock::now() + 15s;
    while (std::fgets(line, sizeof line, reports) && std::chrono::steady_clock::now() < end) {
        std::sscanf(line, "queued %d", &lastQueued);
        if (lastQueued >= 3000 && service.uploadCount() >= 10) break;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // What it said after the last line we read still counts.
    while (std::fgets(line, sizeof line, reports)) std::sscanf(line, "queued %d", &lastQueued);
    std::fclose(reports);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(lastQueued, 3000);
    // A batch the child sent just before the kill may still be in the server's hands: it counts as
    // the child's, so wait until the server has seen nothing new for a while before taking stock.
    for (int seen = -1, i = 0; i < 20 && seen != service.uploadCount(); ++i) {
        seen = service.uploadCount();
        std::this_thread::sleep_for(300ms);
    }
    const auto beforeRestart = service.uploads();
    ASSERT_GE(beforeRestart.size(), 10u);

    // The next start of the game sends what is left.
    HttpClient http(world.runtime);
    DesktopEventLog log(world.runtime, http, file, {url, 50, 0.05, 5});
    ASSERT_TRUE(log.queue());
    ASSERT_TRUE(StepUntil(
        world, [&] { return log.queue()->Count() == 0; }, 20s));

    const std::set<int64_t> taken = Numbers(service.events());
    for (int n = 0; n <= lastQueued; ++n)
        if (!taken.count(n)) ADD_FAILURE() << "event " << n << " was queued and lost";

    // Nothing the child had acknowledged and removed came again. Only the last batch acknowledged
    // before the kill may (its answer and the kill can cross), and the server then drops it by id.
    std::set<int64_t> lastAcked;
    for (auto it = beforeRestart.rbegin(); it != beforeRestart.rend(); ++it)
        if (it->status == 200) {
            lastAcked.insert(it->ids.begin(), it->ids.end());
            break;
        }
    const auto all = service.uploads();
    for (size_t i = 0; i < all.size(); ++i)
        for (int64_t id : all[i].duplicateIds)
            if (i < beforeRestart.size() || !lastAcked.count(id))
                ADD_FAILURE() << "event id " << id << " was sent again after it was acknowledged";
}

}  // namespace
}  // namespace vimo::platform
