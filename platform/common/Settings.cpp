/*
 * Reads the JSON settings file and gives typed access to its sections. SettingsFile::Load() parses
 * and caches the file, Section() walks a dotted path to one object, and the getters look up fields
 * there through Find(). A value of the wrong kind is logged with its full path, counted, and
 * replaced by a default or left out, so callers need no error handling of their own. Views made
 * from one Section() call share the file and the problem counter. SettingsSection() instead
 * returns a plain copy of a node and logs nothing itself.
 */
#include "platform/common/Settings.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/Log.h"

namespace vimo::platform {

namespace {

// Words for the messages below. The default branch covers the signed, unsigned and floating number
// types.
const char* TypeName(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::string:
            return "a text";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::binary:
            return "binary";
        default:
            return "a number";
    }
}

// Stream formatting keeps messages short: 5.0 is shown as "5", where std::to_string would give
// "5.000000". It rounds to six significant digits, so 1234567 appears as 1.23457e+06.
std::string Shown(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

std::filesystem::path SettingsFile::DefaultPath() {
    std::filesystem::path assets = "assets";
    // An empty variable counts as unset. With VIMO_ASSETS=/data the result is
    // /data/config/settings.json.
    if (const char* env = std::getenv("VIMO_ASSETS"); env && *env) assets = env;
#ifdef VIMO_SOURCE_ASSETS_DIR
    else
        assets = VIMO_SOURCE_ASSETS_DIR;
#endif
    return assets / "config" / "settings.json";
}

std::shared_ptr<const SettingsFile> SettingsFile::Load(const std::filesystem::path& file) {
    // Keyed by the path with the file's size and time: a test (or a player) that rewrites the file
    // between two starts in one process gets the new one.
    struct Cached {
        uintmax_t size;
        std::filesystem::file_time_type time;
        std::shared_ptr<const SettingsFile> parsed;
    };
    static std::mutex mutex;
    static std::map<std::string, Cached> cache;
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    // When the size cannot be read, `ec` stays set: the cache is then neither consulted nor
    // filled, and the next call tries the file again.
    const auto time = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(file, ec);
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(file.string());
    if (!ec && it != cache.end() && it->second.size == size && it->second.time == time)
        return it->second.parsed;

    auto parsed = std::make_shared<SettingsFile>();
    parsed->path = file;
    std::ifstream in(file, std::ios::binary);
    if (ec || !std::filesystem::is_regular_file(file, ec) || !in) {
        parsed->error = "cannot read " + file.string();
    } else {
        parsed->root = nlohmann::json::parse(in, nullptr, false);
        // A discarded value is only the parser's failure mark, so a plain null takes its place.
        // The failed parse is cached like a good one and is repeated only when the file's size or
        // time changes.
        if (parsed->root.is_discarded()) {
            parsed->error = file.string() + " is not valid JSON";
            parsed->root = nullptr;
        }
    }
    // Replacing an entry does not disturb views of the older content, as they hold their own share
    // of it.
    if (!ec) cache.insert_or_assign(file.string(), Cached{size, time, parsed});
    return parsed;
}

SettingsFields SettingsFields::Section(const std::string& dotted, std::string owner) {
    return Section(SettingsFile::Load(SettingsFile::DefaultPath()), dotted, std::move(owner));
}

SettingsFields SettingsFields::Section(std::shared_ptr<const SettingsFile> file, const std::string& dotted,
                                       std::string owner) {
    auto problems = std::make_shared<int>(0);
    const nlohmann::json* node = &file->root;
    std::string path;
    // A file error skips the walk altogether, since there is no tree to search.
    bool missing = !file->error.empty();
    std::stringstream parts(dotted);
    std::string part;
    // Goes one level down per part: "a.b" looks up "a" in the root and then "b" in that object. A
    // part that is absent, or a parent that is no object, ends the walk.
    while (!missing && std::getline(parts, part, '.')) {
        auto it = node->is_object() ? node->find(part) : node->end();
        if (!node->is_object() || it == node->end()) {
            missing = true;
            break;
        }
        path += (path.empty() ? "" : ".") + part;
        node = &*it;
    }
    // The view starts without an object, and only the last branch sets one. In the other cases
    // Find() gives null and the getters return their defaults. An absent section is just a warning
    // and is not counted; an unreadable file or a section of the wrong kind is an error and is.
    SettingsFields fields(file, nullptr, dotted, std::move(owner), problems);
    if (!file->error.empty()) {
        Debug::LogError(fields.owner_ + ": " + file->error + "; the defaults of \"" + dotted + "\" are used");
        ++*problems;
    } else if (missing) {
        Debug::LogWarning(fields.owner_ + ": no " + fields.where() + "; its defaults are used");
    } else if (!node->is_object()) {
        Debug::LogError(fields.owner_ + ": " + fields.where() + " must be an object (it is " +
                        TypeName(*node) + "); its defaults are used");
        ++*problems;
    } else {
        fields.object_ = node;
    }
    return fields;
}

std::string SettingsFields::where() const { return file_->path.string() + ": \"" + path_ + "\""; }

// An index joins without a dot: under "a", the name "b" gives "a.b" and "[2]" gives "a[2]".
std::string SettingsFields::FieldPath(std::string_view name) const {
    return path_ + (name.starts_with('[') ? "" : ".") + std::string(name);
}

void SettingsFields::Problem(std::string_view name, const std::string& what) const {
    Debug::LogError(owner_ + ": " + file_->path.string() + ": \"" + FieldPath(name) + "\" " + what);
    ++*problems_;
}

// Null stands for both an absent field and an absent section, which the getters accept silently. A
// field written as null is found, so it is reported as the wrong kind.
const nlohmann::json* SettingsFields::Find(std::string_view name) const {
    if (!object_) return nullptr;
    auto it = object_->find(name);
    return it == object_->end() ? nullptr : &*it;
}

bool SettingsFields::Bool(std::string_view name, bool fallback) const {
    const nlohmann::json* v = Find(name);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    Problem(name, std::string("must be true or false (it is ") + TypeName(*v) + "); the default " +
                      (fallback ? "true" : "false") + " is used");
    return fallback;
}

// Both limits are allowed values. A number outside them is not clamped: with a range of 1 to 60, a
// setting of 90 gives the fallback, not 60. The fallback itself is not checked against the range.
double SettingsFields::Number(std::string_view name, double fallback, double min, double max) const {
    const nlohmann::json* v = Find(name);
    if (!v) return fallback;
    const std::string range = "a number from " + Shown(min) + " to " + Shown(max);
    if (!v->is_number()) {
        Problem(name, "must be " + range + " (it is " + TypeName(*v) + "); the default " + Shown(fallback) +
                          " is used");
        return fallback;
    }
    const double d = v->get<double>();
    // The finite check is needed for NaN, which would pass both comparisons.
    if (!std::isfinite(d) || d < min || d > max) {
        Problem(name, "must be " + range + " (it is " + Shown(d) + "); the default " + Shown(fallback) +
                          " is used");
        return fallback;
    }
    return d;
}

std::string SettingsFields::Text(std::string_view name, std::string fallback) const {
    const nlohmann::json* v = Find(name);
    if (!v) return fallback;
    if (v->is_string()) return v->get<std::string>();
    Problem(name, std::string("must be a text (it is ") + TypeName(*v) + "); the default \"" + fallback +
                      "\" is used");
    return fallback;
}

// An absent object is silent and gives a view that answers with defaults. Problems found inside
// the inner view add to the same counter as this one's.
SettingsFields SettingsFields::Object(std::string_view name) const {
    const nlohmann::json* v = Find(name);
    SettingsFields inner(file_, nullptr, FieldPath(name), owner_, problems_);
    if (v && v->is_object())
        inner.object_ = v;
    else if (v)
        Problem(name, std::string("must be an object (it is ") + TypeName(*v) + "); its defaults are used");
    return inner;
}

// Callers can loop up to this size and fetch each entry with Element(); an absent or wrong-kind
// list gives 0, so such a loop does not run.
size_t SettingsFields::ListSize(std::string_view name) const {
    const nlohmann::json* v = Find(name);
    if (!v) return 0;
    if (v->is_array()) return v->size();
    Problem(name, std::string("must be a list (it is ") + TypeName(*v) + "); it is left out");
    return 0;
}

SettingsFields SettingsFields::Element(std::string_view list, size_t index) const {
    const nlohmann::json* v = Find(list);
    // The index becomes part of the path, so a bad field "c" in the third entry of list "b" under
    // "a" is reported as "a.b[2].c".
    const std::string at = std::string(list) + "[" + std::to_string(index) + "]";
    SettingsFields inner(file_, nullptr, FieldPath(at), owner_, problems_);
    // No message here: ListSize() is the one that reports a list of the wrong kind.
    if (!v || !v->is_array() || index >= v->size()) return inner;
    const nlohmann::json& e = (*v)[index];
    if (e.is_object())
        inner.object_ = &e;
    else
        Problem(at, std::string("must be an object (it is ") + TypeName(e) + "); it is left out");
    return inner;
}

// Bad entries are skipped one by one, so positions may shift: ["a", 5, "b"] gives "a" and "b",
// with a problem logged for entry [1].
std::vector<std::string> SettingsFields::Texts(std::string_view name) const {
    std::vector<std::string> out;
    const nlohmann::json* v = Find(name);
    if (!v) return out;
    if (!v->is_array()) {
        Problem(name, std::string("must be a list of texts (it is ") + TypeName(*v) + "); it is left out");
        return out;
    }
    for (size_t i = 0; i < v->size(); ++i) {
        const nlohmann::json& e = (*v)[i];
        if (e.is_string())
            out.push_back(e.get<std::string>());
        else
            Problem(std::string(name) + "[" + std::to_string(i) + "]",
                    std::string("must be a text (it is ") + TypeName(e) + "); it is left out");
    }
    return out;
}

// Returns null for an unreadable file, an absent part or a parent that is no object; a section
// written as null looks the same. `where` is filled in before any of these checks, so a caller can
// name the place in its own message even on failure.
nlohmann::json SettingsSection(const std::string& path, std::string* where) {
    auto file = SettingsFile::Load(SettingsFile::DefaultPath());
    if (where) *where = file->path.string() + ": \"" + path + "\"";
    if (!file->error.empty()) return nullptr;
    const nlohmann::json* node = &file->root;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '.')) {
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    // Returned by value, so the result does not depend on the parsed file staying alive.
    return *node;
}

}  // namespace vimo::platform
