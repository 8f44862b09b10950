#pragma once
// The play-time gate of the later attribution milestones: it starts the play-time counter when it
// starts (nothing else does), and IsTimeUp tells whether more than that many minutes were counted,
// summed over all runs.
#include "libs/utilities/MonoSingleton.h"

namespace vimo {

class FraudPreventionHelper : public Cloneable<FraudPreventionHelper, MonoSingleton<FraudPreventionHelper>> {
  public:
    void Start() override;
    // minute * 60 < counted seconds; false while there is no counter.
    static bool IsTimeUp(int minute);
};

}  // namespace vimo
