#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace vimo {

namespace {
thread_local Runtime* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 16;
}  // namespace

Time& Time::Current() { return Runtime::Current().time; }
Random& Random::Current() { return Runtime::Current().random; }

Runtime::Runtime(uint32_t seed) : random(seed), mainThread_(std::this_thread::get_id()) {
    previous_ = g_current;
    g_current = this;
}

Runtime::~Runtime() {
    tearingDown_ = true;
    quitting_ = true;
    // An OnDestroy may create nodes; those go in a later round. Whatever is left after that is
    // freed without hooks here, while the lists a node's destructor reaches are still alive.
    for (int round = 0; round < 8 && (!roots_.empty() || !detached_.empty()); ++round) {
        std::vector<Node*> batch(rootPtrs_);
        for (auto& d : detached_) batch.push_back(d.get());  // destroyed with detachNow, not flushed
        DestroyNodes(batch);
    }
    roots_.clear();
    rootPtrs_.clear();
    detached_.clear();
    routines_.clear();
    invokes_.clear();
    newInvokes_.clear();
    tweens.KillAll();
    // A teardown callback may register another one: walk by index.
    for (size_t i = 0; i < teardown_.size(); ++i) {
        auto fn = teardown_[i];
        fn();
    }
    g_current = previous_;
}

Runtime& Runtime::Current() { return *g_current; }
Runtime* Runtime::CurrentOrNull() { return g_current; }

// ---------------------------------------------------------------------------------------------
// Frame

void Runtime::Step(float unscaledDt) {
    // In the background no frame runs, as on a phone: what OnApplicationPause saved stays true
    // until the app comes back, and the clocks skip the time away.
    if (paused_) return;
    Runtime* prev = g_current;
    g_current = this;
    if (unscaledDt < 0) unscaledDt = 0;
    time.frameCount++;
    time.unscaledDeltaTime = unscaledDt;
    time.deltaTime = unscaledDt * time.timeScale;
    time.unscaledTime += unscaledDt;
    time.time += time.deltaTime;
    time.realtimeSinceStartup += unscaledDt;

    fixedAccumulator_ += time.deltaTime;
    int steps = 0;
    while (fixedAccumulator_ >= time.fixedDeltaTime && time.fixedDeltaTime > 0) {
        fixedAccumulator_ -= time.fixedDeltaTime;
        if (++steps > kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0;
            break;
        }
        time.fixedStepCount++;
        time.inFixedStep = true;
        size_t n = fixedUpdaters_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = fixedUpdaters_[i];
            if (c && c->started_ && c->isActiveAndEnabled() && !c->destroyRequested())
                detail::Guard("FixedUpdate", [c] { c->FixedUpdate(); });
        }
        RunRoutines(true);
        time.inFixedStep = false;
    }

    ForEachSystem(&System::EarlyUpdate);
    RunUpdates();
    RunRoutines(false);
    tweens.Update(time.deltaTime, time.unscaledDeltaTime);
    RunInvokes();
    FlushDestroys();
    SweepRoutines();
    if (!pendingScene_.empty()) {
        std::string name = std::exchange(pendingScene_, {});
        DoLoadScene(name);
    }
    ForEachSystem(&System::LateUpdate);
    ForEachSystem(&System::Render);
    g_current = prev;
}

void Runtime::RunUpdates() {
    // Start runs before a component's first Update; components that appear during this loop
    // start next frame. The batch lives in a member so that a component destroyed at once by
    // another's Start is struck from it, and the two buffers trade places so a steady frame
    // allocates nothing.
    starting_.swap(startQueue_);
    for (size_t i = 0; i < starting_.size(); ++i) {
        Component* c = starting_[i];
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || c->destroyRequested()) continue;
        if (!c->isActiveAndEnabled()) {
            QueueStart(c);  // starts when it becomes active and enabled
            continue;
        }
        c->started_ = true;
        detail::Guard("Start", [c] { c->Start(); });
    }
    starting_.clear();
    // Only components whose type has an Update are looked at (most have none), in creation order.
    // Those added by an Update wait for the next frame.
    size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c && c->started_ && !c->destroyRequested() && c->isActiveAndEnabled())
            detail::Guard("Update", [c] { c->Update(); });
    }
}

void Runtime::QueueStart(Component* c) {
    if (c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

// ---------------------------------------------------------------------------------------------
// Components and nodes

void Runtime::QueueAwake(Component* c) {
    c->registryIndex_ = static_cast<long>(allComponents_.size());
    allComponents_.push_back(c);
    ++liveComponents_;
    if (c->frameCalls_ & 1) updaters_.Add(c, c->updateIndex_);
    if (c->frameCalls_ & 2) fixedUpdaters_.Add(c, c->fixedIndex_);
    if (buildDepth_ > 0) {
        awakeQueue_.push_back(c);
        return;
    }
    if (c->node_->activeInHierarchy()) WakeComponent(c);
}

void Runtime::WakeComponent(Component* c) {
    if (c->awoken_ || c->destroyRequested()) return;
    // Awake or OnEnable may destroy their own node at once (a second copy of a single instance).
    std::shared_ptr<Liveness> life = c->liveness();
    c->awoken_ = true;
    detail::Guard("Awake", [c] { c->Awake(); });
    if (!life->alive) return;
    if (!c->destroyRequested() && c->enabled_ && c->node_->activeInHierarchy() && !c->onEnableCalled_) {
        c->onEnableCalled_ = true;
        detail::Guard("OnEnable", [&] { c->OnEnable(); });
        if (!life->alive) return;
    }
    QueueStart(c);
}

void Runtime::ReleaseComponent(Component* c) {
    if (c->registryIndex_ >= 0 && static_cast<size_t>(c->registryIndex_) < allComponents_.size() &&
        allComponents_[static_cast<size_t>(c->registryIndex_)] == c) {
        allComponents_[static_cast<size_t>(c->registryIndex_)] = nullptr;
        --liveComponents_;
    }
    c->registryIndex_ = -1;
    updaters_.Remove(c, c->updateIndex_);
    fixedUpdaters_.Remove(c, c->fixedIndex_);
    std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
    std::replace(starting_.begin(), starting_.end(), c, static_cast<Component*>(nullptr));
    std::replace(awakeQueue_.begin(), awakeQueue_.end(), c, static_cast<Component*>(nullptr));
    std::replace(destroyComponentQueue_.begin(), destroyComponentQueue_.end(), c,
                 static_cast<Component*>(nullptr));
    if (!tearingDown_) {
        StopRoutinesOf(c);
        CancelInvoke(c, {});
    }
}

void Runtime::BeginBuild() { ++buildDepth_; }

void Runtime::EndBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    // Wake in creation order; a component may add more while waking (they queue behind).
    for (size_t i = 0; i < awakeQueue_.size(); ++i) {
        Component* c = awakeQueue_[i];
        if (c && !c->awoken_ && c->node_->activeInHierarchy()) WakeComponent(c);
    }
    awakeQueue_.clear();
}

namespace {
// A hook may have destroyed or moved a child since the list was copied; compares pointers only.
bool IsChildNow(const Node* parent, const Node* child) {
    const auto& now = parent->children();
    return std::find(now.begin(), now.end(), child) != now.end();
}
}  // namespace

// A hook may move or destroy children while they are walked: the walk goes over the children as
// they were, copied onto a stack that nested walks share, so it keeps its capacity. Read by
// index, as a nested walk may move the stack.
struct Runtime::ChildrenSnapshot {
    Runtime& rt;
    size_t from, to;
    ChildrenSnapshot(Runtime& runtime, const Node& n) : rt(runtime), from(runtime.walkChildren_.size()) {
        rt.walkChildren_.insert(rt.walkChildren_.end(), n.childPtrs_.begin(), n.childPtrs_.end());
        to = rt.walkChildren_.size();
    }
    ~ChildrenSnapshot() { rt.walkChildren_.resize(from); }
};

void Runtime::NodeBecameActive(Node* n) {
    // A hook below may add components to this node (walk by index) or switch it off again (then
    // the rest wait for the next activation), or destroy it at once.
    std::shared_ptr<Liveness> life = n->liveness();
    for (size_t i = 0; life->alive && i < n->components_.size() && n->activeInHierarchy(); ++i) {
        Component* c = n->components_[i].get();
        if (c->destroyRequested()) continue;
        if (!c->awoken_) {
            if (buildDepth_ > 0)
                awakeQueue_.push_back(c);
            else
                WakeComponent(c);
        } else if (c->enabled_ && !c->onEnableCalled_) {
            c->onEnableCalled_ = true;
            detail::Guard("OnEnable", [&] { c->OnEnable(); });
            if (life->alive && !c->started_) QueueStart(c);
        }
    }
    if (!life->alive) return;
    ChildrenSnapshot children(*this, *n);
    for (size_t i = children.from; i < children.to; ++i)
        if (Node* ch = walkChildren_[i];
            life->alive && IsChildNow(n, ch) && ch->active_ && ch->activeInHierarchy())
            NodeBecameActive(ch);
}

void Runtime::NodeBecameInactive(Node* n) {
    std::shared_ptr<Liveness> life = n->liveness();
    for (size_t i = 0; life->alive && i < n->components_.size() && !n->activeInHierarchy(); ++i) {
        Component* c = n->components_[i].get();
        StopRoutinesOf(c);  // routines do not survive their object being deactivated
        if (c->onEnableCalled_) {
            c->onEnableCalled_ = false;
            detail::Guard("OnDisable", [&] { c->OnDisable(); });
        }
    }
    if (!life->alive) return;
    ChildrenSnapshot children(*this, *n);
    for (size_t i = children.from; i < children.to; ++i)
        if (Node* ch = walkChildren_[i];
            life->alive && IsChildNow(n, ch) && ch->active_ && !ch->activeInHierarchy())
            NodeBecameInactive(ch);
}

Node* Runtime::CreateNode(std::string name, Node* parent) {
    auto node = std::make_unique<Node>(*this, std::move(name));
    Node* raw = node.get();
    if (parent)
        parent->AdoptChild(std::move(node));
    else
        AdoptRoot(std::move(node));
    return raw;
}

void Runtime::RefreshRootPtrs() {
    ++treeVersion_;
    rootPtrs_.clear();
    for (auto& r : roots_) rootPtrs_.push_back(r.get());
}

std::unique_ptr<Node> Runtime::TakeRoot(Node* node) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [node](auto& p) { return p.get() == node; });
    if (it == roots_.end()) {
        auto d =
            std::find_if(detached_.begin(), detached_.end(), [node](auto& p) { return p.get() == node; });
        if (d == detached_.end()) return nullptr;
        auto owned = std::move(*d);
        detached_.erase(d);
        return owned;
    }
    auto owned = std::move(*it);
    roots_.erase(it);
    RefreshRootPtrs();
    return owned;
}

void Runtime::AdoptRoot(std::unique_ptr<Node> node) {
    node->parent_ = nullptr;
    node->RefreshActive();
    roots_.push_back(std::move(node));
    RefreshRootPtrs();
}

Node* Runtime::Find(std::string_view path) const {
    auto slash = path.find('/');
    auto head = path.substr(0, slash);
    for (auto* r : rootPtrs_) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r;
        if (auto* f = r->Find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

Node* Runtime::FindDeep(std::string_view name) const {
    for (auto* r : rootPtrs_) {
        if (r->name() == name) return r;
        if (auto* f = r->FindDeep(name)) return f;
    }
    return nullptr;
}

void Runtime::DontDestroyOnLoad(Node* node) {
    while (node->parent_) node = node->parent_;
    node->dontDestroyOnLoad = true;
}

void Runtime::Destroy(Node* node, bool detachNow) {
    if (!node || node->destroyRequested()) return;
    node->MarkDestroyRequested();
    if (detachNow) {
        bool was = node->activeInHierarchy();
        std::unique_ptr<Node> owned = node->parent_ ? node->parent_->DetachChild(node) : TakeRoot(node);
        if (owned) detached_.push_back(std::move(owned));
        if (was) {
            node->active_ = false;  // leaves the scene: disable now, destroy at frame end
            node->RefreshActive();
            NodeBecameInactive(node);
        }
    }
    destroyQueue_.push_back(node);
}

void Runtime::Destroy(Component* component) {
    if (!component || component->destroyRequested()) return;
    component->MarkDestroyRequested();
    destroyComponentQueue_.push_back(component);
}

void Runtime::DestroyImmediate(Node* node) {
    if (!node) return;
    node->MarkDestroyRequested();
    DestroyNow(node);
}

// Leaves out what an outer destroy (whose hook called us) is still taking apart.
void Runtime::CollectSubtree(Node* n, bool wasActive, std::vector<Dying>& out,
                             std::vector<Node*>& inProgress) {
    if (n->destroyingNow()) {
        inProgress.push_back(n);
        return;
    }
    out.push_back({n, wasActive});
    for (auto* ch : n->children()) CollectSubtree(ch, wasActive, out, inProgress);
}

void Runtime::DestroyNow(Node* node) { DestroyNodes(std::span<Node* const>(&node, 1)); }

void Runtime::DestroyNodes(std::span<Node* const> tops) {
    // Every hook of the whole batch runs before any of it is freed: an OnDestroy may still reach
    // another object of the same scene (a singleton, a sibling panel) through a plain pointer.
    // A hook may destroy at once, which runs a batch inside this one: each nesting level keeps
    // lists of its own, reused by the next batch at that level.
    if (destroyBatches_.size() <= destroyDepth_) destroyBatches_.emplace_back();
    DestroyBatch& batch = destroyBatches_[destroyDepth_];
    struct Nesting {
        size_t& depth;
        explicit Nesting(size_t& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
    } nesting(destroyDepth_);
    std::vector<Dying>& all = batch.all;
    std::vector<Node*>& freed = batch.freed;
    std::vector<Node*>& inProgress = batch.inProgress;
    all.clear();
    freed.clear();
    inProgress.clear();
    for (Node* top : tops) {
        if (!top || top->destroyingNow()) continue;
        CollectSubtree(top, top->activeInHierarchy(), all, inProgress);
        freed.push_back(top);
    }
    for (auto& d : all) {
        d.node->destroyingNow_ = true;
        d.node->MarkDestroyRequested();
    }
    // By index: a hook may add a component to a node that is going away.
    for (auto& d : all) {
        auto& comps = d.node->components_;
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            c->MarkDestroyRequested();
            StopRoutinesOf(c);
            CancelInvoke(c, {});
            if (d.wasActive && c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                detail::Guard("OnDisable", [&] { c->OnDisable(); });
            }
        }
    }
    for (auto& d : all) {
        auto& comps = d.node->components_;
        for (size_t i = 0; i < comps.size(); ++i)
            if (comps[i]->awoken_) detail::Guard("OnDestroy", [&] { comps[i]->OnDestroy(); });
    }
    for (auto& d : all) {
        Node* n = d.node;
        tweens.KillOwnedBy(n);
        tweens.Kill(n);
        for (size_t i = 0; i < n->components_.size(); ++i) tweens.Kill(n->components_[i].get());
        n->MarkDead();
        std::replace(destroyQueue_.begin(), destroyQueue_.end(), n, static_cast<Node*>(nullptr));
    }
    // A subtree the outer destroy is still walking leaves with that destroy, not with ours.
    for (Node* n : inProgress)
        if (n->parent_)
            if (auto owned = n->parent_->DetachChild(n)) detached_.push_back(std::move(owned));
    for (Node* top : freed) {
        std::unique_ptr<Node> owned = top->parent_ ? top->parent_->DetachChild(top) : TakeRoot(top);
        owned.reset();
    }
}

void Runtime::DestroyComponentNow(Component* c) {
    Node* n = c->node_;
    StopRoutinesOf(c);
    CancelInvoke(c, {});
    if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        detail::Guard("OnDisable", [&] { c->OnDisable(); });
    }
    if (c->awoken_) detail::Guard("OnDestroy", [&] { c->OnDestroy(); });
    tweens.Kill(c);
    c->MarkDead();
    auto it =
        std::find_if(n->components_.begin(), n->components_.end(), [c](auto& p) { return p.get() == c; });
    if (it != n->components_.end()) {
        ReleaseComponent(c);
        n->components_.erase(it);
        ++treeVersion_;
    }
}

void Runtime::FlushDestroys() {
    // Callbacks may destroy more; keep going until nothing is queued. The queues are walked in
    // place, by index: an OnDestroy that destroys another queued object at once strikes it out of
    // the very list being walked.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        for (size_t i = 0; i < destroyComponentQueue_.size(); ++i)
            if (Component* c = destroyComponentQueue_[i]; c && c->alive()) DestroyComponentNow(c);
        destroyComponentQueue_.clear();
        for (size_t i = 0; i < destroyQueue_.size(); ++i)
            if (Node* n = destroyQueue_[i]; n && n->alive()) DestroyNow(n);
        destroyQueue_.clear();
    }
    detached_.clear();
    // The live counts are kept as components come and go, so a frame that destroys nothing looks at
    // none of the lists.
    if (allComponents_.size() > 64 && liveComponents_ * 2 < allComponents_.size()) {
        // In place, in creation order: the registry keeps its capacity for the next objects.
        size_t kept = 0;
        for (auto* c : allComponents_)
            if (c) {
                c->registryIndex_ = static_cast<long>(kept);
                allComponents_[kept++] = c;
            }
        allComponents_.resize(kept);
    }
    updaters_.Compact(&Component::updateIndex_);
    fixedUpdaters_.Compact(&Component::fixedIndex_);
}

void Runtime::FrameList::Add(Component* c, long& index) {
    index = static_cast<long>(items_.size());
    items_.push_back(c);
    ++live_;
}

void Runtime::FrameList::Remove(Component* c, long& index) {
    if (index >= 0 && static_cast<size_t>(index) < items_.size() && items_[static_cast<size_t>(index)] == c) {
        items_[static_cast<size_t>(index)] = nullptr;
        --live_;
    }
    index = -1;
}

void Runtime::FrameList::Compact(long Component::*index) {
    if (items_.size() <= 64 || live_ * 2 >= items_.size()) return;
    size_t kept = 0;
    for (auto* c : items_)
        if (c) {
            c->*index = static_cast<long>(kept);
            items_[kept++] = c;
        }
    items_.resize(kept);
}

// ---------------------------------------------------------------------------------------------
// Instantiation

Node* Runtime::CloneNode(const Node* original, Node* parent, CloneMap& map, std::vector<Component*>& made,
                         std::string_view suffix) {
    // Counted before the copy is attached: copying a node into itself must not copy the copy,
    // which goes after the children counted here.
    const size_t childCount = original->childPtrs_.size();
    std::string name;
    name.reserve(original->name_.size() + suffix.size());
    name.append(original->name_).append(suffix);
    Node* copy = CreateNode(std::move(name), parent);
    map.Add(original, copy);
    copy->active_ = original->active_;
    copy->RefreshActive();
    copy->anchorMin = original->anchorMin;
    copy->anchorMax = original->anchorMax;
    copy->pivot = original->pivot;
    copy->anchoredPosition = original->anchoredPosition;
    copy->sizeDelta = original->sizeDelta;
    copy->positionZ = original->positionZ;
    copy->localScale = original->localScale;
    copy->localRotationZ = original->localRotationZ;
    copy->components_.reserve(original->components_.size());
    copy->children_.reserve(childCount);
    copy->childPtrs_.reserve(childCount);
    for (auto& cp : original->components_) {
        if (cp->destroyRequested()) continue;
        auto c = cp->Clone();
        if (!c) {
            // A copy without it behaves differently from its template: say so, once per type.
            const Component& kind = *cp;
            if (uncopyableLogged_.insert(std::type_index(typeid(kind))).second)
                Debug::LogWarning("Instantiate skips components of type " + cp->TypeName() +
                                  ": it has no Clone(), so copies of '" + original->name_ +
                                  "' go without it.");
            continue;
        }
        Component* raw = c.get();
        raw->awoken_ = raw->started_ = raw->onEnableCalled_ = raw->startQueued_ = false;
        raw->frameCalls_ = cp->frameCalls_;
        map.Add(cp.get(), raw);
        made.push_back(raw);
        copy->Attach(std::move(c));
    }
    // By index: the list may grow (by the copy itself) and move while its children are copied.
    for (size_t i = 0; i < childCount; ++i) CloneNode(original->childPtrs_[i], copy, map, made, {});
    return copy;
}

Node* Runtime::Instantiate(const Node* original, Node* parent) {
    if (!original) return nullptr;
    BeginBuild();
    // The map and the list of copied components keep their capacity from one copy to the next. A
    // copy made while another is under way (from a component's Clone) gets lists of its own.
    CloneMap ownMap;
    std::vector<Component*> ownMade;
    const bool reuse = !cloning_;
    CloneMap& map = reuse ? cloneMap_ : ownMap;
    std::vector<Component*>& made = reuse ? cloneMade_ : ownMade;
    map.Clear();
    made.clear();
    cloning_ = true;
    Node* copy = CloneNode(original, parent, map, made, "(Clone)");
    for (auto* c : made) c->RemapReferences(map);
    if (reuse) cloning_ = false;
    EndBuild();
    return copy;
}

Node* Runtime::Instantiate(const Prefab& prefab, Node* parent) {
    BeginBuild();
    Node* n = prefab(*this, parent);
    EndBuild();
    return n;
}

// ---------------------------------------------------------------------------------------------
// Scenes and application events

void Runtime::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

void Runtime::LoadScene(const std::string& name) {
    if (!scenes_.count(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it is not registered.");
        return;
    }
    pendingScene_ = name;
}

void Runtime::LoadSceneNow(const std::string& name) {
    if (!scenes_.count(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it is not registered.");
        return;
    }
    Runtime* prev = g_current;
    g_current = this;
    DoLoadScene(name);
    g_current = prev;
}

void Runtime::DoLoadScene(const std::string& name) {
    std::vector<Node*> leaving;
    for (auto* r : rootPtrs_)
        if (!r->dontDestroyOnLoad) leaving.push_back(r);
    DestroyNodes(leaving);
    activeScene_ = name;
    BeginBuild();
    scenes_[name](*this);
    EndBuild();
}

void Runtime::SetApplicationPaused(bool paused) {
    paused_ = paused;
    size_t n = allComponents_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = allComponents_[i];
        if (c && c->awoken_ && !c->destroyRequested() && c->node_->activeInHierarchy())
            detail::Guard("OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
}

void Runtime::Quit() {
    if (quitting_) return;
    quitting_ = true;
    quitRequested_ = true;
    size_t n = allComponents_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = allComponents_[i];
        if (c && c->awoken_ && !c->destroyRequested())
            detail::Guard("OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    }
}

void Runtime::ForEachSystem(void (System::*phase)()) {
    // A system may remove (and destroy) another during its turn: call only those still registered.
    // The snapshot reuses its buffer, so a steady frame allocates nothing here.
    systemSnapshot_.assign(systems_.begin(), systems_.end());
    for (auto* s : systemSnapshot_)
        if (std::find(systems_.begin(), systems_.end(), s) != systems_.end()) (s->*phase)();
}

void Runtime::AddSystem(System* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Runtime::RemoveSystem(System* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

}  // namespace vimo
