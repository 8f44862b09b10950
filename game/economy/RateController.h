#pragma once
// Three ways out of the game: the rating panel with five stars (four or five lead to the store's
// in-app review, or to the store page when no review flow is ready), the feedback mail pre-filled
// with the device's details, and sharing the game's link.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/common/Screens.h"
#include "game/economy/EconomyShell.h"
#include "libs/utilities/SingletonBehaviour.h"
#include "platform/review/ReviewManager.h"

namespace vimo {

class Button;
class LocalizationController;
class SoundManager;
class Node;
class Text;

class RateController : public SingletonBehaviour<RateController> {
  public:
    // ---- scene data
    Node* RatePanel = nullptr;  // dimmer image, child "BG"
    Color grayStar = Color::FromRGBA8(200, 200, 200);
    Color yellowStar = Color::FromRGBA8(255, 198, 41);
    Button* Star1 = nullptr;
    Button* Star2 = nullptr;
    Button* Star3 = nullptr;
    Button* Star4 = nullptr;
    Button* Star5 = nullptr;
    // A short line under the panel's place for "thank you" and "link copied"; may be absent.
    Text* NoteText = nullptr;
    // The dark pill behind the note, shown and hidden with it; may be absent.
    Node* NoteBox = nullptr;

    // Handed in by the scene's builders: the screens' hooks that stack the panel, the sounds, and
    // the languages the mail and the notes are written in.
    std::shared_ptr<const EconomyShell> shell;
    Ref<SoundManager> sound;
    Ref<LocalizationController> localization;

    // ---- state
    int Rate = 0;
    std::unique_ptr<platform::ReviewManager> _reviewManager;
    std::shared_ptr<platform::PlayReviewInfo> _playReviewInfo;
    bool IsReviewReadyToLunch = false;

    void OpenRatePanel();
    void CloseRatePanel();
    void ClickStarButton(int rate);
    void Send();
    void GotoStore();
    Routine PrepareReviewObject();
    Routine launchFlowOperationRoutine();
    void SendMail();
    static std::string MyEscapeURL(const std::string& url);
    void shareMessage();

    // Puts a table text in NoteText for a moment.
    void ShowNote(const std::string& key);

    std::unique_ptr<Component> Clone() const override { return std::make_unique<RateController>(); }

  private:
    Button* StarAt(int number) const;
    Screens returnScreen_ = Screens::WelcomeScreen;
};

}  // namespace vimo
