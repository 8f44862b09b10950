/*
 * Runs two tweens side by side, one on the alpha of the root's image and one on the height of its
 * "BG" child, and lets the slide's end decide when a closing panel is switched off. Either part
 * may be absent from a panel.
 */
#include "game/common/PopupSlide.h"

#include "engine/core/Node.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/ui/Image.h"

namespace vimo {

namespace {
void FadeDimmer(Node* root, float from, float to) {
    auto* dimmer = root->GetComponent<Image>();
    if (!dimmer) return;
    // The colour is captured once, so the tween changes the alpha and keeps the tint. The image is
    // also the tween's target, by which Open cancels it.
    Color base = dimmer->color;
    DOTween::To([from] { return from; },
                [dimmer, base](float a) {
                    dimmer->color = {base.r, base.g, base.b, a};
                },
                to, 0.4f, dimmer, root)
        .SetEase(Ease::Linear);
}
}  // namespace

void PopupSlide::Open(Node* root, bool setRootScale) {
    if (!root) return;
    Node* bg = root->Find("BG");
    // A panel opened again while it is still closing: the closing slide must not finish and
    // deactivate the panel under the new opening.
    if (bg) DOKill(bg);
    if (auto* dimmer = root->GetComponent<Image>()) DOTween::Kill(dimmer);
    if (bg) bg->anchoredPosition = {0, 2000};
    if (setRootScale) root->localScale = Vec3::one();
    root->SetActive(true);
    FadeDimmer(root, 0, 0.5f);
    if (bg) DOAnchorPosY(bg, 0, 0.4f).SetEase(Ease::OutBack);
}

void PopupSlide::Close(Node* root, std::function<void()> onClosed) {
    if (!root) return;
    Node* bg = root->Find("BG");
    FadeDimmer(root, 0.5f, 0);
    // The root is inactive and the card back at its start before the callback runs, so the
    // callback may open the panel again. When Open cancels the slide, this callback is not called.
    auto finish = [root, bg, onClosed = std::move(onClosed)] {
        if (bg) bg->anchoredPosition = {0, 2000};
        root->SetActive(false);
        if (onClosed) onClosed();
    };
    // Without a card there is no slide to wait for: the panel is switched off and the callback
    // runs before Close returns.
    if (!bg) {
        finish();
        return;
    }
    bg->anchoredPosition = {0, 0};
    DOAnchorPosY(bg, -2000, 0.4f).SetEase(Ease::InBack).OnComplete(finish);
}

}  // namespace vimo
