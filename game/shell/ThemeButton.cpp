/*
 * Fills one entry of the theme panel from the manager's list and answers a tap on it. The entry is
 * redrawn from stored state, so it can be refreshed whenever the panel opens. A tap applies an
 * owned or free theme at once; otherwise the price is taken from the credit first, or the shop
 * opens when the credit is short.
 */
#include "game/shell/ThemeButton.h"

#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/GameDataController.h"
#include "game/common/SoundManager.h"
#include "game/economy/ShopController.h"
#include "game/rules/Puzzle.h"
#include "game/shell/ThemeManager.h"
#include "services/analytics/FirebaseController.h"
#include "services/tunables/FirebaseRemoteConfigController.h"

namespace vimo {

namespace {
void Show(Image* img, bool on) {
    if (img) img->node()->SetActive(on);
}
}  // namespace

void ThemeButton::Start() {
    setThemeButton();
    if (button) button->onClick.AddListener([this] { HandleClick(); });
}

void ThemeButton::setThemeButton() {
    if (!manager || Index < 0 || Index >= static_cast<int>(manager->themes.size())) return;
    // Points into the manager's vector, so that vector must not be reallocated while this pointer
    // is in use.
    theme = &manager->themes[Index];
    if (Index == 0 && BgImage) BgImage->color = manager->BoardPanelColor;
    if (Ball_2) Ball_2->color = theme->Ball_2;
    if (Ball_4) Ball_4->color = theme->Ball_4;
    if (Ball_8) Ball_8->color = theme->Ball_8;
    if (BgImage) BgImage->sprite = Sprite::File(theme->Background);
    Show(CheckMark, false);
    if (IsOpen() || isFree) {
        Show(CostBg, false);
    } else {
        Show(CostBg, true);
        if (cost) cost->text = std::to_string(FirebaseRemoteConfigController::CostOfTheme());
    }
    // With nothing stored the key reads 0, which puts the mark on the first theme.
    Show(CheckMark, PlayerPrefs::GetInt(ThemeManager::kThemeKey, 0) == Index);
}

bool ThemeButton::IsOpen() const { return PlayerPrefs::GetInt(ThemeManager::OwnedKey(Index), 0) == 1; }

void ThemeButton::CheckOnlyThis() {
    if (manager)
        for (ThemeButton* b : manager->themeButtons) Show(b->CheckMark, false);
    Show(CheckMark, true);
}

void ThemeButton::HandleClick() {
    if (!manager) return;
    SoundManager* sound = manager->sound.get();
    if (IsOpen() || isFree) {
        if (sound) sound->PlayButtonClick();
        manager->ChangeTheme(Index);
        CheckOnlyThis();
        return;
    }
    GameDataController* data = manager->data.get();
    const int price = FirebaseRemoteConfigController::CostOfTheme();
    // Credit equal to the price is enough: 500 against a price of 500 buys the theme and leaves 0.
    if (!data || data->credit() < price) {
        if (ShopController* shop = manager->shop.get()) shop->OpenShopPanel();
        return;
    }
    if (sound) sound->PlayButtonClick();
    data->credit(rules::SaturatingAdd(data->credit(), -static_cast<int64_t>(price)));
    Show(CostBg, false);
    // From here on IsOpen is true, so later taps take the branch above and are not charged again.
    PlayerPrefs::SetInt(ThemeManager::OwnedKey(Index), 1);
    PlayerPrefs::Save();
    manager->ChangeTheme(Index);
    CheckOnlyThis();
    FirebaseController::SendFirebaseData("ce_theme_purchase");
}

}  // namespace vimo
