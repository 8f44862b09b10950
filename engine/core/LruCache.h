#pragma once
// A cache of values kept within a byte budget: when an insertion takes it over the budget, the
// least recently used values go first, but never one of the `keepRecent` most recently used, so a
// reference taken in this frame survives the next few look-ups. Used by the picture cache and the
// text cache, whose values own SDL surfaces and textures.
//
//     LruCache<Key, Entry, KeyHash> cache(64u << 20, 64, [](const Entry& e) { return e.bytes; },
//                                         [](Entry& e) { e.Free(); });
//     if (Entry* hit = cache.Find(key)) return *hit;   // now the most recent
//     return cache.Insert(key, Make(key));             // may evict older entries
//
// References stay valid until that value is evicted or the cache cleared. Not thread-safe.
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace vimo {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
  public:
    using BytesOf = std::function<size_t(const Value&)>;
    using Drop = std::function<void(Value&)>;

    LruCache(size_t byteBudget, size_t keepRecent, BytesOf bytesOf, Drop drop)
        : budget_(byteBudget),
          keepRecent_(keepRecent),
          bytesOf_(std::move(bytesOf)),
          drop_(std::move(drop)) {}
    ~LruCache() { Clear(); }
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // The value of `key`, made the most recent; null when absent.
    Value* Find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->second;
    }

    // Adds a value for a key that is not in the cache, as the most recent, then evicts what is
    // over the budget.
    Value& Insert(Key key, Value value) {
        bytes_ += bytesOf_ ? bytesOf_(value) : 0;
        order_.emplace_front(std::move(key), std::move(value));
        index_[order_.front().first] = order_.begin();
        Evict();
        return order_.front().second;
    }

    // Every value, most recent first (to release what belongs to a renderer, say).
    template <class F>
    void ForEach(F&& fn) {
        for (auto& [key, value] : order_) fn(value);
    }

    void Clear() {
        for (auto& [key, value] : order_)
            if (drop_) drop_(value);
        order_.clear();
        index_.clear();
        bytes_ = 0;
    }

    size_t size() const { return order_.size(); }
    size_t bytes() const { return bytes_; }

  private:
    void Evict() {
        while (bytes_ > budget_ && order_.size() > keepRecent_) {
            auto& [key, value] = order_.back();
            bytes_ -= bytesOf_ ? bytesOf_(value) : 0;
            if (drop_) drop_(value);
            index_.erase(key);
            order_.pop_back();
        }
    }

    size_t budget_, keepRecent_;
    BytesOf bytesOf_;
    Drop drop_;
    size_t bytes_ = 0;
    std::list<std::pair<Key, Value>> order_;  // most recent first
    std::unordered_map<Key, typename std::list<std::pair<Key, Value>>::iterator, Hash> index_;
};

}  // namespace vimo
