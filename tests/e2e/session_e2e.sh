#!/usr/bin/env bash
# The session kept across restarts, end to end on a real X server: a stack
# holding 0.1+0.2, -0 and NaN, a variable, RPN mode and a tape of five lines
# come back the same after Ctrl+q and after kill -9, and Up recalls the last
# command line of the earlier run.
#
#   tests/e2e/session_e2e.sh BINARY_DIR WORK_DIR
#
# Exits 0 when every step passed, 1 on the first failure (failure.png and the
# program's output in WORK_DIR), 77 (skipped) when a tool is missing.
set -uo pipefail

bin=${1:?usage: session_e2e.sh BINARY_DIR WORK_DIR}
work=${2:?usage: session_e2e.sh BINARY_DIR WORK_DIR}
bin=$(cd "$bin" && pwd)

source "$(dirname "$0")/lib.sh"
require_tools Xvfb openbox xdotool xclip xprop xwininfo import convert timeout

state="$tmp/state/Tallywick"
tape_text=$'g[1/x]     \n2^0.5>v     \n1.414213562e+00\nchs 0,0/0,0.1+0.2     \n3.000000000e-01'

start_desktop

activate() {
  x xdotool mousemove 930 15 click 1 || fail "xdotool click"
  wait_for 10 "the program to become active" active_is "$program"
}

journal_lines() { [ -f "$state/session.tape" ] && [ "$(wc -l <"$state/session.tape")" -eq "$1" ]; }
in_rpn_mode() { [ -f "$state/session" ] && grep -qx 'mode 1' "$state/session"; }

# The state both restarts must bring back.
build_session() {
  step "a plot, a variable and three values on the stack, then RPN mode"
  type_text 'g[1/x]'
  key Return
  type_text '2^0.5>v'
  key Return
  type_text 'chs 0,0/0,0.1+0.2'
  key Return
  key grave
  wait_for 10 "five journalled tape lines" journal_lines 5
  wait_for 10 "the snapshot in RPN mode" in_rpn_mode
}

copy_is() {
  key ctrl+c
  wait_for 10 "$1 on the clipboard" clipboard_is "$1"
}

check_session() {
  step "the tape is back, line for line"
  key ctrl+r
  wait_for 10 "the tape window" has_visible_window "$program" '^Tape$'
  local tape
  tape=$(visible_window "$program" '^Tape$')
  sleep 0.5 # let the window take its place and draw
  x xdotool mousemove --window "$tape" 6 8 mousedown 1 sleep 0.2 \
    mousemove --window "$tape" 150 100 sleep 0.2 mousemove --window "$tape" 300 200 sleep 0.2 \
    mouseup 1 || fail "xdotool drag"
  key ctrl+c
  wait_for 10 "the tape's text on the clipboard" clipboard_is "$tape_text"
  key Escape

  step "RPN mode, with 0.1+0.2 exact on top: minus 0.3 leaves 5.55e-17"
  type_text '0.3'
  key minus
  copy_is 5.55111512313e-17
  step "below it NaN and -0 (RPN Clear drops the top)"
  key KP_Begin
  copy_is nan
  key KP_Begin
  copy_is -0

  step "Up recalls the earlier run's last line to edit: *10 makes it 2.1"
  key grave
  key Up
  type_text '*10'
  key Return
  copy_is 2.1
  step "the variable is exact: v*v-2"
  type_text 'v*v-2'
  key Return
  copy_is 4.4408920985e-16
}

step "first run: nothing kept yet"
start_program
activate
build_session
[ -z "$(ls "$state"/*.bad 2>/dev/null)" ] || fail "a fresh session was set aside"

step "Ctrl+q, and a second run restores it"
key ctrl+q
wait_for 10 "the program to end" exited "$program"
reap "$program" || fail "the program ended with status $?"
start_program
activate
check_session
grep -q '^tallywick:' "$work/tallywick.err" && fail "a restore that worked said something on standard error"

step "script mode on the same session restores it, says it saves nothing, and does not"
before=$(cat "$state/session" "$state/session.tape")
printf 'type 1\nkey Return\nstack\n' |
  timeout 20 "${run_env[@]}" "$bin/tallywick" --script - --session "$state/session" \
    >"$work/script.out" 2>"$work/script.err" || fail "script mode failed"
grep -q '^tallywick: another Tallywick keeps the session' "$work/script.err" ||
  fail "script mode did not say the session is held: $(cat "$work/script.err")"
grep -qx '4.4408920985e-16\|4.4408920985006262e-16' "$work/script.out" ||
  fail "script mode did not restore the stack"
[ "$(cat "$state/session" "$state/session.tape")" = "$before" ] ||
  fail "script mode wrote a session it does not hold"

step "a fresh session killed with -9 comes back too"
key ctrl+q
wait_for 10 "the program to end" exited "$program"
reap "$program"
rm -rf "$state"
start_program
activate
build_session
kill -KILL "$program"
reap "$program"
start_program
activate
check_session

step "screenshot of the restored strip"
x import -window root "$work/session.png" || fail "screenshot"

key ctrl+q
wait_for 10 "the program to end" exited "$program"
reap "$program"
echo "PASS: the session survives Ctrl+q and kill -9"
