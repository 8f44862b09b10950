#pragma once
// High scores on the games service's leaderboards, one per board size. No games service is linked
// here, so the player is never signed in: a report does nothing (scores reached while signed out
// are not queued) and showing the leaderboard only logs that sign-in is unavailable.
#include <cstdint>

#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class LeaderBoardManager : public SingletonBehaviour<LeaderBoardManager> {
  public:
    bool isActivate = false;
    bool isInitialize = false;

    static bool IsSignedIn();
    // Called when the high score rises; works without the component in the scene.
    static void ReportScore(int64_t score);
    void ShowLeaderboard();

    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace vimo
