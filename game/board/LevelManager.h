#pragma once
// The level bar: every traced merge adds points; a full bar raises the level, slides in the
// level-finished panel with what the new level unlocks and, when it closes, plays a shower of
// bursts. Level and progress are kept per board size with the saved board.
//
// The level and the bar's points are the game state's (GameDataController::puzzle()): the bar is
// a view of them. A traced merge adds its points in the move itself; the bar shows what the move
// returned.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/board/BoardShell.h"
#include "game/rules/Puzzle.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class BoardManager;
class GameDataController;
class Image;
class LevelManager;
class LocalizationController;
class Node;
class SoundManager;
class Slider;
class Text;

// A number of the level bar under the bar's own name, held by the game's state: reading it reads
// the state and writing it writes the state, so the bar keeps no copy to fall out of step.
class LevelBarNumber {
  public:
    LevelBarNumber(LevelManager* owner, float rules::LevelProgress::*field) : owner_(owner), field_(field) {}
    // A copy stands for the same bar until its owner rebinds it (LevelManager::Clone does).
    LevelBarNumber(const LevelBarNumber&) = default;
    // Assigning one to another copies the number, not which bar it belongs to.
    LevelBarNumber& operator=(const LevelBarNumber& o) { return *this = static_cast<float>(o); }
    LevelBarNumber& operator=(float value);
    operator float() const;  // NOLINT: reads like the number it stands for
    friend std::ostream& operator<<(std::ostream& out, const LevelBarNumber& n);

  private:
    friend class LevelManager;
    LevelManager* owner_;
    float rules::LevelProgress::*field_;
};

// The level after the current one, always the current level + 1.
class NextLevelNumber {
  public:
    explicit NextLevelNumber(const LevelManager* owner) : owner_(owner) {}
    NextLevelNumber(const NextLevelNumber&) = default;
    NextLevelNumber& operator=(const NextLevelNumber&) = delete;
    operator int32_t() const;  // NOLINT: reads like the number it stands for
    friend std::ostream& operator<<(std::ostream& out, const NextLevelNumber& n);

  private:
    friend class LevelManager;
    const LevelManager* owner_;
};

class LevelManager : public Cloneable<LevelManager, SingletonBehaviour<LevelManager>> {
  public:
    Slider* levelslider = nullptr;
    Text* CurrentLevelText = nullptr;
    Text* NextLevelText = nullptr;
    NextLevelNumber NextLevel{this};
    Node* LevelFinishMenu = nullptr;
    Text* infoText = nullptr;
    Text* congtext = nullptr;
    Image* sliderLoadImage = nullptr;
    Node* BurstPrefab = nullptr;
    Node* BurstTransform = nullptr;
    Image* CurrentLevelBG = nullptr;
    Node* CoinImage = nullptr;
    Image* BoosterButtonImage = nullptr;
    Image* BoosterButtonBG = nullptr;
    Node* UnLock = nullptr;
    Node* GoButton = nullptr;
    Node* CrossPromoOnFinishScreen = nullptr;
    // The bar's points, and the points the next level takes (set from the tunable whenever the
    // level is initialised).
    LevelBarNumber MergeCount{this, &rules::LevelProgress::points};
    LevelBarNumber ThresholdOfLevelUp{this, &rules::LevelProgress::threshold};
    bool IsPlaying = false;
    // Collaborators, handed in by the scene builder.
    Ref<GameDataController> gameData;
    Ref<BoardManager> boardManager;
    std::shared_ptr<const BoardShell> shell;
    Ref<SoundManager> soundManager;
    Ref<LocalizationController> localization;

    int32_t CurrentLevel() const { return Progress().level; }
    void CurrentLevel(int32_t value);

    void InitLevel();
    int CalculateCurrentLevel();
    // Adds a merge's points to the state's bar and shows them.
    void UpdateMergeCount(int mergecountoneshot);
    // Shows the points a move has already added to the state's bar: the bar's new value, or the
    // level-up the move made (the panel, the analytics, the notification permission).
    void ShowMergePoints(const rules::LevelUp& up);
    void UpdateSlider();
    void UpdateSliderColorAndNumber();
    void SendLevelEventFirebase(int level);
    void OpenLevelFinisPopUp();
    void CloseLevelFinisPopUp();
    void SetIfBoosterShow();
    Routine LevelUpAnimation();

    void Awake() override;
    // A copy's numbers are its own state's, not those of the bar it was copied from.
    std::unique_ptr<Component> Clone() const override;

  private:
    friend class LevelBarNumber;
    // The state's level and bar (a bar without game data shows level 1 and keeps nothing).
    const rules::LevelProgress& Progress() const;
    rules::LevelProgress* MutableProgress();
    void OpenLevelFinisPopUp(int32_t reached, int32_t from);
    void SetIfBoosterShow(int32_t reached);
    std::string Localized(const std::string& key) const;
    int BoardSide() const;
    void RequestNotificationPermission();
};

}  // namespace vimo
