#!/usr/bin/env bash
# Builds (installing what is missing) and starts Vimo in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target vimo
exec build/release/app/vimo "$@"
