#!/usr/bin/env bash
# The CPU the game's window takes while it stands still, read from /proc/PID/stat (user + system
# time) over a stretch of seconds under a virtual X server, on the board and on the main menu.
# Usage: scripts/idle-cpu.sh [BINARY] [ROUNDS] [SECONDS]   (defaults: build/release/app/vimo, 5, 10)
# Prints one line per run and the median and range per screen. Needs xvfb-run.
# VIMO_LOOP_STATS=1 adds the game's count of frames, presents and waits of each run; VIMO_NO_HINT=1
# stands the board's hint clock still, to see what the hint costs.
set -euo pipefail
cd "$(dirname "$0")/.."
binary="$(realpath "${1:-build/release/app/vimo}")"
rounds="${2:-5}"
seconds="${3:-10}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tick=$(getconf CLK_TCK)

# A player who has seen the tutorial and answered the consent question.
printf 'wait 0.3\ntap SkipButton\nwait 1.5\n' >"$work/first.txt"
printf 'wait 0.3\ntap Consent\nwait 1.2\n' >"$work/consent.txt"
env -u DISPLAY SDL_AUDIODRIVER=dummy "$binary" --offscreen --script "$work/first.txt" --data-dir "$work/data" >/dev/null 2>&1
env -u DISPLAY SDL_AUDIODRIVER=dummy "$binary" --offscreen --script "$work/consent.txt" --data-dir "$work/data" >/dev/null 2>&1

# screen name, script before the still stretch, seconds to settle before reading
measure() {
  local name="$1" script="$2" settle="$3" results=()
  printf '%b' "$script" >"$work/$name.txt"
  printf 'wait %s\n' $((settle + seconds + 30)) >>"$work/$name.txt"
  for _ in $(seq "$rounds"); do
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1080x1920x24" \
      "$binary" --script "$work/$name.txt" --data-dir "$work/data" >"$work/$name.log" 2>&1 &
    local runner=$!
    local pid=""
    for _ in $(seq 100); do
      pid="$(pgrep -n -f "^$binary --script $work/$name.txt" || true)"
      [ -n "$pid" ] && break
      sleep 0.1
    done
    [ -n "$pid" ] || { echo "no game process" >&2; cat "$work/$name.log" >&2; exit 1; }
    sleep "$settle"
    local a b
    a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep "$seconds"
    b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    kill -TERM "$pid" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
    if [ "${VIMO_LOOP_STATS:-}" = 1 ]; then grep -ho 'Loop: .*' "$work/$name.log" || true; fi
    local pct
    pct=$(awk -v d=$((b - a)) -v t="$tick" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * d / t / s }')
    echo "$name: $pct %"
    results+=("$pct")
  done
  printf '%s\n' "${results[@]}" | sort -n | awk -v n="$name" '{ v[NR] = $1 } END {
    printf "%s: median %.1f %% (range %.1f-%.1f %%) over %d runs\n", n, v[int((NR + 1) / 2)], v[1], v[NR], NR }'
}

measure board "wait 1.2\ntap MainMenuPlayButton\n" 5
measure menu "" 4
