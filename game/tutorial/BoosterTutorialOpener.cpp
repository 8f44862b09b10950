/*
 * Watches the level-finished panel and opens a booster demonstration when that panel closes on the
 * booster's unlock level. Update compares the panel with its last seen state, marks the
 * demonstration as shown and starts a delayed Open. Open records the current type, and the panel's
 * buttons then act on that type. The stored preferences decide whether the automatic opening
 * happens, while a direct call to Open does not consult them.
 */
#include "game/tutorial/BoosterTutorialOpener.h"

#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/common/LocalizationController.h"
#include "game/common/SoundManager.h"

namespace vimo {

namespace {
// The number of the enum value is the stored key, so renumbering TutorialType would detach entries
// already saved.
std::string TypeKey(BoosterTutorialOpener::TutorialType type) {
    return std::to_string(static_cast<int>(type));
}
BoosterButtons ButtonOf(BoosterTutorialOpener::TutorialType type) {
    return type == BoosterTutorialOpener::TutorialType::Delete ? BoosterButtons::Delete
                                                               : BoosterButtons::Swap;
}
void Click(SoundManager* sound) {
    if (sound) sound->PlayButtonClick();
}
}  // namespace

bool BoosterTutorialOpener::Declined(TutorialType type) {
    return PlayerPrefs::GetString(TypeKey(type)) == "ok";
}

std::string BoosterTutorialOpener::ShownKey(TutorialType type) {
    return "BoosterTutorialShown" + TypeKey(type);
}

bool BoosterTutorialOpener::Shown(TutorialType type) { return PlayerPrefs::GetInt(ShownKey(type), 0) == 1; }

double BoosterTutorialOpener::SecondsUntilUpdateDue() const {
    // The panel closes in some frame; the next one sees it.
    const LevelManager* levels = levelManager.get();
    if (!levels || !levels->LevelFinishMenu) return kNeverDue;
    // An update is due on opening as well as on closing. The opening has to be seen so that
    // panelWasOpen_ becomes true and the later closing can be recognised.
    return levels->LevelFinishMenu->activeSelf() != panelWasOpen_ ? 0 : kNeverDue;
}

void BoosterTutorialOpener::Update() {
    const LevelManager* levels = levelManager.get();
    if (!levels || !levels->LevelFinishMenu) return;
    const bool open = levels->LevelFinishMenu->activeSelf();
    // True for the single update in which the panel goes from open to closed.
    const bool closedNow = panelWasOpen_ && !open;
    panelWasOpen_ = open;
    if (!closedNow) return;
    // A booster unlocks on exactly one level: the one whose panel just closed.
    const int level = levels->CurrentLevel();
    for (TutorialType type : {TutorialType::Swap, TutorialType::Delete}) {
        if (GameDataController::BoosterOf(ButtonOf(type)).unlockLevel != level) continue;
        if (Declined(type) || Shown(type)) continue;
        // Recorded before the delay rather than when the panel opens, so another closing during
        // the wait does not start the demonstration again.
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
    TutorialController* demo = tutorial.get();
    if (!demo) return;
    // Next and DontShowAgain read this type, so it is set before the panel can be used.
    current_ = type;
    if (demo->tutorialPanel) {
        // In front of the board and its panels; Back closes the demonstration, not the game
        // beneath it.
        if (demo->shell) demo->shell->PanelOpened(demo->tutorialPanel, [this] { Close(); });
        demo->tutorialPanel->SetActive(true);
    }
    if (bodyText) {
        const char* key = type == TutorialType::Delete ? "btut_delete" : "btut_swap";
        // Without a localization controller the key itself appears as the text.
        if (auto* loc = localization.get())
            loc->ApplyTo(*bodyText, key, "");
        else
            bodyText->text = key;
    }
    if (type == TutorialType::Delete)
        demo->TutorialForDelete();
    else
        demo->TutorialForSwap();
}

void BoosterTutorialOpener::Next() {
    Click(soundManager.get());
    // The two types alternate: from Swap it goes to Delete, and from Delete back to Swap.
    Open(current_ == TutorialType::Swap ? TutorialType::Delete : TutorialType::Swap);
}

void BoosterTutorialOpener::Close() {
    Click(soundManager.get());
    if (auto* demo = tutorial.get()) demo->CloseTutorial();
}

void BoosterTutorialOpener::DontShowAgain() {
    Click(soundManager.get());
    TutorialController* demo = tutorial.get();
    if (!demo) return;
    // Swap is left entirely to the controller. Delete is stored here under the key that Declined
    // reads, and an entry that already exists is not rewritten.
    if (current_ == TutorialType::Swap) {
        demo->DontShowMeAgain(static_cast<int>(TutorialType::Swap));
        return;
    }
    const std::string key = TypeKey(current_);
    if (!PlayerPrefs::HasKey(key)) {
        PlayerPrefs::SetString(key, "ok");
        PlayerPrefs::Save();
    }
    demo->CloseTutorial();
}

}  // namespace vimo
