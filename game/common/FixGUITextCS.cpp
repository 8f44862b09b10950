/*
 * Shapes a fixed Arabic string once, at start, and writes it to the Text beside it, if any.
 */
#include "game/common/FixGUITextCS.h"

#include "engine/core/Node.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/Text.h"

namespace vimo {

void FixGUITextCS::Start() {
    if (auto* label = GetComponent<Text>()) {
        label->text = ArabicFixer::Fix(text, tashkeel, hinduNumbers);
        label->language = "ar";
    }
}

}  // namespace vimo
