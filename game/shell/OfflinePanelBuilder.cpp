/*
 * Builds the offline strip under the canvas and, on a node of their own, the watcher and the
 * controller that is handed the strip. A tap on Retry goes through the button's listener to the
 * watcher. The returned parts give the caller the pieces it may need afterwards.
 */
#include "game/shell/OfflinePanelBuilder.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/PanelKit.h"
#include "services/connectivity/OnlineAccessController.h"

namespace vimo {

using namespace panelkit;

OfflinePanelParts BuildOfflinePanel(Runtime& rt, Node* canvas) {
    OfflinePanelParts parts;
    Node* strip = Make(rt, canvas, "OnlineAccessPopup", {0, 0}, {1000, 170});
    // Anchor and pivot both sit at top centre, so the 170-unit strip hangs from 20 to 190 units
    // below the canvas top at any height.
    strip->anchorMin = strip->anchorMax = {0.5f, 1};
    strip->pivot = {0.5f, 1};
    strip->anchoredPosition = {0, -20};
    auto* card = strip->AddComponent<Image>();
    card->sprite = Sprite::File("icons/card.svg");
    card->color = Color::FromRGBA8(61, 58, 92);
    parts.message = AddLabel(rt, strip, "OnlineAccessText", {-150, 0}, {620, 120}, "No internet connection",
                             46, Color::white());
    parts.retry =
        MakeButton(rt, strip, "OnlineAccessRetryButton", {330, 0}, {260, 110}, Color::FromRGBA8(90, 180, 90));
    parts.retry->node()->GetComponent<Image>()->sprite = Sprite::File("icons/button_pill.svg");
    AddLabel(rt, parts.retry->node(), "Text", {0, 0}, {260, 110}, "Retry", 42, Color::white());

    // Kept off the strip, so hiding the strip does not deactivate them.
    Node* watchers = rt.CreateNode("OnlineAccessController");
    parts.watcher = watchers->AddComponent<OnlineAccessController>();
    parts.popup = watchers->AddComponent<OnlineAccessPopupController>();
    parts.popup->onlineAccessPopup = strip;
    parts.retry->onClick.AddListener([watcher = Ref<OnlineAccessController>(parts.watcher)] {
        if (watcher) watcher->OnButtonClick();
    });
    parts.onlineAccessPopup = strip;
    return parts;
}

}  // namespace vimo
