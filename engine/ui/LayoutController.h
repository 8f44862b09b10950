#pragma once
// Components that place or size nodes. The event system runs every enabled one at the start of a
// frame and again before drawing, parents before children; ForceUpdate() runs one at once, for
// code that reads the positions right after changing the layout's settings.
#include "engine/core/Component.h"

namespace vimo {

class Node;

class LayoutController : public Component {
  public:
    // Places the children (or sizes the node) from the current settings.
    virtual void SetLayout() = 0;
    // Within one depth, lower passes run first (a fitter sizes a node before its group places).
    virtual int layoutPass() const { return 1; }

    void ForceUpdate() { SetLayout(); }

    void OnEnable() override;
    void OnDisable() override;
};

struct LayoutRebuilder {
    // Runs every layout in the subtree of `root` now, parents first.
    static void ForceRebuildLayoutImmediate(Node* root);
};

}  // namespace vimo
