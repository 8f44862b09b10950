// The settings panel drawn offscreen in four languages; every label inside its rect. Set
// VIMO_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include "game/ui/SettingsController.h"
#include "game/ui/SettingsPanelBuilder.h"
#include "game/ui/SoundManager.h"
#include "tests/game/PanelShots.h"

namespace vimo {
namespace {

using namespace vimo::testing;

TEST(SettingsPanelShot, InFourLanguages) {
    for (const char* lang : kShotLanguages) {
        SCOPED_TRACE(lang);
        OffscreenFrame f(540, 960);
        Node* shell = f.world.runtime.CreateNode("Shell");
        shell->AddComponent<SoundManager>();
        auto* loc = shell->AddComponent<LocalizationController>();
        SettingsController* settings = SettingsPanelBuilder::Build(f.world.runtime, f.canvas);
        f.world.Frames(1);
        UseLanguage(loc, lang);
        settings->SetDropDown();
        settings->OpenSettingsPanel();
        f.world.Step(0.6f);
        SaveShot(f, std::string("settings_") + lang);
        ExpectLabelsFit(f, settings->SettingsPanel);
    }
}

}  // namespace
}  // namespace vimo
