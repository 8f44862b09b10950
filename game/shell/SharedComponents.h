#pragma once
// The two process-wide components most of the shell reaches while it runs: the sound manager and
// the game data owner. One definition for every file that needs them; either may be absent (a
// test scene without sound), so callers check.
#include "game/board/GameDataController.h"
#include "game/common/SoundManager.h"

namespace vimo::shared {

inline SoundManager* Sound() { return SoundManager::instance.get(); }
inline GameDataController* Data() { return GameDataController::instance.get(); }

}  // namespace vimo::shared
