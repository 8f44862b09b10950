#pragma once
// The main-thread queue. Platform callbacks that arrive on their own threads do nothing but wrap
// their work in an action and post it here:
//
//     ThreadDispatcher::AddAction([this, result] { HandleLoaded(result); });
//
// Every frame the dispatcher runs everything queued, oldest first, until the queue is empty, so an
// action posted by another action runs in the same frame. An action that throws is logged and the
// rest of the queue still runs in that frame.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/UpdateSchedule.h"
#include "libs/utilities/ActionQueue.h"

namespace vimo {

class Runtime;

class ThreadDispatcher : public Component, public UpdateSchedule {
  public:
    // Run once at application start, after the first scene has loaded: creates the scene object
    // "ThreadDispatcher", which lives for the whole run.
    static void Init();
    // Any thread. Actions without a target are ignored.
    static void AddAction(std::function<void()> action);
    static ThreadDispatcher* Instance() { return s_instance.get(); }

    void Awake() override;
    void Update() override;
    double SecondsUntilUpdateDue() const override;

  private:
    static ActionQueue& s_invokeQueue();
    static void RunQueued();

    static inline Ref<ThreadDispatcher> s_instance;
    static inline Runtime* s_resetRegistered = nullptr;
};

}  // namespace vimo
