#pragma once
// The app's runtime on "Main" as a benchmark drives it: the shipped theme, a data folder of its own
// (removed at the end) with the first launch and the consent answer already behind it, the sizes of
// picture files answered as the app answers them, a 1080 x 1920 screen, and the board filled and
// still.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "app/Scenes.h"
#include "engine/backend/CachedSpriteSizes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/images/ImageCache.h"
#include "engine/services/PreferenceFile.h"
#include "engine/services/SqlitePreferenceStore.h"
#include "engine/ui/Screen.h"
#include "game/board/BoardItem.h"
#include "game/board/BoardManager.h"
#include "game/common/Theme.h"

namespace vimo::bench {

struct MainGame {
    struct Data {
        std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("vimo-main-bench-" + std::to_string(std::random_device{}()));
        std::unique_ptr<SqlitePreferenceStore> store;
        Data() {
            std::filesystem::create_directories(dir);
            store = std::make_unique<SqlitePreferenceStore>(PreferenceFilePath(dir));
            store->SetInt("FirstOpen", 1);
            store->SetInt("DesktopConsentDecision", 1);
            store->Save();
        }
        ~Data() {
            store.reset();
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    static Theme ShippedTheme() {
        std::string error;
        auto theme =
            Theme::Load(std::filesystem::path(VIMO_SOURCE_ASSETS_DIR) / "themes/default.json", error);
        if (!theme) {
            Logger()->error("{}", error);
            std::abort();
        }
        return *theme;
    }
    static constexpr float kDt = 1.f / 60.f;

    Data data;  // outlives the runtime: its teardown may still save
    Theme theme = ShippedTheme();
    // The pictures' own sizes, as the app answers them: the backdrop keeps its proportions.
    ImageCache sizes{VIMO_SOURCE_ASSETS_DIR};
    CachedSpriteSizes spriteSizes{sizes};
    Runtime rt{7};
    explicit MainGame(bool toBoard = true, int width = 1080, int height = 1920) {
        Logger()->set_level(spdlog::level::warn);
        Screen::Metrics(rt) = {width, height, 420};
        rt.SetService<SpriteSizeProvider>(&spriteSizes);
        rt.SetService<PreferenceStore>(data.store.get());
        RegisterGameScenes(rt, theme);
        rt.LoadSceneNow("Main");
        Steps(1.5f);
        if (!toBoard) return;
        BoardManager::instance->ResumeGame();
        Steps(2.5f);
    }
    void Steps(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) rt.Step(kDt);
    }
};

// The first two side-by-side balls of equal value, as slots [row, column].
inline std::optional<std::pair<std::pair<int, int>, std::pair<int, int>>> EqualNeighbours(BoardManager& b) {
    for (int r = 0; r < b.row; ++r)
        for (int c = 0; c < b.column; ++c) {
            BoardItem* here = b.ItemAt(r, c);
            if (!here) continue;
            if (BoardItem* right = b.ItemAt(r, c + 1); right && right->amount == here->amount)
                return {{{r, c}, {r, c + 1}}};
            if (BoardItem* up = b.ItemAt(r + 1, c); up && up->amount == here->amount)
                return {{{r, c}, {r + 1, c}}};
        }
    return std::nullopt;
}

}  // namespace vimo::bench
