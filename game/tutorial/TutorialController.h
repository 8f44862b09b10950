#pragma once
// The booster demonstrations of the main scene: a small picture board in the tutorial panel on
// which a pointer shows a booster at work, looping until it is disabled or the panel closes.
// What opens the panel and which buttons call these operations are the scene's bindings
// (BoosterTutorialOpener opens it when a booster unlocks).
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/tutorial/TutorialShell.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class Node;

class TutorialController : public Cloneable<TutorialController, SingletonBehaviour<TutorialController>> {
  public:
    enum class TutorialType { Swap = 1, Delete = 2, Merge = 3 };

    Node* tutorialPanel = nullptr;
    // Five ball pictures per row; child 0 is the bottom-left one, so 1, 6, 11, 16 and 21 are the
    // second column from the bottom up.
    Node* tutorialBoardPrefab = nullptr;
    Node* BoardItemPrefab = nullptr;
    Node* tutorialBoard = nullptr;
    Node* pointer = nullptr;
    RoutineHandle coswap;
    std::vector<Node*> items;
    // Handed in by the scene's builder: closing the panel takes it off the panel stack.
    std::shared_ptr<const TutorialShell> shell;

    void InitBoard();
    void DestroyBoard();
    void TutorialForSwap();
    void TutorialForDelete();
    void DisableSwap();
    void DeactivatePointer();
    void DontShowMeAgain(int type);
    void CloseTutorial();

    Routine AnimateForSwap(Vec3 l1, Vec3 l2, Node* g1, Node* g2);
    Routine AnimateForDelete();
};

}  // namespace vimo
