/*
 * Runs the option list of a dropdown: it keeps a selected index in step with a caption and builds
 * a temporary tree of nodes while the list is open. A click on the control calls Show, which hangs
 * a full-size blocker and a scrolling viewport with one row per option under the root canvas. A
 * click on a row goes through OnItemChosen to close the list and then set the value, while a click
 * on the blocker only closes it. The reference to the list's root node doubles as the open state.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace vimo {

namespace {

// A control, so that the focus ring reaches the options; its colour marks the chosen one, so it
// keeps no tint of its own.
class DropdownItem : public Selectable, public IPointerClickHandler {
  public:
    DropdownItem() { tintTransition = false; }
    Ref<Dropdown> owner;
    int index = 0;
    void OnPointerClick(PointerEventData&) override {
        if (Dropdown* d = owner.get()) d->OnItemChosen(index);
    }
};

// Fills the canvas behind the rows and takes the clicks that miss them.
class DropdownBlocker : public Component, public IPointerClickHandler {
  public:
    Ref<Dropdown> owner;
    void OnPointerClick(PointerEventData&) override {
        if (Dropdown* d = owner.get()) d->Hide();
    }
};

void Stretch(Node* n) {
    n->anchorMin = {0, 0};
    n->anchorMax = {1, 1};
    n->sizeDelta = {0, 0};
    n->anchoredPosition = {0, 0};
}

}  // namespace

std::unique_ptr<Component> Dropdown::Clone() const {
    auto copy = std::make_unique<Dropdown>(*this);
    copy->list_.reset();  // an open list belongs to the original
    return copy;
}

// With three options a request for 7 becomes 2; with none, the value is 0. An unchanged value
// still refreshes the caption, since the option's text may differ.
void Dropdown::Set(int v, bool notify) {
    int last = static_cast<int>(options.size()) - 1;
    v = std::clamp(v, 0, std::max(last, 0));
    if (v == value_) {
        RefreshShownValue();
        return;
    }
    value_ = v;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

// Writes the index directly, so listeners hear nothing of the reset.
void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.push_back({t});
    RefreshShownValue();
}

// The options are public and can shrink without the index following, so an index out of range
// shows an empty caption.
void Dropdown::RefreshShownValue() {
    if (Text* t = captionText.get())
        t->text = value_ >= 0 && value_ < static_cast<int>(options.size())
                      ? options[static_cast<size_t>(value_)].text
                      : std::string();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    if (IsExpanded() || options.empty()) return;
    Canvas* canvas = Canvas::RootOf(node());
    if (!canvas) {
        Debug::LogWarning("Dropdown '" + node()->name() + "' is not under a canvas; its list cannot open.");
        return;
    }
    Runtime& rt = runtime();
    Node* root = canvas->node();
    Node* list = rt.CreateNode("Dropdown List", root);
    Stretch(list);
    list_ = list;

    // Created before the viewport: later siblings are hit first, so the blocker gets only what the
    // list leaves. It needs its clear Image because raycasts consider only nodes with a graphic.
    Node* blocker = rt.CreateNode("Blocker", list);
    Stretch(blocker);
    blocker->AddComponent<Image>()->color = Color::clear();
    blocker->AddComponent<DropdownBlocker>()->owner = this;

    // Below the control, in the canvas's own units, within the canvas less its insets; a list
    // taller than that scrolls.
    Vec2 corners[4];
    node()->GetWorldCorners(corners);
    Mat2D toCanvas = root->worldToLocal();
    Vec2 bottomLeft = toCanvas.Apply(corners[0]), bottomRight = toCanvas.Apply(corners[3]);
    float width = bottomRight.x - bottomLeft.x;
    float halfH = root->rectSize().y / 2;
    const float lowest = -halfH + std::max(listInsetBottom, 0.f);
    // Keeps room for one row even when the insets use up the whole canvas.
    const float highest = std::max(halfH - std::max(listInsetTop, 0.f), lowest + itemHeight);
    float rowH = itemHeight;
    int n = static_cast<int>(options.size());
    const float contentHeight = rowH * static_cast<float>(n);
    float height = std::min(contentHeight, highest - lowest);
    // With a half height of 500, no insets and three rows of 100, a control whose bottom is at
    // -300 gives clamp(-300, -200, 500), so the list moves up to -200. Twelve rows are cut to a
    // height of 1000 and start at 500.
    float top = std::clamp(bottomLeft.y, lowest + height, highest);

    Node* viewport = rt.CreateNode("Viewport", list);
    viewport->pivot = {0.5f, 1};
    viewport->sizeDelta = {width, height};
    viewport->anchoredPosition = {(bottomLeft.x + bottomRight.x) / 2, top};
    viewport->AddComponent<Image>()->color = listColor;
    auto* scroll = viewport->AddComponent<ScrollRect>();
    scroll->wheelStep = rowH;

    Node* items = rt.CreateNode("Items", viewport);
    items->anchorMin = {0, 1};
    items->anchorMax = {1, 1};
    items->pivot = {0.5f, 1};
    items->sizeDelta = {0, contentHeight};
    items->anchoredPosition = {0, 0};
    scroll->content = items;

    Text* caption = captionText.get();
    for (int i = 0; i < n; ++i) {
        Node* item =
            rt.CreateNode("Item " + std::to_string(i) + ": " + options[static_cast<size_t>(i)].text, items);
        item->anchorMin = {0, 1};
        item->anchorMax = {1, 1};
        item->pivot = {0.5f, 1};
        item->sizeDelta = {0, rowH};
        // Rows hang from the top edge, so with a height of 100 row 2 sits at -200.
        item->anchoredPosition = {0, -rowH * static_cast<float>(i)};
        item->AddComponent<Image>()->color = i == value_ ? selectedItemColor : listColor;
        auto* pick = item->AddComponent<DropdownItem>();
        pick->owner = this;
        pick->index = i;
        Node* label = rt.CreateNode("Label", item);
        Stretch(label);
        label->sizeDelta = {-40, 0};
        auto* t = label->AddComponent<Text>();
        t->text = options[static_cast<size_t>(i)].text;
        // A row of 50 caps the font at 35, so text fits low rows.
        t->fontSize = std::min(listFontSize, rowH * 0.7f);
        t->color = itemTextColor;
        t->alignment = TextAnchor::MiddleLeft;
        t->wrap = false;
        if (caption) {
            t->fontRole = caption->fontRole;
            t->fontFamily = caption->fontFamily;
            t->language = caption->language;
        }
    }
    // The chosen option in sight, and where the focus ring goes.
    if (value_ >= 0 && value_ < n) {
        // Rows are added in option order, so the value is also the child index.
        Node* chosen = items->GetChild(value_);
        scroll->ScrollIntoView(chosen);
        if (auto* focus = FocusNavigator::Find(rt)) focus->Suggest(chosen->GetComponent<DropdownItem>());
    }
}

// Does no harm when the list is already closed.
void Dropdown::Hide() {
    if (Node* l = list_.get()) runtime().Destroy(l, /*detachNow=*/true);
    list_.reset();
}

void Dropdown::OnItemChosen(int index) {
    // Closes first, so a listener of the value change finds the dropdown closed and may open it
    // again.
    Hide();
    setValue(index);
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The list hangs under the canvas root, not under this node, so disabling the control would
    // otherwise leave it open.
    if (list_ && !runtime().isQuitting()) Hide();
}

void Dropdown::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    captionText = map.Map(captionText.get());
}

}  // namespace vimo
