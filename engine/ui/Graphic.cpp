#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"

namespace vimo {

bool Graphic::IsRaycastLocationValid(Vec2 local) const { return node() && node()->rect().Contains(local); }

}  // namespace vimo
