#pragma once
// An event: listeners run in the order they were added, and a listener may add or remove
// listeners while the event runs (the change takes effect with the next Invoke).
//
//     static inline Event<> OnRemoteConfigValuesUpdated;
//     int id = OnRemoteConfigValuesUpdated.AddListener([] { RefreshLabels(); });
//     OnRemoteConfigValuesUpdated.Invoke();
#include <functional>
#include <utility>
#include <vector>

namespace vimo {

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    Event& operator+=(Listener listener) {
        AddListener(std::move(listener));
        return *this;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        const auto snapshot = listeners_;
        for (const auto& e : snapshot)
            if (e.listener) e.listener(args...);
    }

  private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace vimo
