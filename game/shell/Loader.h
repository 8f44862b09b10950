#pragma once
// The start scene's only component: it picks the scene to open. The very first launch goes to the
// tutorial, every later one straight to the main scene.
#include <string>

#include "engine/core/Component.h"

namespace vimo {

class Loader : public Component {
  public:
    static constexpr const char* kFirstOpenKey = "FirstOpen";

    void Start() override;
    // Loads "Tutorial" on the first launch, "Main" otherwise.
    void OpenScene();
    // True only when "FirstOpen" was never stored; it is stored (and flushed) before answering, so
    // a first tutorial that is interrupted is not shown again by itself.
    static bool FirstOpen();
};

}  // namespace vimo
