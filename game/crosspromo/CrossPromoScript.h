#pragma once
// One promotional element (the main menu's tile, the level-finished panel's): each time it becomes
// active it takes the next game of the feed's rotation and plays that game's video with its name and
// a play button that opens the game's store page.
//
// The element's body stays hidden until the video is ready to draw: a video not downloaded yet is
// looked for again every 0.1 s while the element is active, and one that does not decode keeps the
// element hidden (the player logs it once), so a broken tile never shows.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace vimo {

class CrossPromoController;
class Node;
class RawImage;
class Text;
class VideoPlayer;

class CrossPromoScript : public Cloneable<CrossPromoScript> {
  public:
    // ---- scene data
    Node* bg = nullptr;
    RawImage* rawImage = nullptr;
    VideoPlayer* videoPlayer = nullptr;
    Text* nameText = nullptr;
    Text* buttonPlayText = nullptr;
    bool isLogFirebaseEvent = false;
    std::string firebaseShowEventName;
    std::string firebaseClickEventName;
    // The feed's owner; null: its single instance.
    CrossPromoController* controller = nullptr;

    int showIndex = 0;

    // Bound to the play button (and a tap on the picture).
    void ButtonDownload();

    void OnEnable() override;
    void OnDisable() override;

  private:
    CrossPromoController* Controller() const;
    Routine Playback();
    void SendEvent(const std::string& name) const;
    RoutineHandle playback_;
};

}  // namespace vimo
