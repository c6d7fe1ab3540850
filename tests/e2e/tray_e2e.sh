#!/usr/bin/env bash
# The tray icon end to end on a private session bus: a StatusNotifierWatcher
# of the test's own (fake_status_notifier_watcher.py), started before the
# program, sees the program's item register; activating the item (its
# Activate method, what a left click in the tray calls) toggles the program
# as the hot key does; the item's menu is the strip's; the preference "Show in
# the system tray" takes the item off the bus and back. The autostart entry
# appears and goes with the preference "Start at login".
#
#   tests/e2e/tray_e2e.sh BINARY_DIR WORK_DIR
#
# Exits 0 when every step passed, 1 on the first failure (failure.png and the
# program's output in WORK_DIR), 77 (skipped) when a tool is missing.
set -uo pipefail

bin=${1:?usage: tray_e2e.sh BINARY_DIR WORK_DIR}
work=${2:?usage: tray_e2e.sh BINARY_DIR WORK_DIR}
bin=$(cd "$bin" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

session_bus=yes
source "$here/lib.sh"
require_tools Xvfb openbox xdotool xprop xterm dbus-send timeout /usr/bin/python3

tray_log="$work/tray.log"
: >"$tray_log"
autostart_entry="$tmp/config/autostart/org.tallywick.Tallywick.desktop"

owned() {
  x dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
item_answers() {
  x dbus-send --session --print-reply --dest="$1" /StatusNotifierItem \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:Id >/dev/null 2>&1
}
registrations() { grep -c '^registered ' "$tray_log"; }
registrations_are() { [ "$(registrations)" = "$1" ]; }
item() { grep '^registered ' "$tray_log" | tail -n 1 | cut -d' ' -f2; }
activate_item() {
  x dbus-send --session --print-reply --dest="$(item)" /StatusNotifierItem \
    org.kde.StatusNotifierItem.Activate int32:0 int32:0 >/dev/null || fail "Activate on $(item)"
}
other_in_front() {
  x xdotool windowactivate "$(visible_window "$other" '^other-client$')" 2>/dev/null
  wait_for 10 "the xterm to have the focus" active_is "$other"
}
# click_in_preferences X Y: a click at X,Y in the Preferences window.
click_in_preferences() {
  local window
  window=$(visible_window "$program" '^Preferences$')
  [ -n "$window" ] || fail "no Preferences window"
  x xdotool mousemove --window "$window" "$1" "$2" click 1 || fail "xdotool click"
}

start_desktop
step "a StatusNotifierWatcher with a host before the program"
/usr/bin/python3 "$here/fake_status_notifier_watcher.py" "$tray_log" \
  >"$work/watcher.out" 2>"$work/watcher.err" &
started+=($!)
wait_for 20 "the watcher" owned org.kde.StatusNotifierWatcher

step "the program's item registers"
start_program
wait_for 20 "the tray item's registration" registrations_are 1
echo "item $(item)"
item_answers "$(item)" || fail "the registered item $(item) does not answer"

step "the item's menu is the strip's"
/usr/bin/python3 - "$(item)" "$here/../../platform/interface.h" >"$work/menu.out" 2>&1 <<'PY' || fail "the item's menu: $(tail -n 3 "$work/menu.out")"
import re
import sys
import dbus

bus = dbus.SessionBus()
item = bus.get_object(sys.argv[1], "/StatusNotifierItem")
menu_path = item.Get("org.kde.StatusNotifierItem", "Menu",
                     dbus_interface="org.freedesktop.DBus.Properties")
menu = bus.get_object(sys.argv[1], menu_path)
revision, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"),
                                  dbus_interface="com.canonical.dbusmenu")
# The strip shows each entry's keys after a tab, and so does the item.
labels = [str(child[1].get("label", "")).split("\t")[0] for child in layout[2]]
print(labels)
# The strip's menu is made from kMenuEntries: its titles, in order.
source = open(sys.argv[2], encoding="utf-8").read()
table = source[source.index("kMenuEntries = {{"):]
table = table[:table.index("}};")]
wanted = re.findall(r'\{"([^"]*)", "[^"]*", Action::', table)
if not wanted:
    raise SystemExit("no menu entries found in interface.h")
if [label.replace("&", "") for label in labels if label] != wanted:
    raise SystemExit(f"menu {labels}, expected {wanted}")
PY
cat "$work/menu.out"

xterm -geometry 50x8+380+420 -title other-client >"$work/xterm.out" 2>&1 &
other=$!
started+=($other)
wait_for 20 "the xterm window" has_visible_window "$other" '^other-client$'

step "activating the item toggles the program, as the hot key"
other_in_front
activate_item
wait_for 10 "the program to come forward" active_is "$program"
activate_item
wait_for 10 "the focus back in the xterm" active_is "$other"

step "Show in the system tray, off: the item leaves the bus; on: it is back"
activate_item
wait_for 10 "the program to come forward" active_is "$program"
key ctrl+semicolon
wait_for 10 "the preferences window" has_visible_window "$program" '^Preferences$'
first=$(item)
click_in_preferences 40 93 # "Show in the system tray"
item_gone() { ! item_answers "$first"; }
wait_for 10 "the item to leave the bus" item_gone
grep -q '^trayIconOff=1$' "$tmp/config/Tallywick/Tallywick.conf" || fail "trayIconOff=1 not stored"
click_in_preferences 40 93
wait_for 10 "the item to register again" registrations_are 2
item_answers "$(item)" || fail "the item $(item) does not answer"

step "Start at login, on: the autostart entry appears; off: it goes"
[ ! -e "$autostart_entry" ] || fail "an autostart entry before the preference"
click_in_preferences 40 123 # "Start at login"
wait_for 10 "the autostart entry" test -f "$autostart_entry"
grep -qx 'Exec=tallywick' "$autostart_entry" || fail "the entry: $(cat "$autostart_entry")"
click_in_preferences 40 123
entry_gone() { [ ! -e "$autostart_entry" ]; }
wait_for 10 "the autostart entry to go" entry_gone

step "with the preference off at start, no item registers"
"${run_env[@]}" timeout 20 "$bin/tallywick" --quit || fail "--quit ended with $?"
wait_for 10 "the program to end" exited "$program"
reap "$program" || fail "the program ended with $?"
printf '[General]\ntrayIconOff=1\n' >"$tmp/config/Tallywick/Tallywick.conf"
start_program
sleep 2
registrations_are 2 || fail "an item registered with the preference off"

echo "PASS"
