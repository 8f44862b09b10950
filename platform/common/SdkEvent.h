#pragma once
// A notification of a phone SDK that may be raised on any thread while the game subscribes and
// unsubscribes on the main thread. Listeners are copied under the lock and called outside it, so a
// listener may unsubscribe itself.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace vimo::platform {

template <class... Args>
class SdkEvent {
  public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener listener) {
        std::lock_guard lock(mutex_);
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void Remove(int id) {
        std::lock_guard lock(mutex_);
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        listeners_.clear();
    }
    int count() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(listeners_.size());
    }
    void Invoke(Args... args) const {
        std::vector<Entry> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = listeners_;
        }
        for (const auto& e : snapshot)
            if (e.listener) e.listener(args...);
    }

  private:
    struct Entry {
        int id;
        Listener listener;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace vimo::platform
