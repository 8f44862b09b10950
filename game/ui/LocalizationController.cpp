#include "game/ui/LocalizationController.h"

// The language tables are loaded in a later change; until then every key is missing.
namespace vimo {

std::string LocalizationController::GetLocalizedValue(const std::string&) const {
    return "missingTextString";
}

std::string LocalizationController::getWatchVideoText(int coincount) const {
    return "Watch video and get " + std::to_string(coincount) + " coins";
}

std::string LocalizationController::getReachXLevelText(int level, const std::string& boostername) const {
    return "Reach level " + std::to_string(level) + " to unlock " + boostername;
}

}  // namespace vimo
