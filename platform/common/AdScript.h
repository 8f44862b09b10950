#pragma once
// How a scripted ad unit answers, shared by the fake ad SDKs and the house-ad network.
#include <deque>
#include <optional>
#include <string>

namespace vimo::platform {

enum class LoadOutcome { Fill, NoFill, Error };
// Complete: shown to its end (a rewarded ad grants its reward, then closes). CloseEarly: closed
// before the reward. FailToShow: the display fails.
enum class ShowOutcome { Complete, CloseEarly, FailToShow };

const char* ToString(LoadOutcome outcome);
const char* ToString(ShowOutcome outcome);

struct AdUnitScript {
    // Answers for the next loads, oldest first. When empty, `defaultLoad` answers; when that is
    // empty too the load stays pending until the test answers it (a slow load).
    std::deque<LoadOutcome> loads;
    std::optional<LoadOutcome> defaultLoad = LoadOutcome::Fill;
    std::deque<ShowOutcome> shows;
    ShowOutcome defaultShow = ShowOutcome::Complete;

    // Takes the answer for a load that has just been asked for, if there is one now.
    std::optional<LoadOutcome> NextLoad() {
        if (!loads.empty()) {
            auto o = loads.front();
            loads.pop_front();
            return o;
        }
        return defaultLoad;
    }
    ShowOutcome NextShow() {
        if (shows.empty()) return defaultShow;
        auto o = shows.front();
        shows.pop_front();
        return o;
    }
};

inline const char* ToString(LoadOutcome outcome) {
    switch (outcome) {
        case LoadOutcome::Fill:
            return "Fill";
        case LoadOutcome::NoFill:
            return "NoFill";
        case LoadOutcome::Error:
            return "Error";
    }
    return "?";
}

inline const char* ToString(ShowOutcome outcome) {
    switch (outcome) {
        case ShowOutcome::Complete:
            return "Complete";
        case ShowOutcome::CloseEarly:
            return "CloseEarly";
        case ShowOutcome::FailToShow:
            return "FailToShow";
    }
    return "?";
}

}  // namespace vimo::platform
