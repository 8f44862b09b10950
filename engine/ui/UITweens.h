#pragma once
// Tween shortcuts for user-interface values. The tween's target is the component (so
// DOTween::Kill(image) stops it) and its owner is the component's node (destroying the node ends
// it). Each reads its start value when it starts, like the node shortcuts.
#include "engine/core/Math.h"
#include "engine/core/Tween.h"

namespace vimo {

class Graphic;
class Image;
class CanvasGroup;

Tween DOFade(Graphic* graphic, float endAlpha, float duration);
Tween DOFade(CanvasGroup* group, float endAlpha, float duration);
Tween DOColor(Graphic* graphic, Color end, float duration);
Tween DOFillAmount(Image* image, float end, float duration);

}  // namespace vimo
