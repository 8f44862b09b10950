#!/usr/bin/env bash
# Builds (installing what is missing) and runs the whole test suite. Usage: ./test.sh [preset]
# The preset is release by default; asan and tsan run the same tests under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-release}"
scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
