#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

namespace vimo {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Template arguments may hold "::" as well; cut only the qualifier of the outer name.
    auto angle = out.find('<');
    auto colon = out.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return colon == std::string::npos ? out : out.substr(colon + 2);
}

}  // namespace vimo
