/*
 * Turns a reached level into a one-time event. SendLevelMilestone finds the row for the board side
 * and level, checks its play-time gate and passes the token to the live instance, whose coroutine
 * records it. The token list lives in memory and is cleared on teardown; the PlayerPrefs flag is
 * separate, and it alone stops a repeat.
 */
#include "services/analytics/AdjustEventManager.h"

#include "engine/core/Log.h"
#include "engine/services/PlayerPrefs.h"
#include "libs/utilities/PeltaTimer.h"
#include "libs/utilities/StaticReset.h"

namespace vimo {

namespace {
std::vector<std::string>& Tracked() {
    static std::vector<std::string> tokens;
    return tokens;
}
Runtime* s_trackedReset = nullptr;

struct Milestone {
    int side, level, minutes;
    const char* token;
};
constexpr Milestone kMilestones[] = {
    {4, 5, 0, AdjustEventManager::_4x4_REACH_LEVEL_5},
    {4, 10, 0, AdjustEventManager::_4x4_REACH_LEVEL_10},
    {4, 20, 0, AdjustEventManager::_4x4_REACH_LEVEL_20},
    {4, 50, 5, AdjustEventManager::_4x4_REACH_LEVEL_50},
    {4, 100, 10, AdjustEventManager::_4x4_REACH_LEVEL_100},
    {5, 5, 0, AdjustEventManager::_5x5_REACH_LEVEL_5},
    {5, 10, 0, AdjustEventManager::_5x5_REACH_LEVEL_10},
    {5, 20, 0, AdjustEventManager::_5x5_REACH_LEVEL_20},
    {5, 50, 5, AdjustEventManager::_5x5_REACH_LEVEL_50},
    {5, 100, 10, AdjustEventManager::_5x5_REACH_LEVEL_100},
    {5, 150, 15, AdjustEventManager::_5x5_REACH_LEVEL_150},
    {5, 200, 20, AdjustEventManager::_5x5_REACH_LEVEL_200},
    {5, 250, 25, AdjustEventManager::_5x5_REACH_LEVEL_250},
    {5, 500, 30, AdjustEventManager::_5x5_REACH_LEVEL_500},
};

// More than `minutes` of counted play.
bool IsTimeUp(int minutes) {
    // The bound is exclusive: for 5 minutes, exactly 300 seconds is still too few. Without a timer
    // the gate stays closed.
    auto* timer = PeltaTimer::Instance();
    return timer && timer->SecondsPast() > minutes * 60;
}
}  // namespace

bool AdjustEventManager::IsEventSentBefore(const std::string& token) {
    return PlayerPrefs::HasKey("ADJUSTEVENT_" + token);
}

void AdjustEventManager::SendAdjustEvent(const std::string& adjustEventToken) {
    if (!StartCoroutine(SendRoutine(adjustEventToken))) Debug::LogError("Firebase EventLog Error.");
}

// Takes the token by value, since the coroutine may outlive the caller's string.
Routine AdjustEventManager::SendRoutine(std::string token) {
    // No suspension lies between this check and the SetInt below, so another routine for the same
    // token cannot run in between.
    if (IsEventSentBefore(token)) {
        Debug::Log("Daha Once yollanmis bir Adjust Datasi yollanmaya calisildi...");
        co_await NextFrame();
        co_await NextFrame();
        co_return;
    }
    ResetOnTeardown(s_trackedReset, [] { Tracked().clear(); });
    Tracked().push_back(token);
    PlayerPrefs::SetInt("ADJUSTEVENT_" + token, 1);
    Debug::Log("Adjust event yollandı: " + token);
    co_await NextFrame();
}

void AdjustEventManager::SendLevelMilestone(int side, int level) {
    for (const Milestone& m : kMilestones) {
        if (m.side != side || m.level != level) continue;
        // A closed gate writes no flag, so a later call for the same side and level can still
        // send. Side 5, level 50 needs more than 300 seconds.
        if (m.minutes > 0 && !IsTimeUp(m.minutes)) return;
        if (auto* self = instance.get()) self->SendAdjustEvent(m.token);
        return;
    }
}

const std::vector<std::string>& AdjustEventManager::TrackedTokens() { return Tracked(); }

}  // namespace vimo
