#include "game/tutorial/BoosterTutorialOpener.h"

#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/common/LocalizationController.h"
#include "game/common/SoundManager.h"
#include "game/shell/GameUIManager.h"

namespace vimo {

namespace {
std::string TypeKey(BoosterTutorialOpener::TutorialType type) {
    return std::to_string(static_cast<int>(type));
}
BoosterButtons ButtonOf(BoosterTutorialOpener::TutorialType type) {
    return type == BoosterTutorialOpener::TutorialType::Delete ? BoosterButtons::Delete
                                                               : BoosterButtons::Swap;
}
void Click() {
    if (auto* s = SoundManager::instance.get()) s->PlayButtonClick();
}
}  // namespace

bool BoosterTutorialOpener::Declined(TutorialType type) {
    return PlayerPrefs::GetString(TypeKey(type)) == "ok";
}

std::string BoosterTutorialOpener::ShownKey(TutorialType type) {
    return "BoosterTutorialShown" + TypeKey(type);
}

bool BoosterTutorialOpener::Shown(TutorialType type) { return PlayerPrefs::GetInt(ShownKey(type), 0) == 1; }

void BoosterTutorialOpener::Update() {
    auto* levels = LevelManager::instance.get();
    if (!levels || !levels->LevelFinishMenu) return;
    const bool open = levels->LevelFinishMenu->activeSelf();
    const bool closedNow = panelWasOpen_ && !open;
    panelWasOpen_ = open;
    if (!closedNow) return;
    // A booster unlocks on exactly one level: the one whose panel just closed.
    const int level = levels->CurrentLevel();
    for (TutorialType type : {TutorialType::Swap, TutorialType::Delete}) {
        if (GameDataController::BoosterOf(ButtonOf(type)).unlockLevel != level) continue;
        if (Declined(type) || Shown(type)) continue;
        PlayerPrefs::SetInt(ShownKey(type), 1);
        PlayerPrefs::Save();
        StartCoroutine(OpenAfterDelay(type));
        return;
    }
}

Routine BoosterTutorialOpener::OpenAfterDelay(TutorialType type) {
    co_await WaitSeconds(delayAfterPanel);
    Open(type);
}

void BoosterTutorialOpener::Open(TutorialType type) {
    auto* tutorial = TutorialController::instance.get();
    if (!tutorial) return;
    current_ = type;
    if (tutorial->tutorialPanel) {
        // In front of the board and its panels; Back closes the demonstration, not the game
        // beneath it.
        if (auto* ui = GameUIManager::instance.get())
            ui->OpenPanel(tutorial->tutorialPanel, Screens::Tutorial, [this] { Close(); });
        tutorial->tutorialPanel->SetActive(true);
    }
    if (bodyText) {
        const char* key = type == TutorialType::Delete ? "btut_delete" : "btut_swap";
        if (auto* loc = LocalizationController::instance.get())
            loc->ApplyTo(*bodyText, key, "");
        else
            bodyText->text = key;
    }
    if (type == TutorialType::Delete)
        tutorial->TutorialForDelete();
    else
        tutorial->TutorialForSwap();
}

void BoosterTutorialOpener::Next() {
    Click();
    Open(current_ == TutorialType::Swap ? TutorialType::Delete : TutorialType::Swap);
}

void BoosterTutorialOpener::Close() {
    Click();
    if (auto* tutorial = TutorialController::instance.get()) tutorial->CloseTutorial();
}

void BoosterTutorialOpener::DontShowAgain() {
    Click();
    auto* tutorial = TutorialController::instance.get();
    if (!tutorial) return;
    if (current_ == TutorialType::Swap) {
        tutorial->DontShowMeAgain(static_cast<int>(TutorialType::Swap));
        return;
    }
    const std::string key = TypeKey(current_);
    if (!PlayerPrefs::HasKey(key)) {
        PlayerPrefs::SetString(key, "ok");
        PlayerPrefs::Save();
    }
    tutorial->CloseTutorial();
}

}  // namespace vimo
