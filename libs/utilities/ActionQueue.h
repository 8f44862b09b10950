#pragma once
// A first-in-first-out queue of parameterless actions: any number of threads push, one thread (the
// main thread) pops. Pushing is lock-free and wait-free (one atomic exchange), so a platform
// callback never blocks on the game's frame. Each action is ordered after every action that the same
// thread pushed before it; actions of different threads interleave in the order their exchanges
// happened.
//
// The intrusive multi-producer single-consumer list after Dmitry Vyukov: producers swing `head_`
// to their node and then link the previous node to it; the consumer walks from `tail_`. Between
// those two steps of a producer the consumer sees the list end early and reports "empty for now";
// that action is picked up by the next pop.
#include <atomic>
#include <cstddef>
#include <functional>

namespace vimo {

class ActionQueue {
  public:
    using Action = std::function<void()>;

    ActionQueue() : head_(&stub_), tail_(&stub_) {}
    ~ActionQueue() { Clear(); }
    ActionQueue(const ActionQueue&) = delete;
    ActionQueue& operator=(const ActionQueue&) = delete;

    // Any thread.
    void Push(Action action) { Link(new Node(std::move(action))); }

    // Consumer thread only. Moves the oldest action into `out`; false when none is ready.
    bool TryPop(Action& out) {
        Node* node = PopNode();
        if (!node) return false;
        out = std::move(node->action);
        delete node;
        return true;
    }

    // Consumer thread only. Drops every ready action without running it; returns how many.
    size_t Clear() {
        size_t n = 0;
        while (Node* node = PopNode()) {
            delete node;
            ++n;
        }
        return n;
    }

  private:
    struct Node {
        Node() = default;
        explicit Node(Action a) : action(std::move(a)) {}
        std::atomic<Node*> next{nullptr};
        Action action;
    };

    void Link(Node* node) {
        node->next.store(nullptr, std::memory_order_relaxed);
        Node* prev = head_.exchange(node, std::memory_order_acq_rel);
        prev->next.store(node, std::memory_order_release);
    }

    Node* PopNode() {
        Node* tail = tail_;
        Node* next = tail->next.load(std::memory_order_acquire);
        if (tail == &stub_) {
            if (!next) return nullptr;
            tail_ = next;
            tail = next;
            next = next->next.load(std::memory_order_acquire);
        }
        if (next) {
            tail_ = next;
            return tail;
        }
        // `tail` is the last linked node. If a producer has already swung head_ past it, its link is
        // on the way: report empty for now rather than wait.
        if (tail != head_.load(std::memory_order_acquire)) return nullptr;
        // Put the stub behind the last node so that it can be handed out.
        Link(&stub_);
        next = tail->next.load(std::memory_order_acquire);
        if (next) {
            tail_ = next;
            return tail;
        }
        return nullptr;
    }

    std::atomic<Node*> head_;  // most recently pushed
    Node* tail_;               // oldest not yet popped (consumer only)
    Node stub_;
};

}  // namespace vimo
