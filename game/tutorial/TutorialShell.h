#pragma once
// What the booster demonstrations ask of the screens around them: a place on the panel stack while
// their panel shows. The demonstrations know no screen manager; the scene's builder, which knows
// both, fills the hooks. A set with a hook left empty is refused when the demonstrations are built
// (Check), so opening and closing the panel never goes nowhere.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/common/Collaborators.h"

namespace vimo {

class Node;

struct TutorialShell {
    // The demonstration panel goes on top of the panel stack, Back running `back` while it is there.
    std::function<void(Node* panel, std::function<void()> back)> PanelOpened;
    // The panel has closed: it leaves the stack and the screen beneath it is in front again.
    std::function<void(Node* panel)> PanelClosed;

    // The names of the hooks left empty.
    std::vector<std::string> Missing() const {
        std::vector<std::string> m;
        if (!PanelOpened) m.emplace_back("PanelOpened");
        if (!PanelClosed) m.emplace_back("PanelClosed");
        return m;
    }

    // Throws std::logic_error naming every empty hook; `scene` says which build refused it.
    void Check(const std::string& scene) const {
        Collaborators::RefuseEmptyHooks(scene, "the booster demonstrations'", Missing());
    }
};

}  // namespace vimo
