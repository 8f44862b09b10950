#pragma once
// A scriptable games service for tests: the answers of silent and interactive sign-in and of
// reports, every call recorded, callbacks on a worker thread (Drain() waits for them).
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/CallbackThreads.h"
#include "platform/games/GamesPlatform.h"

namespace vimo::platform {

class FakeGamesPlatform : public GamesPlatform {
  public:
    // ---- script
    std::atomic<bool> silentSucceeds{false};
    std::atomic<bool> interactiveSucceeds{true};
    std::atomic<bool> reportSucceeds{true};
    std::string userName = "Tester";

    // ---- what was asked ("activate", "silent sign-in", "sign-in", "show")
    std::vector<std::string> Calls() const;
    int Count(const std::string& call) const;
    std::vector<std::pair<std::string, int64_t>> Reports() const;  // leaderboard, score
    void Drain() { threads_.Drain(); }

    void Activate(bool debugLog) override;
    bool IsAuthenticated() const override { return authenticated_.load(); }
    std::string UserName() const override { return authenticated_ ? userName : ""; }
    void Authenticate(bool silent, Callback onDone) override;
    void ReportScore(int64_t score, const std::string& leaderboardId, Callback onDone) override;
    void ShowLeaderboardUI() override;

  private:
    void Record(std::string call);
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::pair<std::string, int64_t>> reports_;
    std::atomic<bool> authenticated_{false};
    CallbackThreads threads_{2, 5};
};

}  // namespace vimo::platform
