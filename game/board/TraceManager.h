#pragma once
// Turns one finger's drag across the balls into a path, draws it as a line that follows the
// finger, previews the merged value, and on release merges the path into its last ball. In the
// Swap booster's mode it collects the two balls to exchange instead.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/UpdateSchedule.h"
#include "game/board/BoardShell.h"
#include "game/rules/BoardRules.h"
#include "game/rules/GameState.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class BoardItem;
class BoardManager;
class GameDataController;
class LevelManager;
class LocalizationController;
class SoundManager;
class Node;
class Text;
class UILineRenderer;

class TraceManager : public Cloneable<TraceManager, SingletonBehaviour<TraceManager>>, public UpdateSchedule {
  public:
    enum class MouseStates { Clicked = 0, Released = 1 };

    MouseStates mouseState = MouseStates::Released;
    std::vector<BoardItem*> SelectedBoardItems;
    Node* uilinerendererlastpoint = nullptr;
    UILineRenderer* lineRenderer = nullptr;
    BoardItem* collectedBoardItem = nullptr;
    Text* scoreInGame = nullptr;
    Text* bestScore = nullptr;
    Node* CelebrationPanel = nullptr;
    // Collaborators, handed in by the scene builder.
    Ref<BoardManager> boardManager;
    Ref<GameDataController> gameData;
    Ref<LevelManager> levelManager;
    Ref<SoundManager> soundManager;
    Ref<LocalizationController> localization;
    // The screens around the board (HUD, panels, rewarded videos, clocks).
    std::shared_ptr<const BoardShell> shell;
    // The new-game button, which steps aside for the preview while a path is traced.
    Node* NewGameButton = nullptr;
    // The names of the collaborators not handed in (empty when the scene is whole).
    std::vector<std::string> MissingCollaborators() const;
    // The text key of the last celebration shown.
    std::string lastCelebrationKey;

    void StartCollecting();
    void ReleaseCollecting();
    // Ends a held path without merging it (the player left the board with the finger down): the
    // selection, the line and the preview go, and the release that follows merges nothing.
    void DropPath();
    void TryAddMe(BoardItem* g);
    Routine checkCollectedBoardItems();
    void Celebrate(int count);
    Routine MergeButtonClick(BoardItem* g);

    void Start() override;
    void Update() override;
    double SecondsUntilUpdateDue() const override;

  private:
    GameState State() const;
    void SetState(GameState s);
    std::string Localized(const std::string& key) const;
    SoundManager* Sound() const;
    void SetNewGameButtonShown(bool on);
    void RebuildLine();
    // The score label's punch and the best score after a merge.
    void ShowScore(GameDataController& data, float punch, float duration, bool writeScore);
    // The balls at `emptied` leave the board and fly into `target` with their coins.
    void AbsorbInto(BoardManager& board, std::span<const board::Slot> emptied, BoardItem* target,
                    const std::function<void(BoardItem*, Vec3)>& fly);
    Routine SwapRelease();
    void ShowPreviewOff();
};

}  // namespace vimo
