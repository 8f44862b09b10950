#pragma once
// Owns the board: the size, the grid of balls and the place of every slot, new games, spawning
// with the coin rule, the fall and refill after a merge, the saved board of each size, the
// game-over check and the hint, and the four booster buttons.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/board/BoardRules.h"
#include "game/board/GameState.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class BoardItem;
class Button;
class Node;
class Text;
class ThemeManager;

class BoardManager : public SingletonBehaviour<BoardManager> {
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
    Button* ShopButton = nullptr;
    Node* ShopButtonposition = nullptr;
    Button* _4X4Button = nullptr;
    // The current theme's colours for the size buttons (SetBoardButtonColors); handed in by the
    // scene's builder.
    const ThemeManager* themes = nullptr;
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
    static void SendBoosterEvents(const std::string& name);

    // The values of the grid as the rules see them (0 for an empty slot).
    board::Grid Snapshot() const;
    BoardItem* ItemAt(int r, int c) const;
    Vec2 SlotPosition(int r, int c) const;

    void Awake() override;
    void Start() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

  private:
    void AllocateBoardItems();
    void ApplySize(int size);
    void SetBallSize(float size, float coinSize);
    Node* CreateBall(int r, int c, int32_t value, bool coin);
    Routine DeleteAfterShrink(BoardItem* g);
    void EnterBoosterMode(GameState mode, const char* instructionKey);
    void CancelBoosterMode();
};

}  // namespace vimo
