#!/usr/bin/env bash
# Round trips to the X server and CPU time of the desktop program while keys
# are pressed at its strip, or while the hot key takes it forward and back.
#
#     bench/round_trips.sh keys|hotkey [PROGRAM]
#
# keys: 50 times `1` and BackSpace at the strip; hotkey: 20 presses of
# Ctrl+Escape with an xterm beside it (to the strip and back by turns).
# Counts calls of xcb_wait_for_reply (a uprobe through `perf probe`, which
# needs root) and the program's task-clock over the span, under Xvfb with
# openbox, from empty settings in a scratch home. PROGRAM defaults to
# build-bench/tallywick-desktop. Not part of the tests.
set -euo pipefail
what=${1:?usage: round_trips.sh keys|hotkey [PROGRAM]}
root=$(cd "$(dirname "$0")/.." && pwd)
program=${2:-$root/build-bench/tallywick-desktop}
libxcb=$(ldconfig -p | sed -n 's/.*libxcb\.so\.1 .*=> //p' | head -1)
scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  perf probe -q -d 'probe_libxcb:*' 2> /dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

display=:$((200 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1 HOME=$scratch
export XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state
for _ in $(seq 100); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.05; done
openbox > /dev/null 2>&1 &
pids+=($!)
sleep 1
"$program" > "$scratch/program.log" 2>&1 &
pid=$!
pids+=("$pid")
sleep 2
if [ "$what" = hotkey ]; then
  xterm > /dev/null 2>&1 &
  pids+=($!)
  sleep 1.5
else
  xdotool key ctrl+Escape # the strip takes the keys
  sleep 0.5
fi
perf probe -q -x "$libxcb" xcb_wait_for_reply
perf stat -e probe_libxcb:xcb_wait_for_reply,task-clock -p "$pid" -o "$scratch/stat" -- sleep 12 &
stat=$!
sleep 0.5
if [ "$what" = hotkey ]; then
  for _ in $(seq 20); do xdotool key ctrl+Escape; sleep 0.25; done
else
  for _ in $(seq 50); do xdotool key 1; sleep 0.05; xdotool key BackSpace; sleep 0.05; done
fi
wait "$stat"
grep -E 'xcb_wait_for_reply|task-clock' "$scratch/stat"
