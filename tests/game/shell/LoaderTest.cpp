// The start scene's choice of the next scene, and the background fitter.
#include <gtest/gtest.h>

#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/common/BackgroundFitter.h"
#include "game/shell/Loader.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

void RegisterScenes(World& w) {
    w.runtime.RegisterScene("Start", [](Runtime& rt) { rt.CreateNode("Loader")->AddComponent<Loader>(); });
    w.runtime.RegisterScene("Tutorial", [](Runtime& rt) { rt.CreateNode("Tutorial"); });
    w.runtime.RegisterScene("Main", [](Runtime& rt) { rt.CreateNode("Main"); });
}

TEST(Loader, FirstLaunchOpensTheTutorialAndEveryLaterOneTheMainScene) {
    World world;
    RegisterScenes(world);
    world.runtime.LoadSceneNow("Start");
    world.Frames(2);
    EXPECT_EQ(world.runtime.activeScene(), "Tutorial");
    // The flag is on disk before the tutorial runs: an interrupted tutorial is not shown again.
    world.ReopenPrefs();
    EXPECT_EQ(world.prefs().GetInt("FirstOpen", 0), 1);

    for (int launch = 2; launch <= 3; ++launch) {
        SCOPED_TRACE(launch);
        world.runtime.LoadSceneNow("Start");
        world.Frames(2);
        EXPECT_EQ(world.runtime.activeScene(), "Main");
    }
}

TEST(Loader, AnyStoredFirstOpenCountsAsAnEarlierLaunch) {
    World world;
    RegisterScenes(world);
    world.prefs().SetInt("FirstOpen", 0);  // only its presence matters
    world.runtime.LoadSceneNow("Start");
    world.Frames(2);
    EXPECT_EQ(world.runtime.activeScene(), "Main");
}

TEST(BackgroundFitter, TakesThePicturesRatioAndKeepsTheSceneRatioWhenTheSizeIsUnknown) {
    struct Case {
        Sprite sprite;
        float ratio;
    };
    for (const Case& c : {Case{Sprite::File("bg.png", {1080, 2400}), 1080.f / 2400.f},
                          Case{Sprite::File("missing.png"), 0.75f}, Case{Sprite::Solid(), 0.75f}}) {
        SCOPED_TRACE(c.sprite.name);
        World world;
        // Built as a scene is, so that the first frame lays it out before anything has started.
        AspectRatioFitter* fitter = nullptr;
        world.runtime.RegisterScene("Backdrop", [&](Runtime& rt) {
            Node* canvas = Canvas::Create(rt, "Canvas")->node();
            Node* n = rt.CreateNode("Background", canvas);
            n->AddComponent<Image>()->sprite = c.sprite;
            fitter = n->AddComponent<AspectRatioFitter>();
            fitter->aspectRatio = 0.75f;
            fitter->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
            n->AddComponent<BackgroundFitter>();
        });
        world.runtime.LoadSceneNow("Backdrop");
        // Set as the scene wakes: the first frame's layout, before anything has started, already
        // has it (a square background showed for one frame).
        EXPECT_FLOAT_EQ(fitter->aspectRatio, c.ratio);
        world.Frames(1);
        EXPECT_FLOAT_EQ(fitter->aspectRatio, c.ratio);
    }
}

}  // namespace
}  // namespace vimo
