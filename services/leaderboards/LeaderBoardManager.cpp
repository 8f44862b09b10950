/*
 * Signs the player in to the games platform and sends high scores to the leaderboard for the board
 * size. Awake fills in the leaderboard ids, Start tries a silent sign-in and ShowLeaderboard an
 * interactive one; success in either ends in SignedIn. Uploads pass through Report, which only
 * logs their outcome. The stored sign-in flag links runs: a failed silent attempt sets it and a
 * later success clears it.
 */
#include "services/leaderboards/LeaderBoardManager.h"

#include "engine/core/Log.h"
#include "engine/services/PlayerPrefs.h"
#include "libs/storage/PlayerPrefsExtensions.h"
#include "libs/storage/StorageErrors.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "platform/common/Settings.h"
#include "platform/games/GamesPlatform.h"
#include "services/analytics/FirebaseController.h"

namespace vimo {

namespace {

// Despite the name, 1 means that silent sign-in failed and is not tried again, while 0 or a
// missing key allows it.
constexpr const char* kSignInKey = "GoogleSignIn";

// A stored high score as the game keeps it; one that cannot be read uploads as 0.
int64_t StoredHighScore(int side) {
    // Side 5 reads "HighScoreNew5" and side 4 reads "HighScoreNew4"; a missing key gives 0.
    const std::string key = "HighScoreNew" + std::to_string(side);
    try {
        return PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>(key, 0);
    } catch (const StoredValueError& e) {
        Debug::LogError("stored " + key + " could not be read (" + e.what() + "); 0 is uploaded");
        return 0;
    }
}

}  // namespace

platform::GamesPlatform* LeaderBoardManager::Platform() { return platform::GamesPlatform::Current(); }

bool LeaderBoardManager::IsSignedIn() {
    auto* p = Platform();
    return p && p->IsAuthenticated();
}

void LeaderBoardManager::Awake() {
    SingletonBehaviour<LeaderBoardManager>::Awake();
    if (destroyRequested()) return;
    const auto s = platform::SettingsSection("leaderboards");
    if (!s.is_object()) return;
    auto fill = [&](std::string& field, const char* key) {
        // An id already set on the component wins over the settings, and a key absent from both
        // leaves the field empty.
        if (field.empty()) field = s.value(key, std::string());
    };
    fill(LeaderboardId_5x5ForAndroid, "android5x5");
    fill(LeaderboardId_4x4ForAndroid, "android4x4");
    fill(LeaderboardIdForIOS, "ios5x5");
    fill(LeaderboardIdForIOS_4x4, "ios4x4");
}

void LeaderBoardManager::Start() {
    auto* p = Platform();
    if (!p) return;
    p->Activate(true);
    if (PlayerPrefs::GetInt(kSignInKey, 0) != 0) {
        Debug::Log("Adam izin vermediiiiiiiiiii");
        return;
    }
    if (p->IsAuthenticated()) return;
    p->Authenticate(true, [self = Ref<LeaderBoardManager>(this)](bool success) {
        ThreadDispatcher::AddAction([self, success] {
            if (!self) return;
            if (success) {
                self->SignedIn(false);
            } else {
                Debug::Log("++++++++++++++++++ Authentication failed");
                PlayerPrefs::SetInt(kSignInKey, 1);
                PlayerPrefs::Save();
            }
        });
    });
}

// Both kinds of sign-in clear the stored flag, so the next start tries silently again, but only an
// interactive one uploads the stored scores.
void LeaderBoardManager::SignedIn(bool interactive) {
    isActivate = isInitialize = true;
    auto* p = Platform();
    Debug::Log("Signed in as: " + (p ? p->UserName() : std::string()));
    PlayerPrefs::SetInt(kSignInKey, 0);
    PlayerPrefs::Save();
    if (!interactive) return;
    Report(StoredHighScore(5), LeaderboardId_5x5ForAndroid);
    Report(StoredHighScore(4), LeaderboardId_4x4ForAndroid);
}

void LeaderBoardManager::Report(int64_t score, const std::string& leaderboardId) {
    auto* p = Platform();
    if (!p) return;
    p->ReportScore(score, leaderboardId, [](bool success) {
        ThreadDispatcher::AddAction(
            [success] { Debug::Log(success ? "Update Score Success" : "Update Score Fail"); });
    });
}

void LeaderBoardManager::ReportScore(int64_t score) {
    auto* self = instance.get();
    if (!self || !IsSignedIn()) return;
    // Size 5 selects the 5x5 id and size 4 the 4x4 id. Any other size, including the 0 of a
    // missing key, passes on an empty id.
    const int size = PlayerPrefs::GetInt("boardSize", 0);
    Report(score, size == 5   ? self->LeaderboardId_5x5ForAndroid
                  : size == 4 ? self->LeaderboardId_4x4ForAndroid
                              : std::string());
}

void LeaderBoardManager::ShowLeaderboard() {
    auto* p = Platform();
    if (IsSignedIn()) {
        // The pointer cannot be null here, because IsSignedIn is true only when the platform
        // exists.
        p->ShowLeaderboardUI();
    } else if (!p) {
        Debug::Log("++++++++++++++++++ Authentication failed");
    } else {
        // Success uploads the scores but does not open the leaderboard; that takes another call. A
        // failure leaves the stored flag as it was, so it does not stop the silent attempt at the
        // next start.
        p->Authenticate(false, [self = Ref<LeaderBoardManager>(this)](bool success) {
            ThreadDispatcher::AddAction([self, success] {
                if (!self) return;
                if (success)
                    self->SignedIn(true);
                else
                    Debug::Log("++++++++++++++++++ Authentication failed");
            });
        });
    }
    FirebaseController::SendFirebaseData("ce_leaderboard_click");
}

}  // namespace vimo
