# Shared by the end-to-end tests: a work folder and a scratch folder, every
# process started stopped again at exit (also on failure), steps, failures
# with a screenshot, waits with deadlines, X helpers, and the X server with
# its window manager.
#
# The sourcing script sets work (the output folder, made afresh here) and
# calls require_tools first and start_desktop when it needs the desktop.

# require_tools TOOL...: skips the test (77) when one is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (scripts/packages.sh: E2E_PACKAGES)"
      exit 77
    fi
  done
}

# A script that sets session_bus=yes before sourcing runs again, whole, on a
# private session bus of its own (session_bus.conf); every other one sees no
# bus at all, so that no test reaches the user's session or starts one.
if [ "${session_bus:-}" = yes ] && [ -z "${TALLYWICK_PRIVATE_BUS:-}" ]; then
  require_tools dbus-run-session
  exec env TALLYWICK_PRIVATE_BUS=1 dbus-run-session \
    --config-file="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/session_bus.conf" -- "$0" "$@"
fi
if [ -z "${TALLYWICK_PRIVATE_BUS:-}" ]; then
  export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/tallywick-e2e-no-bus"
fi
# The programs draw on the test's Xvfb: an X11 session, whatever session runs
# the tests (a test that wants to claim Wayland says so for its program).
unset XDG_SESSION_TYPE WAYLAND_DISPLAY

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tallywick-e2e.XXXXXX")
mkdir -p "$tmp/home" "$tmp/config" "$tmp/other-config" "$tmp/runtime"
chmod 700 "$tmp/runtime"

started=() # process ids of everything this script started, to stop at the end

# Stops in the reverse order of starting, each waited for (2 s, then
# killed): the programs first, the window manager and the X server last.
stop_all() {
  local pid k n
  for ((n = ${#started[@]} - 1; n >= 0; n--)); do
    pid=${started[n]}
    kill -TERM "$pid" 2>/dev/null
    for k in $(seq 1 20); do
      exited "$pid" && break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  started=()
}

finish() {
  local status=$?
  stop_all
  rm -rf "$tmp"
  exit "$status"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

step() { echo "== $*"; }

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then timeout 10 import -window root "$work/failure.png" 2>/dev/null; fi
  for f in "$work"/*.out "$work"/*.err; do
    [ -s "$f" ] && { echo "--- $f"; tail -n 20 "$f"; } >&2
  done
  exit 1
}

# wait_for SECONDS DESCRIPTION COMMAND...: runs COMMAND until it succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "timed out after ${seconds}s waiting for $what"
    sleep 0.1
  done
}

# X helpers, each bounded by a timeout of its own.
x() { timeout 10 "$@"; }
active_window() { x xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'; }
window_pid() { x xprop -id "$1" _NET_WM_PID 2>/dev/null | sed -n 's/.* = \([0-9]*\)$/\1/p'; }
active_pid() {
  local id
  id=$(active_window)
  [ -n "$id" ] && [ "$id" != 0x0 ] && window_pid "$id"
}
active_is() { [ "$(active_pid)" = "$1" ]; }
visible_window() { x xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1; }
has_visible_window() { [ -n "$(visible_window "$1" "$2")" ]; }
wm_running() { x xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
clipboard_is() { [ "$(x xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
file_has_line() { [ -f "$1" ] && grep -qx "$2" "$1"; }
# A child that ended stays a zombie until waited for: look at its state.
exited() {
  local state
  state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) || return 0
  [ -z "$state" ] || [ "$state" = Z ]
}
# Waits for an ended child and forgets it; answers its exit status.
reap() {
  local pid=$1 keep=() p
  wait "$pid"
  local status=$?
  for p in "${started[@]}"; do [ "$p" = "$pid" ] || keep+=("$p"); done
  started=("${keep[@]}")
  return $status
}
key() { x xdotool key --delay 40 "$@" || fail "xdotool key $*"; }
type_text() { x xdotool type --delay 60 -- "$1" || fail "xdotool type $1"; }

# start_desktop [WIDTHxHEIGHT]: Xvfb on a free display (DISPLAY exported)
# with openbox managing it.
start_desktop() {
  local size=${1:-1024x768}
  step "Xvfb on a free display"
  Xvfb -displayfd 3 -screen 0 ${size}x24 -nolisten tcp -noreset \
    3>"$tmp/display" >"$work/xvfb.out" 2>"$work/xvfb.err" &
  started+=($!)
  display_written() { [ -s "$tmp/display" ] && grep -q '^[0-9][0-9]*$' "$tmp/display"; }
  wait_for 20 "Xvfb to pick a display" display_written
  export DISPLAY=":$(cat "$tmp/display")"
  echo "DISPLAY=$DISPLAY"
  # A calm background for the screenshots.
  x convert -size "$size" gradient:'#5b7fa6'-'#2d4663' "$tmp/backdrop.png" &&
    x display -window root "$tmp/backdrop.png" 2>/dev/null

  step "openbox"
  HOME="$tmp/home" openbox >"$work/openbox.out" 2>"$work/openbox.err" &
  started+=($!)
  wait_for 20 "openbox to manage the screen" wm_running
}

# start_program: tallywick without arguments (it starts tallywick-desktop from
# its own folder) with the user's folders in the scratch folder; sets program
# to its process id and waits for its strip.
run_env=(env HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state"
  XDG_RUNTIME_DIR="$tmp/runtime")
strip_shown() {
  exited "$program" && fail "the program ended before showing its strip"
  has_visible_window "$program" '^Tallywick$'
}
start_program() {
  step "tallywick starts the desktop program"
  "${run_env[@]}" "$bin/tallywick" >"$work/tallywick.out" 2>"$work/tallywick.err" &
  program=$!
  started+=($program)
  wait_for 20 "the status strip" strip_shown
}
