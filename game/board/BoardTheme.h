#pragma once
// The ten ball colours a value or level number cycles through. They are the first ten ball colours
// of the game data (2 up to 1K), which the theme manager overwrites with the current theme's list
// whenever a theme is applied.
#include "engine/core/Math.h"
#include "game/board/GameDataController.h"

namespace vimo {

struct BoardTheme {
    // White without the game data (a scene built before it).
    static Color BallColor(const GameDataController* d, int index) {
        if (!d) return Color::white();
        const Color* const list[10] = {&d->boardItemColor2,   &d->boardItemColor4,   &d->boardItemColor8,
                                       &d->boardItemColor16,  &d->boardItemColor32,  &d->boardItemColor64,
                                       &d->boardItemColor128, &d->boardItemColor256, &d->boardItemColor512,
                                       &d->boardItemColor1K};
        return index >= 0 && index < 10 ? *list[index] : Color::white();
    }
};

}  // namespace vimo
