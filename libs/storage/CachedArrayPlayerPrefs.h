#pragma once
// An array preference kept in memory after its first read, stored as {"values":[...]} (see
// GenericPlayerPrefs.h). Writing compares element by element and writes only when the arrays differ.
// Values() hands out the cached array itself: change its elements, then call UpdateValues().
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "libs/storage/GenericPlayerPrefs.h"
#include "libs/storage/ValueChangedEvent.h"

namespace vimo {

template <PrefValueType T>
class CachedArrayPlayerPrefs {
  public:
    CachedArrayPlayerPrefs(std::string key, std::vector<T> defaultValues, bool fireOnValueChangedEvent)
        : _key(std::move(key)),
          _defaultValues(std::move(defaultValues)),
          _fireOnValueChangedEvent(fireOnValueChangedEvent) {}
    CachedArrayPlayerPrefs(PreferenceStore& store, std::string key, std::vector<T> defaultValues,
                           bool fireOnValueChangedEvent)
        : CachedArrayPlayerPrefs(std::move(key), std::move(defaultValues), fireOnValueChangedEvent) {
        store_ = &store;
    }

    const std::string& Key() const { return _key; }

    std::vector<T>& Values() {
        UpdateValuesFromCache();
        return *_values;
    }
    void SetValues(const std::vector<T>& values) {
        UpdateValuesFromCache();
        if (SameElements(values, *_values)) return;
        _values = values;
        UpdateValues();
    }

    // Writes the array in memory (loading it first if it was never read) and tells the listeners.
    void UpdateValues() {
        UpdateValuesFromCache();
        GenericPlayerPrefs::Set<T>(store(), _key, *_values);
        if (_fireOnValueChangedEvent) OnValuesChanged.Invoke(*_values);
    }
    void UpdateValuesFromCache() {
        if (_cached) return;
        _values = GenericPlayerPrefs::Get<T>(store(), _key, _defaultValues);
        _cached = true;
    }

    bool cached() const { return _cached; }
    void Invalidate() {
        _cached = false;
        _values.reset();
    }

    ValueChangedEvent<std::vector<T>> OnValuesChanged;

  private:
    static bool SameElements(const std::vector<T>& a, const std::vector<T>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!prefs_text::Equal(a[i], b[i])) return false;
        return true;
    }
    PreferenceStore& store() const { return store_ ? *store_ : PlayerPrefs::Store(); }

    std::string _key;
    std::optional<std::vector<T>> _values;
    std::vector<T> _defaultValues;
    bool _cached = false;
    bool _fireOnValueChangedEvent;
    PreferenceStore* store_ = nullptr;
};

}  // namespace vimo
