#pragma once
// A burst of particles flying out on a circle and shrinking away: used for a new highest ball and
// for the shower after a level-up. The burst destroys its own object when it is over.
#include <vector>

#include "engine/core/Ease.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

namespace vimo {

class Node;
class RadialLayout;

class BurstAnimationController : public Cloneable<BurstAnimationController> {
  public:
    Node* CirclePrefab = nullptr;
    Node* BarPrefab = nullptr;
    int circleCount = 15;
    RadialLayout* radialLayout = nullptr;
    float fdistancefrom = 50, fdistanceto = 190;
    int type = 0;  // 1: bars, otherwise circles
    Color particleColor;
    std::vector<Node*> circles;

    void Start() override;
    void Brust();
    void BrustForHighestButton();
    Routine Animate();
    Routine AnimateForHighestButton();

    void RemapReferences(const CloneMap& map) override;

  private:
    struct Style {
        float particleScale, radiusTime;
        Ease radiusEase;
        float shrinkTime;
        Ease shrinkEase;
        bool destroyShrunk;
        float lifetime;
    };
    Routine Run(Style style);
};

}  // namespace vimo
