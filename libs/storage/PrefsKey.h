#pragma once
// The key name of a pipeline entry: a text, or an enumeration member used by its member name, so
// that "CreditNew" and a member CreditNew of some enumeration address the same entry. An enumeration
// takes part by offering `ToString(member)` (found by argument-dependent lookup) that returns the
// member's name.
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace vimo {

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { ToString(e) } -> std::convertible_to<std::string_view>;
};

class PrefsKey {
  public:
    PrefsKey(std::string name) : name_(std::move(name)) {}  // NOLINT: keys are written as texts
    PrefsKey(std::string_view name) : name_(name) {}        // NOLINT
    PrefsKey(const char* name) : name_(name) {}             // NOLINT
    template <NamedEnum E>
    PrefsKey(E member) : name_(std::string_view(ToString(member))) {}  // NOLINT

    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

}  // namespace vimo
