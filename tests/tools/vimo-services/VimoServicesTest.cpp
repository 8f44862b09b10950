// Runs the built vimo-services as a person would, on a free port and with a time limit of its own,
// and talks to it through the game's web client.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/services/HttpClient.h"

// POSIX leaves this declaration to the program; it is passed to posix_spawn so that the child
// inherits the test's environment.
extern char** environ;

namespace vimo {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each turn steps the runtime by 1/60 s but sleeps only 1 ms, so runtime time can outpace real
// time. The 5 s limit is therefore taken from the steady clock.
HttpResult Wait(Runtime& rt, HttpRequest request) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!request.isDone() && std::chrono::steady_clock::now() < end) {
        rt.Step(1.f / 60.f);
        std::this_thread::sleep_for(1ms);
    }
    return request.result();
}

TEST(VimoServices, ServesTheRemoteValuesTakesUploadsOnceAndAnswersTheProbe) {
    const fs::path dir = fs::temp_directory_path() / ("vimo-services-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string portFile = (dir / "port").string();
    const char* argv[] = {VIMO_SERVICES_BINARY, "--port", "0",           "--seconds",      "20",
                          "--fail-uploads",     "1",      "--port-file", portFile.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, with 0 for success.
    ASSERT_EQ(posix_spawn(&pid, VIMO_SERVICES_BINARY, nullptr, nullptr, const_cast<char**>(argv), environ),
              0);
    int port = 0;
    // Port 0 lets the system choose, so the real number comes from the port file. A missing or
    // empty file leaves `port` at 0 and the loop tries again, 500 times 10 ms, about 5 s.
    for (int i = 0; i < 500 && !port; ++i) {
        std::this_thread::sleep_for(10ms);
        std::ifstream(portFile) >> port;
    }
    ASSERT_GT(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    Runtime rt;
    HttpClient http(rt);
    HttpResult config = Wait(rt, http.Get(base + "/config", 5));
    ASSERT_EQ(config.statusCode, 200);
    const auto doc = nlohmann::json::parse(config.body);
    EXPECT_EQ(doc.size(), 30u);
    EXPECT_EQ(doc["shuffle_cost"], "100");
    EXPECT_EQ(Wait(rt, http.Head(base + "/probe", 5)).statusCode, 200);

    const std::string batch = R"({"installation":"abc","events":[{"id":1,"name":"a"},{"id":2,"name":"b"}]})";
    // --fail-uploads 1 turns away this first upload. The retry below must count both events as
    // accepted, which shows the refused batch left nothing behind.
    EXPECT_EQ(Wait(rt, http.Post(base + "/events", batch, "application/json", 5)).statusCode, 503);
    HttpResult first = Wait(rt, http.Post(base + "/events", batch, "application/json", 5));
    EXPECT_EQ(first.statusCode, 200);
    EXPECT_EQ(nlohmann::json::parse(first.body)["accepted"], 2);
    HttpResult again = Wait(rt, http.Post(base + "/events", batch, "application/json", 5));
    EXPECT_EQ(nlohmann::json::parse(again.body)["duplicates"], 2);
    EXPECT_EQ(Wait(rt, http.Post(base + "/events", "garbage", "application/json", 5)).statusCode, 400);
    // Still two events after four posts: neither the repeated batch nor the garbage added any.
    EXPECT_EQ(nlohmann::json::parse(Wait(rt, http.Get(base + "/events", 5)).body).size(), 2u);

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // WIFEXITED is false for a process killed by the signal, so this demands that SIGTERM leads to
    // an orderly exit with code 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vimo
