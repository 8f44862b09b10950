/*
 * Shortens runtime type names for reading, and numbers types in order of first request under a
 * lock.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/ComponentType.h"

namespace vimo {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Template arguments may hold "::" as well; cut only the qualifier of the outer name.
    auto angle = out.find('<');
    // Searches backwards from the '<': a::B<c::D> gives B<c::D>.
    auto colon = out.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return colon == std::string::npos ? out : out.substr(colon + 2);
}

uint32_t detail::ComponentTypeIndex(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, uint32_t> numbers;
    std::lock_guard lock(mutex);
    // The size is taken before inserting: the first type gets 0, the next 1, and a repeated one
    // keeps its number.
    auto [it, added] = numbers.try_emplace(std::type_index(type), static_cast<uint32_t>(numbers.size()));
    // Types numbered past the slots all share kNoComponentType.
    return it->second < kComponentTypeSlots ? it->second : kNoComponentType;
}

}  // namespace vimo
