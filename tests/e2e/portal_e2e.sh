#!/usr/bin/env bash
# The hot key in a Wayland session, end to end against the real desktop
# portal frontend (/usr/libexec/xdg-desktop-portal) with a GlobalShortcuts
# backend of the test's own (fake_shortcuts_portal.py), on a private session
# bus. The session claims to be Wayland (XDG_SESSION_TYPE=wayland) while Qt
# draws on Xvfb: the program must bind its shortcut through the portal, come
# forward on Activated, bind anew when the hot key changes, and keep working
# whatever the portal answers, or without a portal (status -3).
#
#   tests/e2e/portal_e2e.sh BINARY_DIR WORK_DIR
#
# Exits 0 when every step passed, 1 on the first failure (failure.png and the
# program's output in WORK_DIR), 77 (skipped) when a tool is missing.
set -uo pipefail

bin=${1:?usage: portal_e2e.sh BINARY_DIR WORK_DIR}
work=${2:?usage: portal_e2e.sh BINARY_DIR WORK_DIR}
bin=$(cd "$bin" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

session_bus=yes
source "$here/lib.sh"
require_tools Xvfb openbox xdotool xclip xprop xterm dbus-send timeout /usr/bin/python3 \
  /usr/libexec/xdg-desktop-portal

fake_name=org.freedesktop.impl.portal.desktop.tallywicktest
portal_log="$work/portal.log"
: >"$portal_log"
run_env+=(XDG_SESSION_TYPE=wayland)

owned() {
  x dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
logged() { grep -qE "$1" "$portal_log"; }
fake() {
  x dbus-send --session --print-reply --dest=$fake_name /org/freedesktop/portal/desktop \
    "org.tallywick.Test.$@" >/dev/null || fail "the test's portal refused $*"
}
status_lines() { grep -c '^HotKey created with OSStatus: ' "$work/tallywick.out"; }
status_count_is() { [ "$(status_lines)" = "$1" ]; }
last_status() { grep '^HotKey created with OSStatus: ' "$work/tallywick.out" | tail -n 1; }
# The session of the last BindShortcuts.
bound_session() { grep '^BindShortcuts ' "$portal_log" | tail -n 1 | sed -n 's/.*session=\([^ ]*\).*/\1/p'; }
stays_inactive() {
  local n
  for n in 1 2 3 4 5 6 7 8; do
    active_is "$other" || fail "the program came forward (${1:-})"
    sleep 0.2
  done
}
other_in_front() {
  x xdotool windowactivate "$(visible_window "$other" '^other-client$')" 2>/dev/null
  wait_for 10 "the xterm to have the focus" active_is "$other"
}

start_desktop
xterm -geometry 50x8+380+420 -title other-client >"$work/xterm.out" 2>&1 &
other=$!
started+=($other)
wait_for 20 "the xterm window" has_visible_window "$other" '^other-client$'

step "no portal on the bus: status -3 at once, and the program works on"
start_program
wait_for 20 "the hot-key status" status_count_is 1
[ "$(last_status)" = 'HotKey created with OSStatus: -3' ] || fail "without a portal: $(last_status)"
x xdotool mousemove 930 15 click 1 || fail "xdotool click"
wait_for 10 "the program to become active" active_is "$program"
type_text '6*7'
key Return
key ctrl+c
wait_for 10 "42 on the clipboard" clipboard_is 42
key ctrl+q
wait_for 10 "the program to end" exited "$program"
reap "$program" || fail "the program ended with $?"

step "the portal frontend with the test's GlobalShortcuts backend"
mkdir -p "$tmp/portals" "$tmp/portal-home" "$tmp/portal-runtime"
chmod 700 "$tmp/portal-runtime"
cat >"$tmp/portals/tallywicktest.portal" <<PORTAL
[portal]
DBusName=$fake_name
Interfaces=org.freedesktop.impl.portal.GlobalShortcuts
UseIn=tallywicktest
PORTAL
/usr/bin/python3 "$here/fake_shortcuts_portal.py" "$portal_log" >"$work/fake.out" 2>"$work/fake.err" &
started+=($!)
wait_for 20 "the test's portal backend" owned $fake_name
env HOME="$tmp/portal-home" XDG_CONFIG_HOME="$tmp/portal-home/config" \
  XDG_DATA_HOME="$tmp/portal-home/data" XDG_CACHE_HOME="$tmp/portal-home/cache" \
  XDG_RUNTIME_DIR="$tmp/portal-runtime" XDG_DESKTOP_PORTAL_DIR="$tmp/portals" \
  XDG_CURRENT_DESKTOP=tallywicktest \
  /usr/libexec/xdg-desktop-portal >"$work/xdg-desktop-portal.out" 2>"$work/xdg-desktop-portal.err" &
frontend=$!
started+=($frontend)
wait_for 30 "the portal frontend" owned org.freedesktop.portal.Desktop

step "CreateSession and BindShortcuts arrive with the chosen entry's trigger; status 0"
start_program
wait_for 20 "CreateSession at the portal" logged '^CreateSession '
wait_for 20 "BindShortcuts at the portal" logged '^BindShortcuts '
grep -q '^BindShortcuts .* id=toggle preferred_trigger=CTRL+Escape$' "$portal_log" ||
  fail "BindShortcuts: $(grep '^BindShortcuts' "$portal_log")"
wait_for 20 "the hot-key status" status_count_is 1
[ "$(last_status)" = 'HotKey created with OSStatus: 0' ] || fail "bound: $(last_status)"
session=$(bound_session)
echo "session $session"

step "Activated brings the program forward and sends it away again"
other_in_front
fake Activate "objpath:$session" string:toggle
wait_for 10 "the program to come forward" active_is "$program"
fake Activate "objpath:$session" string:toggle
wait_for 10 "the focus back in the xterm" active_is "$other"

step "Activated for another session or another shortcut does nothing"
fake Activate objpath:/org/freedesktop/portal/desktop/session/1_999/someone_else string:toggle
fake Activate "objpath:$session" string:something-else
stays_inactive "Activated for another session or shortcut"

# Gives the keyboard to the hot-key pop-up of the Preferences window: a click
# opens its list, Escape closes the list and leaves the pop-up the focus.
focus_hot_key_popup() {
  local window
  wait_for 10 "the preferences window" has_visible_window "$program" '^Preferences$'
  window=$(visible_window "$program" '^Preferences$')
  x xdotool mousemove --window "$window" 187 160 click 1 || fail "xdotool click"
  sleep 0.5
  key Escape
  sleep 0.3
}

# choose KEY MODE TRIGGER: with the portal in MODE, moves the hot-key pop-up
# of the open Preferences window by KEY; the portal must get the entry's
# TRIGGER in a new session, the old one closed.
choose() {
  local key=$1 mode=$2 trigger=$3 binds closes
  fake SetMode "string:$mode"
  binds=$(grep -c '^BindShortcuts ' "$portal_log")
  closes=$(grep -c '^Close ' "$portal_log")
  installs=$(grep -c '^Installing hotKey ' "$work/tallywick.out")
  key "$key"
  more_binds() { [ "$(grep -c '^BindShortcuts ' "$portal_log")" -gt "$binds" ]; }
  wait_for 20 "BindShortcuts for $trigger" more_binds
  [ "$(grep -c '^Installing hotKey ' "$work/tallywick.out")" = $((installs + 1)) ] ||
    fail "one choice installed the hot key $(($(grep -c '^Installing hotKey ' "$work/tallywick.out") - installs)) times"
  grep '^BindShortcuts ' "$portal_log" | tail -n 1 | grep -q " id=toggle preferred_trigger=$trigger\$" ||
    fail "bound $(grep '^BindShortcuts ' "$portal_log" | tail -n 1), expected $trigger"
  [ "$(grep -c '^Close ' "$portal_log")" -gt "$closes" ] || fail "the old session stayed open"
}

step "a new hot key in the preferences closes the session and binds anew"
other_in_front
fake Activate "objpath:$session" string:toggle
wait_for 10 "the program to come forward" active_is "$program"
key ctrl+semicolon
focus_hot_key_popup
choose Down ok CTRL+SHIFT+Escape
wait_for 20 "the hot-key status" status_count_is 2
[ "$(last_status)" = 'HotKey created with OSStatus: 0' ] || fail "rebound: $(last_status)"
old_session=$session
session=$(bound_session)
[ "$session" != "$old_session" ] || fail "the same session bound twice"

step "a portal that refuses, fails or binds another shortcut: status -1"
n=2
for case in "refuse CTRL+LOGO+Escape" "error CTRL+1" "other CTRL+SHIFT+1"; do
  set -- $case
  choose Down "$1" "$2"
  n=$((n + 1))
  wait_for 20 "the hot-key status" status_count_is $n
  [ "$(last_status)" = 'HotKey created with OSStatus: -1' ] || fail "portal mode $1: $(last_status)"
done

step "a portal that answers late: the status comes with the answer"
choose Down late CTRL+space
sleep 1
status_count_is $n || fail "a status before the late answer: $(last_status)"
n=$((n + 1))
wait_for 20 "the late hot-key status" status_count_is $n
[ "$(last_status)" = 'HotKey created with OSStatus: 0' ] || fail "late answer: $(last_status)"

step "a portal that never answers: no status, and the program works on"
choose Down never CTRL+ALT+space
key Escape
wait_for 10 "the preferences window to close" bash -c "! xdotool search --all --onlyvisible --pid $program --name '^Preferences\$' | grep -q ."
type_text '6*7'
key Return
key ctrl+c
wait_for 10 "42 on the clipboard" clipboard_is 42
status_count_is $n || fail "a status without an answer: $(last_status)"

step "bound again: Activated for the new session works, for the closed one does nothing"
key ctrl+semicolon
focus_hot_key_popup
choose Up ok CTRL+space
n=$((n + 1))
wait_for 20 "the hot-key status" status_count_is $n
[ "$(last_status)" = 'HotKey created with OSStatus: 0' ] || fail "bound again: $(last_status)"
key Escape
other_in_front
fake Activate "objpath:$old_session" string:toggle
stays_inactive "Activated for a closed session"
fake Activate "objpath:$(bound_session)" string:toggle
wait_for 10 "the program to come forward" active_is "$program"

step "a portal with the application registry: the program registers its id before its session"
"${run_env[@]}" timeout 20 "$bin/tallywick" --quit || fail "--quit ended with $?"
wait_for 10 "the program to end" exited "$program"
reap "$program" || fail "the program ended with $?"
kill -TERM "$frontend"
wait_for 10 "the portal frontend to end" exited "$frontend"
reap "$frontend"
registry_log="$work/registry.log"
: >"$registry_log"
/usr/bin/python3 "$here/fake_registry_portal.py" "$registry_log" >"$work/registry.out" \
  2>"$work/registry.err" &
started+=($!)
wait_for 20 "the portal with a registry" owned org.freedesktop.portal.Desktop
start_program
wait_for 20 "the hot-key status" status_count_is 1
[ "$(last_status)" = 'HotKey created with OSStatus: 0' ] || fail "with a registry: $(last_status)"
expected="Register org.tallywick.Tallywick
CreateSession app_id=org.tallywick.Tallywick
BindShortcuts id=toggle preferred_trigger=CTRL+space"
[ "$(cat "$registry_log")" = "$expected" ] || fail "the portal got: $(cat "$registry_log")"

echo "PASS"
