#pragma once
// A change notification with the new value, in subscription order. A listener may add or remove
// listeners while it runs; the change takes effect with the next notification.
#include <functional>
#include <utility>
#include <vector>

namespace vimo {

template <class T>
class ValueChangedEvent {
  public:
    using Listener = std::function<void(const T&)>;

    int AddListener(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    ValueChangedEvent& operator+=(Listener listener) {
        AddListener(std::move(listener));
        return *this;
    }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(const T& value) const {
        const auto snapshot = listeners_;
        for (const auto& e : snapshot) e.listener(value);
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
