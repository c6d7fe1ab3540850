#!/usr/bin/env bash
# Builds Tallywick and starts it. Installs what it needs on Debian 12.
#
#   scripts/start.sh              the desktop program on your display; without
#                                 one, the calculator in this terminal
#   scripts/start.sh --xvfb       the desktop program on a virtual X server
#                                 (Xvfb and openbox), for machines without one
#   scripts/start.sh -e EXPR ...  the command-line mode; arguments go to it
#
# Without a display (DISPLAY unset or unreachable, no Wayland session) the
# calculator runs in the terminal; when standard input or output is no
# terminal either, the program says so in one line and exits with status 2,
# and the script then names --xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

if [ $# -gt 0 ] && [ "$1" != --xvfb ]; then
  scripts/deps.sh "${BUILD_PACKAGES[@]}"
  cmake --preset default -DTALLYWICK_TESTS=OFF >/dev/null
  cmake --build --preset default --target tallywick
  exec build/tallywick "$@"
fi

xvfb=0
[ $# -gt 0 ] && xvfb=1
if [ $xvfb -eq 1 ]; then
  scripts/deps.sh "${BUILD_PACKAGES[@]}" "${QT_PACKAGES[@]}" "${E2E_PACKAGES[@]}"
else
  scripts/deps.sh "${BUILD_PACKAGES[@]}" "${QT_PACKAGES[@]}"
fi
cmake --preset default -DTALLYWICK_TESTS=OFF -DTALLYWICK_QT=ON >/dev/null
cmake --build --preset default --target tallywick tallywick-desktop tallywick-tui

if [ $xvfb -eq 0 ]; then
  status=0
  build/tallywick || status=$?
  if [ $status -eq 2 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "start.sh: no display here; scripts/start.sh --xvfb runs it on a virtual X server" >&2
  fi
  exit $status
fi

# A virtual X server on a free display, with a window manager so that the
# strip stays on top; both end with the program.
tmp=$(mktemp -d)
started=()
cleanup() { # the program first, the X server last
  for ((k = ${#started[@]} - 1; k >= 0; k--)); do
    kill "${started[k]}" 2>/dev/null || true
    wait "${started[k]}" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
started+=($!)
for _ in $(seq 100); do
  grep -q '^[0-9]' "$tmp/display" 2>/dev/null && break
  sleep 0.1
done
grep -q '^[0-9]' "$tmp/display" || { echo "start.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$tmp/display")"
openbox >/dev/null 2>&1 &
started+=($!)
# The program comes up once the window manager manages the screen: a strip
# mapped while the window manager is still starting can stay unmapped.
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
echo "start.sh: Tallywick runs on the virtual display $DISPLAY (Xvfb); look at it with"
echo "  DISPLAY=$DISPLAY import -window root tallywick.png"
echo "and type at it with DISPLAY=$DISPLAY xdotool. Ctrl+C here ends it."
build/tallywick &
started+=($!)
wait "${started[-1]}"
