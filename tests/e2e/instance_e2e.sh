#!/usr/bin/env bash
# One program per session, end to end on a private session bus: a second
# start and --toggle reach the running program instead of making a second
# strip, hostile D-Bus callers leave it working, --quit ends it with status 0.
#
#   tests/e2e/instance_e2e.sh BINARY_DIR WORK_DIR
#
# Exits 0 when every step passed, 1 on the first failure (failure.png and the
# program's output in WORK_DIR), 77 (skipped) when a tool is missing.
set -uo pipefail

bin=${1:?usage: instance_e2e.sh BINARY_DIR WORK_DIR}
work=${2:?usage: instance_e2e.sh BINARY_DIR WORK_DIR}
bin=$(cd "$bin" && pwd)

session_bus=yes
source "$(dirname "$0")/lib.sh"
require_tools Xvfb openbox xdotool xclip xprop xterm dbus-send timeout /usr/bin/python3

app_id=org.tallywick.Tallywick
strips() { x xdotool search --all --onlyvisible --name '^Tallywick$' 2>/dev/null | wc -l; }
one_strip() { [ "$(strips)" = 1 ]; }
name_owned() {
  x dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner "string:$app_id" 2>/dev/null | grep -q 'boolean true'
}
name_free() { ! name_owned; }
# run_tallywick NAME ARGS...: a start that should end by itself within 20 s;
# answers its status, its output in NAME.out and NAME.err.
run_tallywick() {
  local name=$1
  shift
  "${run_env[@]}" timeout 20 "$bin/tallywick" "$@" >"$work/$name.out" 2>"$work/$name.err"
}

start_desktop
start_program
wait_for 10 "the program to own $app_id" name_owned

xterm -geometry 50x8+380+420 -title other-client >"$work/xterm.out" 2>&1 &
other=$!
started+=($other)
wait_for 20 "the xterm window" has_visible_window "$other" '^other-client$'
x xdotool windowactivate "$(visible_window "$other" '^other-client$')" 2>/dev/null
wait_for 10 "the xterm to have the focus" active_is "$other"

step "a second start brings the running program forward and ends with 0"
run_tallywick second || fail "the second start ended with $?"
wait_for 10 "the program to come forward" active_is "$program"
one_strip || fail "$(strips) strips on the screen after a second start"
step "a second start while the program is in front leaves it there"
run_tallywick third || fail "the third start ended with $?"
sleep 0.5
active_is "$program" || fail "a start while in front sent the program away"

step "the launcher's start-up id reaches the running program, which ends the launch"
[ -x "$bin/watch_startup" ] || fail "$bin/watch_startup is not built"
"$bin/watch_startup" >"$work/startup.out" 2>"$work/startup.err" &
started+=($!)
wait_for 10 "the startup watcher" file_has_line "$work/startup.out" watching
"${run_env[@]}" DESKTOP_STARTUP_ID='launcher-7 "q"_TIME0' timeout 20 "$bin/tallywick" \
  >"$work/token.out" 2>"$work/token.err" || fail "a start with a start-up id ended with $?"
has_exact_line() { grep -Fqx -- "$2" "$1"; }
wait_for 10 "the remove message" has_exact_line "$work/startup.out" 'remove: ID="launcher-7 \"q\"_TIME0"'

step "--toggle hides the program and brings it back, as the hot key"
run_tallywick toggle1 --toggle || fail "--toggle ended with $?"
wait_for 10 "the focus back in the xterm" active_is "$other"
run_tallywick toggle2 --toggle || fail "--toggle ended with $?"
wait_for 10 "the program to come forward" active_is "$program"
one_strip || fail "$(strips) strips on the screen after --toggle"

step "a start without a display of its own still reaches the running program"
env -u DISPLAY "${run_env[@]:1}" timeout 20 "$bin/tallywick" --toggle >"$work/nodisplay.out" \
  2>"$work/nodisplay.err" || fail "--toggle without a display ended with $?: $(cat "$work/nodisplay.err")"
wait_for 10 "the focus back in the xterm" active_is "$other"
run_tallywick toggle3 --toggle || fail "--toggle ended with $?"
wait_for 10 "the program to come forward" active_is "$program"

step "hostile callers: wrong argument types, unknown methods, 10,000 Toggle calls"
/usr/bin/python3 - "$app_id" >"$work/hostile.out" 2>&1 <<'PY' || fail "the hostile caller: $(tail -n 3 "$work/hostile.out")"
import sys
import dbus
import dbus.lowlevel

app_id = sys.argv[1]
path = "/" + app_id.replace(".", "/")
bus = dbus.SessionBus()

def call(method, signature="", *args, interface=app_id):
    message = dbus.lowlevel.MethodCallMessage(app_id, path, interface, method)
    if signature:
        message.append(*args, signature=signature)
    return bus.send_message_with_reply_and_block(message, 10000)

def refused(method, signature="", *args, interface=app_id):
    try:
        call(method, signature, *args, interface=interface)
    except dbus.DBusException as error:
        return error.get_dbus_name()
    raise SystemExit(f"{interface}.{method}({signature}) was accepted")

for method, signature, args in [
    ("Toggle", "i", (5,)),
    ("Show", "as", ([],)),
    ("Toggle", "ss", ("token", "extra")),
    ("Quit", "s", ("now",)),
    ("Explode", "", ()),
]:
    print(method, signature, refused(method, signature, *args))
for method in ("Toggle", "Quit"):
    print(method, "on another interface:", refused(method, interface="org.example.Other"))

# Toggle calls that want no answer, as fast as the bus takes them: an even
# number, so the program ends where it began.
for n in range(10000):
    message = dbus.lowlevel.MethodCallMessage(app_id, path, app_id, "Toggle")
    message.set_no_reply(True)
    bus.send_message(message)
bus.flush()
# An answered call queues behind them all: the program got through them.
bus.send_message_with_reply_and_block(
    dbus.lowlevel.MethodCallMessage(app_id, path, app_id, "Show"), 120000)
print("answered after 10,000 toggles")
PY
cat "$work/hostile.out"
exited "$program" && fail "the program ended under hostile calls"
# The window manager works through the activation requests after the
# program has answered: wait until the active window stays put for a second,
# then a start brings the program forward for good.
settled() {
  local first n
  first=$(active_window)
  for n in 1 2 3 4 5; do
    sleep 0.2
    [ "$(active_window)" = "$first" ] || return 1
  done
}
wait_for 120 "the window manager to settle after 10,000 toggles" settled
run_tallywick after-toggles || fail "a start after the toggles ended with $?"
wait_for 30 "the program in front" active_is "$program"
wait_for 30 "the window manager to settle" settled
active_is "$program" || fail "the program went away again after a start"
one_strip || fail "$(strips) strips on the screen after 10,000 toggles"
type_text '2*(3+4)'
key Return
key ctrl+c
wait_for 10 "14 on the clipboard: the program still computes" clipboard_is 14

step "--quit ends the program with status 0"
run_tallywick quit --quit || fail "--quit ended with $?"
wait_for 10 "the program to end" exited "$program"
reap "$program"
status=$?
[ "$status" = 0 ] || fail "the program ended with $status after --quit"
wait_for 10 "the name to be free" name_free

step "--quit with nothing running says so, with status 1"
run_tallywick quit2 --quit
status=$?
[ "$status" = 1 ] || fail "--quit without a program ended with $status, expected 1"
grep -q 'not running' "$work/quit2.err" || fail "--quit without a program said: $(cat "$work/quit2.err")"

step "--toggle with nothing running starts the program"
"${run_env[@]}" "$bin/tallywick" --toggle >"$work/started.out" 2>"$work/started.err" &
program=$!
started+=($program)
wait_for 20 "the status strip" strip_shown
wait_for 10 "the program to own $app_id" name_owned
run_tallywick quit3 --quit || fail "--quit ended with $?"
wait_for 10 "the program to end" exited "$program"
reap "$program" || fail "the program ended with $? after --quit"

echo "PASS"
