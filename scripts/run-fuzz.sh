#!/usr/bin/env bash
# Builds every libFuzzer target (the fuzz preset: clang, sanitizers, no tests) and runs each one
# first over its seed corpus, then for FUZZ_SECONDS more (60 by default). Usage: scripts/run-fuzz.sh
# [TARGET...] (all targets when none is named). FUZZ_JOBS targets run at once (one per core by default).
#
# The targets and their corpora come from build/fuzz/fuzz-targets.txt, which every vimo_fuzz() call
# adds itself to (cmake/Helpers.cmake), so a new target needs nothing here. A target that does not
# build, a seed that fails, or a finding of the timed run (crash, sanitizer report, leak, timeout)
# fails the script; the failing input and the log are kept in build/fuzz/findings/<target>/. The
# committed seeds are never changed: what the timed run discovers goes to a scratch corpus there.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target vimo_fuzz_all

list=build/fuzz/fuzz-targets.txt
if [ ! -s "$list" ]; then
  echo "run-fuzz: no fuzz targets listed in $list" >&2
  exit 1
fi

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
# Each target runs on one core, so FUZZ_JOBS of them (by default one per core) run side by side:
# every target still gets its seeds and its full time, and the whole run takes a share of it.
jobs="${FUZZ_JOBS:-$(nproc)}"

# One target: its seeds, then the timed run. Writes "ok" or the reason it failed to $work/result.
fuzz_one() {
  local name="$1" binary="$2" corpus="$3" work="build/fuzz/findings/$1"
  rm -rf "$work"
  mkdir -p "$work/new"
  if [ ! -d "$corpus" ]; then
    echo "run-fuzz: $name has no seed corpus at $corpus" >&2
    echo "$name (no corpus)" >"$work/result"
    return
  fi
  echo "run-fuzz: $name: $(find "$corpus" -type f | wc -l) seeds, then ${seconds}s"
  if ! "$binary" -runs=0 -artifact_prefix="$work/" "$corpus" >"$work/seeds.log" 2>&1; then
    echo "run-fuzz: $name fails on its own seeds:" >&2
    tail -n 40 "$work/seeds.log" >&2
    echo "$name (seeds)" >"$work/result"
    return
  fi
  if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/" "$work/new" "$corpus" >"$work/fuzz.log" 2>&1; then
    echo "run-fuzz: $name found a fault; input and log in $work:" >&2
    tail -n 40 "$work/fuzz.log" >&2
    echo "$name" >"$work/result"
    return
  fi
  grep -E '^stat::number_of_executed_units' "$work/fuzz.log" | sed "s/^/run-fuzz: $name: /" || true
  echo ok >"$work/result"
}

names=()
while IFS=$'\t' read -r name binary corpus; do
  [ -n "$name" ] || continue
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  names+=("$name")
  fuzz_one "$name" "$binary" "$corpus" &
done <"$list"
wait

failed=()
ran=0
for name in "${names[@]}"; do
  result="$(cat "build/fuzz/findings/$name/result" 2>/dev/null || echo "$name (did not finish)")"
  if [ "$result" = ok ]; then
    ran=$((ran + 1))
  else
    failed+=("$result")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "run-fuzz: FAILED: ${failed[*]}" >&2
  exit 1
fi
if [ "$ran" -eq 0 ]; then
  echo "run-fuzz: no target ran" >&2
  exit 1
fi
echo "run-fuzz: $ran targets passed"
