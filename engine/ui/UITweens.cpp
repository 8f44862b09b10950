/*
 * Starts tweens that drive one value of a user-interface component: alpha, colour or fill. Every
 * shortcut first turns a null component away through Missing, then hands DOTween::To a getter and
 * a setter that share a Ref to the component. Both test that Ref on each call, so a tween that
 * outlives its component reads a default and writes nothing.
 */
#include "engine/ui/UITweens.h"

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace vimo {

namespace {
// True means there is nothing to animate, and the caller must return at once, before it asks the
// pointer for its node.
bool Missing(const void* p, const char* what) {
    if (p) return false;
    Debug::LogWarning(std::string(what) + " was asked to tween nothing; no tween started.");
    return true;
}
}  // namespace

Tween DOFade(Graphic* graphic, float endAlpha, float duration) {
    if (Missing(graphic, "DOFade")) return {};
    Ref<Graphic> g(graphic);
    return DOTween::To([g] { return g ? g->color.a : 0.f; },
                       [g](float a) {
                           if (g) g->color.a = a;
                       },
                       endAlpha, duration, graphic, graphic->node());
}

Tween DOFade(CanvasGroup* group, float endAlpha, float duration) {
    if (Missing(group, "DOFade")) return {};
    Ref<CanvasGroup> g(group);
    return DOTween::To([g] { return g ? g->alpha : 0.f; },
                       [g](float a) {
                           if (g) g->alpha = a;
                       },
                       endAlpha, duration, group, group->node());
}

Tween DOColor(Graphic* graphic, Color end, float duration) {
    if (Missing(graphic, "DOColor")) return {};
    Ref<Graphic> g(graphic);
    return DOTween::To([g] { return g ? g->color : Color{}; },
                       [g](Color c) {
                           if (g) g->color = c;
                       },
                       end, duration, graphic, graphic->node());
}

Tween DOFillAmount(Image* image, float end, float duration) {
    if (Missing(image, "DOFillAmount")) return {};
    Ref<Image> i(image);
    return DOTween::To([i] { return i ? i->fillAmount : 0.f; },
                       [i](float v) {
                           // Clamped on each write because an easing can overshoot its end: a step
                           // of 1.04 is stored as 1.
                           if (i) i->fillAmount = Clamp01(v);
                       },
                       end, duration, image, image->node());
}

}  // namespace vimo
