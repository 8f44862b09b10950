/*
 * Records each call under the mutex before queueing any answer, so a test can read what was asked
 * at once, while callbacks and the signed-in flag follow from the worker threads.
 */
#include "platform/games/FakeGamesPlatform.h"

#include <algorithm>

namespace vimo::platform {

std::vector<std::string> FakeGamesPlatform::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

int FakeGamesPlatform::Count(const std::string& call) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

std::vector<std::pair<std::string, int64_t>> FakeGamesPlatform::Reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

void FakeGamesPlatform::Record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

void FakeGamesPlatform::Activate(bool) { Record("activate"); }

void FakeGamesPlatform::Authenticate(bool silent, Callback onDone) {
    Record(silent ? "silent sign-in" : "sign-in");
    // Read now, not when the callback runs, so changing the script later leaves queued answers
    // alone.
    const bool ok = silent ? silentSucceeds.load() : interactiveSucceeds.load();
    threads_.Post([this, ok, cb = std::move(onDone)] {
        // Set before the callback, which can then already see the player signed in.
        if (ok) authenticated_ = true;
        if (cb) cb(ok);
    });
}

void FakeGamesPlatform::ReportScore(int64_t score, const std::string& leaderboardId, Callback onDone) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back("report");
        reports_.emplace_back(leaderboardId, score);
    }
    // An empty leaderboard id fails whatever the script says, though the report stays recorded.
    const bool ok = reportSucceeds.load() && !leaderboardId.empty();
    threads_.Post([ok, cb = std::move(onDone)] {
        if (cb) cb(ok);
    });
}

void FakeGamesPlatform::ShowLeaderboardUI() { Record("show"); }

}  // namespace vimo::platform
