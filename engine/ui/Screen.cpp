/*
 * Looks up the screen size and density in the event system of the current runtime, so each runtime
 * has its own.
 */
#include "engine/ui/Screen.h"

#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"

namespace vimo {

ScreenMetrics& Screen::Metrics(Runtime& runtime) { return EventSystem::Of(runtime).screen; }
ScreenMetrics& Screen::Metrics() {
    // One shared fallback: what is written here stays for later callers without a runtime.
    static ScreenMetrics outsideRuntime;
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? Metrics(*rt) : outsideRuntime;
}
int Screen::width() { return Metrics().width; }
int Screen::height() { return Metrics().height; }
float Screen::dpi() { return Metrics().dpi; }

}  // namespace vimo
