/*
 * Wires the page's buttons to the links in the economy settings. Awake fills the name-to-link map
 * and adds the listeners; a press plays the click, opens the link found by name and reports the
 * event.
 */
#include "game/economy/OtherGamesPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Button.h"
#include "game/common/SoundManager.h"
#include "game/economy/EconomySettings.h"
#include "services/analytics/FirebaseController.h"

namespace vimo {

void OtherGamesPanel::Awake() {
    // If two entries share a name, the later link wins.
    for (const auto& g : EconomySettings::Current().otherGames) _smartUrls[g.name] = g.link;
    Ref<OtherGamesPanel> self(this);
    if (backButton)
        backButton->onClick.AddListener([self] {
            if (self) self->EnablePage(false);
        });
    // Stops at the shorter list, so a button without a name gets no listener.
    for (size_t i = 0; i < gameButtons.size() && i < gameNames.size(); ++i) {
        const std::string name = gameNames[i];
        gameButtons[i]->onClick.AddListener([self, name] {
            if (!self) return;
            if (self->sound) self->sound->PlayButtonClick();
            self->OpenLink(name);
            FirebaseController::SendFirebaseData("c_try_our_other_games_" + name);
        });
    }
}

void OtherGamesPanel::EnablePage(bool ON) {
    // An unchanged state returns before the reordering below.
    if (node()->activeSelf() == ON) return;
    // Over the settings panel, which comes to the front when it opens.
    if (ON) node()->SetAsLastSibling();
    node()->SetActive(ON);
}

void OtherGamesPanel::OpenLink(const std::string& gameType) {
    auto it = _smartUrls.find(gameType);
    // A missing link is logged and OpenLink returns normally, so the press is still reported by
    // the listener.
    if (it == _smartUrls.end()) {
        Debug::LogWarning("OtherGamesPanel: no link for " + gameType);
        return;
    }
    if (auto* opener = runtime().GetService<UrlOpener>()) opener->Open(it->second);
}

}  // namespace vimo
