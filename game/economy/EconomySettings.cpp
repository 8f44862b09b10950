/*
 * Reads the economy's addresses and the list of other games from the settings file and keeps one
 * shared copy for the process. Load names the file, FromSettings turns its section into a value,
 * and Current holds that value in the slot which Set can fill beforehand or replace later.
 */
#include "game/economy/EconomySettings.h"

#include <memory>

#include "libs/storage/Crypto.h"
#include "platform/common/Settings.h"

namespace vimo {

namespace {
std::unique_ptr<EconomySettings>& Slot() {
    static std::unique_ptr<EconomySettings> slot;
    return slot;
}
}  // namespace

// Every field is read with its present value as the fallback, so the defaults live in the struct's
// initialisers alone.
EconomySettings EconomySettings::FromSettings(std::shared_ptr<const platform::SettingsFile> file) {
    const auto economy = platform::SettingsFields::Section(std::move(file), "economy", "EconomySettings");
    EconomySettings s;
    s.timeSourceUrl = economy.Text("timeSourceUrl", s.timeSourceUrl);
    s.timeSourceTimeoutSeconds =
        economy.Number("timeSourceTimeoutSeconds", s.timeSourceTimeoutSeconds, 0.001, 3600);
    s.supportMail = economy.Text("supportMail", s.supportMail);
    s.storePageUrl = economy.Text("storePageUrl", s.storePageUrl);
    s.shareLink = economy.Text("shareLink", s.shareLink);
    s.socialAppUrl = economy.Text("socialAppUrl", s.socialAppUrl);
    s.socialWebUrl = economy.Text("socialWebUrl", s.socialWebUrl);
    for (size_t i = 0, count = economy.ListSize("otherGames"); i < count; ++i) {
        const auto g = economy.Element("otherGames", i);
        if (!g.ok()) continue;
        // The problem count is taken before the four fields are read. If a title of the wrong type
        // raises it, the entry is dropped below without a second message; if it has not moved, the
        // incomplete entry is reported there.
        const int said = g.problems();
        OtherGame game{g.Text("name", ""), g.Text("title", ""), g.Text("link", ""), g.Text("color", "")};
        // A button without its name, title, link or colour cannot be drawn or followed; a field of the
        // wrong type has been said already.
        if (game.name.empty() || game.title.empty() || game.link.empty() || game.color.empty()) {
            if (g.problems() == said)
                economy.Problem("otherGames[" + std::to_string(i) + "]",
                                "needs a name, a title, a link and a color; it is left out");
            continue;
        }
        s.otherGames.push_back(std::move(game));
    }
    return s;
}

EconomySettings EconomySettings::Load(const std::filesystem::path& assetsDir) {
    return FromSettings(platform::SettingsFile::Load(assetsDir / "config" / "settings.json"));
}

// The file is read on the first call only if Set has not filled the slot. The reference points
// into the slot, so it must not be kept across a Set, which destroys the object it refers to.
EconomySettings& EconomySettings::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<EconomySettings>(Load(storage_settings::AssetsDirectory()));
    return *slot;
}

void EconomySettings::Set(EconomySettings settings) {
    Slot() = std::make_unique<EconomySettings>(std::move(settings));
}

}  // namespace vimo
