#pragma once
// Readable class names for log lines ("The singleton object could not found! : PeltaTimer").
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
