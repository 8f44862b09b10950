#pragma once
// What vimo-store does, on an open preference store: list, read and write plain and pipeline
// entries, and run the pipeline on a single text. Every failure throws InspectorError with the one
// line the tool prints; nothing is written before all checks have passed.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/PreferenceStore.h"

namespace vimo::store_tool {

class InspectorError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One line of `list`: kind is "secure", "int", "float", "string" or "undecodable".
struct ListedEntry {
    std::string kind;
    std::string key;    // the key name (decoded for pipeline entries, the stored key if it does not decode)
    std::string value;  // JSON text, plain value, or "<layer>: <reason>"
};

std::vector<ListedEntry> List(const PreferenceStore& store);
std::string GetPlain(const PreferenceStore& store, const std::string& key);
std::string GetSecure(const PreferenceStore& store, const std::string& name);

enum class PlainType { Int, Float, String };
void SetPlain(PreferenceStore& store, const std::string& key, PlainType type, const std::string& value);
// `json` is normalised to the compact form the game writes; only texts, integers, booleans and
// objects are accepted, since nothing else is read back by the game.
void SetSecure(PreferenceStore& store, const std::string& name, const std::string& json);

// Encode(JSON text) and its inverse, exactly as the game stores values.
std::string Encode(const std::string& jsonText);
std::string Decode(const std::string& stored);

// The key column of `list`: as it is, or as a JSON string literal when it holds control characters.
std::string Printable(std::string_view text);
std::string FormatFloat(float value);

}  // namespace vimo::store_tool
