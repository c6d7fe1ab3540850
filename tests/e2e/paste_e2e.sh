#!/usr/bin/env bash
# Pasting and copying end to end, on a real X server: another program (xclip)
# owns the clipboard, real key events from xdotool paste with Ctrl+v and
# Shift+Insert in both modes, and a mouse drag selects text on the tape for
# Ctrl+c.
#
#   tests/e2e/paste_e2e.sh BINARY_DIR WORK_DIR
#
# Exits 0 when every step passed, 1 on the first failure (failure.png and the
# program's output in WORK_DIR), 77 (skipped) when a tool is missing.
# Everything it starts is stopped again, also on failure, and every wait has
# a deadline.
set -uo pipefail

bin=${1:?usage: paste_e2e.sh BINARY_DIR WORK_DIR}
work=${2:?usage: paste_e2e.sh BINARY_DIR WORK_DIR}
bin=$(cd "$bin" && pwd)

source "$(dirname "$0")/lib.sh"
require_tools Xvfb openbox xdotool xclip xprop xwininfo import convert timeout

start_desktop

# Another program takes the clipboard with text (printf's format: \n is a line
# end). xclip serves it in the foreground until a program takes the clipboard
# over; it is stopped at the end if nothing did.
offer() {
  printf "$1" | xclip -quiet -i -selection clipboard >>"$work/xclip.out" 2>&1 &
  started+=($!)
  local text
  text=$(printf "$1")
  wait_for 10 "xclip to own the clipboard" clipboard_is "$text"
}

start_program
x xdotool mousemove 930 15 click 1 || fail "xdotool click"
wait_for 10 "the program to become active" active_is "$program"

step "Ctrl+v types the first line only; Return evaluates it: 14"
# Had the line end acted as Return, +1 would have been typed and evaluated.
offer '2*(3+4)\n+1'
key ctrl+v
key Return
key ctrl+c
wait_for 10 "14 on the clipboard" clipboard_is 14

step "Shift+Insert pastes too: 42"
offer '6*7'
key shift+Insert
key Return
key ctrl+c
wait_for 10 "42 on the clipboard" clipboard_is 42

step "RPN: the paste takes the leading number into the entry: 42 * 2.5 = 105"
key grave
offer '  2.5e3'
key ctrl+v
key asterisk
key ctrl+c
wait_for 10 "105 on the clipboard" clipboard_is 105
key grave

step "Ctrl+c in the Tape window copies the selection made with the mouse"
key ctrl+r
wait_for 10 "the tape window" has_visible_window "$program" '^Tape$'
tape=$(visible_window "$program" '^Tape$')
sleep 0.5 # let the window take its place and draw
# From the start of the first line to below the last: the whole tape.
x xdotool mousemove --window "$tape" 6 8 mousedown 1 sleep 0.2 \
  mousemove --window "$tape" 150 100 sleep 0.2 mousemove --window "$tape" 300 200 sleep 0.2 \
  mouseup 1 || fail "xdotool drag"
key ctrl+c
whole_tape=$'2*(3+4)     \n1.400000000e+01\n6*7     \n4.200000000e+01\n*\n1.050000000e+02'
wait_for 10 "the tape's text on the clipboard" clipboard_is "$whole_tape"

step "without a selection Ctrl+c in the Tape window copies the main line"
offer 'other'
x xdotool mousemove --window "$tape" 20 8 click 1 || fail "xdotool click in the tape"
key ctrl+c
wait_for 10 "105 on the clipboard" clipboard_is 105
key ctrl+w
has_closed() { ! has_visible_window "$program" '^Tape$'; }
wait_for 10 "the tape window to close" has_closed
x xdotool mousemove 930 15 click 1 || fail "xdotool click"
wait_for 10 "the program to stay active" active_is "$program"

step "a clipboard of two megabytes: the line stops at 1023 bytes"
# 7, then blanks beyond the line's room, then +1, which must not arrive.
{ printf 7; head -c $((2 << 20)) /dev/zero | tr '\0' ' '; printf +1; } >"$tmp/big"
xclip -quiet -i -selection clipboard <"$tmp/big" >>"$work/xclip.out" 2>&1 &
started+=($!)
big_offered() { [ "$(x xclip -o -selection clipboard 2>/dev/null | wc -c)" -eq "$(wc -c <"$tmp/big")" ]; }
wait_for 20 "xclip to own the clipboard" big_offered
started_at=$SECONDS
key ctrl+v
key Return
key ctrl+c
wait_for 20 "7 on the clipboard" clipboard_is 7
echo "pasted and evaluated in $((SECONDS - started_at)) s"

step "Ctrl+q ends the program"
key ctrl+q
wait_for 10 "the program to end" exited "$program"
reap "$program"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"

echo "PASS: all paste steps"
