#pragma once
// The main scene's binding of the booster demonstrations: the first time the level-finished panel
// closes on the level that unlocks Swap (or Delete), the tutorial panel opens with that booster's
// demonstration, once per installation and never after the player declined it. It also serves the
// panel's three buttons.
//
// Stored entries (plain preferences): "1" = "ok" when the Swap demonstration was declined (written
// by TutorialController), "2" = "ok" when the Delete one was, and "BoosterTutorialShown" followed by
// the type once that demonstration has opened at its unlock.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/UpdateSchedule.h"
#include "game/tutorial/TutorialController.h"

namespace vimo {

class LevelManager;
class LocalizationController;
class Node;
class SoundManager;
class Text;

class BoosterTutorialOpener : public Cloneable<BoosterTutorialOpener>, public UpdateSchedule {
  public:
    using TutorialType = TutorialController::TutorialType;

    Text* bodyText = nullptr;      // the explanation under the demonstration
    Node* nextButton = nullptr;    // shows the other demonstration
    float delayAfterPanel = 1.5f;  // lets the unlock animation of the booster button play first
    // Handed in by the scene's builder: the demonstrations beside this object, the level bar whose
    // panel it watches (none in a scene without the puzzle), sound and texts.
    Ref<TutorialController> tutorial;
    Ref<LevelManager> levelManager;
    Ref<SoundManager> soundManager;
    Ref<LocalizationController> localization;

    static bool Declined(TutorialType type);
    static bool Shown(TutorialType type);
    static std::string ShownKey(TutorialType type);

    // Opens the panel with that demonstration (also when declined: this is the explicit call).
    void Open(TutorialType type);
    void Next();
    void Close();
    // "Don't show again": for Swap the controller's own entry, for Delete the entry "2" of the
    // same shape; either way the panel closes.
    void DontShowAgain();
    TutorialType current() const { return current_; }

    void Update() override;
    double SecondsUntilUpdateDue() const override;

  private:
    Routine OpenAfterDelay(TutorialType type);
    bool panelWasOpen_ = false;
    TutorialType current_ = TutorialType::Swap;
};

}  // namespace vimo
