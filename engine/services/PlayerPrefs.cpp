/*
 * Forwards each static call to a store looked up afresh for that call, so no store is cached here
 * and a change of runtime or service takes effect at the next call.
 */
#include "engine/services/PlayerPrefs.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/MemoryPreferenceStore.h"

namespace vimo {

PreferenceStore& PlayerPrefs::Store() {
    if (Runtime* rt = Runtime::CurrentOrNull())
        if (auto* store = rt->GetService<PreferenceStore>()) return *store;
    // Built on the first call that finds no service and kept until the process exits. Its values
    // are not copied into a service registered later, so they stop being visible then.
    static MemoryPreferenceStore fallback;
    static std::atomic<bool> warned{false};
    // exchange returns the previous flag, so just the first caller sees false and logs, even with
    // several threads.
    if (!warned.exchange(true))
        Debug::LogWarning("PlayerPrefs: no preference store is registered; values are kept in memory only.");
    return fallback;
}

void PlayerPrefs::SetInt(const std::string& key, int32_t value) { Store().SetInt(key, value); }
int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
// Flushes the store found now, which may differ from the one earlier writes went to.
void PlayerPrefs::Save() { Store().Save(); }

}  // namespace vimo
