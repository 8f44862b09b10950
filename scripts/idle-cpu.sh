#!/usr/bin/env bash
# The CPU the game's window takes while it stands still, read from /proc/PID/stat (user + system
# time) over a stretch of seconds under a virtual X server, on the board and on the main menu.
# Usage: scripts/idle-cpu.sh [--promo-video] [BINARY] [ROUNDS] [SECONDS]
#        (defaults: build/release/app/vimo, 5, 10)
# Prints one line per run and the median and range per screen. Needs xvfb-run.
# --promo-video: the main menu's cost of the cross-promotion video instead. The game talks to its
# services on 127.0.0.1 (scripts/lib/local-services.sh), once with the promotion tile on the menu
# turned off by its remote value and once turned on (the tile plays the video), in the same run;
# each run also prints the resident memory at the end of the still stretch (VmRSS = anonymous +
# file-backed pages, KiB) and the peak (VmHWM).
# VIMO_LOOP_STATS=1 adds the game's count of frames, presents and waits of each run; VIMO_NO_HINT=1
# stands the board's hint clock still, to see what the hint costs.
set -euo pipefail
cd "$(dirname "$0")/.."
promo_video=0
if [ "${1:-}" = "--promo-video" ]; then
  promo_video=1
  shift
fi
binary="$(realpath "${1:-build/release/app/vimo}")"
rounds="${2:-5}"
seconds="${3:-10}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tick=$(getconf CLK_TCK)
data="$work/data"
game_args=()

# A player who has seen the tutorial and answered the consent question.
printf 'wait 0.3\ntap SkipButton\nwait 1.5\n' >"$work/first.txt"
printf 'wait 0.3\ntap Consent\nwait 1.2\n' >"$work/consent.txt"
new_player() {
  env -u DISPLAY SDL_AUDIODRIVER=dummy "$binary" --offscreen --script "$work/first.txt" --data-dir "$data" "${game_args[@]}" >/dev/null 2>&1
  env -u DISPLAY SDL_AUDIODRIVER=dummy "$binary" --offscreen --script "$work/consent.txt" --data-dir "$data" "${game_args[@]}" >/dev/null 2>&1
}
[ "$promo_video" = 1 ] || new_player

# screen name, script before the still stretch, seconds to settle before reading
measure() {
  local name="$1" script="$2" settle="$3" results=()
  printf '%b' "$script" >"$work/$name.txt"
  printf 'wait %s\n' $((settle + seconds + 30)) >>"$work/$name.txt"
  for _ in $(seq "$rounds"); do
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1080x1920x24" \
      "$binary" --script "$work/$name.txt" --data-dir "$data" "${game_args[@]}" >"$work/$name.log" 2>&1 &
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
    [ "$promo_video" = 1 ] && awk '/^(VmHWM|VmRSS|RssAnon|RssFile):/ { printf "%s %s  ", $1, $2 }
      END { print "" }' "/proc/$pid/status"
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

if [ "$promo_video" = 1 ]; then
  # shellcheck source=scripts/lib/local-services.sh
  source scripts/lib/local-services.sh
  trap 'stop_local_services; rm -rf "$work"' EXIT
  services_seconds=$((rounds * (seconds + 60) * 2 + 120))
  for tile in false true; do
    start_local_services "$work/services-$tile" "{\"show_crosspromo_homepage\": \"$tile\"}"
    data="$work/data-$tile"
    game_args=(--assets "$services_assets" --services "$services_url")
    new_player
    [ "$tile" = true ] && name=menu-video || name=menu
    measure "$name" "" 4
  done
  exit 0
fi
measure board "wait 1.2\ntap MainMenuPlayButton\n" 5
measure menu "" 4
