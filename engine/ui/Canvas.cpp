#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"

namespace vimo {

Canvas* Canvas::Create(Runtime& runtime, std::string name) {
    Node* n = runtime.CreateNode(std::move(name));
    auto* c = n->AddComponent<Canvas>();
    const ScreenMetrics& s = Screen::Metrics(runtime);
    c->Fit(s.width, s.height);
    return c;
}

Vec2 Canvas::size() const {
    return node() ? node()->rectSize() : Vec2{referenceWidth, referenceWidth / 0.5625f};
}

bool Canvas::isRootCanvas() const { return node() && RootOf(node()) == this; }

Canvas* Canvas::RootOf(const Node* node) {
    Canvas* found = nullptr;
    for (const Node* n = node; n; n = n->parent())
        if (auto* c = n->GetComponent<Canvas>()) found = c;
    return found;
}

void Canvas::Fit(int screenWidth, int screenHeight) {
    Node* n = node();
    if (!n || n->parent()) return;  // nested canvases follow their parent's transform
    float w = static_cast<float>(std::max(screenWidth, 1));
    float h = static_cast<float>(std::max(screenHeight, 1));
    float aspect = std::clamp(w / h, minAspect, std::max(minAspect, maxAspect));
    // The largest rectangle of that aspect that fits the screen, centred.
    float vw = w, vh = w / aspect;
    if (vh > h) {
        vh = h;
        vw = h * aspect;
    }
    scale_ = vw / referenceWidth;
    // Bars thinner than a pixel in all would only let the clear colour through at the edges: such a
    // canvas takes the whole screen at the same scale, a fraction of a unit wider or taller.
    const bool bars = w - vw >= 1 || h - vh >= 1;
    viewport_ = coversScreen || !bars ? Rect{0, 0, w, h} : Rect{(w - vw) / 2, (h - vh) / 2, vw, vh};
    n->anchorMin = n->anchorMax = {0.5f, 0.5f};
    n->pivot = {0.5f, 0.5f};
    n->sizeDelta = {viewport_.width / scale_, viewport_.height / scale_};
    n->anchoredPosition = {w / 2, h / 2};
    n->localScale = {scale_, scale_, 1};
    n->localRotationZ = 0;
}

void Canvas::ForceUpdateCanvases() {
    if (auto* rt = Runtime::CurrentOrNull()) EventSystem::Of(*rt).UpdateCanvasesAndLayouts();
}

void Canvas::Awake() {
    const ScreenMetrics& s = Screen::Metrics(runtime());
    Fit(s.width, s.height);
}

void Canvas::OnEnable() { EventSystem::Of(runtime()).Register(this); }

void Canvas::OnDisable() {
    // Find, unlike Of, does not create an event system when teardown has already removed it.
    if (auto* es = EventSystem::Find(runtime())) es->Unregister(this);
}

}  // namespace vimo
