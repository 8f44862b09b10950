#pragma once
// The "Tutorial" scene in the headless world, built by the scene builder and played through real
// pointer input. "Main" is a stand-in scene that only marks its arrival.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/common/LocalizationController.h"
#include "game/common/SoundManager.h"
#include "game/tutorial/BoardItem1.h"
#include "game/tutorial/BoardManagerForTutorial.h"
#include "game/tutorial/TraceManagerForTutorial.h"
#include "game/tutorial/TutorialSceneBuilder.h"
#include "tests/support/World.h"

namespace vimo {

// Themes whose ball colours tell them apart: theme i has Ball_v = (i, v, 0) in 8-bit steps.
inline std::vector<Theme> NumberedThemes(int count) {
    std::vector<Theme> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Theme& t = out[static_cast<size_t>(i)];
        t.name = "Theme" + std::to_string(i);
        auto c = [i](int v) {
            return Color::FromRGBA8(static_cast<uint8_t>(i * 10), static_cast<uint8_t>(v), 0);
        };
        t.Ball_2 = c(2);
        t.Ball_4 = c(4);
        t.Ball_8 = c(8);
        t.Ball_16 = c(16);
        t.Ball_32 = c(32);
    }
    return out;
}

class TutorialFixture : public ::testing::Test {
  public:
    void Build(int themeCount = 10) {
        auto themes = NumberedThemes(themeCount);
        world.runtime.RegisterScene("Tutorial", [themes](Runtime& rt) {
            rt.BeginBuild();
            if (!SoundManager::instance) rt.CreateNode("SoundManager")->AddComponent<SoundManager>();
            if (!LocalizationController::instance)
                rt.CreateNode("LocalizationController")->AddComponent<LocalizationController>();
            Canvas* canvas = Canvas::Create(rt, "Canvas");
            TutorialSceneBuilder::BuildTutorial(rt, canvas, themes);
            rt.EndBuild();
        });
        world.runtime.RegisterScene("Main", [](Runtime& rt) { rt.CreateNode("MainSceneMarker"); });
        world.runtime.LoadSceneNow("Tutorial");
        world.Frames(1);
    }

    BoardManagerForTutorial& board() { return *BoardManagerForTutorial::instance.get(); }
    TraceManagerForTutorial& trace() { return *TraceManagerForTutorial::instance.get(); }
    Node* ball(int r, int c) {
        BoardItem1* b = board().ItemAt(r, c);
        return b ? b->node() : nullptr;
    }
    int value(int r, int c) {
        BoardItem1* b = board().ItemAt(r, c);
        return b ? b->amount : 0;
    }
    int BallCount() {
        int n = 0;
        for (int r = 0; r < board().row; ++r)
            for (int c = 0; c < board().column; ++c) n += board().ItemAt(r, c) ? 1 : 0;
        return n;
    }
    std::string Localized(const std::string& key) {
        return LocalizationController::instance->GetLocalizedValue(key);
    }
    Text& Upper() { return *board().UpperText; }
    Text& Lower() { return *board().LoverText; }

    // Traces the slots in order with one finger and lets go on the last.
    void Trace(const std::vector<std::pair<int, int>>& slots) {
        ASSERT_FALSE(slots.empty());
        world.Press(ball(slots[0].first, slots[0].second));
        for (size_t i = 1; i < slots.size(); ++i) world.MoveTo(ball(slots[i].first, slots[i].second));
        world.Release();
    }
    // From the start until the lesson's balls stand in their slots.
    void ReachLesson1() { world.Step(1.5f); }
    void ReachLesson2() {
        ReachLesson1();
        Trace({{0, 1}, {0, 2}});
        world.Step(2.5f);
    }
    void ReachLesson3() {
        ReachLesson2();
        Trace({{0, 1}, {0, 2}});
        world.Step(1.5f);
        Trace({{0, 1}, {0, 2}});
        world.Step(2.6f);
    }
    // Bottom row left to right, the next right to left, the top row left to right.
    static std::vector<std::pair<int, int>> Snake(int rows) {
        std::vector<std::pair<int, int>> path;
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < 4; ++i) path.push_back({r, r % 2 ? 3 - i : i});
        return path;
    }

    World world;
};

}  // namespace vimo
