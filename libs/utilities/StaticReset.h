#pragma once
// Class-wide state (a single instance, a quitting flag, a queue) belongs to the runtime it was
// set up in. Tests build many runtimes in one process, so every such class clears its statics when
// the runtime that filled them is torn down.
#include <functional>

namespace vimo {

class Runtime;

// Registers `reset` with the current runtime's teardown, at most once per runtime for each
// `registeredWith` slot (the slot remembers the runtime and is cleared by the teardown itself).
// Does nothing when no runtime exists on this thread.
void ResetOnTeardown(Runtime*& registeredWith, std::function<void()> reset);

}  // namespace vimo
