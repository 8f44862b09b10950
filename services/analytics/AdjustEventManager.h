#pragma once
// Attribution milestones: reaching some levels on each board size, each reported at most once per
// installation (remembered under "ADJUSTEVENT_" + token), the later ones only after enough counted
// play. A tracked event goes to the attribution platform of the runtime and is recorded for the run;
// one the platform refuses is not marked, so a later call tries again.
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class AdjustEventManager : public Cloneable<AdjustEventManager, SingletonBehaviour<AdjustEventManager>> {
  public:
    // The milestones by name; their event tokens, issued by the attribution service, are settings
    // ("attribution.eventTokens", by these names). Token() gives the one to send.
    static constexpr const char* _4x4_REACH_LEVEL_5 = "_4x4_REACH_LEVEL_5";
    static constexpr const char* _4x4_REACH_LEVEL_10 = "_4x4_REACH_LEVEL_10";
    static constexpr const char* _4x4_REACH_LEVEL_20 = "_4x4_REACH_LEVEL_20";
    static constexpr const char* _4x4_REACH_LEVEL_50 = "_4x4_REACH_LEVEL_50";
    static constexpr const char* _4x4_REACH_LEVEL_100 = "_4x4_REACH_LEVEL_100";
    static constexpr const char* _5x5_REACH_LEVEL_5 = "_5x5_REACH_LEVEL_5";
    static constexpr const char* _5x5_REACH_LEVEL_10 = "_5x5_REACH_LEVEL_10";
    static constexpr const char* _5x5_REACH_LEVEL_20 = "_5x5_REACH_LEVEL_20";
    static constexpr const char* _5x5_REACH_LEVEL_50 = "_5x5_REACH_LEVEL_50";
    static constexpr const char* _5x5_REACH_LEVEL_100 = "_5x5_REACH_LEVEL_100";
    static constexpr const char* _5x5_REACH_LEVEL_150 = "_5x5_REACH_LEVEL_150";
    static constexpr const char* _5x5_REACH_LEVEL_200 = "_5x5_REACH_LEVEL_200";
    static constexpr const char* _5x5_REACH_LEVEL_250 = "_5x5_REACH_LEVEL_250";
    static constexpr const char* _5x5_REACH_LEVEL_500 = "_5x5_REACH_LEVEL_500";

    void SendAdjustEvent(const std::string& adjustEventToken);
    static bool IsEventSentBefore(const std::string& adjustEventToken);
    // The milestone of reaching `level` on a board of `side`, if the table has one and its
    // play-time gate is open. Works without the component in the scene (then nothing is sent).
    static void SendLevelMilestone(int side, int level);

    static const std::vector<std::string>& TrackedTokens();
    // The token of a milestone constant; the constant itself, with a warning, when none is set.
    static std::string Token(const std::string& constant);

  private:
    Routine SendRoutine(std::string token);
};

}  // namespace vimo
