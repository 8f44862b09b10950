/*
 * Answers sign-in from the component's two flags; without an instance, or with either flag off,
 * the player counts as signed out.
 */
#include "services/leaderboards/LeaderBoardManager.h"

#include "engine/core/Log.h"

namespace vimo {

bool LeaderBoardManager::IsSignedIn() {
    auto* self = instance.get();
    return self && self->isActivate && self->isInitialize;
}

void LeaderBoardManager::ReportScore(int64_t) {
    if (!IsSignedIn()) return;
}

void LeaderBoardManager::ShowLeaderboard() { Debug::Log("++++++++++++++++++ Authentication failed"); }

}  // namespace vimo
