/*
 * Runs the looping booster demonstrations: a copy of the picture board goes into the panel, a
 * pointer glides over it and the balls act out a swap or a deletion. Each start stops the running
 * coroutine, destroys the old board and builds a new one, in that order. The routines chain tweens
 * through completion callbacks, wait a fixed time and start themselves again, keeping the newest
 * handle in coswap so that DisableSwap can reach the current turn.
 */
#include "game/tutorial/TutorialController.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "engine/services/PlayerPrefs.h"

namespace vimo {

void TutorialController::InitBoard() {
    if (!tutorialBoardPrefab || !tutorialPanel) return;
    tutorialBoard = runtime().Instantiate(tutorialBoardPrefab, tutorialPanel);
    tutorialBoard->setName("TutorialBoard");
    tutorialBoard->SetActive(true);
    if (pointer) {
        // As a child of the board the pointer shares the balls' local space, so a ball's
        // localPosition serves directly as its tween target.
        pointer->SetParent(tutorialBoard, false);
        // Drawn over the balls.
        pointer->SetAsLastSibling();
    }
    // Leaving the pointer out keeps the prefab's child order in items. The list is only appended
    // to here, so DestroyBoard has to empty it first.
    for (Node* child : tutorialBoard->children())
        if (child != pointer) items.push_back(child);
}

void TutorialController::DestroyBoard() {
    // The pointer is reused by the next board, so it leaves this one before the destruction.
    if (pointer && tutorialPanel) pointer->SetParent(tutorialPanel, false);
    // Detached at once, so a board created right after is the panel's only one.
    if (tutorialBoard && tutorialBoard->alive()) runtime().Destroy(tutorialBoard, true);
    tutorialBoard = nullptr;
    items.clear();
}

void TutorialController::TutorialForSwap() {
    // A second start replaces the running demonstration instead of stacking a board on it.
    DisableSwap();
    DestroyBoard();
    InitBoard();
    if (items.size() < 7) return;
    // Column 1 of rows 0 and 1 (5 * 1 + 1 = 6), hence the minimum of seven items.
    Node* g1 = items[1];
    Node* g2 = items[6];
    coswap = StartCoroutine(AnimateForSwap(g1->localPosition(), g2->localPosition(), g1, g2));
}

void TutorialController::TutorialForDelete() {
    DisableSwap();
    DestroyBoard();
    InitBoard();
    coswap = StartCoroutine(AnimateForDelete());
}

void TutorialController::DisableSwap() {
    if (coswap) StopCoroutine(coswap);
    coswap = {};
}

void TutorialController::DeactivatePointer() {
    if (pointer) pointer->localScale = Vec3::zero();
}

void TutorialController::DontShowMeAgain(int type) {
    if (type != static_cast<int>(TutorialType::Swap)) return;
    const std::string key = std::to_string(static_cast<int>(TutorialType::Swap));
    if (!PlayerPrefs::HasKey(key)) {
        PlayerPrefs::SetString(key, "ok");
        PlayerPrefs::Save();
    }
    CloseTutorial();
}

void TutorialController::CloseTutorial() {
    // The loop would otherwise build a new board in the closed panel at its next turn.
    DisableSwap();
    DestroyBoard();
    if (tutorialPanel) tutorialPanel->SetActive(false);
    if (shell) shell->PanelClosed(tutorialPanel);
}

Routine TutorialController::AnimateForSwap(Vec3 l1, Vec3 l2, Node* g1, Node* g2) {
    Ref<Node> a(g1), b(g2), hand(pointer);
    if (!a || !b || !hand) co_return;
    DOLocalMove(pointer, l1, 1.f).SetEase(Ease::Linear).OnComplete([a, b, hand, l1, l2] {
        if (!hand) return;
        hand->localScale = Vec3::one();
        DOLocalMove(hand.get(), l2, 1.f).SetDelay(0.5f).OnComplete([a, b, hand, l1, l2] {
            if (hand) hand->localScale = Vec3::zero();
            if (a) DOLocalMove(a.get(), l2, 0.5f);
            if (b) DOLocalMove(b.get(), l1, 0.5f);
        });
    });
    // Move 1 s, delay 0.5 s, second move 1 s and swap 0.5 s end at 3 s, so the result stays in
    // view for about 2 s before the reset.
    co_await WaitSeconds(5.f);
    // The board went away while the loop waited: nothing left to show.
    if (!a || !b) co_return;
    a->setLocalPosition(l1);
    b->setLocalPosition(l2);
    coswap = StartCoroutine(AnimateForSwap(l1, l2, a.get(), b.get()));
}

Routine TutorialController::AnimateForDelete() {
    // The highest index used is 1 + 5 * 4 = 21.
    if (items.size() < 22 || !pointer) co_return;
    Ref<Node> g[5];
    Vec3 l[5];
    for (int i = 0; i < 5; ++i) {
        g[i] = items[static_cast<size_t>(1 + 5 * i)];
        l[i] = g[i]->localPosition();
    }
    Ref<Node> hand(pointer), board(tutorialBoard);
    Ref<TutorialController> self(this);
    DOLocalMove(pointer, l[0], 1.f).OnComplete([=] {
        if (!hand) return;
        DOScale(hand.get(), 0.85f, 0.5f).SetLoops(2, LoopType::Yoyo).OnComplete([=] {
            if (hand) hand->localScale = Vec3::zero();
            if (!g[0]) return;
            DOScale(g[0].get(), 0.f, 0.5f).OnComplete([=] {
                // Each ball moves into the place of the one below it, which leaves l[4], the top,
                // free for the new ball.
                for (int i = 1; i < 5; ++i)
                    if (g[i]) DOLocalMove(g[i].get(), l[i - 1], 0.5f);
                TutorialController* owner = self.get();
                if (!owner || !board || !owner->BoardItemPrefab) return;
                Node* ball = owner->runtime().Instantiate(owner->BoardItemPrefab, board.get());
                ball->setName("DroppedBall");
                ball->SetActive(true);
                ball->setLocalPosition(l[4]);
                // Taking the pointer's index keeps the pointer in front of the new ball.
                if (hand) ball->SetSiblingIndex(hand->GetSiblingIndex());
            });
        });
    });
    co_await WaitSeconds(7.f);
    // A ball has shrunk away and another was added, so resetting positions, as the swap does,
    // would not restore the picture.
    DestroyBoard();
    InitBoard();
    coswap = StartCoroutine(AnimateForDelete());
}

}  // namespace vimo
