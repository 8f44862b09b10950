#pragma once

namespace vimo {

// Which consent user interface applies to this player.
enum class PeltaGdprType {
    Default = 0,  // the consent platform's privacy options form
    Custom = 1,   // the game's own dialog (California, Virginia)
    None = 2,     // nothing to show
};

}  // namespace vimo
