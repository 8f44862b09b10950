#pragma once
// A list of options with one selected (`value`, an index). A tap opens a simple list over the
// whole canvas, below the control (moved up when it would leave the canvas, and scrolling when it
// is taller than the canvas); tapping an option selects it and closes the list, tapping anywhere
// else closes it. The list opens with the chosen option in sight, and the focus ring goes to it. Setting the
// value from code fires onValueChanged when it changes; SetValueWithoutNotify does not.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace vimo {

class Node;
class Text;

class Dropdown : public Selectable, public IPointerClickHandler {
  public:
    struct OptionData {
        std::string text;
    };

    std::vector<OptionData> options;
    Ref<Text> captionText;  // shows the selected option
    Event<int> onValueChanged;

    // Look of the opened list (reference units and colours).
    float itemHeight = 100;
    float listFontSize = 44;
    Color listColor = Color::white();
    Color selectedItemColor = Color::FromRGBA8(220, 220, 220);
    Color itemTextColor = Color::FromRGBA8(40, 40, 40);
    // Reference units at the canvas's top and bottom the opened list keeps clear (what another
    // canvas draws over this one there, such as a banner).
    float listInsetTop = 0, listInsetBottom = 0;

    int value() const { return value_; }
    void setValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // The node of the opened list (null when closed); its children are "Blocker" and "Viewport",
    // the scroll view whose content "Items" holds one child per option.
    Node* listNode() const { return list_.get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override;
    std::unique_ptr<Component> Clone() const override;

    // Called by the opened list.
    void OnItemChosen(int index);

  private:
    void Set(int v, bool notify);
    int value_ = 0;
    Ref<Node> list_;
};

}  // namespace vimo
