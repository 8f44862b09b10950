#pragma once
// The tutorial's tracing: the same path rule and merge value as the game's, on the tutorial's
// balls, quiet while tracing and with the preview ball kept hidden. A release merges the path,
// lets the tutorial board fall and has the board check the lesson.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class BoardItem1;
class BoardManagerForTutorial;
class GameDataController;
class SoundManager;
class Node;
class UILineRenderer;

class TraceManagerForTutorial
    : public Cloneable<TraceManagerForTutorial, SingletonBehaviour<TraceManagerForTutorial>> {
  public:
    // The lesson board, handed in by the tutorial's scene builder.
    Ref<BoardManagerForTutorial> boardManager;
    Ref<GameDataController> gameData;  // null on the very first launch
    Ref<SoundManager> soundManager;
    enum class MouseStates { Clicked = 0, Released = 1 };

    MouseStates mouseState = MouseStates::Released;
    std::vector<BoardItem1*> SelectedBoardItems;
    Node* uilinerendererlastpoint = nullptr;
    UILineRenderer* lineRenderer = nullptr;
    BoardItem1* collectedBoardItem = nullptr;

    void StartCollecting();
    void ReleaseCollecting();
    void TryAddMe(BoardItem1* g);
    Routine checkCollectedBoardItems();

    void Start() override;
    void Update() override;

  private:
    void RebuildLine();
};

}  // namespace vimo
