#pragma once
// Internal to the web client and its own tests; nothing else includes this.
#include <string>

namespace vimo::detail {

// While set, a client's first request loads libcurl through a loader of its own that runs this on
// the loader thread first: an empty answer goes on to the process's libcurl as usual, any other
// text is the reason loading failed. It lets a test hold the loader back (the requests made
// meanwhile wait in the client's queue) or make it fail. Only tests set it.
using CurlLoadHook = std::string (*)();
extern CurlLoadHook curlLoadHookForTests;

}  // namespace vimo::detail
