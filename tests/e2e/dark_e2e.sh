#!/usr/bin/env bash
# The desktop's dark or light preference on a real X server (Xvfb with
# openbox), told by a mock Settings portal on a private session bus: with
# color-scheme 1 the strip and the tool windows are dark and the main line's
# text light; 2 and 0 (no preference, the palette's light) make them light;
# each SettingChanged repaints at once. At scale 1 and with
# QT_SCALE_FACTOR=2.
#
#   tests/e2e/dark_e2e.sh BINARY_DIR WORK_DIR [DOCS_DIR]
#
# BINARY_DIR holds tallywick-desktop. WORK_DIR receives the program's output
# and the screenshots: screen-{dark,light}-scale{1,2}.png (the whole
# screen, with the Graph, Units and Tape windows at scale 1), strip-*.png (the
# strip, enlarged; strip-dark-rpn-scale2.png in RPN mode); failure.png when a step fails. With DOCS_DIR the
# README's pictures of the dark strip and screen are copied there. Exits 0
# when every step passed, 1 on the first failure, 77 (skipped) when a tool
# is missing. Everything it starts is stopped again, also on failure, and
# every wait has a deadline.
set -uo pipefail

bin=${1:?usage: dark_e2e.sh BINARY_DIR WORK_DIR [DOCS_DIR]}
work=${2:?usage: dark_e2e.sh BINARY_DIR WORK_DIR [DOCS_DIR]}
docs=${3:-}
bin=$(cd "$bin" && pwd)
[ -z "$docs" ] || docs=$(cd "$docs" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

# A private session bus for the mock portal and the program, ended with
# this script.
if [ -z "${TALLYWICK_PRIVATE_BUS:-}" ]; then
  if ! command -v dbus-run-session >/dev/null; then
    echo "SKIP: dbus-run-session is not installed (scripts/packages.sh: E2E_PACKAGES)"
    exit 77
  fi
  TALLYWICK_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$bin" "$work" $docs
fi

source "$here/lib.sh"
require_tools Xvfb openbox xdotool xprop xwininfo import convert timeout dbus-send
/usr/bin/python3 -c 'import dbus, dbus.mainloop.glib; from gi.repository import GLib' 2>/dev/null || {
  echo "SKIP: python3-dbus and python3-gi are not installed (scripts/packages.sh: E2E_PACKAGES)"
  exit 77
}

start_desktop 1024x768
mkdir -p "$tmp/state"
run_env=(env HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state"
  XDG_RUNTIME_DIR="$tmp/runtime")

# --- the mock portal ------------------------------------------------------------

bus_call() { timeout 5 dbus-send --session --print-reply "$@"; }
portal_ready() {
  bus_call --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.portal.Desktop 2>/dev/null | grep -q 'boolean true'
}
set_scheme() { # set_scheme VALUE: the desktop changes its preference
  bus_call --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
    org.tallywick.test.MockPortal.Set string:org.freedesktop.appearance string:color-scheme \
    "uint32:$1" >/dev/null || fail "the mock portal did not take color-scheme $1"
}

step "a mock Settings portal preferring dark"
/usr/bin/python3 "$here/../support/mock_portal.py" 1 >"$work/portal.out" 2>"$work/portal.err" &
started+=($!)
wait_for 20 "the mock portal on the bus" portal_ready

# --- helpers ----------------------------------------------------------------------

geometry_of() {
  local info
  info=$(x xwininfo -id "$1") || return 1
  echo "$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")" \
    "$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")" \
    "$(sed -n 's/.*Width: *//p' <<<"$info")" \
    "$(sed -n 's/.*Height: *//p' <<<"$info")"
}

start_program() { # start_program NAME [ENV=VALUE...]
  local name=$1
  shift
  "${run_env[@]}" "$@" "$bin/tallywick-desktop" >"$work/$name.out" 2>"$work/$name.err" &
  program=$!
  started+=($program)
  strip_shown() {
    exited "$program" && fail "the program ended before showing its strip"
    has_visible_window "$program" '^Tallywick$'
  }
  wait_for 20 "the status strip" strip_shown
  strip=$(visible_window "$program" '^Tallywick$')
  sleep 0.3
  read -r sx sy sw sh < <(geometry_of "$strip") || fail "no geometry for the strip"
  echo "strip at $sx,$sy size ${sw}x$sh"
}

stop_program() {
  key ctrl+q
  wait_for 10 "the program to end" exited "$program"
  reap "$program" || fail "the program ended with status $?"
}

# The mean lightness (0 to 1) of an area of the screen: X Y WIDTH HEIGHT.
mean_of() {
  x import -window root "$tmp/now.png" 2>/dev/null || return 1
  x convert "$tmp/now.png" -crop "$3x$4+$1+$2" +repage -colorspace Gray -format '%[fx:mean]' info:
}
strip_is() { # strip_is dark|light: the strip's background, most of its pixels
  local mean
  mean=$(mean_of "$sx" "$sy" "$sw" "$sh") || return 1
  echo "strip mean $mean" >>"$work/means.txt"
  if [ "$1" = dark ]; then
    awk -v m="$mean" 'BEGIN { exit !(m < 0.3) }'
  else
    awk -v m="$mean" 'BEGIN { exit !(m > 0.7) }'
  fi
}
window_is() { # window_is TITLE dark|light
  local id wx wy ww wh mean
  id=$(visible_window "$program" "^$1\$")
  [ -n "$id" ] || return 1
  read -r wx wy ww wh < <(geometry_of "$id") || return 1
  mean=$(mean_of "$wx" "$wy" "$ww" "$wh") || return 1
  if [ "$2" = dark ]; then
    awk -v m="$mean" 'BEGIN { exit !(m < 0.3) }'
  else
    awk -v m="$mean" 'BEGIN { exit !(m > 0.6) }'
  fi
}

# The main line's text: light ink on the dark strip (its lightest pixels
# much lighter than the strip), dark ink on the light one.
main_line_ink() { # main_line_ink dark|light
  local left=$sx width=$((sw * 3 / 4)) half=$((sh / 2)) extreme
  x import -window root "$tmp/ink.png" 2>/dev/null || return 1
  if [ "$1" = dark ]; then
    extreme=$(x convert "$tmp/ink.png" -crop ${width}x$half+$left+$sy +repage -colorspace Gray \
      -format '%[fx:maxima]' info:)
    awk -v v="$extreme" 'BEGIN { exit !(v > 0.6) }'
  else
    extreme=$(x convert "$tmp/ink.png" -crop ${width}x$half+$left+$sy +repage -colorspace Gray \
      -format '%[fx:minima]' info:)
    awk -v v="$extreme" 'BEGIN { exit !(v < 0.35) }'
  fi
}

shoot() { # shoot NAME SCALE: the screen and the strip enlarged
  sleep 0.3
  x import -window root "$work/screen-$1.png" || fail "import"
  x convert "$work/screen-$1.png" -crop ${sw}x$sh+$sx+$sy +repage -filter point \
    -resize $((600 / $2))% "$work/strip-$1.png" || fail "convert"
}

activate_and_type() { # activate_and_type TEXT
  x xdotool mousemove $((sx + sw / 3)) $((sy + sh / 2)) click 1 || fail "xdotool click"
  wait_for 10 "the program to become active" active_is "$program"
  type_text "$1"
  key Return
}

# --- scale 1 ----------------------------------------------------------------------

step "color-scheme 1: the strip comes up dark, its text light"
start_program scale1
wait_for 10 "a dark strip" strip_is dark
activate_and_type '170!'
wait_for 10 "light text on the main line" main_line_ink dark

step "the Graph, Units and Tape windows are dark; the plot's curve light"
type_text 'g[x^2]'
key Return # shows the plot
wait_for 10 "a dark Graph window" window_is Graph dark
curve_is_light() {
  local id wx wy ww wh top
  id=$(visible_window "$program" '^Graph$')
  read -r wx wy ww wh < <(geometry_of "$id") || return 1
  x import -window root "$tmp/graph.png" 2>/dev/null || return 1
  top=$(x convert "$tmp/graph.png" -crop "${ww}x$((wh / 2))+$wx+$wy" +repage -colorspace Gray \
    -format '%[fx:maxima]' info:)
  awk -v v="$top" 'BEGIN { exit !(v > 0.6) }'
}
wait_for 10 "a light curve on the dark plot" curve_is_light
key ctrl+k
wait_for 10 "a dark Units window" window_is Units dark
key ctrl+r
wait_for 10 "a dark Tape window" window_is Tape dark
shoot dark-scale1 1

step "SettingChanged to 2: light at once, windows too"
set_scheme 2
wait_for 10 "a light strip" strip_is light
wait_for 10 "dark text on the main line" main_line_ink light
wait_for 10 "a light Units window" window_is Units light
shoot light-scale1 1

step "SettingChanged to 1 and to 0 (no preference: the palette's light)"
set_scheme 1
wait_for 10 "a dark strip again" strip_is dark
wait_for 10 "a dark Tape window again" window_is Tape dark
set_scheme 0
wait_for 10 "a light strip for no preference" strip_is light
stop_program

# --- scale 2 ----------------------------------------------------------------------

step "QT_SCALE_FACTOR=2: dark, then light"
set_scheme 1
start_program scale2 QT_SCALE_FACTOR=2
wait_for 10 "a dark strip at scale 2" strip_is dark
activate_and_type '2*(3+4)'
wait_for 10 "light text on the main line at scale 2" main_line_ink dark
shoot dark-scale2 2

step "the backquote switches to RPN: the mode icon beside the angle icon changes"
icon_area() { # the mode icon's corner of the strip, as a signature of its pixels
  x import -window root "$tmp/icon.png" 2>/dev/null &&
    x convert "$tmp/icon.png" -crop $((16 * 2))x$((sh / 2))+$((sx + sw - 16 * 2))+$sy +repage \
      -format '%#' info:
}
algebraic_icon=$(icon_area) || fail "no picture of the mode icon"
key grave
icon_changed() { [ "$(icon_area)" != "$algebraic_icon" ]; }
wait_for 10 "the RPN icon" icon_changed
shoot dark-rpn-scale2 2
key grave
wait_for 10 "the algebraic icon again" eval '[ "$(icon_area)" = "$algebraic_icon" ]'
set_scheme 2
wait_for 10 "a light strip at scale 2" strip_is light
shoot light-scale2 2
stop_program

if [ -n "$docs" ]; then
  step "the README's pictures into $docs"
  cp "$work/strip-dark-scale1.png" "$docs/strip-dark.png" &&
    x convert "$work/screen-dark-scale1.png" -crop 1024x768+0+0 +repage "$docs/screenshot-dark.png" ||
    fail "copying the screenshots to $docs"
fi

echo "PASS: all dark and light steps"
