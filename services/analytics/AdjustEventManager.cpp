/*
 * Sends an attribution event the first time a listed pair of board size and level is reached.
 * SendLevelMilestone finds the pair, checks the counted play time, turns the constant into a token
 * from the settings and passes it to SendAdjustEvent, which runs the sending as a coroutine. That
 * routine drops a token already marked in PlayerPrefs; otherwise it calls the platform first and
 * writes the mark last, so an exception leaves the token unmarked. The list of tracked tokens is
 * emptied at teardown.
 */
#include "services/analytics/AdjustEventManager.h"

#include "engine/core/Log.h"
#include "engine/services/PlayerPrefs.h"
#include "libs/utilities/StaticReset.h"
#include "platform/attribution/AttributionPlatform.h"
#include "platform/common/Settings.h"
#include "services/analytics/FraudPreventionHelper.h"

namespace vimo {

namespace {
std::vector<std::string>& Tracked() {
    static std::vector<std::string> tokens;
    return tokens;
}
Runtime* s_trackedReset = nullptr;

// A row matches one exact side and level. minutes is the play time required before sending, and 0
// means no such condition.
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

}  // namespace

bool AdjustEventManager::IsEventSentBefore(const std::string& token) {
    return PlayerPrefs::HasKey("ADJUSTEVENT_" + token);
}

void AdjustEventManager::SendAdjustEvent(const std::string& adjustEventToken) {
    if (!StartCoroutine(SendRoutine(adjustEventToken))) Debug::LogError("Firebase EventLog Error.");
}

// The token is taken by value because the coroutine can outlive the caller's string;
// SendLevelMilestone passes a temporary.
Routine AdjustEventManager::SendRoutine(std::string token) {
    if (IsEventSentBefore(token)) {
        Debug::Log("Daha Once yollanmis bir Adjust Datasi yollanmaya calisildi...");
        co_await NextFrame();
        co_await NextFrame();
        co_return;
    }
    try {
        // Without a platform only the call is skipped: the token is still recorded and marked
        // below.
        if (auto* attribution = platform::AttributionPlatform::Current()) attribution->TrackEvent(token);
    } catch (const std::exception& e) {
        // Not marked: a later milestone call tries again.
        Debug::LogError("Adjust EventLog Error.");
        Debug::LogWarning(std::string("AdjustEventManager --> SendRoutine() --> ") + e.what());
        co_return;
    }
    ResetOnTeardown(s_trackedReset, [] { Tracked().clear(); });
    Tracked().push_back(token);
    // The key must be built exactly as in IsEventSentBefore, or the token would be sent again.
    PlayerPrefs::SetInt("ADJUSTEVENT_" + token, 1);
    Debug::Log("Adjust event yollandı: " + token);
    co_await NextFrame();
}

void AdjustEventManager::SendLevelMilestone(int side, int level) {
    for (const Milestone& m : kMilestones) {
        if (m.side != side || m.level != level) continue;
        // A closed gate sends and marks nothing. For side 4, level 50, the row asks for 5 minutes,
        // so at 200 counted seconds this returns, and only another call with the same side and
        // level can send it.
        if (m.minutes > 0 && !FraudPreventionHelper::IsTimeUp(m.minutes)) return;
        if (auto* self = instance.get()) self->SendAdjustEvent(Token(m.token));
        return;
    }
}

const std::vector<std::string>& AdjustEventManager::TrackedTokens() { return Tracked(); }

std::string AdjustEventManager::Token(const std::string& constant) {
    // Read when a milestone is reached (a handful of times per installation), so a changed setting
    // needs no restart.
    std::string where;
    const nlohmann::json tokens = platform::SettingsSection("attribution.eventTokens", &where);
    // contains has to come before the subscript: on a const json, operator[] must not be given a
    // missing key.
    if (tokens.is_object() && tokens.contains(constant) && tokens[constant].is_string())
        return tokens[constant].get<std::string>();
    Debug::LogWarning("AdjustEventManager --> Token() --> no token for " + constant + " at " + where +
                      "; the constant's name stands in");
    return constant;
}

}  // namespace vimo
