#pragma once
// The open and close animation shared by every modal panel: the root's own image is a full-screen
// dimmer that fades between alpha 0 and 0.5 while the child "BG" slides in from y 2000 (ease-out-
// back) or out to y -2000 (ease-in-back), 0.4 s each. Closing puts "BG" back at 2000 and
// deactivates the root when the slide ends.
#include <functional>

namespace vimo {

class Node;

struct PopupSlide {
    static void Open(Node* root, bool setRootScale);
    static void Close(Node* root, std::function<void()> onClosed = {});
};

}  // namespace vimo
