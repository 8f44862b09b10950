#pragma once
// One plain preference kept in memory after its first read and written back when it changes.
//
//     static CachedPlayerPrefs<int32_t> _shuffleCost("_shuffleCost", 100, false);
//     int cost = _shuffleCost.Value();   // first read loads the store (or the default), later reads don't
//     _shuffleCost.SetValue(80);         // writes at once, only when the value differs
//
// The store is the current runtime's (PlayerPrefs) unless one is given. The store is changed only by
// effective writes, never saved, and a missing key is answered with the default without writing it.
// A read that throws (PreferenceFormatError) leaves the cache unread, so the next read tries again.
#include <string>
#include <utility>

#include "libs/storage/GenericPlayerPrefs.h"
#include "libs/storage/ValueChangedEvent.h"

namespace vimo {

template <PrefValueType T>
class CachedPlayerPrefs {
  public:
    CachedPlayerPrefs(std::string key, T defaultValue, bool fireOnValueChangedEvent)
        : _key(std::move(key)),
          _defaultValue(std::move(defaultValue)),
          _fireOnValueChangedEvent(fireOnValueChangedEvent) {}
    CachedPlayerPrefs(PreferenceStore& store, std::string key, T defaultValue, bool fireOnValueChangedEvent)
        : CachedPlayerPrefs(std::move(key), std::move(defaultValue), fireOnValueChangedEvent) {
        store_ = &store;
    }

    const std::string& Key() const { return _key; }

    const T& Value() {
        UpdateValueFromCache();
        return _value;
    }
    void SetValue(const T& value) {
        UpdateValueFromCache();
        if (prefs_text::Equal(value, _value)) return;
        _value = value;
        UpdateValue();
    }

    // Writes the value in memory to the store and, with notification on, tells the listeners.
    void UpdateValue() {
        GenericPlayerPrefs::Set<T>(store(), _key, _value);
        if (_fireOnValueChangedEvent) OnValueChanged.Invoke(_value);
    }
    // Loads the value once; does nothing when it is already in memory.
    void UpdateValueFromCache() {
        if (_cached) return;
        _value = GenericPlayerPrefs::Get<T>(store(), _key, _defaultValue);
        _cached = true;
    }

    bool cached() const { return _cached; }
    // Forgets the value in memory: the next read loads it again (for a store that was replaced).
    void Invalidate() {
        _cached = false;
        _value = T{};
    }

    ValueChangedEvent<T> OnValueChanged;

  private:
    PreferenceStore& store() const { return store_ ? *store_ : PlayerPrefs::Store(); }

    std::string _key;
    T _value{};
    T _defaultValue;
    bool _cached = false;
    bool _fireOnValueChangedEvent;
    PreferenceStore* store_ = nullptr;
};

}  // namespace vimo
