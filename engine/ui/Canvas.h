#pragma once
// The root of a user interface: a portrait surface `referenceWidth` units wide (1080), scaled to
// the screen. The canvas node's transform maps reference units to screen pixels, so the world
// position of anything below it is in screen pixels, y up from the bottom-left corner.
//
// The canvas height follows the screen's shape while width / height stays between minAspect and
// maxAspect; beyond that the canvas keeps the limiting shape and is centred with bars beside it
// (a landscape desktop window) or above and below it (an unusually tall one).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vimo {

class Node;
class Runtime;

class Canvas : public Cloneable<Canvas> {
  public:
    float referenceWidth = 1080;
    float minAspect = 0.4f;
    float maxAspect = 0.75f;
    // Canvases draw in the order of their root nodes; a higher order draws later (on top).
    int sortingOrder = 0;

    // Creates a root node with a canvas fitted to the current screen at once, so that a scene
    // builder can read final positions before the canvas wakes.
    static Canvas* Create(Runtime& runtime, std::string name = "Canvas");

    // Screen pixels per reference unit.
    float scaleFactor() const { return scale_; }
    // The canvas's size in reference units (width is referenceWidth).
    Vec2 size() const;
    // The screen rectangle (pixels, y up) the canvas covers; outside it are the bars.
    Rect viewport() const { return viewport_; }
    bool isRootCanvas() const;
    // The outermost canvas above (or at) this node.
    static Canvas* RootOf(const Node* node);

    // Refits a root canvas to a screen of this many pixels.
    void Fit(int screenWidth, int screenHeight);
    // Refits every canvas and runs every layout now, like the engine does before drawing.
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    float scale_ = 1;
    Rect viewport_{0, 0, 1080, 1920};
};

}  // namespace vimo
