#pragma once
// The first-game tutorial's board and its three lessons: two 2s into a 4, a 16 in two moves, and
// twelve 2s into a 16 with one long path. After the third lesson, or the skip button, it opens
// the main scene. It stores nothing: whether the tutorial opens belongs to the start scene and
// the settings.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend/InputScript.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/common/Theme.h"
#include "game/rules/Puzzle.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class BoardItem1;
class GameDataController;
class LocalizationController;
class Node;
class SoundManager;
class Text;

class BoardManagerForTutorial
    : public Cloneable<BoardManagerForTutorial, SingletonBehaviour<BoardManagerForTutorial>> {
  public:
    int32_t row = 4, column = 4;
    // Marker i * column + j is slot [i, j], row 0 at the bottom.
    std::vector<Node*> BoardLocationsObjects;
    // Weak: a ball absorbed by a merge is already gone when the board is cleared.
    std::vector<Ref<Node>> BoardLocationsObjectsRemove;
    // BoardItems[r][c]; null for an empty slot.
    std::vector<std::vector<BoardItem1*>> BoardItems;
    std::vector<std::vector<Vec2>> BoardLocations;
    Node* BoardItemPrefabClone = nullptr;
    Node* BoardItemPrefab = nullptr;
    Node* BoardPanel = nullptr;
    Node* BacboardPanel = nullptr;
    int32_t stepNumber = 1;
    Text* UpperText = nullptr;
    Text* LoverText = nullptr;
    std::vector<Theme> themes;
    // The long-lived game data, sound and texts, handed in by the tutorial's scene builder (the game
    // data may not exist yet on the very first launch).
    Ref<GameDataController> gameData;
    Ref<SoundManager> soundManager;
    Ref<LocalizationController> localization;
    RoutineHandle third;

    void setBoardColors();
    void setBoardLocations();
    void ClearBoard(bool skiptext);
    void generateBoardItemAndSetBoard(int r, int c, int32_t amount);
    Routine FirstStep();
    Routine SecondStep();
    Routine ThirdStep(bool skiptext);
    Routine ResetBoardAfterSwipe();
    void CheckStepIsFinis();
    void CheckFirstStep();
    void CheckSecondStep();
    void CheckThirdStep();
    Routine GotoMainGame();
    // The skip button.
    void main();

    bool InGrid(int r, int c) const {
        return r >= 0 && c >= 0 && r < static_cast<int>(BoardItems.size()) &&
               c < static_cast<int>(BoardItems[static_cast<size_t>(r)].size());
    }
    BoardItem1* ItemAt(int r, int c) const {
        return InGrid(r, c) ? BoardItems[static_cast<size_t>(r)][static_cast<size_t>(c)] : nullptr;
    }
    Vec2 SlotPosition(int r, int c) const;
    // The lesson's balls as the rules see them (no coins, no scores).
    rules::Puzzle PuzzleNow() const;
    // The theme index the balls take their colours from: the stored "Theme" held inside the list.
    int ThemeIndex() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void SetLines(const char* upperKey, const char* lowerKey);
    void FadeLines(float alpha);
    // Value of the last ball in row-major order and how many balls the board holds.
    struct Census {
        int count = 0;
        int32_t lastValue = 0;
    };
    Census CountBalls() const;
    void PlaceTwelveTwos();
    bool leaving_ = false;
    // Lets an input script's "drag" find the tutorial's slots while this board exists.
    InputScript::SlotLocator locator_;
};

}  // namespace vimo
