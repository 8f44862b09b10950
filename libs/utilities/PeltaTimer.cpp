/*
 * Counts unscaled frame time into whole seconds while started and not paused, and keeps the count
 * in PlayerPrefs. StartTimer loads the stored count, Update advances it, and Store writes it back
 * at intervals and on pause, stop or reset. SecondsUntilUpdateDue reads the same flags and
 * remainder as Update, so the two must change together.
 */
#include "libs/utilities/PeltaTimer.h"

#include <algorithm>
#include <limits>

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/services/PlayerPrefs.h"
#include "libs/storage/PlayerPrefsExtensions.h"
#include "libs/utilities/StaticReset.h"

namespace vimo {

PeltaTimer* PeltaTimer::Instance() {
    if (auto* live = instance.get()) return live;
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) {
        Debug::LogError("PeltaTimer --> Instance --> no runtime to create the timer in");
        return nullptr;
    }
    Node* node = rt->CreateNode("PeltaTimer");
    rt->DontDestroyOnLoad(node);
    instance = node->AddComponent<PeltaTimer>();
    // Clears the static reference with its runtime, so that a later runtime creates its own timer.
    ResetOnTeardown(s_resetRegistered, [] { instance.reset(); });
    return instance.get();
}

void PeltaTimer::SetIsPaused(bool paused) {
    isPaused = paused;
    if (!paused) return;
    justUnpaused = true;
    Store(false);
}

void PeltaTimer::StartTimer() {
    try {
        secondsPast = PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>(TIMER_SAVE_KEY, 0);
    } catch (const std::exception& e) {
        Debug::LogError(
            std::string("PeltaTimer --> StartTimer --> stored seconds unreadable, timer not started: ") +
            e.what());
        return;
    }
    isStarted = true;
    isPaused = false;
}

void PeltaTimer::StopTimer() {
    isStarted = false;
    Store(false);
}

void PeltaTimer::ResetTimer() {
    isStarted = false;
    isPaused = false;
    fraction = 0;
    secondsPast = 0;
    // Storing the zero matters: StartTimer reloads the stored count and would otherwise bring the
    // old one back.
    Store(false);
}

void PeltaTimer::OnApplicationPause(bool paused) { isPaused = paused; }

double PeltaTimer::SecondsUntilUpdateDue() const {
    if (!isStarted || isPaused) return kNeverDue;
    // Asks for a frame at once, because Update discards that frame's time; a longer wait would go
    // uncounted.
    if (justUnpaused) return 0;
    // The next whole second; one behind (a long frame's remainder) is caught up frame by frame.
    return std::max(0.0, 1.0 - static_cast<double>(fraction));
}

void PeltaTimer::Update() {
    if (!isStarted || isPaused) return;
    if (justUnpaused) {
        justUnpaused = false;
        return;
    }
    fraction += runtime().time.unscaledDeltaTime;
    if (fraction < 1) return;
    // Takes off one second only: a remainder of 0.4 plus a 2.5 s frame gives 2.9, counts one and
    // leaves 1.9 for later frames.
    fraction -= 1;
    // A tampered store could hand us the largest count: stay there rather than overflow.
    if (secondsPast == std::numeric_limits<int32_t>::max()) return;
    secondsPast += 1;
    // Multiples of 60 are also multiples of 5, so this test must come first: 55 is only stored, 60
    // is also flushed.
    if (secondsPast % 60 == 0)
        Store(true);
    else if (secondsPast % 5 == 0)
        Store(false);
}

void PeltaTimer::Store(bool flushToDisk) {
    try {
        PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(secondsPast, TIMER_SAVE_KEY);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("PeltaTimer --> Store --> seconds not stored: ") + e.what());
        return;
    }
    if (flushToDisk) PlayerPrefs::Save();
}

}  // namespace vimo
