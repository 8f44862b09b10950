#pragma once
// Owns the board: the size, the grid of balls and the place of every slot, new games, spawning
// with the coin rule, the fall and refill after a merge, the saved board of each size, the
// game-over check and the hint, and the four booster buttons.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/board/BoardShell.h"
#include "game/rules/BoardRules.h"
#include "game/rules/GameState.h"
#include "game/rules/Puzzle.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class BoardItem;
class Button;
class GameDataController;
class LevelManager;
class LocalizationController;
class SoundManager;
class Node;
class Text;

class BoardManager : public Cloneable<BoardManager, SingletonBehaviour<BoardManager>> {
  public:
    int32_t row = 0, column = 0;
    std::vector<Node*> BoardLocationsObjects5X5, BoardLocationsObjects4X4;
    // BoardItems[r][c]; null for an empty slot.
    std::vector<std::vector<BoardItem*>> BoardItems;
    std::vector<std::vector<Vec2>>* BoardLocations = nullptr;
    std::vector<std::vector<Vec2>> BoardLocations5X5, BoardLocations4X4;
    Node* BoardItemPrefabClone = nullptr;
    Node* BoardItemPrefab = nullptr;
    Node* BoardPanel = nullptr;
    static inline int32_t coinCounter = 0;
    // Collaborators, handed in by the scene builder.
    Ref<GameDataController> gameData;
    Ref<LevelManager> levelManager;
    Ref<SoundManager> soundManager;
    Ref<LocalizationController> localization;
    // The screens around the board (HUD, panels, shop, rewarded videos, clocks).
    std::shared_ptr<const BoardShell> shell;
    // The names of the collaborators not handed in (empty when the scene is whole).
    std::vector<std::string> MissingCollaborators() const;
    Button* ShopButton = nullptr;
    Node* ShopButtonposition = nullptr;
    Button* _4X4Button = nullptr;
    Button* _5X5Button = nullptr;
    Text* BoardSizeText = nullptr;
    float BallSizeFor4 = 0, BallSizeFor5 = 0;
    BoardSize boardSize = BoardSize::_5X5;
    std::vector<BoardSize> boardSizes{BoardSize::_5X5, BoardSize::_4X4};
    std::vector<int32_t> puzzleState, puzzleStateStar;

    // ---- grid and spawning
    void InitBoardSize(int size);
    void ToogleBoardSize();
    void SetBoardButtonColors();
    void SetBoardContainer();
    void InitBoardLocations();
    void setBoardLocations();
    void ClearBoard();
    void PlayNewGame();
    Routine FullBoardForNewGame();
    void generateBoardItemAndSetBoard(int r, int c);
    Node* InstantiateRandomBoardItem();
    Routine ResetBoardAfterSwipe();

    // ---- saved board
    void SavePuzzleState();
    int GetPuzzleState();
    Routine LoadBoardFromSavedState();
    void ResetGamesState();
    void MediationForPlayerPrefKeys(const std::string& key, int type);
    void ResumeGame();

    // ---- game over and hints
    Routine CheckGameIsOver();
    void GameOver();
    Routine GameOverAnimation();
    Routine CheckForHint();

    // ---- boosters
    void Shuffle();
    void Swap();
    void Hammer();
    void Collect();
    void ShuffleBoard();
    void DeleteBoardItem(BoardItem* g);
    // The two analytics events of a booster: prefix + size + level, then the plain name.
    void SendBoosterEvents(const std::string& name) const;

    // The puzzle in play, the one source of the balls' values and coins and of score, high score,
    // credit, level and points: the game data's state. Every move (a traced path, a booster, the
    // fall and refill, a new game, a loaded board) is applied to it first and BoardItems then show
    // it; the stored board is written from it.
    rules::Puzzle& puzzle();
    const rules::Puzzle& puzzle() const;
    // The values of the grid as the rules see them (0 for an empty slot).
    board::Grid Snapshot() const;
    // A copy of the puzzle in play.
    rules::Puzzle PuzzleNow() const { return puzzle(); }
    // True while a booster's move runs: the board takes no input until it has ended.
    bool BoosterMoveRunning() const { return boosterMoveRunning_; }
    // Holds the board's input off for a booster's move; releasing it (or its end) lets input in again.
    class BoosterMoveGuard {
      public:
        explicit BoosterMoveGuard(bool& flag) : flag_(&flag) { flag = true; }
        ~BoosterMoveGuard() { release(); }
        BoosterMoveGuard(const BoosterMoveGuard&) = delete;
        BoosterMoveGuard& operator=(const BoosterMoveGuard&) = delete;
        void release() {
            if (flag_) *flag_ = false;
            flag_ = nullptr;
        }

      private:
        bool* flag_;
    };
    BoosterMoveGuard HoldInputForBooster() { return BoosterMoveGuard(boosterMoveRunning_); }
    BoardItem* ItemAt(int r, int c) const;
    // The board's view follows a move: the ball at [r, c] leaves the grid (it may still be flying),
    // or `item` takes slot [r, c].
    void Vacate(int r, int c);
    void Place(BoardItem* item, int r, int c);
    Vec2 SlotPosition(int r, int c) const;

    void Awake() override;
    void Start() override;

  private:
    // The board's state when no game data was handed in (the scene builder refuses such a scene).
    rules::Puzzle detached_;
    // The ball of the state's slot [r, c] falling in from above the board.
    void DropInStateBall(int r, int c);
    GameDataController* Data() const;
    GameState State() const;
    void SetState(GameState s);
    SoundManager* Sound() const;
    std::string Localized(const std::string& key) const;
    int CurrentLevel() const;
    bool RewardedBooster() const;
    void AllocateBoardItems();
    void ApplySize(int size);
    void SetBallSize(float size, float coinSize);
    Node* CreateBall(int r, int c, int32_t value, bool coin);
    // The value and coin of the next new ball, from the runtime's draws and the coin rule.
    rules::Spawn DrawSpawn();
    Node* InstantiateBall(int32_t value, bool coin);
    void PlaceDroppedBall(Node* ball, int r, int c);
    bool gameOverRunning_ = false;
    bool boosterMoveRunning_ = false;
    Routine DeleteAfterShrink(BoardItem* g);
    void EnterBoosterMode(GameState mode, const char* instructionKey);
    void CancelBoosterMode();
};

}  // namespace vimo
