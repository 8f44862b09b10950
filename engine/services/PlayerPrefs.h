#pragma once
// The game's view of the preference store, called like the phone engine's static API:
//
//     PlayerPrefs::SetInt("FirstOpen", 1);
//     PlayerPrefs::Save();
//
// Every call goes to the PreferenceStore service of the current runtime. Without one (a tool, a test
// that did not set one up) the calls go to one process-wide in-memory store, and a warning says so
// once.
#include <cstdint>
#include <string>

namespace vimo {

class PreferenceStore;

class PlayerPrefs {
  public:
    static void SetInt(const std::string& key, int32_t value);
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();

    // The store the calls go to right now.
    static PreferenceStore& Store();
};

}  // namespace vimo
