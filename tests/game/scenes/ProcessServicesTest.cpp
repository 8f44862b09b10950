// The screens reach the process's own services (leaderboards, notifications) through references
// their builders hand in, not by looking them up: a builder that forgot one would leave its button
// doing nothing.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "game/scenes/BoardSceneBuilder.h"
#include "game/shell/GameUIManager.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "platform/games/FakeGamesPlatform.h"
#include "services/analytics/FirebaseController.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

TEST(ProcessServicesTest, TheMenusLeaderboardButtonSignsInToTheGamesService) {
    ThreadDispatcher::Init();
    FirebaseController::InitFirebase();
    World world;
    platform::FakeGamesPlatform games;
    world.runtime.SetService<platform::GamesPlatform>(&games);
    BoardSceneBuilder::BuildPersistent(world.runtime);
    BoardSceneBuilder::BuildMain(world.runtime, world.canvas());
    world.Step(3);
    games.Drain();
    ASSERT_EQ(games.Count("sign-in"), 0);
    GameUIManager::instance->ShowLeaderBoard();
    games.Drain();
    EXPECT_EQ(games.Count("sign-in"), 1);
}

}  // namespace
}  // namespace vimo
