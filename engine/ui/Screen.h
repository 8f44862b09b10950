#pragma once
// The drawable size of the screen in pixels and its density, as the game reads them
// (`Screen::width()`). The backend sets them from the window; headless runs keep the phone
// reference of 1080 x 1920.
namespace vimo {

class Runtime;

struct ScreenMetrics {
    int width = 1080;
    int height = 1920;
    float dpi = 420;
};

struct Screen {
    static int width();
    static int height();
    static float dpi();
    // The metrics of the current runtime; changing them rescales every root canvas next frame.
    static ScreenMetrics& Metrics();
    static ScreenMetrics& Metrics(Runtime& runtime);
};

}  // namespace vimo
