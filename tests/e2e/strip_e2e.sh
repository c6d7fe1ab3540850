#!/usr/bin/env bash
# The strip on a real X server (Xvfb with openbox, real X events from
# xdotool): the widest numbers whole on the main line, at scale 1 and with
# QT_SCALE_FACTOR=2; the strip's reservation of the top edge, so that a
# maximised window stays clear of it; tool windows opening below the strip,
# on its side of the screen, also after it moved to the left corner.
#
#   tests/e2e/strip_e2e.sh BINARY_DIR WORK_DIR
#
# BINARY_DIR holds tallywick-desktop. WORK_DIR receives the program's output
# and the screenshots: strip-scale1.png, strip-scale2.png (the strip,
# enlarged), screen-right.png, screen-left.png, screen-scale2.png and
# screen-dark.png (the whole screen; the last with a dark style sheet on the
# program's windows); failure.png when a step fails. Exits 0 when every step
# passed, 1 on the first failure, 77 (skipped) when a tool is missing.
# Everything it starts is stopped again, also on failure, and every wait has
# a deadline.
set -uo pipefail

bin=${1:?usage: strip_e2e.sh BINARY_DIR WORK_DIR}
work=${2:?usage: strip_e2e.sh BINARY_DIR WORK_DIR}
bin=$(cd "$bin" && pwd)

source "$(dirname "$0")/lib.sh"
require_tools Xvfb openbox xdotool xprop xwininfo import convert xterm timeout

screen_width=1024
screen_height=768
start_desktop "${screen_width}x$screen_height"

run_env=(env HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state"
  XDG_RUNTIME_DIR="$tmp/runtime"
  QT_LOGGING_RULES="tallywick.display.debug=true")

# --- helpers ------------------------------------------------------------------

# geometry_of WINDOW: "x y width height" of the window itself, in the root
# window's pixels.
geometry_of() {
  local info
  info=$(x xwininfo -id "$1") || return 1
  echo "$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")" \
    "$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")" \
    "$(sed -n 's/.*Width: *//p' <<<"$info")" \
    "$(sed -n 's/.*Height: *//p' <<<"$info")"
}

# frame_of WINDOW: "left top right bottom" (right and bottom exclusive) of
# the window with the frame the window manager drew around it.
frame_of() {
  local gx gy gw gh extents l r t b
  read -r gx gy gw gh < <(geometry_of "$1") || return 1
  extents=$(x xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p')
  IFS=', ' read -r l r t b <<<"${extents:-0, 0, 0, 0}"
  echo $((gx - l)) $((gy - t)) $((gx + gw + r)) $((gy + gh + b))
}

cardinals() { x xprop -id "$1" "$2" 2>/dev/null | sed -n 's/.* = //p'; }

start_program() { # start_program NAME [ENV=VALUE...] [-- ARGS...]
  local name=$1
  shift
  local extra=() args=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do extra+=("$1"); shift; done
  [ "${1:-}" = -- ] && shift && args=("$@")
  "${run_env[@]}" "${extra[@]}" "$bin/tallywick-desktop" "${args[@]}" \
    >"$work/$name.out" 2>"$work/$name.err" &
  program=$!
  started+=($program)
  log="$work/$name.err"
  strip_shown() {
    exited "$program" && fail "the program ended before showing its strip"
    has_visible_window "$program" '^Tallywick$'
  }
  wait_for 20 "the status strip" strip_shown
  strip=$(visible_window "$program" '^Tallywick$')
}

stop_program() {
  key ctrl+q
  wait_for 10 "the program to end" exited "$program"
  reap "$program" || fail "the program ended with status $?"
}

# Reads the strip's place and checks its reservation of the top edge: the
# strut covers the strip's columns, from the top of the screen down to the
# strip's bottom.
check_strip() { # check_strip left|right
  read -r sx sy sw sh < <(geometry_of "$strip") || fail "no geometry for the strip"
  echo "strip at $sx,$sy size ${sw}x$sh"
  [ "$sy" -eq 0 ] || fail "the strip is not at the top edge (y $sy)"
  if [ "$1" = right ]; then
    [ $((sx + sw)) -eq "$screen_width" ] || fail "the strip is not at the right corner (x $sx)"
  else
    [ "$sx" -eq 0 ] || fail "the strip is not at the left corner (x $sx)"
  fi
  local want="0, 0, $((sy + sh)), 0, 0, 0, 0, 0, $sx, $((sx + sw - 1)), 0, 0"
  strut_is() { [ "$(cardinals "$strip" _NET_WM_STRUT_PARTIAL)" = "$want" ]; }
  wait_for 10 "the strut $want (now: $(cardinals "$strip" _NET_WM_STRUT_PARTIAL))" strut_is
  [ "$(cardinals "$strip" _NET_WM_STRUT)" = "0, 0, $((sy + sh)), 0" ] ||
    fail "_NET_WM_STRUT is $(cardinals "$strip" _NET_WM_STRUT)"
  # A dock, as panels are: no window manager moves it out of its own reservation.
  x xprop -id "$strip" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DOCK$' ||
    fail "the strip is not a dock: $(x xprop -id "$strip" _NET_WM_WINDOW_TYPE)"
  # openbox applies it: the free area begins below the strip.
  workarea_top() { [ "$(x xprop -root _NET_WORKAREA | sed -n 's/.* = [0-9]*, \([0-9]*\),.*/\1/p')" = $((sy + sh)) ]; }
  wait_for 10 "the work area to begin below the strip" workarea_top
}

# The last line the main line drew, and its numbers.
drawn_line() { grep '^tallywick.display: stack1 drew ' "$log" | tail -n 1; }
main_line_drew() { drawn_line | grep -qF "drew \"$1\" "; }

# Types 170! with Return and checks the main line: the program drew the
# whole text within the room of its field, and on screen the text ends left
# of the icons while the icon column beside it looks as before.
check_whole_number() { # check_whole_number SCALE NAME
  local scale=$1 name=$2
  x xdotool mousemove $((sx + sw / 3)) $((sy + sh / 2)) click 1 || fail "xdotool click"
  wait_for 10 "the program to become active" active_is "$program"
  sleep 0.5 # the activity icon settles
  x import -window root "$tmp/before.png" || fail "import"
  type_text '170!'
  key Return
  wait_for 10 "the main line to draw 7.25741561531e+306" main_line_drew 7.25741561531e+306
  local line text_width room
  line=$(drawn_line)
  echo "$line"
  read -r text_width room < <(sed -n 's/.*" \([0-9]*\) px in \([0-9]*\) px$/\1 \2/p' <<<"$line")
  [ -n "$text_width" ] && [ "$text_width" -le "$room" ] ||
    fail "the main line's text is $text_width px wide in $room px of room"
  sleep 0.5
  x import -window root "$work/screen-$name.png" || fail "import"
  # The field: the room plus a margin of 4 on each side, in Qt's pixels.
  local field=$(((room + 8) * scale)) half=$((sh / 2))
  local icons=$((sw - field))
  [ "$icons" -ge $((14 * scale)) ] || fail "no room for the icons beside a field of $field px"
  local before after
  before=$(x convert "$tmp/before.png" -crop ${icons}x$half+$((sx + field))+$sy +repage -format '%#' info:)
  after=$(x convert "$work/screen-$name.png" -crop ${icons}x$half+$((sx + field))+$sy +repage -format '%#' info:)
  [ "$before" = "$after" ] || fail "the main line reaches under the icons"
  # Dark blue text (0, 0, 0.5) in the field, from its left part to near its end.
  local bbox
  bbox=$(x convert "$work/screen-$name.png" -crop ${field}x$half+$sx+$sy +repage -fuzz 25% \
    -fill white +opaque '#000080' -fill black -opaque '#000080' -negate -trim -format '%w %O' info:)
  echo "dark blue text: $bbox"
  local ink_width ink_left
  read -r ink_width ink_left <<<"$(sed 's/+\([0-9]*\)+.*/ \1/' <<<"$bbox")"
  [ -n "$ink_left" ] && [ $((ink_left + ink_width)) -le "$field" ] &&
    [ "$ink_width" -ge $((field * 3 / 4)) ] || fail "the text on screen: $bbox in a field of $field px"
  x convert "$work/screen-$name.png" -crop ${sw}x$sh+$sx+$sy +repage -filter point \
    -resize $((600 / scale))% "$work/strip-$name.png" || fail "convert"
}

# Checks that a tool window opened below the strip, on its side of the
# screen (its centre in the strip's half), inside the screen; with "first",
# right below the strip at its corner.
check_beside_strip() { # check_beside_strip TITLE left|right [first]
  local id left top right bottom
  wait_for 10 "the $1 window" has_visible_window "$program" "^$1\$"
  id=$(visible_window "$program" "^$1\$")
  sleep 0.3 # the window manager's frame
  read -r left top right bottom < <(frame_of "$id")
  echo "$1: frame $left,$top to $right,$bottom"
  [ "$top" -ge $((sy + sh)) ] || fail "$1 overlaps the strip (top $top)"
  [ "$left" -ge 0 ] && [ "$right" -le "$screen_width" ] && [ "$bottom" -le "$screen_height" ] ||
    fail "$1 is not inside the screen"
  local centre=$(((left + right) / 2))
  if [ "$2" = right ]; then
    [ "$centre" -ge $((screen_width / 2)) ] || fail "$1 is not on the right side ($left to $right)"
  else
    [ "$centre" -lt $((screen_width / 2)) ] || fail "$1 is not on the left side ($left to $right)"
  fi
  if [ "${3:-}" = first ]; then # under the strip's outer edge
    [ "$top" -le $((sy + sh + 40)) ] || fail "$1 is not right below the strip (top $top)"
    if [ "$2" = right ]; then
      [ "$right" -ge $((sx + sw - 40)) ] || fail "$1 is not under the strip's corner (right $right)"
    else
      [ "$left" -le $((sx + 40)) ] || fail "$1 is not under the strip's corner (left $left)"
    fi
  fi
}

# --- at scale 1 ---------------------------------------------------------------

step "the strip at the right corner reserves the top edge over its width"
start_program scale1
check_strip right
expanded=$sw

step "170!: the main line shows 7.25741561531e+306 whole, left of the icons"
check_whole_number 1 scale1

step "an xterm maximised with a double click on its title bar keeps clear of the strip"
xterm -geometry 60x10+100+300 -title maximised >"$work/xterm.out" 2>&1 &
other=$!
started+=($other)
wait_for 20 "the xterm" has_visible_window "$other" '^maximised$'
term=$(visible_window "$other" '^maximised$')
framed() { [ -n "$(cardinals "$term" _NET_FRAME_EXTENTS)" ]; }
wait_for 10 "the xterm's frame" framed
read -r left top right bottom < <(frame_of "$term")
title_bar=$(cardinals "$term" _NET_FRAME_EXTENTS | cut -d, -f3)
x xdotool mousemove $((left + 80)) $((top + title_bar / 2)) click --repeat 2 --delay 80 1 ||
  fail "xdotool double click"
maximised() { x xprop -id "$term" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }
wait_for 10 "the xterm to be maximised" maximised
sleep 0.5
read -r left top right bottom < <(frame_of "$term")
echo "xterm frame $left,$top to $right,$bottom"
[ "$top" -ge $((sy + sh)) ] || fail "the maximised xterm's frame (top $top) covers the strip (bottom $((sy + sh)))"
[ "$bottom" -ge $((screen_height - 2)) ] && [ $((right - left)) -ge $((screen_width - 2)) ] ||
  fail "the xterm is not maximised ($left,$top to $right,$bottom)"

step "a click on the strip and the hot key still give the program the keyboard"
x xdotool windowactivate "$term" 2>/dev/null
wait_for 10 "the xterm to have the focus" active_is "$other"
x xdotool mousemove $((sx + sw / 3)) $((sy + sh / 2)) click 1 || fail "xdotool click"
wait_for 10 "the program to become active" active_is "$program"
x xdotool windowactivate "$term" 2>/dev/null
wait_for 10 "the xterm to have the focus" active_is "$other"
key ctrl+Escape
wait_for 10 "the program to come forward" active_is "$program"

step "Ctrl+k and Ctrl+r open the units and the tape below the strip, on the right"
key ctrl+k
check_beside_strip Units right first
key ctrl+r
check_beside_strip Tape right
x import -window root "$work/screen-right.png" || fail "import"

step "Ctrl+; and the preferences' Left button move the strip to the left corner"
key ctrl+semicolon
check_beside_strip Preferences right
prefs=$(visible_window "$program" '^Preferences$')
read -r px py pw ph < <(geometry_of "$prefs")
# The Left button: 100 to 188 from the left, 20 to 50 above the bottom.
x xdotool mousemove $((px + 144)) $((py + ph - 35)) click 1 || fail "xdotool click"
strip_moved() {
  local id
  id=$(visible_window "$program" '^Tallywick$')
  [ -n "$id" ] && [ "$(geometry_of "$id" | cut -d' ' -f1)" = 0 ]
}
wait_for 10 "the strip at the left corner" strip_moved
strip=$(visible_window "$program" '^Tallywick$')
check_strip left
read -r left top right bottom < <(frame_of "$term")
[ "$top" -ge $((sy + sh)) ] || fail "the maximised xterm's frame (top $top) covers the moved strip"

step "the units and the tape open again below the strip, now on the left"
x xdotool mousemove $((sx + sw / 3)) $((sy + sh / 2)) click 1 || fail "xdotool click"
wait_for 10 "the program to become active" active_is "$program"
for toggle in ctrl+k ctrl+r; do key "$toggle"; done # closes both
closed() { ! has_visible_window "$program" '^Units$' && ! has_visible_window "$program" '^Tape$'; }
wait_for 10 "the units and the tape to close" closed
key ctrl+r
check_beside_strip Tape left first
key ctrl+k
check_beside_strip Units left
x import -window root "$work/screen-left.png" || fail "import"

step "Ctrl+b shrinks the strip to its icon and its reservation with it; a click expands both"
key ctrl+b
width_is() { [ "$(geometry_of "$strip" | cut -d' ' -f3)" = "$1" ]; }
wait_for 10 "the strip to shrink to its icon" width_is 22
check_strip left
x xdotool mousemove $((sx + 11)) $((sy + sh / 2)) click 1 || fail "xdotool click"
wait_for 10 "the strip to expand" width_is "$expanded"
check_strip left
stop_program

# --- with QT_SCALE_FACTOR=2 -----------------------------------------------------

step "QT_SCALE_FACTOR=2: the strip twice as large, at the left corner as stored"
start_program scale2 QT_SCALE_FACTOR=2
check_strip left

step "QT_SCALE_FACTOR=2: 170! whole on the main line"
check_whole_number 2 scale2
key ctrl+k
check_beside_strip Units left first
stop_program

# --- a dark style ----------------------------------------------------------------

step "a dark style sheet: the strip stays light, the main line readable"
printf '%s\n' 'QWidget { background-color: #202124; color: #e8eaed; }' \
  'QPlainTextEdit, QLineEdit, QComboBox { background-color: #303134; color: #e8eaed; }' \
  >"$tmp/dark.qss"
start_program dark -- -stylesheet "$tmp/dark.qss"
check_strip left
check_whole_number 1 dark
strip_mean=$(x convert "$work/screen-dark.png" -crop ${sw}x$sh+$sx+$sy -format '%[fx:mean]' info:)
awk -v m="$strip_mean" 'BEGIN { exit !(m > 0.6) }' || fail "the strip is not light (mean $strip_mean)"
key ctrl+r
check_beside_strip Tape left first
sleep 0.5
x import -window root "$work/screen-dark.png" || fail "import"
stop_program

kill -TERM "$other"
wait_for 10 "the xterm to end" exited "$other"
reap "$other"

echo "PASS: all strip steps"
