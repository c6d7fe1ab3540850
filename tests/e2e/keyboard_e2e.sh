#!/usr/bin/env bash
# A unit converted by keys alone, end to end on a real X server: real key
# events from xdotool open the Units window, choose the category and the
# units with the arrows and Tab, type the number and convert it with Return.
# The result must be what script mode gives for the same choices.
#
#   tests/e2e/keyboard_e2e.sh BINARY_DIR WORK_DIR
#
# Exits 0 when every step passed, 1 on the first failure (failure.png and the
# program's output in WORK_DIR), 77 (skipped) when a tool is missing.
# Everything it starts is stopped again, also on failure, and every wait has
# a deadline.
set -uo pipefail

bin=${1:?usage: keyboard_e2e.sh BINARY_DIR WORK_DIR}
work=${2:?usage: keyboard_e2e.sh BINARY_DIR WORK_DIR}
bin=$(cd "$bin" && pwd)

source "$(dirname "$0")/lib.sh"
require_tools Xvfb openbox xdotool xclip xprop xwininfo import convert timeout

# The same choices in script mode: the second category, its second unit to
# its first, 3 entered and converted.
expected=$(printf '%s\n' 'select unitPopUp 1' 'action changeUnitType:' 'select unitFrom 1' \
  'select unitTo 0' 'type 3' 'key Return' 'action convert:' 'show' |
  HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/home" \
    XDG_RUNTIME_DIR="$tmp/runtime" timeout 20 "$bin/tallywick" --script - 2>/dev/null |
  sed -n 's/^stack1 "\(.*\)" .*/\1/p')
[ -n "$expected" ] && [ "$expected" != 3 ] || fail "script mode gave '$expected'"

start_desktop
start_program
x xdotool mousemove 930 15 click 1 || fail "xdotool click"
wait_for 10 "the program to become active" active_is "$program"

step "Ctrl+k opens the Units window with the keyboard in its category list"
key ctrl+k
wait_for 10 "the units window" has_visible_window "$program" '^Units$'
units=$(visible_window "$program" '^Units$')
wait_for 10 "the units window to have the keyboard" \
  bash -c "[ \"\$(xdotool getwindowfocus 2>/dev/null)\" = '$units' ]"
sleep 0.5 # let the window take its place

step "Down, Tab, Down, Tab choose the units; 3 and Return convert: $expected"
key Down Tab Down Tab
type_text 3
key Return
key ctrl+c
wait_for 10 "$expected on the clipboard" clipboard_is "$expected"

step "Shift+Tab and Up go back: the same units the other way round give 3 again"
# The to list back at its first unit is the from list's unit now.
key shift+Tab Up Tab Down
key Return
key ctrl+c
wait_for 10 "3 on the clipboard" clipboard_is 3

step "Escape closes the window and the strip has the keyboard again"
key Escape
wait_for 10 "the units window to close" bash -c "! xdotool search --onlyvisible --name '^Units$' >/dev/null 2>&1"
type_text 1+1
key Return
key ctrl+c
wait_for 10 "2 on the clipboard" clipboard_is 2
echo PASS
