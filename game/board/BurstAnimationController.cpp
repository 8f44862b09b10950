/*
 * Spawns a ring of copies of a template node, widens the ring while the copies shrink to nothing,
 * then destroys the node it sits on. Brust and BrustForHighestButton differ in the Style their
 * coroutines hand to Run, which does the work. A burst can therefore run once per node, and
 * callers must not keep the node afterwards.
 */
#include "game/board/BurstAnimationController.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RadialLayout.h"

namespace vimo {

void BurstAnimationController::RemapReferences(const CloneMap& map) {
    CirclePrefab = map.Map(CirclePrefab);
    BarPrefab = map.Map(BarPrefab);
    radialLayout = map.Map(radialLayout);
}

void BurstAnimationController::Start() {
    if (!radialLayout) radialLayout = GetComponent<RadialLayout>();
    if (!radialLayout) return;
    radialLayout->radius = 0;
    radialLayout->minAngle = 0;
    radialLayout->maxAngle = 360;
    radialLayout->startAngle = 0;
}

void BurstAnimationController::Brust() { StartCoroutine(Animate()); }
void BurstAnimationController::BrustForHighestButton() { StartCoroutine(AnimateForHighestButton()); }

Routine BurstAnimationController::Animate() {
    co_await Run({0.75f, 0.85f, Ease::OutCubic, 0.75f, Ease::InSine, true, 0.85f});
}

Routine BurstAnimationController::AnimateForHighestButton() {
    co_await Run({2.f, 0.5f, Ease::OutExpo, 0.5f, Ease::OutSine, false, 2.f});
}

Routine BurstAnimationController::Run(Style style) {
    // The settings are read after this wait, so a colour, type or count assigned right after
    // Brust() still takes effect.
    co_await NextFrame();
    if (!radialLayout) radialLayout = GetComponent<RadialLayout>();
    circles.clear();
    if (radialLayout) radialLayout->radius = 0;
    Node* templ = type == 1 ? BarPrefab : CirclePrefab;
    if (templ) {
        // Tinting the template before the loop lets the copies start out in the burst's colour.
        if (auto* image = templ->GetComponent<Image>()) image->color = particleColor;
        for (int i = 0; i < circleCount; ++i) {
            Node* p = runtime().Instantiate(templ, node());
            p->SetActive(true);
            p->localScale = Vec3(style.particleScale, style.particleScale, 1);
            circles.push_back(p);
        }
    }
    if (RadialLayout* layout = radialLayout) {
        layout->radius = fdistancefrom;
        layout->Rebuild();
        DOTween::To([layout] { return layout->radius; },
                    [layout](float v) {
                        layout->radius = v;
                        layout->Rebuild();
                    },
                    fdistanceto, style.radiusTime, layout, node())
            .SetEase(style.radiusEase);
    }
    for (Node* p : circles) {
        auto t = DOScale(p, 0.f, style.shrinkTime).SetEase(style.shrinkEase);
        // When this is off, the shrunken copies stay as children until the node goes: in the
        // highest-ball style they reach zero at 0.5 s and are removed at 2 s.
        if (style.destroyShrunk) t.OnComplete([p] { p->runtime().Destroy(p); });
    }
    co_await WaitSeconds(style.lifetime);
    runtime().Destroy(node());
}

}  // namespace vimo
