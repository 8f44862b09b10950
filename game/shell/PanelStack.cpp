#include "game/shell/PanelStack.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace vimo {

void PanelStack::Open(Node* panel, Screens screen, Screens& active, Close close) {
    if (!panel) {
        active = screen;
        return;
    }
    // Opened again while open: it leaves its place (the panel above it takes over what it
    // covered) and covers what is in front now.
    Closed(panel, active);
    // Panels are siblings under the canvas: the last one is drawn over the others and takes the
    // pointer first.
    panel->SetAsLastSibling();
    entries_.push_back({panel, screen, active, std::move(close)});
    active = screen;
}

bool PanelStack::Closed(Node* panel, Screens& active) {
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [panel](const Entry& e) { return e.panel == panel; });
    if (it == entries_.end()) return false;
    if (std::next(it) == entries_.end())
        active = it->beneath;
    else
        std::next(it)->beneath = it->beneath;
    entries_.erase(it);
    return true;
}

bool PanelStack::Back(Screens active) const {
    if (entries_.empty() || entries_.back().screen != active) return false;
    // A copy: the close operation takes its own entry off.
    Close close = entries_.back().close;
    if (close) close();
    return true;
}

bool PanelStack::IsOpen(const Node* panel) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [panel](const Entry& e) { return e.panel == panel; });
}

}  // namespace vimo
