#pragma once
// A main scene with the puzzle in the headless world, driven by real pointer input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "game/board/BoardItem.h"
#include "game/board/BoardManager.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/board/TraceManager.h"
#include "game/scenes/BoardSceneBuilder.h"
#include "game/shell/GameUIManager.h"
#include "services/analytics/FirebaseController.h"
#include "services/notifications/LocalNotificationController.h"
#include "services/tunables/FirebaseRemoteConfigController.h"
#include "tests/support/World.h"

namespace vimo {

class BoardFixture : public ::testing::Test {
  protected:
    explicit BoardFixture(uint32_t seed = 1) : world(seed) {}

    // Builds the scene; `before` runs on the store first (stored data of an earlier run).
    void Build() {
        BoardSceneBuilder::BuildPersistent(world.runtime);
        BoardSceneBuilder::BuildMain(world.runtime, world.canvas());
        world.Frames(2);
    }

    BoardManager& board() { return *BoardManager::instance.get(); }
    GameDataController& data() { return *GameDataController::instance.get(); }
    TraceManager& trace() { return *TraceManager::instance.get(); }
    LevelManager& levels() { return *LevelManager::instance.get(); }
    GameUIManager& ui() { return *GameUIManager::instance.get(); }

    Node* ball(int r, int c) {
        BoardItem* b = board().ItemAt(r, c);
        return b ? b->node() : nullptr;
    }
    int value(int r, int c) {
        BoardItem* b = board().ItemAt(r, c);
        return b ? b->amount : 0;
    }

    // Stores a saved board of side n (values row-major, bottom row first) and its coin flags.
    static void StoreBoard(int n, const std::vector<int>& values, const std::vector<int>& coins = {}) {
        std::string v, f;
        for (size_t i = 0; i < values.size(); ++i) {
            v += std::to_string(values[i]) + ",";
            f += (i < coins.size() && coins[i] ? "1," : "0,");
        }
        PlayerPrefs::SetString("PuzzleState" + std::to_string(n), v);
        PlayerPrefs::SetString("PuzzleStateStar" + std::to_string(n), f);
    }

    // Presses play and waits until the board stands still.
    void Play() {
        world.Tap("MainMenuPlayButton");
        world.Step(2.5f);
    }

    // Plays a saved board of side 5 (values row-major, bottom row first).
    void PlayBoard(const std::vector<int>& values, const std::vector<int>& coins = {}) {
        StoreBoard(static_cast<int>(std::lround(std::sqrt(values.size()))), values, coins);
        Play();
    }

  public:
    // A full board without a single pair: the values a test writes into it are the only moves.
    static std::vector<int> Checker(int n = 5) {
        std::vector<int> v;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) v.push_back((r + c) % 2 ? 64 : 128);
        return v;
    }
    static size_t At(int r, int c, int n = 5) { return static_cast<size_t>(r * n + c); }

  protected:
    std::vector<int> Values() {
        std::vector<int> out;
        for (int r = 0; r < board().row; ++r)
            for (int c = 0; c < board().column; ++c) out.push_back(value(r, c));
        return out;
    }

    World world;
};

}  // namespace vimo
