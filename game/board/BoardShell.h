#pragma once
// What the board asks of the screens around it: the heads-up display, the panels, the pacing
// clocks, the shop and the rewarded videos. The board knows none of them; the scene's builder,
// which knows both sides, fills every hook and hands the whole set to the board's components.
// A set with a hook left empty is refused when the scene is built (Check), so the board never
// has to wonder whether a call it makes goes anywhere.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/common/Collaborators.h"
#include "game/rules/GameState.h"

namespace vimo {

class Button;
class Text;
struct Theme;

struct BoardShell {
    // ---- heads-up display
    std::function<void()> UpdateScoreText;             // the score of a game just started
    std::function<void()> SetScoreTextFromSavedState;  // the score of a game resumed
    std::function<void(bool)> ShowBestScoreLine;
    std::function<void()> SetBoosterButtonsCosts;
    std::function<void()> SetBoosterButtonsApperance;  // locks and costs after a level change
    // The booster's gameplay button (its face and icon are copied onto the level-finished card).
    std::function<Button*(BoosterButtons)> BoosterButton;
    // The lower line of the instruction strip, where a locked booster says which level opens it.
    std::function<Text*()> ReachLevelText;
    // The main menu hands over to the gameplay screen (menu play button off, slide in).
    std::function<void()> EnterGameplay;
    // A new game on a board of `side` starts its rewarded-booster offers again.
    std::function<void(int side)> ResetRewardedBoosterClaims;

    // ---- panels
    // Whether the new-game question or the end-of-game panel is the screen on top, and closing it.
    std::function<bool()> NewGameQuestionShown;
    std::function<void()> CloseNewGameQuestion;
    std::function<bool()> EndOfGamePanelShown;
    std::function<void()> CloseEndOfGamePanel;
    std::function<void()> OpenEndOfGamePanel;
    // The booster strip over the board: the instruction and the way back; the other buttons off.
    std::function<void(const std::string& instruction, const std::string& back)> ShowBoosterStrip;
    std::function<void()> HideBoosterStrip;
    std::function<void(const std::string&)> Warn;
    // The level-finished panel goes on top of the panel stack, Back running `back`; and leaves it.
    std::function<void(std::function<void()> back)> LevelPanelOpened;
    std::function<void()> LevelPanelClosed;

    // ---- economy and pacing
    std::function<void()> OpenShop;
    // The booster in use was paid by a rewarded video (no coins are charged for it).
    std::function<bool()> BoosterFromRewardedVideo;
    std::function<void()> EndRewardedBooster;
    std::function<void()> CancelHint;
    std::function<void()> StartPacingClocks;  // rate and full-screen clocks from the remote values
    std::function<void()> SavePacingClocks;
    // The theme the board's size buttons are coloured in (null: left as built).
    std::function<const Theme*()> CurrentTheme;

    // The names of the hooks left empty.
    std::vector<std::string> Missing() const {
        std::vector<std::string> m;
        auto need = [&m](bool set, const char* name) {
            if (!set) m.emplace_back(name);
        };
        need(bool(UpdateScoreText), "UpdateScoreText");
        need(bool(SetScoreTextFromSavedState), "SetScoreTextFromSavedState");
        need(bool(ShowBestScoreLine), "ShowBestScoreLine");
        need(bool(SetBoosterButtonsCosts), "SetBoosterButtonsCosts");
        need(bool(SetBoosterButtonsApperance), "SetBoosterButtonsApperance");
        need(bool(BoosterButton), "BoosterButton");
        need(bool(ReachLevelText), "ReachLevelText");
        need(bool(EnterGameplay), "EnterGameplay");
        need(bool(ResetRewardedBoosterClaims), "ResetRewardedBoosterClaims");
        need(bool(NewGameQuestionShown), "NewGameQuestionShown");
        need(bool(CloseNewGameQuestion), "CloseNewGameQuestion");
        need(bool(EndOfGamePanelShown), "EndOfGamePanelShown");
        need(bool(CloseEndOfGamePanel), "CloseEndOfGamePanel");
        need(bool(OpenEndOfGamePanel), "OpenEndOfGamePanel");
        need(bool(ShowBoosterStrip), "ShowBoosterStrip");
        need(bool(HideBoosterStrip), "HideBoosterStrip");
        need(bool(Warn), "Warn");
        need(bool(LevelPanelOpened), "LevelPanelOpened");
        need(bool(LevelPanelClosed), "LevelPanelClosed");
        need(bool(OpenShop), "OpenShop");
        need(bool(BoosterFromRewardedVideo), "BoosterFromRewardedVideo");
        need(bool(EndRewardedBooster), "EndRewardedBooster");
        need(bool(CancelHint), "CancelHint");
        need(bool(StartPacingClocks), "StartPacingClocks");
        need(bool(SavePacingClocks), "SavePacingClocks");
        need(bool(CurrentTheme), "CurrentTheme");
        return m;
    }

    // Throws std::logic_error naming every empty hook; `scene` says which build refused it.
    void Check(const std::string& scene) const {
        Collaborators::RefuseEmptyHooks(scene, "the board's", Missing());
    }
};

}  // namespace vimo
