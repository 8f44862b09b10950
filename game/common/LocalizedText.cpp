/*
 * Hands the Text on its own node to the LocalizationController with the key and tag, at start and
 * on each Refresh.
 */
#include "game/common/LocalizedText.h"

#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "game/common/LocalizationController.h"

namespace vimo {

void LocalizedText::Start() { Refresh(); }

void LocalizedText::Refresh() {
    auto* loc = LocalizationController::instance.get();
    auto* label = GetComponent<Text>();
    if (!loc || !label) return;
    loc->ApplyTo(*label, key, Texttag);
}

}  // namespace vimo
