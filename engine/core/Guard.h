#pragma once
// Game code is not meant to throw, but one faulty handler must not end the app: the engine runs
// every callback through Guard, which logs what escaped and carries on with the frame.
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace vimo::detail {

template <class F>
void Guard(std::string_view where, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError("Exception in " + std::string(where) + ": " + e.what());
    } catch (...) {
        Debug::LogError("Exception in " + std::string(where) + ": unknown exception");
    }
}

}  // namespace vimo::detail
