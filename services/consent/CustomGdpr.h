#pragma once
// The game's own consent dialog for players in California and Virginia: a header, a description
// with links to the terms of use and the privacy policy, the do-not-sell switch and an accept
// button that closes it. Accepting stores nothing: the switch stores its state as it changes.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace vimo {

class Node;
class Runtime;

class CustomGdpr : public Component {
  public:
    Ref<Text> headerText, descriptionText, acceptText, consentText;
    Ref<Button> acceptButton;
    // Told when the dialog shows and hides, so that the scene draws it in front of whatever
    // panel asked for it and gives Back to it while it shows.
    std::function<void()> opened, closed;

    // Builds the dialog under `parent` (a canvas node), closed: a dimmed screen with a white card
    // holding the header, the description with its links, the switch with its label and the button.
    static CustomGdpr* Build(Runtime& runtime, Node* parent);

    void Awake() override;
    // Sets the texts for the device's system language, then shows the dialog.
    void Open();
    void Close();
};

}  // namespace vimo
