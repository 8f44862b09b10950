#pragma once
// The level bar: every traced merge adds points; a full bar raises the level, slides in the
// level-finished panel with what the new level unlocks and, when it closes, plays a shower of
// bursts. Level and progress are kept per board size with the saved board.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/board/BoardShell.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class BoardManager;
class GameDataController;
class Image;
class LocalizationController;
class Node;
class SoundManager;
class Slider;
class Text;

class LevelManager : public Cloneable<LevelManager, SingletonBehaviour<LevelManager>> {
  public:
    Slider* levelslider = nullptr;
    Text* CurrentLevelText = nullptr;
    Text* NextLevelText = nullptr;

  private:
    int32_t _currentLevel = 1;

  public:
    int32_t NextLevel = 2;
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
    float MergeCount = 0;
    float ThresholdOfLevelUp = 20;
    bool IsPlaying = false;
    // Collaborators, handed in by the scene builder.
    Ref<GameDataController> gameData;
    Ref<BoardManager> boardManager;
    std::shared_ptr<const BoardShell> shell;
    Ref<SoundManager> soundManager;
    Ref<LocalizationController> localization;

    int32_t CurrentLevel() const { return _currentLevel; }
    void CurrentLevel(int32_t value);

    void InitLevel();
    int CalculateCurrentLevel();
    void UpdateMergeCount(int mergecountoneshot);
    void UpdateSlider();
    void UpdateSliderColorAndNumber();
    void SendLevelEventFirebase(int level);
    void OpenLevelFinisPopUp();
    void CloseLevelFinisPopUp();
    void SetIfBoosterShow();
    Routine LevelUpAnimation();

    void Awake() override;

  private:
    std::string Localized(const std::string& key) const;
    int BoardSide() const;
    void RequestNotificationPermission();
};

}  // namespace vimo
