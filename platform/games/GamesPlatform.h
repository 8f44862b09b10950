#pragma once
// What the game uses of a games service: activation, the local player (signed in or not, and the
// name), sign-in silently or through the service's own dialog, score reports to a leaderboard,
// and the service's leaderboard screen. Sign-in and report callbacks may arrive on a thread other
// than the main thread; the caller posts its work to the main thread.
//
// Implementations: DesktopGamesPlatform (a local profile and leaderboards kept in SQLite, with
// dialogs of our own), FakeGamesPlatform for tests. The one in use is a runtime service:
// GamesPlatform::Current().
#include <cstdint>
#include <functional>
#include <string>

namespace vimo::platform {

class GamesPlatform {
  public:
    using Callback = std::function<void(bool success)>;

    virtual ~GamesPlatform() = default;
    static GamesPlatform* Current();

    virtual void Activate(bool debugLog) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual std::string UserName() const = 0;
    // Silent: without any dialog, from what the service remembers of the player.
    virtual void Authenticate(bool silent, Callback onDone) = 0;
    virtual void ReportScore(int64_t score, const std::string& leaderboardId, Callback onDone) = 0;
    virtual void ShowLeaderboardUI() = 0;
};

}  // namespace vimo::platform
