#pragma once
// Key-value preferences: integers, floats and texts under text keys. Writes stay in memory until
// Save(); reads always see the latest write. A key holds one type at a time: reading it as another
// type answers the default, like the phone engine's preference store.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vimo {

class PreferenceStore {
  public:
    using Value = std::variant<int32_t, float, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };

    virtual ~PreferenceStore() = default;

    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Commits every write since the last Save() as one transaction.
    virtual void Save() = 0;
    // Every entry, sorted by key (for the save inspector and tests).
    virtual std::vector<Entry> Entries() const = 0;
    virtual std::optional<Value> GetRaw(const std::string& key) const = 0;
    // True while another program holds the file, so that no save of this run reaches it; the game
    // tells the player. A store that has no file to share never is.
    virtual bool SavesBlockedByLock() const { return false; }
};

}  // namespace vimo
