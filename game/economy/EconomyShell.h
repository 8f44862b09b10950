#pragma once
// What the economy asks of the screens around it: which screen is in front, the panel stack its
// shop, watch and rating panels open on, the Back key the daily gift holds, and the little scale
// tweens of the gameplay screen. The economy knows no screen manager; the scene's builder, which
// knows both sides, fills every hook (with weak references: a call after the scene has gone does
// nothing) and hands the whole set to the economy's components. A set with a hook left empty is
// refused when the scene is built (Check).
#include <functional>
#include <string>
#include <vector>

#include "game/common/Collaborators.h"
#include "game/common/Screens.h"

namespace vimo {

class Node;

struct EconomyShell {
    // ---- the screen in front
    // Whether `screen` is the active one (false once the screens have gone).
    std::function<bool(Screens screen)> IsActiveScreen;

    // ---- the panel stack
    // `panel` goes on top as `screen`, Back running `close` while it is there. Returns the screen
    // that was active before, for the caller to give back when the panel was never stacked.
    std::function<Screens(Node* panel, Screens screen, std::function<void()> close)> OpenPanel;
    // `panel` leaves the stack and the screen it covered comes back; a panel that was not on the
    // stack makes `otherwise` the active screen instead.
    std::function<void(Node* panel, Screens otherwise)> ClosePanel;
    // While held, Back does nothing (a panel that must be answered is up).
    std::function<void(bool held)> HoldBack;

    // ---- the gameplay screen
    std::function<void(Node*)> ScaleUp;
    std::function<void(Node*)> ScaleDown;
    // The lower line of the booster strip (which level opens a booster) goes away: a booster paid by
    // a video is in use.
    std::function<void()> HideReachLevelText;

    // The names of the hooks left empty.
    std::vector<std::string> Missing() const {
        std::vector<std::string> m;
        auto need = [&m](bool set, const char* name) {
            if (!set) m.emplace_back(name);
        };
        need(bool(IsActiveScreen), "IsActiveScreen");
        need(bool(OpenPanel), "OpenPanel");
        need(bool(ClosePanel), "ClosePanel");
        need(bool(HoldBack), "HoldBack");
        need(bool(ScaleUp), "ScaleUp");
        need(bool(ScaleDown), "ScaleDown");
        need(bool(HideReachLevelText), "HideReachLevelText");
        return m;
    }

    // Throws std::logic_error naming every empty hook; `scene` says which build refused it.
    void Check(const std::string& scene) const {
        Collaborators::RefuseEmptyHooks(scene, "the economy's", Missing());
    }
};

}  // namespace vimo
