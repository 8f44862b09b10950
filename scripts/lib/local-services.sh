# shellcheck shell=bash
# Sourced by the measuring scripts: the game's web services on 127.0.0.1 for one run, so that a
# measured game talks to them as a player's game talks to the real ones.
#   - vimo-services: remote configuration, analytics intake and the connectivity probe;
#   - a plain file server with the cross-promotion feed and its video (a 6-second test picture made
#     with ffmpeg), so that the promotion tiles download and play the video;
#   - a copy of the game's data whose settings point every address at those two.
# Both servers stop by themselves after $services_seconds.
#
#   services_seconds=600; start_local_services WORKDIR [REMOTE_VALUES_JSON]
#   "$game" --assets "$services_assets" --services "$services_url" ...
#   stop_local_services
#
# REMOTE_VALUES_JSON: extra remote values as a JSON object of texts, e.g.
# '{"show_crosspromo_homepage": "true"}', laid over tools/vimo-services/remote-config.json.
# Needs python3, ffmpeg and jq; VIMO_SERVICES_BINARY names the service binary (default: the release
# build's).

services_seconds="${services_seconds:-900}"
services_pids=()

# Waits for a file to hold a line, for up to 10 s.
_wait_for_line() {
  for _ in $(seq 100); do
    [ -s "$1" ] && grep -q . "$1" && return 0
    sleep 0.1
  done
  return 1
}

start_local_services() {
  local work="$1" extra="${2:-{\}}"
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  local services_binary="${VIMO_SERVICES_BINARY:-$root/build/release/tools/vimo-services/vimo-services}"
  mkdir -p "$work/files/cross/android" "$work/files/cross/video"

  # The feed: one game, its name, its store id and its video's file name.
  printf '1\nTile Garden\ncom.vimo.tilegarden\npromo.mp4\n' >"$work/files/cross/android/vimo_games.txt"
  ffmpeg -v error -y -f lavfi -i testsrc2=s=320x200:r=25:d=6 -c:v mpeg4 -q:v 3 -pix_fmt yuv420p \
    "$work/files/cross/video/promo.mp4" </dev/null

  timeout "$services_seconds" python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/files" \
    >"$work/files.log" 2>&1 &
  services_pids+=($!)
  local files_port=""
  for _ in $(seq 100); do
    files_port="$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/files.log" | head -1)"
    [ -n "$files_port" ] && break
    sleep 0.1
  done
  [ -n "$files_port" ] || { echo "the file server did not start" >&2; cat "$work/files.log" >&2; return 1; }

  jq -s '.[0] * .[1]' "$root/tools/vimo-services/remote-config.json" <(printf '%s' "$extra") \
    >"$work/remote-values.json"
  "$services_binary" --port 0 --port-file "$work/services.port" --seconds "$services_seconds" \
    --config "$work/remote-values.json" >"$work/services.log" 2>&1 &
  services_pids+=($!)
  _wait_for_line "$work/services.port" || { echo "vimo-services did not start" >&2; return 1; }
  services_url="http://127.0.0.1:$(cat "$work/services.port")"

  services_assets="$work/assets"
  rm -rf "$services_assets"
  cp -r "$root/assets" "$services_assets"
  local files="http://127.0.0.1:$files_port"
  jq --arg files "$files" --arg svc "$services_url" '
    .crossPromo.serverURLHttps = ($files + "/cross/android/") |
    .crossPromo.serverURLHttp = ($files + "/cross/android/") |
    .crossPromo.serverVideoURLHttps = ($files + "/cross/video/") |
    .crossPromo.serverVideoURLHttp = ($files + "/cross/video/") |
    .connectivity.probeUrl = ($svc + "/probe") |
    .remoteConfig.url = ($svc + "/config") |
    .analytics.url = ($svc + "/events")' "$root/assets/config/settings.json" \
    >"$services_assets/config/settings.json"
}

stop_local_services() {
  local pid
  for pid in "${services_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  services_pids=()
}
