#pragma once
// Which panel is in front and which screen each one covers. Opening a panel draws it over its
// siblings and remembers the screen beneath it; Back and close act on the top panel only, and
// closing a panel gives the screen it covered back. A panel closed from below the top (by code,
// never by a tap, since the one above covers it) hands what it covered to the panel above.
#include <functional>
#include <vector>

#include "game/common/Screens.h"

namespace vimo {

class Node;

class PanelStack {
  public:
    using Close = std::function<void()>;

    // `panel` goes on top (moved there if it was already open);
    // `active` is the screen in front now and becomes `screen`.
    void Open(Node* panel, Screens screen, Screens& active, Close close);
    // Takes `panel` off. Returns false when it was not open (nothing changes then).
    bool Closed(Node* panel, Screens& active);
    // Runs the top panel's close operation; false when no panel is open or the top one is not the
    // `active` screen (a screen entered without the stack is in front of it then).
    bool Back(Screens active) const;

    Node* Top() const { return entries_.empty() ? nullptr : entries_.back().panel; }
    bool IsOpen(const Node* panel) const;
    bool empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

  private:
    struct Entry {
        Node* panel;
        Screens screen;
        Screens beneath;
        Close close;
    };
    std::vector<Entry> entries_;
};

}  // namespace vimo
