#!/usr/bin/env bash
# Lists the C++ files that clang-format would change (exit 1 when there are any).
set -euo pipefail
cd "$(dirname "$0")/.."
bad=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep -oE '^[^:]+\.(cpp|h)' | sort -u || true)
[ -z "$bad" ] && exit 0
printf 'not clang-format clean:\n%s\n' "$bad"
exit 1
