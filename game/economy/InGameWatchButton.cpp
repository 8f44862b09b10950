/*
 * Runs one offer of the in-game video button, from its appearance to its end. The pacing
 * controller starts it through a static hook; the pulses lead into the ring's fill, and a full
 * ring, a tap or HideNow ends it through EndOffer. Each entry point calls KillAll first, so that
 * two offers' animations do not run together.
 */
#include "game/economy/InGameWatchButton.h"

#include "engine/core/Ease.h"
#include "engine/core/Node.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/economy/ShopController.h"
#include "game/economy/WatchButtonController.h"
#include "libs/utilities/StaticReset.h"

namespace vimo {

namespace {
Runtime* s_hookReset = nullptr;
}

void InGameWatchButton::Awake() {
    SingletonBehaviour<InGameWatchButton>::Awake();
    // A duplicate that the base class has marked for destruction must stop here, or it would take
    // the hook from the live button.
    if (destroyRequested()) return;
    WatchButtonController::ShowWatchButtonInGame = [self = Ref<InGameWatchButton>(this)] {
        if (self) self->ShowWatchButtonInGame();
    };
    ResetOnTeardown(s_hookReset, [] { WatchButtonController::ShowWatchButtonInGame = nullptr; });
    node()->localScale = Vec3::zero();
}

void InGameWatchButton::KillAll() {
    // The coroutine stops before the tweens are killed, as it would otherwise go on to its next
    // pulse or to StartFill.
    if (pulses_) StopCoroutine(pulses_);
    pulses_ = {};
    DOKill(node());
    DOTween::Kill(this);
}

void InGameWatchButton::ShowWatchButtonInGame() {
    if (button) button->interactable = true;
    KillAll();
    if (fill) fill->fillAmount = 0;
    node()->localScale = Vec3::one();
    pulses_ = StartCoroutine(Pulses());
}

Routine InGameWatchButton::Pulses() {
    Node* n = node();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) co_await WaitSeconds(0.075f);
        // Two yoyo loops of 0.2 s make a pulse of 0.4 s, up and back. Three pulses and two pauses
        // of 0.075 s take 1.35 s, and the ring starts 0.5 s later.
        co_await DOScale(n, 1.3f, 0.2f).SetLoops(2, LoopType::Yoyo);
    }
    n->localScale = Vec3::one();
    pulses_ = {};
    StartFill(0.5f);
}

void InGameWatchButton::ShowWatchButtonInGame2() {
    if (button) button->interactable = true;
    KillAll();
    if (shell) shell->ScaleUp(node());
    if (fill) fill->fillAmount = 0;
    StartFill(0);
}

void InGameWatchButton::StartFill(float delay) {
    // This tween is also the offer's clock: with no ring image it still runs its full time and
    // ends the offer.
    const float duration = pacing ? pacing->WatchDurationToDisappear : 45.f;
    Ref<Image> ring(fill);
    Ref<InGameWatchButton> self(this);
    DOTween::To([ring] { return ring ? ring->fillAmount : 0.f; },
                [ring](float v) {
                    if (ring) ring->fillAmount = v;
                },
                1.f, duration, this, node())
        .SetEase(Ease::Linear)
        .SetDelay(delay)
        .OnComplete([self] {
            auto* b = self.get();
            if (!b) return;
            DOKill(b->node());
            if (b->shell) b->shell->ScaleDown(b->node());
            b->EndOffer();
        });
}

void InGameWatchButton::EndOffer() {
    if (pacing) {
        pacing->showWathcButtonInGame = false;
        pacing->ResetTresholdValuesForWatchButton();
    }
}

void InGameWatchButton::WatchvideoInGame() {
    // The button stays disabled until the next show, so a second tap cannot start another video.
    if (button) button->interactable = false;
    if (shop) shop->rewardedVideoSource = RewardedVideoSource::InGame;
    KillAll();
    if (shell) shell->ScaleDown(node());
    EndOffer();
    if (shop) shop->WatchRevardedVideo();
}

void InGameWatchButton::HideNow() {
    KillAll();
    node()->localScale = Vec3::zero();
    EndOffer();
}

}  // namespace vimo
