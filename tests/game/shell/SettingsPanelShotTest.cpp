// The settings panel drawn offscreen in six languages; every label inside its rect. Set
// VIMO_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include "game/common/SoundManager.h"
#include "game/shell/SettingsController.h"
#include "game/shell/SettingsPanelBuilder.h"
#include "tests/game/PanelShots.h"

namespace vimo {
namespace {

using namespace vimo::testing;

// Besides the usual four, German and Russian bring the panel's longest words.
TEST(SettingsPanelShot, InSixLanguages) {
    for (const char* lang : {"en", "ar", "ja", "qps", "de", "ru"}) {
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
