#include "libs/utilities/TimeHelper.h"

#include "engine/core/Runtime.h"

namespace vimo {

// Without a runtime there is no frame: every clock stands still rather than failing.
const TimeHelper::TimeFunc& TimeHelper::DeltaTimeFunc() {
    static const TimeFunc f = [] {
        Runtime* rt = Runtime::CurrentOrNull();
        return rt ? rt->time.deltaTime : 0.f;
    };
    return f;
}

const TimeHelper::TimeFunc& TimeHelper::UnscaledDeltaTimeFunc() {
    static const TimeFunc f = [] {
        Runtime* rt = Runtime::CurrentOrNull();
        return rt ? rt->time.unscaledDeltaTime : 0.f;
    };
    return f;
}

const TimeHelper::TimeFunc& TimeHelper::FixedDeltaTimeFunc() {
    static const TimeFunc f = [] {
        Runtime* rt = Runtime::CurrentOrNull();
        return rt ? rt->time.fixedDeltaTime : 0.f;
    };
    return f;
}

}  // namespace vimo
