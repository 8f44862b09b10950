/*
 * Starts the shared play-time counter and compares it strictly: 5 minutes are not up at 300
 * counted seconds, but are at 301.
 */
#include "services/analytics/FraudPreventionHelper.h"

#include "libs/utilities/PeltaTimer.h"

namespace vimo {

void FraudPreventionHelper::Start() {
    if (auto* timer = PeltaTimer::Instance()) timer->StartTimer();
}

bool FraudPreventionHelper::IsTimeUp(int minute) {
    auto* timer = PeltaTimer::Instance();
    return timer && static_cast<int64_t>(minute) * 60 < timer->SecondsPast();
}

}  // namespace vimo
