/*
 * Assembles a promotional card under a node and creates the feed owner whose games the cards show.
 * EnsureController reuses the live controller if there is one. BuildElement puts the script and
 * player on the node itself and the visible parts on a child card, then wires both buttons to the
 * script. The node needs its size beforehand, because the layout is computed from it once.
 */
#include "game/crosspromo/CrossPromoBuilder.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "game/common/PanelKit.h"
#include "game/crosspromo/CrossPromoController.h"
#include "game/crosspromo/CrossPromoScript.h"
#include "game/crosspromo/CrossPromoSettings.h"

namespace vimo::CrossPromoBuilder {

using namespace panelkit;

CrossPromoController* EnsureController(Runtime& rt, const CrossPromoSettings& settings) {
    if (auto* c = CrossPromoController::instance.get()) return c;
    Node* n = rt.CreateNode("CrossPromoController");
    auto* c = n->AddComponent<CrossPromoController>();
    // Configure runs right after the component is added, so the addresses are set by the time the
    // feed routine reads them.
    c->Configure(settings);
    return c;
}

CrossPromoScript* BuildElement(Runtime& rt, Node* element, const ElementLook& look) {
    Vec2 size = element->sizeDelta;
    auto* script = element->AddComponent<CrossPromoScript>();
    // The player stays on the element itself: hiding the card must not stop it.
    script->videoPlayer = element->AddComponent<VideoPlayer>();

    Node* bg = Stretch(rt, element, "bg");
    AddImage(bg, Sprite::File("icons/card.svg"), look.card);
    script->bg = bg;
    // Positions are centre offsets with y pointing up. For a 200 by 300 element the video is 180
    // high, centred at y = 50, and spans 140 down to -40.
    const float pad = 10;
    const float videoH = size.y * 0.6f;
    Node* video = Make(rt, bg, "rawImage", {0, size.y / 2 - pad - videoH / 2}, {size.x - 2 * pad, videoH});
    script->rawImage = video->AddComponent<RawImage>();

    const float nameH = size.y * 0.14f;
    const float nameY = size.y / 2 - pad - videoH - nameH / 2;
    script->nameText =
        AddLabel(rt, bg, "nameText", {0, nameY}, {size.x - 2 * pad, nameH}, "", nameH * 0.75f, look.ink);
    // The button takes what is left under the name, less a gap of 4. At height 300 the name ends
    // at -82, so playH is -82 + 140 - 4 = 54; under a height of about 169 the floor of 20 applies.
    const float playH = std::max(20.f, (nameY - nameH / 2) - (-size.y / 2 + pad) - 4);
    Node* play = Make(rt, bg, "PlayButton", {0, -size.y / 2 + pad + playH / 2}, {size.x * 0.75f, playH});
    AddImage(play, Sprite::File("icons/button_pill.svg"), look.button);
    auto* playButton = play->AddComponent<Button>();
    script->buttonPlayText = AddLabel(rt, play, "buttonPlayText", {0, 2}, {size.x * 0.7f, playH}, "PLAY",
                                      playH * 0.55f, look.buttonText);

    // A tap on the picture opens the store page as the play button does.
    auto* tapVideo = video->AddComponent<Button>();
    // The handler tests its Ref at the moment of the tap, so it calls nothing once the script is
    // gone.
    Ref<CrossPromoScript> self(script);
    auto open = [self] {
        if (self) self->ButtonDownload();
    };
    playButton->onClick.AddListener(open);
    tapVideo->onClick.AddListener(open);

    // One non-empty name is enough to switch events on.
    script->isLogFirebaseEvent = !look.showEvent.empty() || !look.clickEvent.empty();
    script->firebaseShowEventName = look.showEvent;
    script->firebaseClickEventName = look.clickEvent;
    bg->SetActive(false);
    return script;
}

}  // namespace vimo::CrossPromoBuilder
