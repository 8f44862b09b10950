#pragma once
// A change notification with the new value, in subscription order (see engine/core/Event.h).
#include "engine/core/Event.h"

namespace vimo {

template <class T>
using ValueChangedEvent = Event<const T&>;

}  // namespace vimo
