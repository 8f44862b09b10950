// On a landscape window the canvas is a letterboxed portrait in the middle of the screen: what the
// game scatters over it (the level-up bursts, a merged ball's coin, the coins of a reward) has to
// start and stay on that canvas, not over the bars beside i
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Screen.h"
#include "engine/ui/UITree.h"
#include "game/board/BurstAnimationController.h"
#include "tests/game/economy/EconomyFixture.h"

namespace vimo {
namespace {

class LandscapeSpreadTest : public EconomyFixture {
  protected:
    void SetUp() override {
        Screen::Metrics(world.runtime) = {1920, 1080, 160};
        EconomyFixture::SetUp();
    }
    // The screen rectangle (pixels, y up) of the game's canvas.
    Rect Viewport() { return world.canvas()->viewport(); }

    // Steps frame by frame for `seconds`, noting every node `watched` names that stands outside
    // the canvas; returns how many nodes were seen at all.
    int Watch(float seconds, const std::function<std::vector<Node*>()>& watched,
              std::vector<std::string>& out) {
        const Rect view = Viewport();
        int seen = 0;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            world.Frames(1);
            for (Node* n : watched()) {
                ++seen;
                const Vec3 p = n->position();
                if (!view.Contains({p.x, p.y}))
                    out.push_back(n->name() + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
            }
        }
        return seen;
    }
    // The active children of root canvases whose name starts with `prefix`.
    std::vector<Node*> OnCanvases(const std::string& prefix) {
        std::vector<Canvas*> canvases;
        UITree::RootCanvases(world.runtime, canvases);
        std::vector<Node*> found;
        for (Canvas* c : canvases)
            for (Node* n : c->node()->children())
                if (n->activeSelf() && n->name().rfind(prefix, 0) == 0) found.push_back(n);
        return found;
    }
};

TEST_F(LandscapeSpreadTest, WhatFliesOverTheCanvasStaysOnIt) {
    ASSERT_LT(Viewport().width, 1920.f / 2) << "the canvas is not letterboxed";
    struct Case {
        const char* what;
        std::function<void()> start;
        std::function<std::vector<Node*>()> watched;
        float seconds;
    };
    const Case cases[] = {
        {"level-up bursts", [this] { levels().StartCoroutine(levels().LevelUpAnimation()); },
         [this] {
             std::vector<Node*> bursts;
             for (auto* b : world.runtime.FindObjectsOfType<BurstAnimationController>())
                 if (b->node()->name() != "BurstPrefab" && b->node()->activeInHierarchy())
                     bursts.push_back(b->node());
             return bursts;
         },
         1.f},
        {"a merged ball's coin",
         [this] {
             auto v = Checker();
             v[At(0, 0)] = v[At(0, 1)] = 4;
             std::vector<int> coins(25, 0);
             coins[At(0, 0)] = coins[At(0, 1)] = 1;
             PlayBoard(v, coins);
             world.Drag({ball(0, 0), ball(0, 1)});
         },
         [this] { return OnCanvases("coin"); }, 1.5f},
        {"a reward's coins", [this] { shop().StartCoroutine(shop().AnimateCoin(10)); },
         [this] { return OnCanvases("CoinImageWidth"); }, 2.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.start();
        std::vector<std::string> outside;
        const int seen = Watch(c.seconds, c.watched, outside);
        EXPECT_GT(seen, 0) << "nothing flew";
        EXPECT_TRUE(outside.empty()) << outside.size()
                                     << " sightings off the canvas, first: " << outside.front();
    }
}

}  // namespace
}  // namespace vimo
