#pragma once
// Preferences kept only in memory: the store of tests, tools and of a runtime without a data folder.
// Save() has nothing to write; the entries live as long as the object.
#include <map>
#include <string>

#include "engine/services/PreferenceStore.h"

namespace vimo {

class MemoryPreferenceStore : public PreferenceStore {
  public:
    MemoryPreferenceStore() = default;

    void SetInt(const std::string& key, int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void Save() override;
    std::vector<Entry> Entries() const override;
    std::optional<Value> GetRaw(const std::string& key) const override;

    // Number of Save() calls so far, for tests that check when the game flushes.
    int saveCount() const { return saveCount_; }

  private:
    std::map<std::string, Value, std::less<>> values_;
    int saveCount_ = 0;
};

namespace detail {
// Typed read shared by the stores: a key holding another type answers the default.
template <class T>
T ReadAs(const std::map<std::string, PreferenceStore::Value, std::less<>>& values, const std::string& key,
         const T& defaultValue) {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}
}  // namespace detail

}  // namespace vimo
