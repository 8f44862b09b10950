#pragma once
// High scores on the games service's leaderboards, one per board size. At start a silent sign-in
// is tried unless an earlier attempt failed ("GoogleSignIn" 1); a new high score is reported at
// once while signed in; the trophy button shows the service's leaderboards, or first signs the
// player in and uploads both stored high scores. The service is the runtime's GamesPlatform;
// without one the player is never signed in. Its callbacks may come from any thread: their work is
// posted to the main thread. Survives scene loads; a second copy removes itself.
#include <cstdint>
#include <string>

#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

namespace platform {
class GamesPlatform;
}

class LeaderBoardManager : public Cloneable<LeaderBoardManager, SingletonBehaviour<LeaderBoardManager>> {
  public:
    // Empty: "leaderboards" -> "android5x5" / "android4x4" / "ios5x5" / "ios4x4" of the settings.
    std::string LeaderboardId_5x5ForAndroid, LeaderboardId_4x4ForAndroid;
    std::string LeaderboardIdForIOS, LeaderboardIdForIOS_4x4;
    bool isActivate = false;
    bool isInitialize = false;

    void Awake() override;
    void Start() override;

    static bool IsSignedIn();
    // Called when the high score rises; the leaderboard follows the stored board size.
    static void ReportScore(int64_t score);
    void ShowLeaderboard();

  private:
    static platform::GamesPlatform* Platform();
    void SignedIn(bool interactive);
    static void Report(int64_t score, const std::string& leaderboardId);
};

}  // namespace vimo
