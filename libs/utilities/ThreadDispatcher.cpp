#include "libs/utilities/ThreadDispatcher.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "libs/utilities/StaticReset.h"

namespace vimo {

ActionQueue& ThreadDispatcher::s_invokeQueue() {
    // Made on first use by whichever thread comes first; the language makes that initialisation safe.
    static ActionQueue queue;
    return queue;
}

void ThreadDispatcher::Init() {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) {
        Debug::LogError("ThreadDispatcher --> Init() --> no runtime; the main-thread queue will not run");
        return;
    }
    rt->CreateNode("ThreadDispatcher")->AddComponent<ThreadDispatcher>();
}

void ThreadDispatcher::AddAction(std::function<void()> action) {
    if (!action) return;
    s_invokeQueue().Push(std::move(action));
    WakeLoop();
}

// Every action queued wakes the loop: nothing else is due here.
double ThreadDispatcher::SecondsUntilUpdateDue() const { return kNeverDue; }

void ThreadDispatcher::Awake() {
    if (s_instance && s_instance.get() != this) {
        runtime().Destroy(node());
        return;
    }
    s_instance = this;
    runtime().DontDestroyOnLoad(node());
    // What a finished runtime left queued must not run in the next one (tests build many).
    ResetOnTeardown(s_resetRegistered, [] {
        s_instance.reset();
        if (size_t dropped = s_invokeQueue().Clear())
            Debug::LogWarning("ThreadDispatcher: " + std::to_string(dropped) +
                              " queued actions dropped at shutdown");
    });
}

void ThreadDispatcher::Update() {
    if (s_instance.get() == this) RunQueued();
}

void ThreadDispatcher::RunQueued() {
    ActionQueue& queue = s_invokeQueue();
    std::function<void()> action;
    while (queue.TryPop(action)) {
        // Each action is independent work of some callback: one failing must not cost the others.
        try {
            action();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("ThreadDispatcher --> action failed: ") + e.what());
        } catch (...) {
            Debug::LogError("ThreadDispatcher --> action failed with an unknown error");
        }
        action = nullptr;
    }
}

}  // namespace vimo
