/*
 * Starts a LocalizationController on a node in a small test world and checks the text table it
 * loads for an English device.
 */
#include "game/ui/LocalizationController.h"

#include <gtest/gtest.h>

#include "engine/services/DeviceInfo.h"
#include "engine/services/PlayerPrefs.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

// A started controller in a fresh world whose device speaks `systemLanguage`.
struct LocWorld {
    explicit LocWorld(std::string systemLanguage = "English") {
        device.systemLanguage = std::move(systemLanguage);
        // The device is registered before the controller exists, so its language is there to be
        // read when the first frame starts the controller.
        world.runtime.SetService<DeviceInfo>(&device);
    }
    LocalizationController& Start() {
        auto* n = world.runtime.CreateNode("LocalizationController");
        auto* c = n->AddComponent<LocalizationController>();
        world.Frames(1);
        return *c;
    }
    // Declared before the world, so it is destroyed after it: the runtime holds its address.
    DeviceInfo device;
    World world;
};

TEST(LocalizationController, LoadsTheEnglishTableAtStart) {
    LocWorld w;
    auto& loc = w.Start();
    EXPECT_EQ(loc.language, "en");
    EXPECT_EQ(LocalizationController::instance.get(), &loc);
    EXPECT_EQ(loc.GetLocalizedValue("game_over"), "Game Over");
    EXPECT_EQ(loc.GetLocalizedValue("no_such_key"), "missingTextString");
    EXPECT_TRUE(w.world.log.Contains("Config/languages/locdata_en"));
}

}  // namespace
}  // namespace vimo
