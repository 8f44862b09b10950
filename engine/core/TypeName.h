#pragma once
// Readable class names for log lines ("The singleton object could not found! : PeltaTimer",
// "Instantiate skips components of type Plain"). The one place the engine demangles.
#include <string>
#include <typeinfo>

namespace vimo {

// The demangled name of the type without its namespaces.
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

}  // namespace vimo
