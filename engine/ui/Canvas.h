#pragma once
// The root of a user interface: a portrait surface `referenceWidth` units wide (1080), scaled to
// the screen. The canvas node's transform maps reference units to screen pixels, so the world
// position of anything below it is in screen pixels, y up from the bottom-left corner.
//
// One rule for every window shape, so that a layout made for the 1080 x 1920 reference fits:
// - A screen as tall as 9:16 or taller (a phone, a tall window): the canvas is 1080 wide and as
//   tall as the screen's shape makes it (1440 x 3200 pixels gives 1080 x 2400 units). The canvas
//   is never shorter than 1920, so nothing laid out on the reference is cut off; pieces anchored
//   to the top or the bottom keep to those edges and the extra height opens up in between.
// - A screen wider than 9:16 (2:3, 3:4, square, landscape): the canvas stays 1080 x 1920, scaled
//   to the screen's height and centred, with bars beside it.
// - A screen narrower than minAspect (thinner than 1080 x 2700): the canvas stops growing at that
//   shape and is centred with bars above and below it.
// Bars thinner than a pixel in all are dropped: the canvas then spans the screen at the same scale.
// Drawing and hit tests stay inside viewport(); a canvas that coversScreen instead spans the whole
// screen at the same scale, bars included, so that a background behind the others fills the bars.
// Screen points map to canvas units through viewport() and scaleFactor() alone.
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
    // Width over height of the narrowest and of the widest canvas.
    float minAspect = 0.4f;
    float maxAspect = 9.f / 16.f;
    // Spans the whole screen, bars included (a backdrop); its size() then follows the screen.
    bool coversScreen = false;
    // Canvases draw in the order of their root nodes; a higher order draws later (on top).
    int sortingOrder = 0;

    // Creates a root node with a canvas fitted to the current screen at once, so that a scene
    // builder can read final positions before the canvas wakes.
    static Canvas* Create(Runtime& runtime, std::string name = "Canvas");

    // Screen pixels per reference unit.
    float scaleFactor() const { return scale_; }
    // The canvas's size in reference units (width is referenceWidth unless it coversScreen).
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
