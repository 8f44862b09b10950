#pragma once
// assets/config/settings.json (the assets folder is $VIMO_ASSETS, else the source tree's), parsed
// once per run and shared by every reader of a section, and the one way those readers take fields
// out of it.
//
//     SettingsFields f = SettingsFields::Section("consent.desktop", "DesktopConsentPlatform");
//     s.formRequired = f.Bool("formRequired", s.formRequired);
//
// A missing field answers the caller's default without a word. A field of the wrong type, or a
// number outside its range, answers the default too, with one error line that names the file, the
// field and what it should be; a reader whose field has no sensible default checks ok() or
// problems() and refuses with that message instead.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vimo::platform {

struct SettingsFile {
    std::filesystem::path path;
    std::string
        error;  // why the file cannot be used ("cannot read ...", "is not valid JSON"); empty if parsed
    nlohmann::json root;

    // The file parsed once: later calls for the same unchanged file share the first parse.
    static std::shared_ptr<const SettingsFile> Load(const std::filesystem::path& file);
    // The game's own settings file.
    static std::filesystem::path DefaultPath();
};

class SettingsFields {
  public:
    // The object at a dotted path of the game's settings file, e.g. "ads.houseAds". `owner` starts
    // every log line.
    static SettingsFields Section(const std::string& dotted, std::string owner);
    static SettingsFields Section(std::shared_ptr<const SettingsFile> file, const std::string& dotted,
                                  std::string owner);

    // The section is there and is an object; otherwise every field answers its default, and one line
    // said why (a missing section is said once, as a warning: the defaults are meant for it).
    bool ok() const { return object_ != nullptr; }
    int problems() const { return *problems_; }
    // "<file>: \"<path>\"", for a caller's own message.
    std::string where() const;
    const std::string& path() const { return path_; }

    bool Bool(std::string_view name, bool fallback) const;
    double Number(std::string_view name, double fallback, double min, double max) const;
    std::string Text(std::string_view name, std::string fallback) const;
    // The member object (or the element of a list) as fields of its own; not ok() when missing or of
    // another type (said as a wrong type unless it is missing).
    SettingsFields Object(std::string_view name) const;
    // The members of a list; a missing list has none, another type is said and has none.
    size_t ListSize(std::string_view name) const;
    SettingsFields Element(std::string_view list, size_t index) const;
    // A list of texts; an element of another type is said and left out, as is a list of another type.
    std::vector<std::string> Texts(std::string_view name) const;

    // One error line about the field `name` of this object.
    void Problem(std::string_view name, const std::string& what) const;

  private:
    SettingsFields(std::shared_ptr<const SettingsFile> file, const nlohmann::json* object, std::string path,
                   std::string owner, std::shared_ptr<int> problems)
        : file_(std::move(file)),
          object_(object),
          path_(std::move(path)),
          owner_(std::move(owner)),
          problems_(std::move(problems)) {}
    const nlohmann::json* Find(std::string_view name) const;
    std::string FieldPath(std::string_view name) const;

    std::shared_ptr<const SettingsFile> file_;
    const nlohmann::json* object_ = nullptr;
    std::string path_;
    std::string owner_;
    std::shared_ptr<int> problems_;  // shared by a section and the objects taken out of it
};

// Kept for readers that want the raw JSON: the object at a dotted path, or null when missing.
nlohmann::json SettingsSection(const std::string& path, std::string* where = nullptr);

}  // namespace vimo::platform
