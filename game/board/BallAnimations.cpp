/*
 * Starts scale and fade tweens on nodes and returns at once; completion callbacks later set the
 * scale back to exactly one.
 */
#include "game/board/BallAnimations.h"

#include <utility>

#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "game/board/GameDataController.h"

namespace vimo::ball {

float MoveDuration(const GameDataController* data) { return data ? data->AnimationDuration : 0.35f; }

void PulseRing(Image* ring) {
    if (!ring) return;
    Node* node = ring->node();
    // The callback runs later, so it reaches the image through this reference and skips the alpha
    // when that gives null.
    Ref<Image> alive(ring);
    DOScale(node, 1.35f, 0.5f).SetEase(Ease::OutCirc).OnComplete([node, alive] {
        node->localScale = Vec3::one();
        if (Image* i = alive.get()) i->color.a = 0.75f;
    });
    // Must be set by the time the fade starts, since DOFade reads its start value then.
    ring->color.a = 0.75f;
    DOFade(ring, 0.f, 0.5f).SetEase(Ease::Linear);
}

void BounceAfterMerge(Node* ball, std::function<void()> then) {
    DOScale(ball, 1.3f, 0.1f)
        .SetEase(Ease::OutQuint)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([ball, then = std::move(then)] {
            // Reset before `then`, so whatever it starts sees a scale of one.
            ball->localScale = Vec3::one();
            if (then) then();
        });
}

void Popup(Node* ball) {
    DOScale(ball, 1.25f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([ball] {
        ball->localScale = Vec3::one();
    });
}

}  // namespace vimo::ball
