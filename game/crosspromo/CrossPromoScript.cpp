/*
 * Shows one promoted game per activation and sends a tap on to its store page. OnEnable hides the
 * body, takes an index from the controller and starts Playback, which fills the labels, waits for
 * the local video file, prepares it and only then shows the body. showIndex links the two halves:
 * ButtonDownload reads it later to find the store id. OnDisable stops the routine, so an inactive
 * element polls nothing.
 */
#include "game/crosspromo/CrossPromoScript.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "game/crosspromo/CrossPromoController.h"
#include "game/crosspromo/CrossPromoFeed.h"
#include "services/analytics/FirebaseController.h"

namespace vimo {

CrossPromoController* CrossPromoScript::Controller() const {
    return controller ? controller : CrossPromoController::instance.get();
}

void CrossPromoScript::OnEnable() {
    if (bg) bg->SetActive(false);
    CrossPromoController* c = Controller();
    if (!c || !c->feedRead()) return;
    showIndex = c->GetShowIndex();
    playback_ = StartCoroutine(Playback());
}

void CrossPromoScript::OnDisable() {
    if (playback_) StopCoroutine(playback_);
    playback_ = {};
}

Routine CrossPromoScript::Playback() {
    CrossPromoController* c = Controller();
    // A negative or too large index ends the routine with the body still hidden; past this line
    // the index lies within the game count.
    if (!c || showIndex < 0 || static_cast<size_t>(showIndex) >= c->gameCount()) co_return;
    const size_t i = static_cast<size_t>(showIndex);
    if (nameText) nameText->text = (*c->Names())[i];
    if (buttonPlayText) buttonPlayText->text = crosspromo::PlayLabel(c->SystemLanguage());
    if (!videoPlayer || !rawImage) co_return;
    const std::filesystem::path local = (*c->VideoClipLocalURL())[i];
    // The picture is decoded at the size it covers on screen, so it is copied without scaling.
    Rect r = rawImage->node()->rect();
    Mat2D m = rawImage->node()->localToWorld();
    // The size on screen is the rect times its world scale: 300 wide at scale 1.5 gives 450. The
    // clamp keeps a collapsed rect at 1 and a huge one at 2048.
    videoPlayer->width = std::clamp(static_cast<int>(std::lround(r.width * m.ScaleX())), 1, 2048);
    videoPlayer->height = std::clamp(static_cast<int>(std::lround(r.height * m.ScaleY())), 1, 2048);
    rawImage->texture = nullptr;
    // The download may still be under way: the file appears under its name only when it is whole.
    for (bool started = false;;) {
        // With an error code, exists() reports a failed lookup as false instead of throwing, so
        // the loop simply tries again.
        std::error_code ec;
        if (!started && std::filesystem::exists(local, ec)) {
            videoPlayer->url = local;
            videoPlayer->Prepare();
            started = true;
        }
        if (started && videoPlayer->isPrepared()) break;
        if (started && videoPlayer->failed()) co_return;
        co_await WaitSeconds(0.1f);
    }
    rawImage->texture = &videoPlayer->texture();
    videoPlayer->Play();
    if (bg) bg->SetActive(true);
    if (isLogFirebaseEvent && !firebaseShowEventName.empty()) SendEvent(firebaseShowEventName);
}

void CrossPromoScript::ButtonDownload() {
    CrossPromoController* c = Controller();
    if (c && c->feedRead() && showIndex >= 0 && static_cast<size_t>(showIndex) < c->gameCount()) {
        const std::string& id = (*c->AndroidAppBundleID())[static_cast<size_t>(showIndex)];
        if (!id.empty())
            if (auto* opener = runtime().GetService<UrlOpener>()) opener->Open("market://details?id=" + id);
    }
    // Sent whether or not a store page was opened: the event counts taps.
    if (isLogFirebaseEvent && !firebaseClickEventName.empty()) SendEvent(firebaseClickEventName);
}

// A std::exception from the analytics call is logged and dropped, so it can't end Playback or the
// button's handler.
void CrossPromoScript::SendEvent(const std::string& name) const {
    try {
        FirebaseController::SendFirebaseData(name);
    } catch (const std::exception& e) {
        Debug::Log(std::string("Firebase log event exception: ") + e.what());
    }
}

}  // namespace vimo
