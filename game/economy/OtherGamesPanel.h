#pragma once
// The page of the maker's other games, reached from the settings panel: one button per promoted
// game opens its tracking link and reports the press; the back button hides the page. The games,
// their titles and links are the "otherGames" list of the economy settings.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace vimo {

class Button;
class SoundManager;

class OtherGamesPanel : public Cloneable<OtherGamesPanel> {
  public:
    // ---- scene data
    std::vector<Button*> gameButtons;    // in the order of `gameNames`
    std::vector<std::string> gameNames;  // the short name of each game, as in its analytics event
    Button* backButton = nullptr;
    Ref<SoundManager> sound;  // handed in by the builder

    // game short name -> tracking link, filled when the component is woken
    std::map<std::string, std::string> _smartUrls;

    void Awake() override;
    // Shows or hides the page; nothing happens when it already is in that state.
    void EnablePage(bool ON);
    void OpenLink(const std::string& gameType);
};

}  // namespace vimo
