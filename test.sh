#!/usr/bin/env bash
# Builds (installing what is missing) and runs the whole test suite. Usage: ./test.sh [preset]
# The preset is release by default; asan and tsan run the same tests under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-release}"
scripts/setup.sh
# In CI (CI=true) the release build carries line tables only (-g1), as the sanitizer builds do: a
# backtrace still names file and line, and the compiler spends about a third less time than on the
# full debug information, which only a debugger stepping through a build of its own needs.
configure=()
if [ "${CI:-}" = true ] && [ "$preset" = release ]; then
  configure+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
fi
cmake --preset "$preset" "${configure[@]}" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
