#!/usr/bin/env bash
# Builds the Debian package of a built tree with CPack, unpacks it into a clean root and starts the
# installed game from there, offscreen, with the source tree out of its reach: it must find its data
# and its sound module beside itself and write a screenshot. Also validates the launcher files.
#
#     scripts/package-check.sh build/release .
#
# Exit 77 (skipped) when a packaging tool is missing; scripts/setup.sh installs them.
set -euo pipefail
build=$(realpath "${1:?usage: package-check.sh BUILD_DIR SOURCE_DIR}")
src=$(realpath "${2:?usage: package-check.sh BUILD_DIR SOURCE_DIR}")

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d /tmp/vimo-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack could not build the package"
fi
deb=$(ls "$work"/pkg/*.deb)
echo "package: $(basename "$deb")"

# The libraries opened with dlopen are invisible to dpkg-shlibdeps: they must be named anyway.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libcurl4 libsdl2-mixer-2.0-0 libsdl2-2.0-0; do
  [[ ", $depends," == *", $lib"[\ ,]* ]] || fail "Depends lacks $lib"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/vimo usr/lib/vimo/vimo_sdl_mixer.so usr/share/vimo/config/settings.json \
  usr/share/vimo/themes/default.json usr/share/applications/org.vimo.Vimo.desktop \
  usr/share/metainfo/org.vimo.Vimo.metainfo.xml usr/share/icons/hicolor/scalable/apps/org.vimo.Vimo.svg \
  usr/share/doc/vimo/copyright; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done

desktop-file-validate "$root/usr/share/applications/org.vimo.Vimo.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.vimo.Vimo.metainfo.xml" || fail "appstreamcli validate"

# The run: offscreen with the machine's (dummy) sound device, so that the sound module is loaded
# too. Where a mount namespace can be made, the source tree (and the build tree inside it) is covered
# by an empty folder for the run; either way the log must name only the installed folders.
shot="$work/menu.png"
run=("$root/usr/bin/vimo" --offscreen --sound --frames 90 --data-dir "$work/data" --screenshot "$shot")
# The dynamic loader names every file it opens (LD_DEBUG=files), the sound module among them.
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader"
unset VIMO_ASSETS
hidden=no
if unshare --mount --map-root-user true 2>/dev/null; then
  hidden=yes
  unshare --mount --map-root-user sh -c 'mount -t tmpfs none "$0" && [ ! -e "$0/assets" ] && exec "$@"' \
    "$src" "${run[@]}" >"$work/run.log" 2>&1 || { cat "$work/run.log"; fail "the installed game failed"; }
else
  "${run[@]}" >"$work/run.log" 2>&1 || { cat "$work/run.log"; fail "the installed game failed"; }
fi
echo "source tree hidden for the run: $hidden"
grep -F "Assets: $root/usr/share/vimo" "$work/run.log" || { cat "$work/run.log"; fail "the log names another asset folder"; }
if grep -F "cannot load the sound module" "$work/run.log"; then fail "the sound module did not load"; fi
grep -hF "file=$root/usr/lib/vimo/vimo_sdl_mixer.so " "$work"/loader.* ||
  fail "the sound module was not loaded from the package"
if grep -F "$src" "$work/run.log"; then fail "the installed game read the source tree"; fi
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no PNG screenshot"
size=$(stat -c %s "$shot")
[ "$size" -gt 20000 ] || fail "the screenshot is nearly empty ($size bytes)"
echo "screenshot: $size bytes"
if [ -n "${VIMO_PACKAGE_SHOT:-}" ]; then mkdir -p "$(dirname "$VIMO_PACKAGE_SHOT")" && cp "$shot" "$VIMO_PACKAGE_SHOT"; fi
echo "OK"
