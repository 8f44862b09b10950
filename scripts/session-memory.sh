#!/usr/bin/env bash
# Where a five-minute game's memory goes: the game's resident memory at its peak split into
# anonymous pages (heap, the software renderer's surfaces, thread stacks) and file-backed pages per
# mapped file (libraries, fonts, the fontconfig caches), beside the bare SDL program that draws
# with the same fonts (vimo_bare_start) and the same with the libraries the game links started
# (vimo_bare_libs), all in one run.
#
# The game plays the session of vimo_session_bench (drags between neighbours every 0.6 s for five
# minutes at 540x960, offscreen) against its web services on 127.0.0.1 (remote values, analytics,
# the connectivity probe, the cross-promotion feed and its video: scripts/lib/local-services.sh),
# so the web stack and the promotion's video run as they do for a player.
#
# Usage: scripts/session-memory.sh [--offline] [--seconds N] [--top N] [--app BINARY] [--keep DIR]
#   --offline   no local services: every request fails, no video is downloaded or played
#   --seconds   length of the session (default 300)
#   --top       rows of the per-file table (default 25)
#   --app       another build of the game, for before/after (default build/release/app/vimo)
#   --keep DIR  leave the raw smaps and status files in DIR
#   VIMO_BARE_DIR: the folder of vimo_bare_start and vimo_bare_libs (default: the release build's)
#
# Offscreen, the game runs its clock as fast as it can draw: five minutes of play take well under
# five minutes of wall time; the pages touched are those of five minutes of play.
#
# The game's pages are sampled every 0.2 s from /proc/PID/status and the smaps of the sample with
# the highest VmRSS are kept (VmHWM, the true peak, is printed beside it); the bare programs write
# their own smaps at their peak (VIMO_BARE_SMAPS). Sizes in KiB. "file" is a mapping's resident
# pages that are the file's own (Rss minus its anonymous copy-on-write pages); Pss shares each page
# among the processes that map it, so it depends on what else runs: compare Rss between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
app="$root/build/release/app/vimo"
seconds=300
top=25
offline=0
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --offline) offline=1 ;;
    --seconds) seconds="$2"; shift ;;
    --top) top="$2"; shift ;;
    --app) app="$(realpath "$2")"; shift ;;
    --keep) keep="$2"; shift ;;
    -h|--help) sed -n '2,29p' "$0"; exit 0 ;;
    *) echo "unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
bare="${VIMO_BARE_DIR:-$root/build/release/bench/startup}/vimo_bare_start"
bare_libs="${VIMO_BARE_DIR:-$root/build/release/bench/startup}/vimo_bare_libs"
for b in "$app" "$bare" "$bare_libs"; do
  [ -x "$b" ] || { echo "missing $b: build the release preset first" >&2; exit 1; }
done

work="$(mktemp -d)"
# shellcheck source=scripts/lib/local-services.sh
source "$root/scripts/lib/local-services.sh"
trap 'stop_local_services; rm -rf "$work"' EXIT

extra=(--data-dir "$work/data")
if [ "$offline" = 0 ]; then
  services_seconds=$((seconds + 120))
  start_local_services "$work/services" '{"show_crosspromo_homepage": "true"}'
  extra+=(--assets "$services_assets" --services "$services_url")
fi

run_game() {  # script file, then anything else for the game
  local script="$1"
  shift
  env -u DISPLAY SDL_AUDIODRIVER=dummy "$app" --offscreen --script "$script" "${extra[@]}" "$@" \
    >"$script.log" 2>&1
}

# A player who has seen the tutorial and answered the consent question (and, with the services, has
# the promotion's video on the device).
play='wait 1.5\ntap MainMenuPlayButton\nwait 2.5\n'
printf 'wait 0.3\ntap SkipButton\nwait 1.5\n' >"$work/first.txt"
printf 'wait 0.3\ntap Consent\n%b' "$play" >"$work/consent.txt"
run_game "$work/first.txt" || { echo "the first run failed" >&2; cat "$work/first.txt.log" >&2; exit 1; }
run_game "$work/consent.txt" || { echo "the consent run failed" >&2; exit 1; }

# The session: drags over the whole board, and whatever comes up answered as a player would.
awk -v play="$play" -v total="$seconds" 'BEGIN {
  gsub(/\\n/, "\n", play); printf "%s", play
  t = 0
  while (t < total)
    for (r = 0; r < 5 && t < total; ++r)
      for (c = 0; c < 5 && t < total; ++c) {
        if (c + 1 < 5) { printf "try drag %d,%d %d,%d\nwait 0.6\n", r, c, r, c + 1; t += 0.6 }
        if (r + 1 < 5) { printf "try drag %d,%d %d,%d\nwait 0.6\n", r, c, r + 1, c; t += 0.6 }
        printf "try tap GoButton\ntry tap CloseButton\ntry tap ContinueButton\n"
        printf "try tap PauseMenuNewGameButton\ntry tap Close\n"
      }
}' >"$work/session.txt"

env -u DISPLAY SDL_AUDIODRIVER=dummy "$app" --offscreen --script "$work/session.txt" "${extra[@]}" \
  >"$work/session.log" 2>&1 &
game=$!
best=0
hwm=0
samples=0
while kill -0 "$game" 2>/dev/null; do
  # What is resident once the main menu is up, before the first move: what the game loads early.
  if [ $((++samples)) = 6 ]; then
    cat "/proc/$game/smaps" >"$work/start.smaps" 2>/dev/null || true
    cat "/proc/$game/status" >"$work/start.status" 2>/dev/null || true
  fi
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$game/status" 2>/dev/null || true)
  h=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game/status" 2>/dev/null || true)
  [ -n "$h" ] && hwm=$h
  if [ -n "$rss" ] && [ "$rss" -gt "$best" ]; then
    if cat "/proc/$game/smaps" >"$work/game.smaps.tmp" 2>/dev/null && [ -s "$work/game.smaps.tmp" ] &&
      cat "/proc/$game/status" >"$work/game.status.tmp" 2>/dev/null; then
      mv "$work/game.smaps.tmp" "$work/game.smaps"
      mv "$work/game.status.tmp" "$work/game.status"
      best=$rss
    fi
  fi
  sleep 0.2
done
rc=0
wait "$game" || rc=$?
[ "$rc" = 0 ] || { echo "the session failed ($rc)" >&2; tail -20 "$work/session.log" >&2; exit 1; }
[ -s "$work/game.smaps" ] || { echo "no sample of the session" >&2; exit 1; }

# The faces the English screens draw with (TextRasterizer::OpenedFontFiles after a game).
fonts=(540 960 Roboto Roboto:bold "Noto Sans Display:bold")
VIMO_BARE_SMAPS="$work/bare.smaps" "$bare" "$work/b.png" "${fonts[@]}"
VIMO_BARE_SMAPS="$work/libs.smaps" "$bare_libs" "$work/b.png" "${fonts[@]}"

# One line per mapped file: name, rss, pss, anonymous (KiB), summed over its mappings.
per_file() {
  awk -v program="$2" '
    /^[0-9a-f]+-[0-9a-f]+ / {
      name = ""
      for (i = 6; i <= NF; ++i) name = name (i > 6 ? " " : "") $i
      if (name == program) name = "(the program)"
      else if (name == "" || name ~ /^\[anon/) name = "[anonymous]"
      else if (name ~ /fontconfig\/.*\.cache-[0-9]+$/) name = "(fontconfig caches)"
      else if (name ~ /^\//) { n = split(name, p, "/"); name = p[n] }
      next
    }
    /^Rss:/ { rss[name] += $2 }
    /^Pss:/ { pss[name] += $2 }
    /^Anonymous:/ { anon[name] += $2 }
    END { for (k in rss) printf "%s\t%d\t%d\t%d\n", k, rss[k], pss[k], anon[k] }' "$1"
}
per_file "$work/game.smaps" "$app" >"$work/game.tsv"
[ -s "$work/start.smaps" ] && per_file "$work/start.smaps" "$app" >"$work/start.tsv"
per_file "$work/bare.smaps" "$bare" >"$work/bare.tsv"
per_file "$work/libs.smaps" "$bare_libs" >"$work/libs.tsv"

field() { awk -v k="$2:" '$1 == k { print $2 }' "$1"; }
summary() {  # label, status file
  printf '%-12s VmHWM %6d  VmRSS %6d  = RssAnon %6d + RssFile %6d + RssShmem %5d\n' "$1" \
    "$(field "$2" VmHWM)" "$(field "$2" VmRSS)" "$(field "$2" RssAnon)" "$(field "$2" RssFile)" \
    "$(field "$2" RssShmem)"
}
echo "Resident memory (KiB; the game's once its menu is up and at its highest sample, the bare programs' at their peak)"
[ -s "$work/start.status" ] && summary "game, start" "$work/start.status"
summary game "$work/game.status"
summary bare_start "$work/bare.smaps.status"
summary bare_libs "$work/libs.smaps.status"
awk -v g="$hwm" -v b="$(field "$work/bare.smaps.status" VmHWM)" -v l="$(field "$work/libs.smaps.status" VmHWM)" \
  'BEGIN { printf "game VmHWM %.1f MiB = %.2f x bare_start (%.1f MiB), %.2f x bare_libs (%.1f MiB)\n",
           g / 1024, g / b, b / 1024, g / l, l / 1024 }'
echo
echo "Per mapped file at the peak (KiB; file = rss - anon; sorted by the game's rss)"
awk -F'\t' -v top="$top" '
  FNR == 1 { ++f }
  f == 1 { n[$1]; gr[$1] = $2; gp[$1] = $3; ga[$1] = $4; next }
  f == 2 { n[$1]; br[$1] = $2; ba[$1] = $4; next }
  { n[$1]; lr[$1] = $2; la[$1] = $4 }
  END {
    printf "%-34s %21s   %13s   %13s\n", "", "game", "bare_start", "bare_libs"
    printf "%-34s %6s %6s %6s %6s %6s %6s %6s %6s\n", "mapping", "rss", "pss", "anon", "file",
           "rss", "anon", "rss", "anon"
    for (k in n) order[k] = gr[k] + 0
    cnt = 0
    while (1) {
      best = ""; bv = -1
      for (k in order) if (order[k] > bv) { bv = order[k]; best = k }
      if (best == "") break
      delete order[best]
      tg += gr[best]; tgp += gp[best]; tga += ga[best]; tb += br[best]; tba += ba[best]
      tl += lr[best]; tla += la[best]
      if (++cnt <= top)
        printf "%-34.34s %6d %6d %6d %6d %6d %6d %6d %6d\n", best, gr[best], gp[best], ga[best],
               gr[best] - ga[best], br[best], ba[best], lr[best], la[best]
      else { rr += gr[best]; rp += gp[best]; ra += ga[best]; sb += br[best]; sba += ba[best]
             sl += lr[best]; sla += la[best]; rest++ }
    }
    if (rest) printf "%-34.34s %6d %6d %6d %6d %6d %6d %6d %6d\n", "(" rest " more)", rr, rp, ra,
                     rr - ra, sb, sba, sl, sla
    printf "%-34s %6d %6d %6d %6d %6d %6d %6d %6d\n", "total", tg, tgp, tga, tg - tga, tb, tba, tl, tla
  }' "$work/game.tsv" "$work/bare.tsv" "$work/libs.tsv"

if [ -n "$keep" ]; then
  mkdir -p "$keep"
  cp "$work"/*.smaps "$work"/*.status "$work"/*.tsv "$keep"/ 2>/dev/null || true
  cp "$work"/*.smaps.status "$keep"/ 2>/dev/null || true
fi

# The libraries that only FFmpeg (the video) brings in, and those that only libcurl (the web stack,
# loaded at the first request) brings in, and what of the peak is theirs.
lib_file() { ldconfig -p | awk -v n="$1" '$1 == n && /x86-64/ && !found { print $NF; found = 1 }'; }
closure() {  # sonames -> the real file names of them and of everything they load
  local n p
  for n in "$@"; do
    p="$(lib_file "$n")"
    [ -n "$p" ] || continue
    basename "$(realpath "$p")"
    ldd "$p" | awk '$3 ~ /^\// { print $3 }' | xargs -r realpath | xargs -r -n1 basename
  done | sort -u
}
mapfile -t needed < <(objdump -p "$app" | awk '/NEEDED/ { print $2 }')
video=() rest=()
for n in "${needed[@]}"; do
  case "$n" in libavformat* | libavcodec* | libavutil* | libswscale* | libswresample*) video+=("$n") ;; *) rest+=("$n") ;; esac
done
closure "${rest[@]}" >"$work/rest.libs"
closure "${video[@]}" | comm -23 - "$work/rest.libs" >"$work/video.libs"
sort -u "$work/rest.libs" "$work/video.libs" >"$work/linked.libs"
closure libcurl.so.4 | comm -23 - "$work/linked.libs" >"$work/web.libs"
echo
echo "Libraries by what brings them in, at the start (the menu up) and at the peak (KiB)"
for group in video web; do
  for moment in start game; do
    [ -s "$work/$moment.tsv" ] || continue
    awk -F'\t' -v g="$group" -v m="$moment" 'NR == FNR { want[$1]; next }
      $1 in want { n++; r += $2; p += $3; a += $4 }
      END { label = g == "video" ? "only FFmpeg (linked, for the video)" : "only libcurl (loaded at the first request)"
            printf "%-44s %-5s %3d files  rss %6d  pss %6d  anon %5d\n", label, m == "game" ? "peak" : m, n, r, p, a }' \
      "$work/$group.libs" "$work/$moment.tsv"
  done
done
