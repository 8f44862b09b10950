#pragma once
// The runtime owns the scene tree, the frame clock, routines, tweens, delayed calls and the
// services the platform plugs in. Step(dt) advances one frame:
//
//   clock -> fixed steps -> systems' EarlyUpdate (input, web completions) -> Start/Update of
//   components -> resumed routines -> tweens -> delayed calls -> deferred destroys and scene load
//   -> systems' LateUpdate -> systems' Render
//
// Nothing reads the wall clock except the caller of Step, so a fixed step replays exactly.
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"

namespace vimo {

// A per-frame participant that is not a component: the input system, the web client, the renderer.
namespace detail {
template <class T>
inline char gServiceKey = 0;  // only its address is used
}  // namespace detail

class System {
  public:
    virtual ~System() = default;
    virtual void EarlyUpdate() {}
    virtual void LateUpdate() {}
    virtual void Render() {}
};

using SceneBuilder = std::function<void(Runtime&)>;
// Builds a subtree under `parent` (which may be null) and returns its root.
using Prefab = std::function<Node*(Runtime&, Node* parent)>;

class Runtime {
  public:
    explicit Runtime(uint32_t seed = 12345);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of this thread (the last one constructed and not yet destroyed).
    static Runtime& Current();
    static Runtime* CurrentOrNull();

    void Step(float unscaledDt);

    Time time;
    Random random;
    TweenManager tweens;

    // ---- scene tree
    Node* CreateNode(std::string name, Node* parent = nullptr);
    // Destroy at the end of the frame (the object is still usable until then). With detachNow the
    // node leaves its parent at once, so the parent's child count drops immediately.
    void Destroy(Node* node, bool detachNow = false);
    void Destroy(Component* component);
    void DestroyImmediate(Node* node);
    const std::vector<Node*>& roots() const { return rootPtrs_; }
    // Finds a node by path from a root ("Canvas/Board"), inactive ones included.
    Node* Find(std::string_view path) const;
    Node* FindDeep(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto* r : rootPtrs_)
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : rootPtrs_) r->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    void DontDestroyOnLoad(Node* node);

    // Copies a subtree: nodes, and the components that can clone themselves (a warning names each
    // other component type once).
    Node* Instantiate(const Node* original, Node* parent = nullptr);
    Node* Instantiate(const Prefab& prefab, Node* parent = nullptr);

    // While building, Awake/OnEnable of new components wait until the outermost EndBuild, so a
    // builder can set a component's fields (its scene data) before it wakes.
    void BeginBuild();
    void EndBuild();

    // ---- scenes
    void RegisterScene(const std::string& name, SceneBuilder builder);
    // Loads at the end of the current frame: every root not kept by DontDestroyOnLoad is destroyed
    // and the new scene is built.
    void LoadScene(const std::string& name);
    // Loads at once (start-up and tests).
    void LoadSceneNow(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    bool HasScene(const std::string& name) const { return scenes_.count(name) > 0; }

    // ---- application events
    // Going to the background (true) calls OnApplicationPause(true) and stops the frames: Step
    // does nothing until the app is resumed.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    void Quit();
    bool isQuitting() const { return quitting_; }
    bool quitRequested() const { return quitRequested_; }

    // ---- systems and services
    void AddSystem(System* system);
    void RemoveSystem(System* system);
    template <class T>
    void SetService(T* service) {
        services_[&detail::gServiceKey<T>] = service;
    }
    template <class T>
    T* GetService() const {
        auto it = services_.find(&detail::gServiceKey<T>);
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // Run when the runtime is torn down, e.g. to clear a class's static single instance.
    void OnTeardown(std::function<void()> fn) { teardown_.push_back(std::move(fn)); }

    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

    // Changes whenever a node is created, moved, reordered or freed or a component is added or
    // removed: what a walker keeps of the tree's shape is good while this number stays.
    uint64_t treeVersion() const { return treeVersion_; }

    // ---- used by Component
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutinesOf(const Component* owner);
    int RunningRoutineCount() const;
    // Real seconds until the runtime has something to do: 0 while a tween plays, a routine waits
    // for a frame or a condition, or something waits to start, be destroyed or load; else until the
    // nearest timed routine, delayed call, or Update or system work is due (UpdateSchedule.h: an
    // Update that cannot say is due every kUpdatePollSeconds); infinity when nothing is.
    double SecondsUntilDue() const;
    void AddInvoke(Component* owner, std::string key, std::function<void()> fn, float delay, float repeat);
    void CancelInvoke(const Component* owner, const std::string& key);
    bool IsInvoking(const Component* owner, const std::string& key) const;

  private:
    friend class Node;
    friend void detail::SuspendCurrent(std::coroutine_handle<>, RoutineWait&&);

    struct InvokeEntry {
        Component* owner;
        std::shared_ptr<Liveness> ownerLife;
        std::string key;
        std::function<void()> fn;
        double due;
        float repeat;
        bool cancelled = false;
    };

    void ForEachSystem(void (System::*phase)());
    void ResumeRoutine(RoutineEntry& e);
    bool WaitOver(const RoutineEntry& e) const;
    void RunRoutines(bool fixedStep);
    void SweepRoutines();
    void RunInvokes();
    void RunUpdates();
    void FlushDestroys();
    void DestroyNow(Node* node);
    void DestroyNodes(std::span<Node* const> tops);
    void DestroyComponentNow(Component* c);
    void ReleaseComponent(Component* c);
    void DoLoadScene(const std::string& name);
    void QueueAwake(Component* c);
    void QueueStart(Component* c);
    void WakeComponent(Component* c);
    void NodeBecameActive(Node* n);
    void NodeBecameInactive(Node* n);
    void RefreshRootPtrs();
    std::unique_ptr<Node> TakeRoot(Node* node);
    void AdoptRoot(std::unique_ptr<Node> node);
    Node* CloneNode(const Node* original, Node* parent, CloneMap& map, std::vector<Component*>& made,
                    std::string_view suffix);

    struct Dying {  // a node a destroy is taking apart, and whether it was active when it began
        Node* node;
        bool wasActive;
    };
    static void CollectSubtree(Node* n, bool wasActive, std::vector<Dying>& out,
                               std::vector<Node*>& inProgress);
    struct DestroyBatch {
        std::vector<Dying> all;
        std::vector<Node*> freed, inProgress;
    };
    std::deque<DestroyBatch> destroyBatches_;  // one per nesting level of DestroyNodes
    size_t destroyDepth_ = 0;
    struct ChildrenSnapshot;
    std::vector<Node*> walkChildren_;  // children being walked by NodeBecameActive/Inactive

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Node*> rootPtrs_;
    std::vector<std::unique_ptr<Node>> detached_;  // destroyed with detachNow, freed at frame end
    std::vector<Node*> destroyQueue_;
    std::vector<Component*> destroyComponentQueue_;
    // The components whose type overrides a frame call, in creation order, null where removed. Each
    // one knows its place, so taking it out is a store, not a search.
    class FrameList {
      public:
        void Add(Component* c, long& index);
        void Remove(Component* c, long& index);
        // Closes the gaps once they are most of the list, keeping the order and the capacity.
        void Compact(long Component::*index);
        size_t size() const { return items_.size(); }
        Component* operator[](size_t i) const { return items_[i]; }

      private:
        std::vector<Component*> items_;
        size_t live_ = 0;
    };

    std::vector<Component*> allComponents_;  // in creation order; null where removed
    size_t liveComponents_ = 0;              // the non-null entries of allComponents_
    FrameList updaters_, fixedUpdaters_;
    uint64_t treeVersion_ = 0;
    std::vector<Component*> startQueue_;
    std::vector<Component*> starting_;  // the batch RunUpdates is starting right now
    std::vector<Component*> awakeQueue_;
    int buildDepth_ = 0;

    std::vector<std::shared_ptr<RoutineEntry>> routines_;
    RoutineEntry* currentRoutine_ = nullptr;
    bool runningRoutines_ = false;

    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
    std::vector<std::unique_ptr<InvokeEntry>> newInvokes_;
    bool runningInvokes_ = false;

    std::unordered_set<std::type_index> uncopyableLogged_;  // component types Instantiate skipped
    CloneMap cloneMap_;                                     // reused by Instantiate
    std::vector<Component*> cloneMade_;                     // the components Instantiate copied
    bool cloning_ = false;                                  // an Instantiate is using the two above

    std::unordered_map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;

    std::vector<System*> systems_;
    std::vector<System*> systemSnapshot_;
    // Keyed by one address per service type: no type name hashed or compared per lookup.
    std::unordered_map<const void*, void*> services_;
    std::vector<std::function<void()>> teardown_;
    double fixedAccumulator_ = 0;
    bool paused_ = false;
    bool quitting_ = false;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
    std::thread::id mainThread_;
    Runtime* previous_ = nullptr;
};

}  // namespace vimo
