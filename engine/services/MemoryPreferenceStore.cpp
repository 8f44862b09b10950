/*
 * Keeps one ordered map from key to a typed value, which setters overwrite and getters read
 * through the shared typed lookup, so a missing key and a key of another type both give the
 * caller's default.
 */
#include "engine/services/MemoryPreferenceStore.h"

namespace vimo {

// Assignment replaces the old value together with its type: after SetInt("a", 1) and SetFloat("a",
// 2), GetInt("a", 7) answers 7.
void MemoryPreferenceStore::SetInt(const std::string& key, int32_t value) { values_[key] = value; }
void MemoryPreferenceStore::SetFloat(const std::string& key, float value) { values_[key] = value; }
void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
}

int32_t MemoryPreferenceStore::GetInt(const std::string& key, int32_t defaultValue) const {
    return detail::ReadAs<int32_t>(values_, key, defaultValue);
}
float MemoryPreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    return detail::ReadAs<float>(values_, key, defaultValue);
}
std::string MemoryPreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    return detail::ReadAs<std::string>(values_, key, defaultValue);
}

bool MemoryPreferenceStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }
void MemoryPreferenceStore::DeleteKey(const std::string& key) { values_.erase(key); }
void MemoryPreferenceStore::DeleteAll() { values_.clear(); }
void MemoryPreferenceStore::Save() { ++saveCount_; }

// The map iterates in key order, which gives the sorted result the interface promises without a
// sort here.
std::vector<PreferenceStore::Entry> MemoryPreferenceStore::Entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (auto& [k, v] : values_) out.push_back({k, v});
    return out;
}

// Unlike the typed getters, this tells a missing key from one that holds another type.
std::optional<PreferenceStore::Value> MemoryPreferenceStore::GetRaw(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

}  // namespace vimo
